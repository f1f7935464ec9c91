/*
 * Holds a dataset's columns and rows in memory, and fills each column kind left unset from the
 * first non-null value appended to it.
 */
#include "RtfDataSource.h"

RtfDataSource::~RtfDataSource() = default;

RtfTable::RtfTable(const QStringList &columns, const QList<QMetaType> &types)
    : m_columns(columns)
    , m_types(types)
{
    // Pads or cuts the type list to one entry per column; entries not given stay invalid until
    // appendRow fills them.
    m_types.resize(columns.size());
}

void RtfTable::appendRow(const QVariantList &values)
{
    QVariantList row = values;
    // Pads short rows with NULLs and cuts long ones, so every stored row has exactly one value per
    // column.
    row.resize(m_columns.size());
    for (int c = 0; c < row.size(); ++c) {
        if (!m_types[c].isValid() && row[c].isValid())
            m_types[c] = row[c].metaType();
    }
    m_rows.append(row);
}

QVariant RtfTable::value(int row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_columns.size())
        return {};
    return m_rows[row][column];
}

QMetaType RtfTable::columnType(int column) const
{
    return m_types.value(column);
}
