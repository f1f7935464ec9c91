#pragma once

#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariant>

// What the template engine reads from a dataset: the rows fetched into
// memory, addressed by position. The engine never moves a dataset; a field
// outside a repeated block reads the first row, inside a block the row being
// repeated.
class RtfDataSource
{
public:
    virtual ~RtfDataSource();

    virtual QStringList columnNames() const = 0;
    virtual int rowCount() const = 0;
    // NULL is an invalid QVariant.
    virtual QVariant value(int row, int column) const = 0;
    // The column's declared kind; a Bool column prints as the true/false texts
    // even when its values arrive as numbers.
    virtual QMetaType columnType(int column) const = 0;
};

// A dataset held in memory: for tests, benchmarks and prints of computed data.
class RtfTable : public RtfDataSource
{
public:
    // Column kinds not given are taken from the first non-null value.
    explicit RtfTable(const QStringList &columns, const QList<QMetaType> &types = {});

    void appendRow(const QVariantList &values);

    QStringList columnNames() const override { return m_columns; }
    int rowCount() const override { return int(m_rows.size()); }
    QVariant value(int row, int column) const override;
    QMetaType columnType(int column) const override;

private:
    QStringList m_columns;
    QList<QMetaType> m_types;
    QList<QVariantList> m_rows;
};
