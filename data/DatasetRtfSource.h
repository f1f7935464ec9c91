#pragma once

#include "rtf/RtfDataSource.h"

#include <QPointer>

class Dataset;

// Lets the template engine read a dataset of the data modules: the rows the
// dataset has fetched, addressed by position, without moving its current
// row. A closed (or deleted) dataset reads as one without rows.
class DatasetRtfSource : public RtfDataSource
{
public:
    explicit DatasetRtfSource(Dataset *dataset);

    Dataset *dataset() const;

    QStringList columnNames() const override;
    int rowCount() const override;
    QVariant value(int row, int column) const override;
    QMetaType columnType(int column) const override;

private:
    QPointer<Dataset> m_dataset;
};
