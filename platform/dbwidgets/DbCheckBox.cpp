/*
 * Keeps a check box and one column in step through a FieldLink. On refresh, showValue sets the
 * tick from the column's value. A toggle by the user writes the ticked or cleared value and
 * finishes the edit at once. m_showing stops the box's own setChecked from counting as a user
 * change.
 */
#include "DbCheckBox.h"

#include "db/Dataset.h"

DbCheckBox::DbCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
    setEnabled(false);
    connect(&m_link, &FieldLink::refresh, this, &DbCheckBox::showValue);
    connect(this, &QCheckBox::toggled, this, &DbCheckBox::toggledByUser);
}

void DbCheckBox::setDataField(Dataset *dataset, const QString &column)
{
    m_link.bind(dataset, column);
}

void DbCheckBox::setValues(const QVariant &ticked, const QVariant &cleared)
{
    m_ticked = ticked;
    m_cleared = cleared;
    showValue();
}

// Precedence: the value given to setValues, then the presentation's boolean attribute for the
// column, then 1 (0 for the cleared value).
QVariant DbCheckBox::tickedValue() const
{
    if (m_ticked.isValid())
        return m_ticked;
    if (m_link.dataset()) {
        if (const auto *b = m_link.dataset()->presentation().booleanColumn(m_link.column()))
            return b->trueValue;
    }
    return 1;
}

QVariant DbCheckBox::clearedValue() const
{
    if (m_cleared.isValid())
        return m_cleared;
    if (m_link.dataset()) {
        if (const auto *b = m_link.dataset()->presentation().booleanColumn(m_link.column()))
            return b->falseValue;
    }
    return 0;
}

void DbCheckBox::showValue()
{
    setEnabled(m_link.isEditable());
    const QVariant v = m_link.value();
    const bool on = v.isValid() && v.toString() == tickedValue().toString();
    if (on == isChecked())
        return;
    m_showing = true;
    setChecked(on);
    m_showing = false;
}

void DbCheckBox::toggledByUser(bool on)
{
    if (m_showing)
        return;
    m_link.write(on ? tickedValue() : clearedValue());
    m_link.finish();
}
