#pragma once

#include "db/Dataset.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

// The tie between one data-bound control and one column of a Dataset: it
// tells the control when to show the value again (the row moved, the
// buffer or the state changed, the dataset reopened) and writes the
// control's value into the edit buffer while the dataset is editing or
// inserting. The controls own one each (aggregation, not a base class).
class FieldLink : public QObject
{
    Q_OBJECT

public:
    explicit FieldLink(QObject *parent = nullptr);

    void bind(Dataset *dataset, const QString &column);
    Dataset *dataset() const { return m_dataset; }
    QString column() const { return m_column; }
    int columnIndex() const; // -1 when the dataset has no such column (yet)

    // The dataset is editing or inserting, so the control accepts input.
    bool isEditable() const;
    bool isUpperCase() const;
    // The value to show: the edit buffer's while editing, else the current
    // row's; NULL when there is none.
    QVariant value() const;
    QMetaType type() const;
    // The most characters the column holds; 0 when it does not say.
    int maxLength() const;
    QString displayFormat() const;

    // Writes into the edit buffer; nothing happens unless editing. A value
    // the column cannot take is kept back and reported by finish(), so a
    // half-typed number does not raise a message at every key.
    void write(const QVariant &value);
    // Reports a value that was kept back (the control lost the focus).
    void finish();

signals:
    // The control must show value() again and set its read-only look.
    void refresh();

private:
    void notify();

    QPointer<Dataset> m_dataset;
    QString m_column;
    QString m_pendingError;
    bool m_writing = false;
};
