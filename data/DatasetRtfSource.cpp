/*
 * Wraps a Dataset as an RtfDataSource by passing each call through. A null dataset answers with no
 * columns and an invalid type; a closed or null one answers with no rows.
 */
#include "DatasetRtfSource.h"

#include "db/Dataset.h"

DatasetRtfSource::DatasetRtfSource(Dataset *dataset)
    : m_dataset(dataset)
{
}

Dataset *DatasetRtfSource::dataset() const
{
    return m_dataset;
}

QStringList DatasetRtfSource::columnNames() const
{
    return m_dataset ? m_dataset->columnNames() : QStringList();
}

int DatasetRtfSource::rowCount() const
{
    return m_dataset && m_dataset->isActive() ? m_dataset->rowCount() : 0;
}

QVariant DatasetRtfSource::value(int row, int column) const
{
    // rowCount is zero for a closed or deleted dataset, so any row then gives an invalid QVariant.
    return row < rowCount() ? m_dataset->value(row, column) : QVariant();
}

QMetaType DatasetRtfSource::columnType(int column) const
{
    return m_dataset ? m_dataset->columnType(column) : QMetaType();
}
