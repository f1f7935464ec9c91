#pragma once

#include <QString>
#include <QVector>

// One row of a pathology's phrase list as the editor shows it.
struct PhraseRow
{
    int code = 0;  // COD_PRE: the phrase in the catalogue
    int order = 0; // the order number shown; stored orders are the positions
    QString text;  // DES_PRESC
};

// The pathology editor's working copy of a pathology's PATPRES rows. It
// changes only in memory; confirming stores the phrases in list order, each
// with its position from 0 as its order. The order column is a display
// only: loaded rows show their stored order, an added row its position at
// the moment it was added, and moving or removing rows renumbers nothing.
class PhraseList
{
public:
    void load(QVector<PhraseRow> rows) { m_rows = std::move(rows); }
    void clear() { m_rows.clear(); }

    int count() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    const PhraseRow &at(int row) const { return m_rows.at(row); }
    const QVector<PhraseRow> &rows() const { return m_rows; }

    // Appends a phrase at the end; the same phrase may come more than once.
    void add(int code, const QString &text);
    // Removes a row; rows below move up by one. False when there is no such row.
    bool remove(int row);
    // Swaps a row with its neighbour; false (and no change) at either end.
    bool moveUp(int row);
    bool moveDown(int row);
    // Moves a row to another position (dragging), the rows between shifting
    // by one. False when either position is outside the list.
    bool move(int from, int to);

    // The phrase codes in list order: what confirming stores.
    QVector<int> codes() const;

private:
    QVector<PhraseRow> m_rows;
};
