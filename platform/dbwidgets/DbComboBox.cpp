/*
 * Binds a fixed-item combo box to one column through a FieldLink. On refresh it selects the item
 * whose value matches the column. A choice by the user is written and finished at once.
 */
#include "DbComboBox.h"

DbComboBox::DbComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setEditable(false);
    setEnabled(false);
    connect(&m_link, &FieldLink::refresh, this, &DbComboBox::showValue);
    connect(this, &QComboBox::currentIndexChanged, this, &DbComboBox::chosen);
}

void DbComboBox::setDataField(Dataset *dataset, const QString &column)
{
    m_link.bind(dataset, column);
}

QVariant DbComboBox::itemValue(int index) const
{
    const QVariant data = itemData(index);
    return data.isValid() ? data : QVariant(itemText(index));
}

void DbComboBox::showValue()
{
    setEnabled(m_link.isEditable());
    const QVariant v = m_link.value();
    int found = -1;
    if (v.isValid()) {
        const QString wanted = v.toString();
        // The first item whose value has the same string form wins; a NULL value leaves found at
        // -1, which clears the selection.
        for (int i = 0; i < count() && found < 0; ++i) {
            if (itemValue(i).toString() == wanted)
                found = i;
        }
    }
    if (found == currentIndex())
        return;
    m_showing = true;
    setCurrentIndex(found);
    m_showing = false;
}

void DbComboBox::chosen(int index)
{
    if (m_showing)
        return;
    // Index -1 writes NULL.
    m_link.write(index < 0 ? QVariant() : itemValue(index));
    m_link.finish();
}
