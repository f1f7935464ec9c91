#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>

// The first column of the first row of a statement, or an invalid value when
// it fails or returns nothing: how tests look at a database directly.
inline QVariant scalar(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}
