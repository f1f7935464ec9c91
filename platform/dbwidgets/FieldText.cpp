/*
 * Turns column values into screen text and typed text back into values. `display` chooses by type:
 * dates go through a per-thread `DateWriter`, which caches the locale's short date format split
 * into fields and hands back to `QLocale` when it cannot use it. Numbers with a display format go
 * through `formatNumber`, and other doubles use the shortest form that reads back exactly. `parse`
 * runs the other way, tries a fallback form, and returns the raw text when nothing fits. Both use
 * `dateFormat`, so a shown date reads back as the same date.
 */
#include "FieldText.h"

#include "text/TextRules.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMetaType>

namespace FieldText {

namespace {

// Only these types take a display format in `display`; strings, booleans and the rest ignore it.
bool isNumber(int id)
{
    switch (id) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

QString formatNumber(double value, const QString &format)
{
    // Decimals are the run of `0`/`#` right after the point: with "#,##0.00" the point is at 5 and
    // decimals is 2, so 1234.5 becomes "1.234,50" in an Italian locale.
    const int point = format.indexOf(QLatin1Char('.'));
    int decimals = 0;
    if (point >= 0) {
        for (int i = point + 1; i < format.size(); ++i) {
            const QChar c = format.at(i);
            if (c != QLatin1Char('0') && c != QLatin1Char('#'))
                break;
            ++decimals;
        }
    }
    QLocale locale;
    const int left = point >= 0 ? point : int(format.size());
    // Grouping follows only a comma before the point; the option is set explicitly both ways, so
    // the locale's own default does not decide.
    if (!format.left(left).contains(QLatin1Char(',')))
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    else
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

// The date format of the current locale, split into its fields once: a
// list of dates (a grid's column, the widths measured from it) is written
// without running the locale's general pattern reader for every date.
// Formats with other fields (names of days, full month names, quoted text)
// and locales with digits other than 0-9 are left to the locale.
class DateWriter
{
public:
    // The default locale is compared on every call, so a change of locale re-splits the format at
    // the next date.
    bool write(QDate date, QString *out)
    {
        const QLocale locale;
        if (!m_ready || locale != m_locale) {
            m_locale = locale;
            // Usable only if the format splits and the locale writes ASCII digits, because
            // `appendNumber` writes '0'-'9' directly.
            m_usable = split(dateFormat()) && locale.zeroDigit() == QLatin1String("0");
            m_ready = true;
        }
        const int year = date.year();
        // Only valid dates with four-digit years are written here; anything else returns false and
        // `dateText` uses the locale.
        if (!m_usable || !date.isValid() || year < 1000 || year > 9999)
            return false;
        QString text;
        text.reserve(16);
        for (const Field &f : m_fields) {
            switch (f.kind) {
            case Field::Separator:
                text += f.text;
                break;
            case Field::Day:
                appendNumber(&text, date.day(), f.width);
                break;
            case Field::Month:
                appendNumber(&text, date.month(), f.width);
                break;
            case Field::MonthName:
                // Index month-1 into the twelve short names cached by `split`.
                text += m_shortMonths.at(date.month() - 1);
                break;
            case Field::Year:
                // A two-letter year keeps its last two digits: 2035 gives "35".
                appendNumber(&text, f.width == 2 ? year % 100 : year, f.width);
                break;
            }
        }
        *out = text;
        return true;
    }

private:
    struct Field
    {
        enum Kind { Separator, Day, Month, MonthName, Year } kind;
        int width; // the letters in the format (the least digits for a number)
        QString text;
    };

    // Digits are collected least significant first, then appended in reverse after zero padding:
    // day 5 with width 2 gives "05".
    static void appendNumber(QString *text, int n, int width)
    {
        char digits[8];
        int count = 0;
        do {
            digits[count++] = char('0' + n % 10);
            n /= 10;
        } while (n > 0);
        for (int i = count; i < width; ++i)
            *text += QLatin1Char('0');
        while (count > 0)
            *text += QLatin1Char(digits[--count]);
    }

    bool split(const QString &format)
    {
        m_fields.clear();
        m_shortMonths.clear();
        for (int i = 0; i < format.size();) {
            const QChar c = format.at(i);
            if (!c.isLetter()) {
                // Quoted literal text cannot be reproduced field by field, so the whole format is
                // left to the locale.
                if (c == QLatin1Char('\''))
                    return false;
                // Neighbouring non-letters merge into one separator field, so ", " stays a single
                // piece.
                if (m_fields.isEmpty() || m_fields.last().kind != Field::Separator)
                    m_fields.append({Field::Separator, 0, QString()});
                m_fields.last().text += c;
                ++i;
                continue;
            }
            // Counts repeated letters: "dd/MM/yyyy" gives Day 2, "/", Month 2, "/", Year 4.
            int run = 1;
            while (i + run < format.size() && format.at(i + run) == c)
                ++run;
            i += run;
            // A `d` run over two, an `M` run over three, a `y` run other than 2 or 4, or any other
            // letter makes the format unusable.
            if (c == QLatin1Char('d') && run <= 2)
                m_fields.append({Field::Day, run, QString()});
            else if (c == QLatin1Char('M') && run <= 3)
                m_fields.append({run <= 2 ? Field::Month : Field::MonthName, run, QString()});
            else if (c == QLatin1Char('y') && (run == 2 || run == 4))
                m_fields.append({Field::Year, run, QString()});
            else
                return false;
        }
        // Month names come from `m_locale`, which `write` sets before calling `split`.
        for (int m = 1; m <= 12; ++m)
            m_shortMonths << m_locale.monthName(m, QLocale::ShortFormat);
        return true;
    }

    QLocale m_locale;
    bool m_ready = false;
    bool m_usable = false;
    QList<Field> m_fields;
    QStringList m_shortMonths;
};

QString dateText(QDate date)
{
    // Each thread keeps its own cache, so threads share no state while formatting.
    thread_local DateWriter writer;
    QString text;
    if (writer.write(date, &text))
        return text;
    // The fallback uses the same four-digit-year format, so both paths give the same layout.
    return QLocale().toString(date, dateFormat());
}

} // namespace

QString dateFormat()
{
    // "dd/MM/yy" becomes "dd/MM/yyyy"; a format that already has "yyyy" is left alone.
    QString f = QLocale().dateFormat(QLocale::ShortFormat);
    if (!f.contains(QLatin1String("yyyy")))
        f.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return f;
}

QString display(const QVariant &value, const QString &format)
{
    if (!value.isValid() || value.isNull())
        return QString();
    const int id = value.typeId();
    if (id == QMetaType::QDate)
        return dateText(value.toDate());
    if (id == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        // Midnight timestamps show as the date alone, matching `parse`, which stores typed dates
        // at midnight.
        if (dt.time() == QTime(0, 0))
            return dateText(dt.date());
        return QLocale().toString(dt, dateFormat() + QLatin1Char(' ')
                                          + QLocale().timeFormat(QLocale::ShortFormat));
    }
    if (isNumber(id) && !format.isEmpty())
        return formatNumber(value.toDouble(), format);
    if (id == QMetaType::Double || id == QMetaType::Float)
        return QLocale().toString(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    return value.toString();
}

QVariant parse(const QString &text, QMetaType type)
{
    // Only the trimmed text is parsed; when parsing fails, the untrimmed original is what gets
    // passed on.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    const int id = type.id();
    if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
        // Tries the locale's short order with a four-digit year first, then ISO "yyyy-MM-dd".
        QDate d = QLocale().toDate(t, dateFormat());
        if (!d.isValid())
            d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            return text;
        return id == QMetaType::QDate ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)));
    }
    if (id == QMetaType::Double || id == QMetaType::Float) {
        bool ok = false;
        // The locale form is tried first. The C form then accepts a point as the decimal mark, and
        // because group separators are rejected, "1,234" does not read as 1234.
        double v = TextRules::localeNumber(t, QLocale(), &ok);
        if (!ok) {
            QLocale c = QLocale::c();
            c.setNumberOptions(QLocale::RejectGroupSeparator);
            v = c.toDouble(t, &ok);
        }
        return ok ? QVariant(v) : QVariant(text);
    }
    // Other types pass the text through unchanged; the dataset converts it or refuses it.
    return text;
}

} // namespace FieldText
