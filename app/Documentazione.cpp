/*
 * Builds the documentation page path and the manual path from a stored directory and the language
 * tag, turns each into a native path, and opens it through the `open` function the caller
 * supplies. A failure throws std::runtime_error with an Italian message naming the path. The
 * manual is checked to be an existing file first, while the page is opened without any check.
 */
#include "Documentazione.h"

#include "DmFitox.h"
#include "catalogue/Catalogue.h"

#include <QDesktopServices>
#include <QFileInfo>

#include <stdexcept>

QString PaginaDocumentazione(const QString &dirPrg, int lingua)
{
    // The directory is joined as it stands, so it must already end with a separator. The parts are
    // joined with backslashes and converted by nativePath at the point of use.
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
    const QString page = TDmFitox::nativePath(PaginaDocumentazione(dirPrg, lingua));
    if (!open(QUrl::fromLocalFile(page))) {
        throw std::runtime_error(
            QStringLiteral("Impossibile aprire la documentazione %1: nessun programma la apre.")
                .arg(page)
                .toStdString());
    }
}

void ApriIstruzioni(const QString &dirReport, int lingua,
                    const std::function<bool(const QUrl &)> &open)
{
    const QString file = TDmFitox::nativePath(ManualeIstruzioni(dirReport, lingua));
    // The check comes before open, so a missing manual is reported as not found rather than as a
    // file no program can open.
    if (!QFileInfo(file).isFile()) {
        throw std::runtime_error(
            QStringLiteral("Manuale di istruzioni non trovato: %1").arg(file).toStdString());
    }
    if (!open(QUrl::fromLocalFile(file))) {
        throw std::runtime_error(
            QStringLiteral("Impossibile aprire il manuale di istruzioni %1: nessun programma lo "
                           "apre.")
                .arg(file)
                .toStdString());
    }
}
