#include "DbLineEdit.h"

#include "FieldText.h"

DbLineEdit::DbLineEdit(QWidget *parent)
    : QLineEdit(parent)
{
    setReadOnly(true);
    connect(&m_link, &FieldLink::refresh, this, &DbLineEdit::showValue);
    connect(this, &QLineEdit::textEdited, this, &DbLineEdit::edited);
}

void DbLineEdit::setDataField(Dataset *dataset, const QString &column)
{
    m_link.bind(dataset, column);
}

void DbLineEdit::setAlwaysReadOnly(bool on)
{
    m_alwaysReadOnly = on;
    setReadOnly(m_alwaysReadOnly || !m_link.isEditable());
}

void DbLineEdit::showValue()
{
    setReadOnly(m_alwaysReadOnly || !m_link.isEditable());
    // Nobody types more than the column holds: a save that fails on a
    // length the box let through would lose the row.
    const int length = m_link.maxLength();
    setMaxLength(length > 0 ? length : 32767);
    const QString text = FieldText::display(m_link.value(), m_link.displayFormat());
    if (text != this->text()) {
        setText(text);
        // A long value shows its beginning, not its end, until typed in.
        if (!hasFocus())
            setCursorPosition(0);
    }
}

void DbLineEdit::edited(const QString &text)
{
    QString typed = text;
    if (m_link.isUpperCase()) {
        typed = text.toUpper();
        if (typed != text) {
            const int cursor = cursorPosition();
            setText(typed);
            setCursorPosition(cursor);
        }
    }
    m_link.write(FieldText::parse(typed, m_link.type()));
}

void DbLineEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    m_link.finish();
}
