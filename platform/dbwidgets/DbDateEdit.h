#pragma once

#include "FieldLink.h"

#include <QDateEdit>

// A date edit bound to a date or timestamp column. NULL shows as an empty
// box (the edit's lowest date stands for it); clearing the box while
// editing writes NULL.
class DbDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit DbDateEdit(QWidget *parent = nullptr);

    void setDataField(Dataset *dataset, const QString &column);
    Dataset *dataset() const { return m_link.dataset(); }
    QString dataField() const { return m_link.column(); }

    // The date shown; invalid when the box stands for NULL.
    QDate value() const;

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showValue();
    void edited(QDate date);

    FieldLink m_link;
    bool m_showing = false;
};
