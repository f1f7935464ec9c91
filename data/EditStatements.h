#pragma once

#include <QString>
#include <QStringList>

// The three statements that post a dataset's changes, on one pattern: insert
// every column from the parameter of its name; update every column, key
// included, where the key equals the OLD_ parameter (so a key may change);
// delete where the key equals the OLD_ parameter.
struct EditStatements
{
    QString insertSql;
    QString updateSql;
    QString deleteSql;

    // columns in table order; the key column is marked with an SQL comment.
    static EditStatements forTable(const QString &table, const QStringList &columns,
                                   const QString &key);
    // For the rows of a view without a key of their own: update and delete
    // address the row by the engine's row identifier, read as DB_KEY.
    static EditStatements byRowIdentifier(const QString &view, const QStringList &columns);
};
