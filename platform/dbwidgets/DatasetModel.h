#pragma once

#include "db/Dataset.h"

#include <QAbstractTableModel>
#include <QPointer>
#include <QVector>

// A Dataset as a table: the columns its presentation shows, in grid order,
// titled and formatted as the presentation says. Values are read from the
// dataset on demand (no copy of its rows), so a view asks only for what it
// paints. The row being edited shows the edit buffer.
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    explicit DatasetModel(Dataset *dataset, QObject *parent = nullptr);

    Dataset *dataset() const { return m_dataset; }

    // Shows hidden columns too (the presentation's FieldsVisible is ignored).
    void setIgnoreVisibility(bool ignore);
    bool ignoresVisibility() const { return m_ignoreVisibility; }
    // The dataset's current row in a bold font.
    void setCurrentRowBold(bool bold);
    // Takes the columns again from the presentation, for a presentation
    // changed while the dataset stayed open (opening does this by itself).
    void reloadColumns();

    // Section -> position of the column in the dataset, or -1.
    int datasetColumn(int section) const { return m_columns.value(section, -1); }
    // Section of a column name (case ignored), or -1 when it is not shown.
    int section(const QString &column) const;
    QString columnName(int section) const;
    QString title(int section) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    // Only the dataset's current row can change, and only while the dataset
    // is editing it; text for an upper-case column is upper-cased.
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

private:
    void computeColumns();
    void currentRowMoved(int row);
    void emitRowChanged(int row, const QList<int> &roles = {});
    QVariant valueAt(int row, int column) const;

    QPointer<Dataset> m_dataset;
    QVector<int> m_columns; // dataset column of each section
    // The row count the views were last told about: the dataset announces a
    // new or removed row after the fact, and views must see the old count
    // until the model's own begin/end pair says otherwise.
    int m_rowCount = 0;
    int m_boldRow = -1;
    bool m_ignoreVisibility = false;
    bool m_currentRowBold = false;
    bool m_resetting = false;
};
