#include "Documentazione.h"

#include "DmFitox.h"
#include "fs/FileSystem.h"
#include "catalogue/Catalogue.h"

#include <QDesktopServices>
#include <QFileInfo>

QString PaginaDocumentazione(const QString &dirPrg, int lingua)
{
    return dirPrg + QStringLiteral("Documentazione\\") + Catalogue::tag(lingua)
           + QStringLiteral("\\sommario.htm");
}

QString ManualeIstruzioni(const QString &dirReport, int lingua)
{
    return dirReport + QStringLiteral("istruzioni_") + Catalogue::tag(lingua).toLower()
           + QStringLiteral(".pdf");
}

bool ApriConDesktop(const QUrl &url)
{
    return QDesktopServices::openUrl(url);
}

void ApriDocumentazione(const QString &dirPrg, int lingua,
                        const std::function<bool(const QUrl &)> &open)
{
    open(QUrl::fromLocalFile(Fs::nativePath(PaginaDocumentazione(dirPrg, lingua))));
}

void ApriIstruzioni(const QString &dirReport, int lingua,
                    const std::function<bool(const QUrl &)> &open)
{
    const QString file = Fs::nativePath(ManualeIstruzioni(dirReport, lingua));
    if (QFileInfo(file).isFile())
        open(QUrl::fromLocalFile(file));
}
