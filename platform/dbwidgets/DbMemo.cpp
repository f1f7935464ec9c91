/*
 * Binds a plain-text edit to one column through a FieldLink. On refresh it shows the column's
 * text. Every change is written to the buffer, and the edit is finished when focus leaves.
 */
#include "DbMemo.h"

#include <QTextCursor>

DbMemo::DbMemo(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setReadOnly(true);
    connect(&m_link, &FieldLink::refresh, this, &DbMemo::showValue);
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::edited);
}

void DbMemo::setDataField(Dataset *dataset, const QString &column)
{
    m_link.bind(dataset, column);
}

void DbMemo::showValue()
{
    setReadOnly(!m_link.isEditable());
    const QString text = m_link.value().toString();
    if (text == toPlainText())
        return;
    // m_showing keeps the textChanged signal that setPlainText raises from writing the value back.
    m_showing = true;
    setPlainText(text);
    m_showing = false;
}

void DbMemo::edited()
{
    if (m_showing || isReadOnly())
        return;
    QString text = toPlainText();
    if (m_link.isUpperCase() && text != text.toUpper()) {
        const int position = textCursor().position();
        text = text.toUpper();
        m_showing = true;
        setPlainText(text);
        m_showing = false;
        QTextCursor c = textCursor();
        // The cursor goes back to where it was, clamped to the new length because upper-casing can
        // change the length.
        c.setPosition(qMin(position, int(text.size())));
        setTextCursor(c);
    }
    m_link.write(text.isEmpty() ? QVariant() : QVariant(text));
}

void DbMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    m_link.finish();
}
