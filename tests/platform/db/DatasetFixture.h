#pragma once

#include "TestDatabases.h"

#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"

#include <QMetaEnum>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <memory>

// Edit statements on the house pattern: insert every column, update every
// column (key included) where the key equals :OLD_<key>, delete by :OLD_<key>.
// The key is the first column.
struct EditStatements
{
    QString insert, update, remove;
};

inline EditStatements patternFor(const QString &table, const QStringList &columns)
{
    QStringList params, sets;
    for (const QString &c : columns) {
        params << QLatin1Char(':') + c;
        sets << c + QLatin1String(" = :") + c;
    }
    const QString key = columns.first();
    return {QStringLiteral("INSERT INTO %1(%2) VALUES (%3)")
                .arg(table, columns.join(QLatin1String(", ")), params.join(QLatin1String(", "))),
            QStringLiteral("UPDATE %1 SET %2 WHERE %3 = :OLD_%3")
                .arg(table, sets.join(QLatin1String(", ")), key),
            QStringLiteral("DELETE FROM %1 WHERE %2 = :OLD_%2").arg(table, key)};
}

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QVariant &v, std::ostream *os)
{
    if (!v.isValid())
        *os << "NULL";
    else
        *os << v.typeName() << '(' << v.toString().toStdString() << ')';
}

inline void PrintTo(Dataset::State state, std::ostream *os)
{
    *os << QMetaEnum::fromType<Dataset::State>().valueToKey(int(state));
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{' << list.join(QLatin1String(", ")).toStdString() << '}';
}

// A fresh empty knowledge base, one connection to it and the shared
// transaction of that connection. Members go in reverse order, so the
// connection is released before the files.
class DatasetFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
        db = dbs.open(dbs.knowledgePath());
        ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
        tr = std::make_unique<Transaction>(db.connectionName());
    }

    // The shared query of remedy groups, with the edit statements written out
    // as the data module writes them (the /*PK*/ marker is a comment).
    std::unique_ptr<Dataset> grpFarm(bool ordered = true)
    {
        auto d = std::make_unique<Dataset>(QStringLiteral("IB_GrpFarm"), tr.get());
        d->setSql(QStringList{QStringLiteral("SELECT *"), QStringLiteral("FROM GRPFARM")});
        d->setEditStatements(QStringList{QStringLiteral("INSERT INTO GRPFARM("),
                                         QStringLiteral("   COD_GRP, /*PK*/"),
                                         QStringLiteral("   DESCGRP)"),
                                         QStringLiteral("VALUES ("),
                                         QStringLiteral("   :COD_GRP,"),
                                         QStringLiteral("   :DESCGRP)")}
                                 .join(QLatin1Char('\n')),
                             QStringList{QStringLiteral("UPDATE GRPFARM SET"),
                                         QStringLiteral("   COD_GRP = :COD_GRP, /*PK*/"),
                                         QStringLiteral("   DESCGRP = :DESCGRP"),
                                         QStringLiteral("WHERE"),
                                         QStringLiteral("   COD_GRP = :OLD_COD_GRP")}
                                 .join(QLatin1Char('\n')),
                             QStringList{QStringLiteral("DELETE FROM GRPFARM"),
                                         QStringLiteral("WHERE"),
                                         QStringLiteral("   COD_GRP = :OLD_COD_GRP")}
                                 .join(QLatin1Char('\n')));
        if (ordered)
            d->presentation().setStandardOrdering({QStringLiteral("COD_GRP"),
                                                   QStringLiteral("DESCGRP")},
                                                  1);
        return d;
    }

public:
    // Runs a statement with a query of its own (inside the shared
    // transaction when one is active, else committed by the driver at once).
    static void exec(QSqlDatabase on, const QString &sql)
    {
        QSqlQuery q(on);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": "
                                 << q.lastError().text().toStdString();
    }
    void exec(const QString &sql) { exec(db, sql); }

    // Every row of a query as "a|b|c" (NULL as "<null>"); the query is gone
    // on return, so no snapshot outlives the call.
    static QStringList rows(QSqlDatabase on, const QString &sql)
    {
        QStringList out;
        QSqlQuery q(on);
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return out;
        }
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

protected:
    QStringList rows(const QString &sql) { return rows(db, sql); }

    // GRPFARM as the table holds it now, in key order.
    QStringList groups(QSqlDatabase on) { return rows(on, QStringLiteral(
        "SELECT COD_GRP, DESCGRP FROM GRPFARM ORDER BY COD_GRP")); }
    QStringList groups() { return groups(db); }

    // The rows of a dataset in the same form.
    static QStringList rowsOf(const Dataset &d)
    {
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < d.columnCount(); ++c) {
                const QVariant v = d.value(r, c);
                cells << (v.isValid() ? v.toString() : QStringLiteral("<null>"));
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    TestDatabases dbs;
    QSqlDatabase db;
    std::unique_ptr<Transaction> tr;
};
