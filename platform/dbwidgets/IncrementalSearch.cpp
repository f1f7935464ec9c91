/*
 * A line edit that moves the dataset's current row while the user types. `edited` upper-cases the
 * text and calls `seek`, which takes the column from the presentation's ordering item and scans
 * the rows in order. `keyPressEvent` clears the text before a printable key that follows a pause
 * longer than `keyInterval`, so that key starts a new search.
 */
#include "IncrementalSearch.h"

#include "db/Dataset.h"
#include "db/DbError.h"
#include "ui/MessageService.h"

#include <QKeyEvent>

IncrementalSearch::IncrementalSearch(QWidget *parent)
    : QLineEdit(parent)
{
    // `textEdited` fires only for user input, not for the `setText` in `edited`, so upper-casing
    // does not trigger a second search.
    connect(this, &QLineEdit::textEdited, this, &IncrementalSearch::edited);
}

void IncrementalSearch::setDataset(Dataset *dataset)
{
    m_dataset = dataset;
}

int IncrementalSearch::searchColumn() const
{
    if (!m_dataset)
        return -1;
    const Presentation &p = m_dataset->presentation();
    // The number is 1-based and its sign gives the direction; 0 or a number past the list means
    // there is no order.
    const int item = qAbs(p.orderingItemNo);
    if (item == 0 || item > p.orderingItems.size())
        return -1;
    const QString column = p.orderingItems.at(item - 1).name;
    // A searching link may be qualified by a table alias ("B.DESCRIZIONE");
    // the fetched row knows the column by its bare name.
    QString link = p.searchingLink(column).trimmed();
    // Without a dot, `lastIndexOf` is -1 and the whole link is kept; "B.DESCRIZIONE" gives
    // "DESCRIZIONE".
    link = link.mid(link.lastIndexOf(QLatin1Char('.')) + 1);
    const int byLink = link.isEmpty() ? -1 : m_dataset->columnIndex(link);
    return byLink >= 0 ? byLink : m_dataset->columnIndex(column);
}

int IncrementalSearch::seek(const QString &text)
{
    const int column = searchColumn();
    if (column < 0 || !m_dataset->isActive() || m_dataset->isEmpty())
        return -1;
    const QString wanted = text.toUpper();
    const bool descending = m_dataset->presentation().orderingItemNo < 0;
    const int rows = m_dataset->rowCount();
    int found = -1;
    // Ascending "ANNA","BRUNO","CARLO" with "BR" stops at row 1. Descending "CARLO","BRUNO","ANNA"
    // keeps rows 0 and 1, then breaks at ANNA, so the result is also row 1.
    for (int r = 0; r < rows; ++r) {
        const bool atOrAfter = m_dataset->value(r, column).toString().toUpper() >= wanted;
        if (!descending && atOrAfter) {
            found = r;
            break;
        }
        if (descending) {
            if (!atOrAfter)
                break;
            found = r;
        }
    }
    if (found < 0)
        found = descending ? 0 : rows - 1;
    try {
        // A `DbError` from moving is shown as a message; the row the dataset actually has is
        // returned either way.
        m_dataset->setCurrentRow(found);
    } catch (const DbError &e) {
        MessageService::instance().inform(e.message(), MessageService::Kind::Error);
    }
    return m_dataset->currentRow();
}

void IncrementalSearch::keyPressEvent(QKeyEvent *event)
{
    const QString typed = event->text();
    // Only printable keys measure the pause, so arrows or Backspace never clear the text.
    if (!typed.isEmpty() && typed.at(0).isPrint()) {
        if (m_sinceLastKey.isValid() && m_sinceLastKey.elapsed() > m_keyInterval)
            clear();
        m_sinceLastKey.start();
    }
    QLineEdit::keyPressEvent(event);
}

void IncrementalSearch::edited(const QString &text)
{
    const QString upper = text.toUpper();
    if (upper != text) {
        // The cursor is saved and restored because `setText` moves it to the end.
        const int cursor = cursorPosition();
        setText(upper);
        setCursorPosition(cursor);
    }
    seek(upper);
}
