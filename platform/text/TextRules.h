#pragma once

#include <QLocale>
#include <QString>

namespace TextRules {

// Upper-cases the letters a to z only; accented letters and everything else
// stay as typed. Login and search compare texts this way.
QString upperAZ(const QString &text);

// Reads a number written in the locale's form. A separator of thousands
// counts only where it groups the whole part by threes: the locale itself
// would skip it anywhere, reading "1.234,5" in English as 1.2345.
double localeNumber(const QString &text, const QLocale &locale, bool *ok);

} // namespace TextRules
