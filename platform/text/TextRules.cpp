#include "TextRules.h"

namespace TextRules {

QString upperAZ(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z')
            c = QChar(char16_t(u - (u'a' - u'A')));
    }
    return out;
}

double localeNumber(const QString &text, const QLocale &locale, bool *ok)
{
    *ok = false;
    const QString group = locale.groupSeparator();
    if (!group.isEmpty() && text.contains(group)) {
        QString s = text.trimmed();
        if (s.startsWith(locale.negativeSign()) || s.startsWith(locale.positiveSign()))
            s.remove(0, 1);
        const QString point = locale.decimalPoint();
        const int at = point.isEmpty() ? -1 : int(s.indexOf(point));
        if (at >= 0 && s.mid(at + point.size()).contains(group))
            return 0;
        const QStringList parts = (at < 0 ? s : s.left(at)).split(group);
        // When any check fails, *ok stays false and 0 is returned. In English, "1,234.5" splits
        // into "1" and "234" and passes; "1234,5" fails on a four-digit first group.
        if (parts.first().isEmpty() || parts.first().size() > 3)
            return 0;
        for (int i = 1; i < parts.size(); ++i) {
            if (parts.at(i).size() != 3)
                return 0;
        }
    }
    return locale.toDouble(text, ok);
}

} // namespace TextRules
