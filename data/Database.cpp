/*
 * Connects stored, Windows-style database paths to the QIBASE driver. nativePath normalises
 * separators for the platform, connectionString puts the server prefix before the result, and open
 * reuses a connection already registered under the name rather than adding it twice. Before the
 * new name, user and password are applied, open closes that connection.
 */
#include "Database.h"

#include <QDir>
#include <QSqlError>

namespace Database {

QString nativePath(const QString &path)
{
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path);
#else
    QString out = path;
    out.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Repeats until no pair is left, because one replace pass can leave a pair behind: "a///b"
    // becomes "a//b", then "a/b".
    while (out.contains(QLatin1String("//")))
        out.replace(QLatin1String("//"), QLatin1String("/"));
    return out;
#endif
}

QString connectionString(const QString &server, const QString &path)
{
    return server + nativePath(path);
}

QSqlDatabase open(const QString &connectionName, const QString &connection,
                  const QString &user, const QString &password, QString *error)
{
    QSqlDatabase db = QSqlDatabase::contains(connectionName)
                          ? QSqlDatabase::database(connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), connectionName);
    // A connection is closed before it is changed; the new settings take effect on the open below.
    if (db.isOpen())
        db.close();
    db.setDatabaseName(connection);
    db.setUserName(user);
    db.setPassword(password);
    if (!db.open() && error) {
        const QSqlError e = db.lastError();
        *error = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    }
    return db;
}

} // namespace Database
