#include "FieldText.h"

#include "text/TextRules.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QMetaType>

namespace FieldText {

namespace {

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
    if (!format.left(left).contains(QLatin1Char(',')))
        locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    else
        locale.setNumberOptions(locale.numberOptions() & ~QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

} // namespace

QString dateFormat()
{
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
        return QLocale().toString(value.toDate(), dateFormat());
    if (id == QMetaType::QDateTime) {
        const QDateTime dt = value.toDateTime();
        if (dt.time() == QTime(0, 0))
            return QLocale().toString(dt.date(), dateFormat());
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
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant();
    const int id = type.id();
    if (id == QMetaType::QDate || id == QMetaType::QDateTime) {
        QDate d = QLocale().toDate(t, dateFormat());
        if (!d.isValid())
            d = QDate::fromString(t, Qt::ISODate);
        if (!d.isValid())
            return text;
        return id == QMetaType::QDate ? QVariant(d) : QVariant(QDateTime(d, QTime(0, 0)));
    }
    if (id == QMetaType::Double || id == QMetaType::Float) {
        bool ok = false;
        double v = TextRules::localeNumber(t, QLocale(), &ok);
        if (!ok) {
            QLocale c = QLocale::c();
            c.setNumberOptions(QLocale::RejectGroupSeparator);
            v = c.toDouble(t, &ok);
        }
        return ok ? QVariant(v) : QVariant(text);
    }
    return text;
}

} // namespace FieldText
