/*
 * Capitalizes words with local helpers that shift only ASCII letters by 32 code points, so
 * accented letters keep the case typed.
 */
#include "NameCase.h"

namespace {

QChar upperAZ(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
}

QChar lowerAZ(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c;
}

} // namespace

namespace NameCase {

QString capitalizeWords(const QString &text)
{
    QString t = text;
    for (qsizetype i = 0; i < t.size(); ++i) {
        // The test reads the previous character of the string being changed. A space itself is
        // never altered.
        const bool startsWord = i == 0 || t.at(i - 1) == QLatin1Char(' ');
        t[i] = startsWord ? upperAZ(t.at(i)) : lowerAZ(t.at(i));
    }
    return t;
}

} // namespace NameCase
