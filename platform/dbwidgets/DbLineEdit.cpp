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

void DbLineEdit::showValue()
{
    setReadOnly(!m_link.isEditable());
    const QString text = FieldText::display(m_link.value(), m_link.displayFormat());
    if (text != this->text())
        setText(text);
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
