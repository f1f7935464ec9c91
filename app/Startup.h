#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// What the program reads from Fitox.ini and opens before the first window.
struct StartupState
{
    QString iniPath;
    QString practiceName;
    int lingua = -1;
    QString knowledgeConnection;    // server prefix + native path
    QString prescriptionConnection; // likewise
    QSqlDatabase knowledge;
    QSqlDatabase prescriptions;
    QStringList failures; // texts to show, in the configured language
};

namespace Startup {

// Empty when Fitox.ini can be read; otherwise the message that says why not.
QString checkIniFile(const QString &path);

// Reads the settings and opens both databases on the embedded engine (or the
// configured server). Failures are collected, never thrown.
StartupState openDatabases(const QString &iniPath);

} // namespace Startup
