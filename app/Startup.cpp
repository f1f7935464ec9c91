/*
 * Checks the settings file and opens the two databases from its settings before any window exists.
 * openDatabases reads the practice name, language, data folder, server and credentials, then
 * builds one connection string per database. It tries both opens even when the first fails, so
 * failures holds zero, one or two texts.
 */
#include "Startup.h"

#include "Configuration.h"
#include "Database.h"
#include "catalogue/Catalogue.h"

#include <QFileInfo>

namespace Startup {

QString checkIniFile(const QString &path)
{
    const QFileInfo info(path);
    // A missing file and a file that is a folder or unreadable get different messages; empty means
    // the file can be read.
    if (!info.exists())
        return QStringLiteral("Il file di configurazione %1 non esiste.").arg(path);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("Il file di configurazione %1 non è leggibile.").arg(path);
    return QString();
}

StartupState openDatabases(const QString &iniPath)
{
    StartupState s;
    s.iniPath = iniPath;
    const IniFile ini(iniPath);
    // The practice name is cut to 150 characters, and the language is read before the opens so the
    // failure texts can use it.
    s.practiceName = Config::RagSocDitta.read(ini).left(150);
    s.lingua = Config::ChekLNG.readInt(ini);
    const QString dirData = Config::withSeparator(Config::DirData.read(ini));
    const QString server = Config::Server.read(ini);
    const QString user = Config::DbUser.read(ini);
    const QString password = Config::DbPassword.read(ini);

    // Both file names are appended to the same data folder, each database behind the same server
    // prefix.
    s.knowledgeConnection = Database::connectionString(server,
                                                       dirData + Config::FileGdb.read(ini));
    s.prescriptionConnection = Database::connectionString(server,
                                                          dirData + Config::FileGdbRic.read(ini));
    QString error;
    s.knowledge = Database::open(QStringLiteral("IB_DbFitox"), s.knowledgeConnection, user,
                                 password, &error);
    if (!s.knowledge.isOpen()) {
        s.failures << Catalogue::traduci(s.lingua, QStringLiteral("Errore Apertura Database Fisso"),
                                         233)
                          + QLatin1Char('\n') + error;
    }
    s.prescriptions = Database::open(QStringLiteral("IB_Ricettario"), s.prescriptionConnection,
                                     user, password, &error);
    if (!s.prescriptions.isOpen()) {
        s.failures << Catalogue::traduci(s.lingua,
                                         QStringLiteral("Errore Apertura Database Ricette"), 234)
                          + QLatin1Char('\n') + error;
    }
    return s;
}

} // namespace Startup
