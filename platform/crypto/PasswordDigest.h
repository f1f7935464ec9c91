#pragma once

#include <QByteArray>
#include <QString>

namespace PasswordDigest {

// MD5 of bytes as 32 lower-case hexadecimal digits.
QString md5Hex(const QByteArray &bytes);

// The stored form of a password: MD5 of its characters as Windows-1252 bytes,
// so digests agree with those written by installations on Windows. The
// caller decides whether to upper-case first (the login does, a to z only).
QString digest(const QString &password);

} // namespace PasswordDigest
