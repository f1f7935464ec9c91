#pragma once

#include "DatasetModel.h"

#include <QPointer>
#include <QTableView>

class Dataset;


// A table view over a Dataset: one whole row selected, the view's current
// row and the dataset's kept the same both ways, column widths from the
// presentation, and sorting by a click on a column title (the column's
// ordering link; a second click on the column in force reverses it).
class DataGrid : public QTableView
{
    Q_OBJECT

public:
    explicit DataGrid(QWidget *parent = nullptr);

    // Shows the dataset through a model of the grid's own.
    void setDataset(Dataset *dataset);
    // Shows a model made elsewhere (owned by the grid when it has no parent).
    void setDatasetModel(DatasetModel *model);
    Dataset *dataset() const;
    DatasetModel *datasetModel() const { return m_model; }

    // Shows the columns the presentation hides as well.
    void setIgnoreVisibility(bool ignore);
    // Widths from the presentation; a column without one fits its title and
    // the values of its first rows, up to 300 pixels.
    void applyWidths();

    // What a click on the title of a section does (also reached by the header).
    void titleClick(int section);

signals:
    // Double click on a row, or Enter / Return in the grid.
    void rowActivated();
    // The grid title of a column whose title was clicked, sorted or not.
    void titleClicked(const QString &title);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void datasetRowChanged(int row);
    void viewRowChanged(const QModelIndex &current);
    void modelWasReset();
    void showSortColumn();

    QPointer<DatasetModel> m_model;
    bool m_syncing = false;
};
