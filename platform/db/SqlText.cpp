/*
 * Scans statement text one character at a time and copies quoted text unchanged, so colons and
 * comment marks inside literals or quoted names are not read as syntax. parse drops comments,
 * replaces each :name with a marker and collects the names in order. positional replaces the
 * markers in turn with placeholders chosen by the type of the matching value, and bind adds the
 * values in that same order, so the params list, the values list and the placeholders must agree
 * in order and count. withoutOrderBy skips quotes and comments the same way, but separately from
 * parse.
 */
#include "SqlText.h"

#include <QSqlQuery>

namespace {

// Stands for one parameter in Parsed::text; positional pairs the k-th marker with the k-th value.
constexpr QChar kParamMark(u'\x01');
// Must agree with the VARCHAR length written into the cast in positional.
constexpr int kMaxCastChars = 8191; // the longest VARCHAR in UTF8

bool isIdentStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

} // namespace

namespace SqlText {

Parsed parse(const QString &sql)
{
    Parsed out;
    out.text.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // An unterminated quote runs j to the end of the text; the rest is copied as it stands and
        // the scan stops.
        if (c == u'\'' || c == u'"') {
            // A literal or quoted name, doubled quotes inside.
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            out.text += QStringView(sql).mid(i, qMin(j + 1, n) - i);
            i = j + 1;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            // The newline itself is kept, because the next pass copies it, so the tokens on either
            // side stay apart.
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
            out.text += u' ';
        } else if (c == u':' && i + 1 < n && isIdentStart(sql.at(i + 1))) {
            int j = i + 1;
            while (j < n && isIdentChar(sql.at(j)))
                ++j;
            out.params << sql.mid(i + 1, j - i - 1);
            out.text += kParamMark;
            i = j;
        } else {
            out.text += c;
            ++i;
        }
    }
    return out;
}

QStringList paramNames(const QString &sql)
{
    QStringList out;
    for (const QString &p : parse(sql).params) {
        bool seen = false;
        // Names that differ only in case count once, and the first spelling is kept: ":Cod" then
        // ":COD" gives ["Cod"].
        for (const QString &o : std::as_const(out))
            seen = seen || o.compare(p, Qt::CaseInsensitive) == 0;
        if (!seen)
            out << p;
    }
    return out;
}

QString positional(const Parsed &parsed, const QVariantList &values)
{
    QString out;
    out.reserve(parsed.text.size() + 32 * parsed.params.size());
    int k = 0;
    for (const QChar c : parsed.text) {
        if (c != kParamMark) {
            out += c;
            continue;
        }
        // When there are fewer values than markers, the extra markers get a null value, which
        // takes the plain '?' branch.
        const QVariant v = k < values.size() ? values.at(k) : QVariant();
        ++k;
        if (v.typeId() != QMetaType::QString)
            out += u'?';
        else if (v.toString().size() <= kMaxCastChars)
            out += QLatin1String("CAST(? AS VARCHAR(8191))");
        else
            // Longer than any VARCHAR: as a text blob it still compares (a
            // search for it finds nothing) instead of failing on the length
            // of the column it is compared with.
            out += QLatin1String("CAST(? AS BLOB SUB_TYPE TEXT)");
    }
    return out;
}

void bind(QSqlQuery &query, const QVariantList &values)
{
    for (const QVariant &v : values)
        query.addBindValue(v);
}

QString withoutOrderBy(const QString &sql)
{
    // Scan at depth 0 outside literals and comments for the last ORDER BY.
    const int n = int(sql.size());
    int depth = 0;
    int found = -1;
    // Each branch leaves i on the last character it consumed, and the loop's ++i steps past it.
    for (int i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == u'\'' || c == u'"') {
            int j = i + 1;
            while (j < n && !(sql.at(j) == c && (j + 1 >= n || sql.at(j + 1) != c)))
                j += (sql.at(j) == c) ? 2 : 1;
            i = j;
        } else if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 1;
        } else if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
        } else if (depth == 0 && (c == u'o' || c == u'O')
                   && (i == 0 || !isIdentChar(sql.at(i - 1)))
                   && QStringView(sql).mid(i, 5).compare(QLatin1String("order"),
                                                          Qt::CaseInsensitive) == 0) {
            int j = i + 5;
            // A longer word such as "ORDERS" is skipped.
            if (j < n && isIdentChar(sql.at(j)))
                continue;
            while (j < n && sql.at(j).isSpace())
                ++j;
            if (QStringView(sql).mid(j, 2).compare(QLatin1String("by"), Qt::CaseInsensitive) == 0
                && (j + 2 >= n || !isIdentChar(sql.at(j + 2))))
                found = i;
        }
    }
    if (found < 0)
        return sql;
    // Everything from ORDER onward is dropped, and the trailing blanks before it are trimmed:
    // "SELECT * FROM T ORDER BY A" becomes "SELECT * FROM T".
    QString out = sql.left(found);
    while (!out.isEmpty() && out.back().isSpace())
        out.chop(1);
    return out;
}

} // namespace SqlText
