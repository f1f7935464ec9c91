#include "DbRichEdit.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// The clipboard formats word processors put RTF under.
const char *const rtfFormats[] = {"text/rtf", "application/rtf", "text/richtext"};

// Returns the data of the first format, in list order, that the source holds, or an empty array.
QByteArray rtfOf(const QMimeData *source)
{
    for (const char *format : rtfFormats) {
        if (source->hasFormat(QLatin1String(format)))
            return source->data(QLatin1String(format));
    }
    return QByteArray();
}

} // namespace

DbRichEdit::DbRichEdit(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(true);
    // Text typed into an empty editor takes the size the stored texts use.
    QFont f = font();
    f.setPointSize(10);
    setFont(f);
    connect(&m_link, &FieldLink::refresh, this, &DbRichEdit::showValue);
    connect(this, &QTextEdit::textChanged, this, &DbRichEdit::edited);
}

void DbRichEdit::setDataField(Dataset *dataset, const QString &column)
{
    m_link.bind(dataset, column);
}

void DbRichEdit::showValue()
{
    setReadOnly(!m_link.isEditable());
    const QString value = m_link.value().toString();
    // Reading a long text again for every state change would cost more than
    // the change itself; the document already shows this value.
    if (m_hasShown && !m_marked && value == m_shown)
        return;
    // setValue changes the document, so m_showing stops edited from writing it back as a user
    // change.
    m_showing = true;
    RtfReader::setValue(document(), value);
    m_showing = false;
    m_shown = value;
    m_hasShown = true;
    m_marked = false;
    moveCursor(QTextCursor::Start);
}

void DbRichEdit::edited()
{
    if (m_showing || isReadOnly() || !m_link.isEditable())
        return;
    // A null string from the writer is stored as NULL.
    const QString value = RtfWriter::toValue(document());
    m_shown = value;
    m_hasShown = true;
    m_marked = false;
    m_link.write(value.isNull() ? QVariant() : QVariant(value));
}

int DbRichEdit::highlightWord(const QString &word)
{
    if (word.isEmpty())
        return 0;
    QTextCharFormat mark;
    mark.setForeground(QColor(Qt::red));
    mark.setFontWeight(QFont::Bold);
    QTextDocument *doc = document();
    // The colouring is done with m_showing set and undo off, so it is not written to the column
    // and cannot be undone, and the document is left unmodified.
    m_showing = true;
    doc->setUndoRedoEnabled(false);
    int count = 0;
    QTextCursor found(doc);
    for (;;) {
        // Each search starts from the previous match, so the loop ends when find returns a null
        // cursor.
        found = doc->find(word, found, QTextDocument::FindWholeWords);
        if (found.isNull())
            break;
        found.mergeCharFormat(mark);
        ++count;
    }
    doc->setUndoRedoEnabled(true);
    doc->setModified(false);
    m_showing = false;
    // Marked words make the document differ from m_shown, so the next showValue reloads even an
    // unchanged value.
    if (count > 0)
        m_marked = true;
    return count;
}

bool DbRichEdit::toggleFormat(int key)
{
    if (isReadOnly())
        return false;
    QTextCharFormat f;
    switch (key) {
    case Qt::Key_B:
        // Any weight from DemiBold up counts as bold and is set back to Normal.
        f.setFontWeight(fontWeight() >= QFont::DemiBold ? QFont::Normal : QFont::Bold);
        break;
    case Qt::Key_I:
        f.setFontItalic(!fontItalic());
        break;
    case Qt::Key_U:
        f.setFontUnderline(!fontUnderline());
        break;
    default:
        return false;
    }
    // Applies to the selection, or to the text typed next when nothing is selected.
    mergeCurrentCharFormat(f);
    return true;
}

bool DbRichEdit::event(QEvent *event)
{
    // The window's own shortcuts must not take Ctrl+B/I/U from the editor.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() == Qt::ControlModifier
            && (key->key() == Qt::Key_B || key->key() == Qt::Key_I || key->key() == Qt::Key_U)
            && !isReadOnly()) {
            // Accepting the override makes Qt deliver the key as a key press, which keyPressEvent
            // turns into a format toggle.
            event->accept();
            return true;
        }
    }
    return QTextEdit::event(event);
}

void DbRichEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() == Qt::ControlModifier && toggleFormat(event->key())) {
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void DbRichEdit::focusOutEvent(QFocusEvent *event)
{
    QTextEdit::focusOutEvent(event);
    m_link.finish();
}

bool DbRichEdit::canInsertFromMimeData(const QMimeData *source) const
{
    return !rtfOf(source).isEmpty() || QTextEdit::canInsertFromMimeData(source);
}

void DbRichEdit::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly())
        return;
    const QByteArray rtf = rtfOf(source);
    if (rtf.isEmpty()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    QTextCursor cursor = textCursor();
    RtfReader::insert(rtf, cursor);
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData *DbRichEdit::createMimeDataFromSelection() const
{
    QMimeData *data = QTextEdit::createMimeDataFromSelection();
    QTextDocument selection;
    // The selection is copied into a separate document so that RtfWriter writes only the selected
    // part, added to the formats the base class supplies.
    QTextCursor(&selection).insertFragment(textCursor().selection());
    data->setData(QStringLiteral("text/rtf"), RtfWriter::write(&selection));
    return data;
}
