#include "CacheQuery.h"

#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"

namespace {

// The position of a column of the open dataset; a name it lacks is a fault
// of the cache's set-up, reported like any other database error.
int requireColumn(const Dataset &dataSet, const QString &name)
{
    const int column = dataSet.columnIndex(name);
    if (column < 0)
        throw DbError(QStringLiteral("%1: no column %2").arg(dataSet.objectName(), name),
                      dataSet.sql());
    return column;
}

// NULL is an invalid variant, whose text is empty; integers give their digits.
QString textOf(const QVariant &value)
{
    return value.isValid() ? value.toString() : QString();
}

} // namespace

TCacheQuery::TCacheQuery(QObject *parent)
    : QObject(parent)
{}

TCacheQuery::~TCacheQuery() = default;

void TCacheQuery::setDataSet(Dataset *dataSet)
{
    m_dataSet = dataSet;
}

Dataset *TCacheQuery::DataSet() const
{
    return m_dataSet;
}

void TCacheQuery::setKeyFields(const QString &keyFields)
{
    m_keyFields = keyFields;
}

QString TCacheQuery::KeyFields() const
{
    return m_keyFields;
}

void TCacheQuery::setValueFields(const QStringList &valueFields)
{
    m_valueFields = valueFields;
}

QStringList TCacheQuery::ValueFields() const
{
    return m_valueFields;
}

void TCacheQuery::LoadValues()
{
    // A second load without ClearValues must not keep rows that have since
    // gone from the table, nor let an old row shadow a changed one.
    ClearValues();
    if (!m_dataSet)
        throw DbError(QStringLiteral("%1 has no dataset to load").arg(objectName()));
    Dataset &dataSet = *m_dataSet;

    // Whatever happens, the query is left closed: it is the windows' to open.
    struct CloseOnExit
    {
        Dataset &dataSet;
        ~CloseOnExit() { dataSet.close(); }
    } closer{dataSet};

    dataSet.close();
    dataSet.open();

    const int keyColumn = requireColumn(dataSet, m_keyFields);
    QVector<int> valueColumns;
    valueColumns.reserve(m_valueFields.size());
    for (const QString &name : std::as_const(m_valueFields))
        valueColumns << requireColumn(dataSet, name);

    // The rows are already in memory; reading them by position spares the
    // dataset's row-change signals for every row.
    const int rows = dataSet.rowCount();
    m_rows.reserve(rows);
    m_index.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        QStringList values;
        values.reserve(valueColumns.size());
        for (int column : std::as_const(valueColumns))
            values << textOf(dataSet.value(row, column));
        const QString key = textOf(dataSet.value(row, keyColumn));
        m_rows.append(values);
        // The first row of a key wins; later ones are counted but never found.
        if (!m_index.contains(key))
            m_index.insert(key, int(m_rows.size()) - 1);
    }
}

QStringList TCacheQuery::GetValues(const QString &key) const
{
    if (key.isEmpty())
        return emptyValues();
    const auto it = m_index.constFind(key);
    if (it == m_index.constEnd())
        return emptyValues();
    return m_rows.at(it.value());
}

void TCacheQuery::ClearValues()
{
    m_rows.clear();
    m_index.clear();
}

int TCacheQuery::Count() const
{
    return int(m_rows.size());
}

QStringList TCacheQuery::emptyValues() const
{
    // Callers read item 0 at least, so the list always has one slot per
    // value column, even before the first load.
    return QStringList(m_valueFields.size(), QString());
}
