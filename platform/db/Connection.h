#pragma once

#include <QString>

namespace Connection {

// (Re)opens the registered connection `name` on `connection` (server prefix
// and path) with the given account. False and the engine's own text in
// *error when it cannot.
bool open(const QString &name, const QString &connection, const QString &user,
          const QString &password, QString *error);

} // namespace Connection
