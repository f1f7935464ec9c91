#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVector>

class Dataset;

// Reads a whole table once and then answers, from memory and without
// touching the database, which values belong to a key: the data module uses
// it to turn codes into descriptions (group, disease, pathology, province).
//
// Keys and values are kept as text: integers as plain decimal digits, NULL
// as empty text. A key is found only when written exactly as its column's
// text ("07" does not find 7; case counts). When the table holds the same
// key twice, the row loaded first wins.
class TCacheQuery : public QObject
{
    Q_OBJECT

public:
    explicit TCacheQuery(QObject *parent = nullptr);
    ~TCacheQuery() override;

    // The query to read; LoadValues closes and reopens it, and leaves it closed.
    void setDataSet(Dataset *dataSet);
    Dataset *DataSet() const;
    // The name of the single key column.
    void setKeyFields(const QString &keyFields);
    QString KeyFields() const;
    // The value columns, in the order GetValues returns them.
    void setValueFields(const QStringList &valueFields);
    QStringList ValueFields() const;

    // Reads every row of the dataset, in the order it returns them. What was
    // loaded before is dropped first, so calling it again simply reloads.
    // A database error reaches the caller; the rows read until then stay.
    void LoadValues();
    // The values of the row whose key is that text. An empty or unknown key,
    // or a cache not loaded, gives one empty text per value column.
    QStringList GetValues(const QString &key) const;
    // Drops every row, ready for the next LoadValues.
    void ClearValues();
    // Rows read by the last LoadValues, repeated keys included.
    int Count() const;

private:
    QStringList emptyValues() const;

    QPointer<Dataset> m_dataSet;
    QString m_keyFields;
    QStringList m_valueFields;
    // Every row's values in load order, and each key's first row among them:
    // a lookup costs the same wherever the key sits in the table.
    QVector<QStringList> m_rows;
    QHash<QString, int> m_index;
};
