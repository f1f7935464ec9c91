#pragma once

#include "FieldLink.h"

#include <QComboBox>

// A drop-down list of fixed items bound to a column. An item stores its
// data when it has any (addItem(text, value)), else its text; a value that
// matches no item shows no selection. Disabled unless the dataset is
// editing or inserting.
class DbComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit DbComboBox(QWidget *parent = nullptr);

    void setDataField(Dataset *dataset, const QString &column);
    Dataset *dataset() const { return m_link.dataset(); }
    QString dataField() const { return m_link.column(); }

private:
    void showValue();
    void chosen(int index);
    QVariant itemValue(int index) const;

    FieldLink m_link;
    bool m_showing = false;
};
