#pragma once

#include "FieldLink.h"

#include <QCheckBox>

// A check box bound to a column that stores one value when ticked and
// another when not: the column's BOOLEAN attribute in the presentation,
// else 1 and 0 unless set. A value that is neither (NULL included) shows
// as not ticked. Disabled unless the dataset is editing or inserting.
class DbCheckBox : public QCheckBox
{
    Q_OBJECT

public:
    explicit DbCheckBox(QWidget *parent = nullptr);

    void setDataField(Dataset *dataset, const QString &column);
    Dataset *dataset() const { return m_link.dataset(); }
    QString dataField() const { return m_link.column(); }

    // Overrides what the presentation says.
    void setValues(const QVariant &ticked, const QVariant &cleared);
    QVariant tickedValue() const;
    QVariant clearedValue() const;

private:
    void showValue();
    void toggledByUser(bool on);

    FieldLink m_link;
    QVariant m_ticked, m_cleared;
    bool m_showing = false;
};
