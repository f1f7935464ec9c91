#pragma once

#include <QByteArray>
#include <QString>

// The Windows-1252 ("ANSI") code page. Settings files written by older
// installations and the password digests stored by them use it.
namespace Cp1252 {

// Characters without a code in the page become '?', as Windows does.
QByteArray fromUnicode(const QString &text);
QString toUnicode(const QByteArray &bytes);

// True when every character of text has a code in the page.
bool canEncode(const QString &text);

} // namespace Cp1252
