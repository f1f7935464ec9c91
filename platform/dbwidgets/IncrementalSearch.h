#pragma once

#include "db/Dataset.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPointer>

// Seek-as-you-type over a Dataset: the typed text (forced to upper case) is
// looked up after every key in the column the dataset is ordered by (through
// the searching link of that ordering item's column) and the nearest row
// becomes current. A pause longer than the key interval starts a new text.
class IncrementalSearch : public QLineEdit
{
    Q_OBJECT

public:
    explicit IncrementalSearch(QWidget *parent = nullptr);

    void setDataset(Dataset *dataset);
    Dataset *dataset() const { return m_dataset; }

    // Milliseconds of pause after which the next key starts a new text.
    void setKeyInterval(int ms) { m_keyInterval = ms; }
    int keyInterval() const { return m_keyInterval; }

    // The dataset column searched: that of the ordering item in force,
    // through its searching link; -1 when the dataset has no order.
    int searchColumn() const;
    // Makes current the nearest row for the text: in ascending order the
    // first row whose value, upper-cased, is >= the text (the last row when
    // none is); in descending order the last row that still is (the first
    // row when none is). Returns that row, or -1 when nothing can be searched.
    int seek(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void edited(const QString &text);

    QPointer<Dataset> m_dataset;
    int m_keyInterval = 1000;
    QElapsedTimer m_sinceLastKey;
};
