/*
 * Keeps the pathology editor's in-memory phrase list. Every edit checks its row indexes first and
 * returns false without touching the list when one is out of range.
 */
#include "PhraseList.h"

void PhraseList::add(int code, const QString &text)
{
    // The order shown is the row count before appending: a fourth row gets 3.
    m_rows.append({code, count(), text});
}

bool PhraseList::remove(int row)
{
    if (row < 0 || row >= count())
        return false;
    m_rows.remove(row);
    return true;
}

bool PhraseList::moveUp(int row)
{
    if (row <= 0 || row >= count())
        return false;
    std::swap(m_rows[row], m_rows[row - 1]);
    return true;
}

bool PhraseList::moveDown(int row)
{
    if (row < 0 || row >= count() - 1)
        return false;
    std::swap(m_rows[row], m_rows[row + 1]);
    return true;
}

bool PhraseList::move(int from, int to)
{
    if (from < 0 || from >= count() || to < 0 || to >= count())
        return false;
    if (from != to)
        m_rows.move(from, to);
    return true;
}

QVector<int> PhraseList::codes() const
{
    QVector<int> out;
    out.reserve(count());
    for (const PhraseRow &r : m_rows)
        out.append(r.code);
    return out;
}
