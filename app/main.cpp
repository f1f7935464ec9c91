#include "FmMain.h"

#include "Configuration.h"
#include "DmFitox.h"
#include "FmGestAnagrCli.h"
#include "FmPatologie.h"
#include "db/Allocator.h"
#include "ui/DesktopService.h"
#include "rtf/EkRTF.h"
#include "ui/SkinLoader.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    tuneAllocatorForDatasets();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fitonex"));
    QApplication::setApplicationVersion(QStringLiteral(FITONEX_VERSION));
    SkinLoader::applyDefault();

    // Without its settings file the program would look for its databases in
    // folders named "Error": say what is missing instead.
    const QFileInfo ini(Config::iniPath());
    if (!ini.isFile() || !ini.isReadable()) {
        QMessageBox::critical(nullptr, QStringLiteral("Fitonex"),
                              QStringLiteral("Impossibile leggere il file di configurazione %1.\n"
                                             "Avviare il programma dalla cartella dello studio.")
                                  .arg(ini.absoluteFilePath()));
        return 1;
    }

    // Filled documents open in the desktop's program for their type.
    TEkRTF::setDefaultOpener([](const QString &path, int, QString *reason) {
        if (DesktopService::instance().openDocument(path))
            return true;
        if (reason)
            *reason = QStringLiteral("no program could open %1").arg(path);
        return false;
    });

    TDmFitox dm;
    WindowRegistry::instance().registerFactory(QStringLiteral("FmPatologie"), [&dm](QWidget *parent) {
        return new TFmPatologie(dm, parent);
    });
    WindowRegistry::instance().registerFactory(
        QStringLiteral("FmGestAnagrCli"),
        [&dm](QWidget *parent) { return new TFmGestAnagrCli(dm, parent); });
    TFmMain window(dm);
    if (!window.FormCreate(TFmMain::defaultSteps(dm, &window)))
        return 0;
    window.show();
    return app.exec();
}
