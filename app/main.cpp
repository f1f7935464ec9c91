#include "AccessWindows.h"
#include "AdminWindows.h"
#include "AppWindows.h"
#include "Configuration.h"
#include "DmFitox.h"
#include "FmMain.h"
#include "KnowledgeWindows.h"
#include "PatientsWindows.h"
#include "PrescribingWindows.h"
#include "db/Allocator.h"
#include "rtf/EkRTF.h"
#include "ui/DesktopService.h"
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
    // Every feature registers its windows; the main window opens them by the
    // commands named in their entries.
    WindowRegistry &registry = WindowRegistry::instance();
    app::registerWindows(registry, dm);
    access::registerWindows(registry, dm);
    admin::registerWindows(registry, dm);
    knowledge::registerWindows(registry, dm);
    patients::registerWindows(registry, dm);
    prescribing::registerWindows(registry, dm);
    TFmMain window(dm);
    if (!window.FormCreate(TFmMain::defaultSteps(dm, &window)))
        return 0;
    window.show();
    return app.exec();
}
