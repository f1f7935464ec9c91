#include "FmMain.h"
#include "Startup.h"

#include "Configuration.h"

#include <QApplication>
#include <QMessageBox>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Fitonex"));
    QApplication::setApplicationVersion(QStringLiteral(FITONEX_VERSION));

    const QString iniPath = Config::iniPath();
    if (const QString problem = Startup::checkIniFile(iniPath); !problem.isEmpty()) {
        QMessageBox::critical(nullptr, QStringLiteral("Fitonex"), problem);
        return 1;
    }

    StartupState state = Startup::openDatabases(iniPath);
    for (const QString &failure : std::as_const(state.failures))
        QMessageBox::information(nullptr, QStringLiteral("Fitonex"), failure);

    TFmMain window(state);
    window.show();
    return app.exec();
}
