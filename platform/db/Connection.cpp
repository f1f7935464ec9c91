/*
 * Reopens a registered Qt SQL connection with new settings. database(name, false) fetches it
 * without opening, so an open connection is closed first and the new settings take effect on
 * open().
 */
#include "Connection.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace Connection {

bool open(const QString &name, const QString &connection, const QString &user,
          const QString &password, QString *error)
{
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (db.isOpen())
        db.close();
    db.setDatabaseName(connection);
    db.setUserName(user);
    db.setPassword(password);
    if (db.open())
        return true;
    if (error) {
        // The engine's own message is preferred, and Qt's generic text is used only when the
        // engine gave none.
        const QSqlError e = db.lastError();
        *error = e.databaseText().isEmpty() ? e.text() : e.databaseText();
    }
    return false;
}

} // namespace Connection
