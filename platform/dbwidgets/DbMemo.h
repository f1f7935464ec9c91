#pragma once

#include "FieldLink.h"

#include <QPlainTextEdit>

// A multi-line plain-text edit bound to a column, with the same rules as
// DbLineEdit: read-only unless editing, every change into the edit buffer,
// upper-case columns upper-cased as typed.
class DbMemo : public QPlainTextEdit
{
    Q_OBJECT

public:
    explicit DbMemo(QWidget *parent = nullptr);

    void setDataField(Dataset *dataset, const QString &column);
    Dataset *dataset() const { return m_link.dataset(); }
    QString dataField() const { return m_link.column(); }

protected:
    void focusOutEvent(QFocusEvent *event) override;

private:
    void showValue();
    void edited();

    FieldLink m_link;
    bool m_showing = false;
};
