#pragma once

#include <QSqlDatabase>
#include <QString>

namespace Database {

// Stored paths may be Windows paths; on this system backslashes become '/'.
// A doubled separator (a folder that already ended in one) collapses.
QString nativePath(const QString &path);

// The connection string: the server prefix ("host:" or empty for the
// embedded engine) written verbatim before the native path.
QString connectionString(const QString &server, const QString &path);

// Opens a Firebird connection under the given name. On failure the
// connection stays registered but closed and *error holds the engine's text.
QSqlDatabase open(const QString &connectionName, const QString &connection,
                  const QString &user, const QString &password, QString *error = nullptr);

} // namespace Database
