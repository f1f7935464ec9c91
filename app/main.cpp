#include "FmMain.h"

#include "Configuration.h"
#include "DmFitox.h"
#include "db/Allocator.h"
#include "ui/DesktopService.h"
#include "ui/SkinLoader.h"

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

    TDmFitox dm;
    TFmMain window(dm);
    if (!window.FormCreate(TFmMain::defaultSteps(dm, &window)))
        return 0;
    window.show();
    return app.exec();
}
