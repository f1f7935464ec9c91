#pragma once

#include "FieldLink.h"

#include <QLineEdit>

// A one-line edit bound to a column: read-only unless its dataset is
// editing or inserting; every change goes straight into the edit buffer
// (empty text is NULL); upper-case columns are upper-cased as typed; no
// more characters than the column holds can be typed.
class DbLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit DbLineEdit(QWidget *parent = nullptr);

    void setDataField(Dataset *dataset, const QString &column);
    Dataset *dataset() const { return m_link.dataset(); }
    QString dataField() const { return m_link.column(); }

    // Keeps the box read-only while the dataset edits too (a key the data
    // module assigns, shown but never typed).
    void setAlwaysReadOnly(bool on);
    bool isAlwaysReadOnly() const { return m_alwaysReadOnly; }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showValue();
    void edited(const QString &text);

    FieldLink m_link;
    bool m_alwaysReadOnly = false;
};
