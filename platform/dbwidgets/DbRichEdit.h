#pragma once

#include "FieldLink.h"

#include <QTextEdit>

// A rich-text edit bound to a column that stores RTF, with the rules of the
// other bound edits: read-only unless the dataset is editing or inserting,
// every change written into the edit buffer as RTF. A stored value that is
// not RTF shows as plain text, and is only rewritten once the user edits it.
// Ctrl+B, Ctrl+I and Ctrl+U switch bold, italic and underline; pasting keeps
// the formatting of RTF and HTML on the clipboard.
class DbRichEdit : public QTextEdit
{
    Q_OBJECT

public:
    explicit DbRichEdit(QWidget *parent = nullptr);

    void setDataField(Dataset *dataset, const QString &column);
    Dataset *dataset() const { return m_link.dataset(); }
    QString dataField() const { return m_link.column(); }

    // Shows every whole-word occurrence of word, in any case, red and bold.
    // The marking changes the display only: nothing is written, and it goes
    // when the value is shown again (another row, or the start of an edit).
    // Returns the number of occurrences marked.
    int highlightWord(const QString &word);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    void insertFromMimeData(const QMimeData *source) override;
    QMimeData *createMimeDataFromSelection() const override;

private:
    void showValue();
    void edited();
    bool toggleFormat(int key);

    FieldLink m_link;
    QString m_shown;        // the value the document shows
    bool m_hasShown = false;
    bool m_showing = false; // the document changes by our hand, not the user's
    bool m_marked = false;  // a highlight is on display
};
