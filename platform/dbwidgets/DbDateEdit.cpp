/*
 * Binds a date edit to a date or timestamp column through a FieldLink, with the edit's lowest date
 * as the NULL marker. showValue turns the column's value into a date, edited turns the date back
 * into a value, and the edit is finished when focus leaves.
 */
#include "DbDateEdit.h"

#include "FieldText.h"

#include <QDateTime>

namespace {

// The lowest date of the edit, shown as an empty box: it stands for NULL.
const QDate nullDate(1000, 1, 1);

} // namespace

DbDateEdit::DbDateEdit(QWidget *parent)
    : QDateEdit(parent)
{
    setDisplayFormat(FieldText::dateFormat());
    setCalendarPopup(true);
    setMinimumDate(nullDate);
    // The special value text replaces the display at the minimum date, so the NULL marker shows as
    // a blank box.
    setSpecialValueText(QStringLiteral(" "));
    setDate(nullDate);
    setReadOnly(true);
    connect(&m_link, &FieldLink::refresh, this, &DbDateEdit::showValue);
    connect(this, &QDateEdit::dateChanged, this, &DbDateEdit::edited);
}

void DbDateEdit::setDataField(Dataset *dataset, const QString &column)
{
    m_link.bind(dataset, column);
}

QDate DbDateEdit::value() const
{
    return date() == nullDate ? QDate() : date();
}

void DbDateEdit::showValue()
{
    setReadOnly(!m_link.isEditable());
    const QVariant v = m_link.value();
    QDate d = nullDate;
    if (v.typeId() == QMetaType::QDate)
        d = v.toDate();
    else if (v.typeId() == QMetaType::QDateTime)
        d = v.toDateTime().date();
    // A stored date that is not valid also shows as the blank box.
    if (!d.isValid())
        d = nullDate;
    if (d == date())
        return;
    m_showing = true;
    setDate(d);
    m_showing = false;
}

void DbDateEdit::edited(QDate date)
{
    if (m_showing || isReadOnly())
        return;
    const QDate d = date == nullDate ? QDate() : date;
    if (!d.isValid()) {
        m_link.write(QVariant());
        return;
    }
    // A timestamp column gets the chosen date with its old time of day, or midnight when the old
    // value was not a timestamp.
    if (m_link.type().id() == QMetaType::QDateTime) {
        // Keep the time of day the row already had.
        const QVariant old = m_link.value();
        const QTime t =
            old.typeId() == QMetaType::QDateTime ? old.toDateTime().time() : QTime(0, 0);
        m_link.write(QDateTime(d, t));
    } else {
        m_link.write(d);
    }
}

void DbDateEdit::focusOutEvent(QFocusEvent *event)
{
    QDateEdit::focusOutEvent(event);
    m_link.finish();
}
