/*
 * Tests the shared Dataset queries that TDmFitox exposes, against the demo knowledge and
 * prescriptions databases. Each editable query inserts, changes and deletes a row of its table,
 * committing through the data module's transaction for that database. A second connection opened
 * by the fixture then reads the row back, so only committed data is seen. Further tests check that
 * the users query leaves the stored policy alone, that the towns view refuses every write, and
 * that every query opens in each of its ordering items both ways.
 */
#include "DmFitox.h"

#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "TestSql.h"
#include "db/DbError.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds the data module from the practice ini and opens second connections to both databases.
// Every test needs both module connections open.
class SharedQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
        TDmFitox::Environment env;
        env.iniPath = practice.ini();
        dm = std::make_unique<TDmFitox>(env);
        ASSERT_TRUE(dm->IB_DbFitox().isOpen());
        ASSERT_TRUE(dm->IB_Ricettario().isOpen());
        knowledge = practice.dbs.open(practice.dbs.knowledgePath());
        prescriptions = practice.dbs.open(practice.dbs.prescriptionsPath());
        ASSERT_TRUE(knowledge.isOpen());
        ASSERT_TRUE(prescriptions.isOpen());
    }

    ScriptedMessages messages;
    TestPractice practice{TestDatabases::Kind::Demo};
    std::unique_ptr<TDmFitox> dm;
    // Second connections: they see only what the data module committed.
    QSqlDatabase knowledge, prescriptions;
};

// One statement with bound values on a second connection; the first row, or
// an empty list when there is none.
QVariantList firstRow(QSqlDatabase db, const QString &sql, const QVariantList &values)
{
    // Binds the values positionally in the order given and returns the first row's columns. A
    // prepare or exec error is recorded as a non-fatal failure, and the empty list it returns
    // looks like a missing row to callers.
    QSqlQuery q(db);
    if (!q.prepare(sql)) {
        ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        return {};
    }
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec()) {
        ADD_FAILURE() << q.lastError().text().toStdString() << "\n" << sql.toStdString();
        return {};
    }
    QVariantList row;
    if (q.next()) {
        for (int c = 0; c < q.record().count(); ++c)
            row << q.value(c);
    }
    return row;
}

// Values compared the way the engine keeps them: dates and times as such,
// money to the cent, everything else as text.
std::string shown(const QVariant &v)
{
    // Invalid and null values both become "NULL", so a null column matches only an expected null.
    if (!v.isValid() || v.isNull())
        return "NULL";
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toStdString();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate).toStdString();
    case QMetaType::Double:
        // Doubles are shown to two decimals, so 12.5 and a stored 12.50 both show "12.50".
        return QString::number(v.toDouble(), 'f', 2).toStdString();
    default:
        return v.toString().toStdString();
    }
}

// The columns written, as the table stores them for the row with that key.
void expectStored(QSqlDatabase db, const char *table, const char *key, const QVariant &keyValue,
                  const QVariantMap &expected, const char *when)
{
    SCOPED_TRACE(when);
    // QVariantMap keys come back sorted, and the SELECT lists the columns in that same order, so
    // index i of the row matches columns.at(i).
    const QStringList columns = expected.keys();
    const QVariantList row = firstRow(db,
                                      QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                          .arg(columns.join(QStringLiteral(", ")),
                                               QLatin1String(table), QLatin1String(key)),
                                      {keyValue});
    // An empty row, from no match or a failed query, fails here, before any column is compared.
    ASSERT_EQ(row.size(), columns.size()) << "no row " << key << " = " << shown(keyValue);
    for (int i = 0; i < columns.size(); ++i) {
        QVariant stored = row.at(i);
        const QVariant &want = expected.value(columns.at(i));
        // Only money, date and timestamp columns are converted to the wanted type, so an engine
        // value read as another type compares by value and not by its text form.
        if (want.typeId() == QMetaType::Double || want.typeId() == QMetaType::QDate
            || want.typeId() == QMetaType::QDateTime)
            stored.convert(want.metaType());
        EXPECT_EQ(shown(stored), shown(want)) << columns.at(i).toStdString();
    }
}

int rowsWithKey(QSqlDatabase db, const char *table, const char *key, const QVariant &keyValue)
{
    const QVariantList row = firstRow(
        db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(QLatin1String(table),
                                                                        QLatin1String(key)),
        {keyValue});
    // -1 marks a failed query and keeps it apart from a real count of 0.
    return row.isEmpty() ? -1 : row.first().toInt();
}

// The map is taken by value, so the case table's own map is never changed.
QVariantMap with(QVariantMap values, const char *column, const QVariant &value)
{
    values.insert(QLatin1String(column), value);
    return values;
}

} // namespace

// Every editable shared query writes its own table: a row inserted through
// it (its key from the insert hook where it has one), changed, and deleted,
// each step committed and read back by a second connection.
TEST_F(SharedQueries, EveryEditableQueryInsertsChangesAndDeletesItsRows)
{
    // A default-constructed givenKey marks a query whose key comes from its insert hook. Utenti,
    // Comuni and Prov get fixed keys instead.
    const struct
    {
        Dataset *query;
        bool inKnowledgeBase;
        const char *table; // the table its statements write
        const char *key;
        // Keys of queries with an insert hook come from it (the highest key
        // plus one); the others are given here.
        QVariant givenKey;
        QVariantMap inserted;
        QVariantMap changed; // may change the key itself
    } cases[] = {
        {dm->IB_GrpFarm(), true, "GRPFARM", "COD_GRP", {},
         {{"DESCGRP", "Gruppo di prova"}},
         {{"DESCGRP", "Gruppo rinominato"}}},
        {dm->IB_Farmaci(), true, "FARMACI", "IDFARMACO", {},
         {{"DESCRIZIONE", "Rimedio di prova"}, {"IDGRPFARMACO", 1}, {"CODICE", "RP-01"},
          {"PREZZO", 12.5}, {"POSOLOGIA", "Due volte al giorno"}, {"INDICAZIONE", "Insonnia"},
          {"COMPOSIZIONE", "Estratto secco"}, {"OSSERVAZIONI", "Nessuna"},
          {"PSICHE", "Calma"}},
         {{"PREZZO", 19.99}, {"POSOLOGIA", "Una volta al giorno"}, {"IDGRPFARMACO", 2}}},
        {dm->IB_Malattie(), true, "MALATTIE", "COD_MAL", {},
         {{"DESCMAL", "Malattia di prova"}},
         {{"DESCMAL", "Malattia rinominata"}}},
        {dm->IB_Patologie(), true, "PATOLOGIE", "IDPATOLOGIA", {},
         {{"DESCRIZIONE", "Patologia di prova"}, {"IDMALATTIA", 1}},
         {{"DESCRIZIONE", "Patologia rinominata"}, {"IDMALATTIA", 2}}},
        // The pathology's remedy list reads a join but writes the link table.
        {dm->IB_VistaPatFar(), true, "TB_PATFAR", "ID_PATFAR", {},
         {{"COD_PAT", 1}, {"COD_FAR", 2}},
         {{"COD_FAR", 3}}},
        {dm->IB_Prescr(), true, "PRESCRIZ", "COD_PRESC", {},
         {{"DES_PRESC", "Assumere lontano dai pasti"}},
         {{"DES_PRESC", "Assumere a stomaco vuoto, l'acqua a parte"}}},
        {dm->IB_PatPres(), true, "PATPRES", "ID_PP", {},
         {{"COD_PAT", 1}, {"COD_PRE", 2}, {"COD_ORD", 1}},
         {{"COD_ORD", 2}}},
        {dm->IB_Anag(), false, "ANAG", "CODANAG", {},
         {{"COGNOME", "D'Angelo"}, {"NOME", "Maria"}, {"CAP", "40121"}, {"LOCALITA", "Bologna"},
          {"PROVINCIA", "BO"}, {"DATANASC", QDate(1970, 3, 31)}, {"NOTE", "Allergica"},
          {"CODFISC", "DNGMRA70C71A944X"}},
         {{"TELEFONO", "051 123456"}, {"DATANASC", QDate(1971, 4, 1)}}},
        {dm->IB_Anamnesi(), false, "ANAMNESI", "IDTERAPIA", {},
         {{"IDPAZIENTE", 1}, {"PATOLOGIA", "Insonnia"}, {"TERAPIA", "Rimedio di prova"},
          {"ALTRO", "Note"}, {"DATATERAPIA", QDateTime(QDate(2024, 5, 6), QTime(10, 30))},
          {"NR_TERAPIA", 500}},
         {{"ALTRO", "Controllo fra un mese"}, {"NR_TERAPIA", 501}}},
        {dm->IB_Utenti(), false, "UTENTI", "COD_UTE", 90,
         {{"RAG_SOC", "Utente di prova"}, {"TIPO_UTE", 2}, {"PASSW", "0123456789abcdef"},
          {"ATTIVO", 1}},
         {{"RAG_SOC", "Utente rinominato"}, {"ATTIVO", 0}}},
        {dm->IB_Comuni(), false, "COMUNI", "ID_COM", 99001,
         {{"COD_COM", "00001"}, {"DES_COM", "Paese di prova"}, {"PROV", "BO"}},
         {{"DES_COM", "Paese rinominato"}, {"ID_COM", 99002}}},
        {dm->IB_Prov(), false, "PROVINCE", "COD_PROV", "ZZ",
         {{"DES_PROV", "Provincia di prova"}},
         {{"COD_PROV", "ZY"}, {"DES_PROV", "Provincia rinominata"}}},
    };
    dm->IB_VistaPatFar()->setParam(QStringLiteral("CodPat"), 1);

    for (const auto &c : cases) {
        Dataset *q = c.query;
        SCOPED_TRACE(q->objectName().toStdString());
        QSqlDatabase other = c.inKnowledgeBase ? knowledge : prescriptions;
        Transaction *tx = c.inKnowledgeBase ? dm->IBTransaction() : dm->IBTransaction1();
        const char *table = c.table;
        const char *key = c.key;
        const bool hooked = !c.givenKey.isValid();
        // Read on the second connection before the insert. MAX over an empty table is null, which
        // toInt turns into 0.
        const int highest = scalar(other, QStringLiteral("SELECT MAX(%1) FROM %2")
                                              .arg(QLatin1String(key), QLatin1String(table)))
                                .toInt();

        // Insert.
        ASSERT_NO_THROW(q->open());
        ASSERT_NO_THROW(q->append());
        QVariant keyValue = c.givenKey;
        if (hooked) {
            // After append, the insert hook has stored the highest key: MaxCodCli for the patients
            // query, MaxCodTb for the others. With a highest key of 41 the new row gets 42.
            const int read = q == dm->IB_Anag() ? dm->MaxCodCli() : dm->MaxCodTb();
            ASSERT_EQ(read, highest) << "the insert hook reads the highest " << key;
            keyValue = read + 1;
        }
        // The key is added to the written columns, so it is set on the row and checked when read
        // back.
        const QVariantMap inserted = with(c.inserted, key, keyValue);
        for (auto it = inserted.cbegin(); it != inserted.cend(); ++it)
            ASSERT_NO_THROW(q->setValue(it.key(), it.value())) << it.key().toStdString();
        try {
            // Post and commit share one try, so a DbError from either fails the case and prints
            // the SQL it carried.
            q->post();
            tx->commit();
        } catch (const DbError &e) {
            FAIL() << "insert: " << e.what() << "\n" << e.sql().toStdString();
        }
        expectStored(other, table, key, keyValue, inserted, "inserted");

        // Change, on the row as the query reads it back.
        q->close();
        ASSERT_NO_THROW(q->open());
        ASSERT_TRUE(q->locate(QLatin1String(key), keyValue));
        // If the change does not set the key, the row keeps its key, e.g. Comuni moves from 99001
        // to 99002 while Farmaci keeps the hooked key.
        const QVariant newKey = c.changed.value(QLatin1String(key), keyValue);
        try {
            q->edit();
            for (auto it = c.changed.cbegin(); it != c.changed.cend(); ++it)
                q->setValue(it.key(), it.value());
            q->post();
            tx->commit();
        } catch (const DbError &e) {
            FAIL() << "update: " << e.what() << "\n" << e.sql().toStdString();
        }
        // The expected stored row is the inserted columns overlaid with the changed ones.
        QVariantMap changed = inserted;
        for (auto it = c.changed.cbegin(); it != c.changed.cend(); ++it)
            changed.insert(it.key(), it.value());
        expectStored(other, table, key, newKey, changed, "changed");
        if (newKey != keyValue) {
            EXPECT_EQ(rowsWithKey(other, table, key, keyValue), 0) << "the old key stays";
        }

        // Delete.
        try {
            // Deletes the current row, which is still the one located and changed above.
            q->deleteRow();
            tx->commit();
        } catch (const DbError &e) {
            FAIL() << "delete: " << e.what() << "\n" << e.sql().toStdString();
        }
        EXPECT_EQ(rowsWithKey(other, table, key, newKey), 0) << "deleted";
        // MAX returning to the highest key from before the insert shows that no added row remains.
        EXPECT_EQ(scalar(other, QStringLiteral("SELECT MAX(%1) FROM %2")
                                    .arg(QLatin1String(key), QLatin1String(table)))
                      .toInt(),
                  highest);
        // Each case opens its own query afresh, so closing here leaves no open dataset behind.
        q->close();
    }
}

// The users query never writes the policy text: a change made from a row
// read before the policy was stored leaves the stored policy alone.
TEST_F(SharedQueries, UserChangeLeavesThePolicyAsStored)
{
    // The row for user 2 is read before the second connection writes the policy, so the query
    // holds the old policy while it edits the row.
    Dataset *q = dm->IB_Utenti();
    ASSERT_NO_THROW(q->open());
    ASSERT_TRUE(q->locate(QStringLiteral("COD_UTE"), 2));
    {
        QSqlQuery set(prescriptions);
        ASSERT_TRUE(set.exec(QStringLiteral("UPDATE UTENTI SET STRPOLICY = 'policy text' "
                                            "WHERE COD_UTE = 2")))
            << set.lastError().text().toStdString();
    }
    try {
        q->edit();
        q->setValue(QStringLiteral("E_MAIL"), QStringLiteral("nuova@example.com"));
        q->post();
        dm->IBTransaction1()->commit();
    } catch (const DbError &e) {
        FAIL() << e.what();
    }
    // The e-mail change must be committed while STRPOLICY keeps the text written outside the
    // query.
    EXPECT_EQ(scalar(prescriptions, QStringLiteral("SELECT E_MAIL FROM UTENTI WHERE COD_UTE = 2")).toString(),
              QStringLiteral("nuova@example.com"));
    EXPECT_EQ(scalar(prescriptions,
                     QStringLiteral("SELECT STRPOLICY FROM UTENTI WHERE COD_UTE = 2")).toString(),
              QStringLiteral("policy text"));
}

// The towns-with-provinces query reads a view over a join, which the engine
// does not write: every change is refused with an error and the towns stay
// as they were.
TEST_F(SharedQueries, TownsViewRefusesWritesAndKeepsTheTowns)
{
    // Writes go through the prescriptions transaction; the towns table is checked on the second
    // connection by row count and by its first name.
    Dataset *q = dm->IB_VistaComu();
    Transaction *tx = dm->IBTransaction1();
    const QString count = QStringLiteral("SELECT COUNT(*) FROM COMUNI");
    const QString firstTown = QStringLiteral("SELECT MIN(DES_COM) FROM COMUNI");
    const QVariant towns = scalar(prescriptions, count);
    const QVariant first = scalar(prescriptions, firstTown);
    ASSERT_GT(towns.toInt(), 0);
    ASSERT_NO_THROW(q->open());

    // Each write runs through to commit; a DbError thrown at any step counts as the refusal.
    const std::pair<const char *, std::function<void()>> writes[] = {
        {"insert",
         [&] {
             q->append();
             q->setValue(QStringLiteral("COD_COM"), QStringLiteral("00001"));
             q->setValue(QStringLiteral("DES_COM"), QStringLiteral("Paese di prova"));
             q->setValue(QStringLiteral("PROV"), QStringLiteral("BO"));
             q->post();
             tx->commit();
         }},
        {"update",
         [&] {
             q->first();
             q->edit();
             q->setValue(QStringLiteral("DES_COM"), QStringLiteral("AAA"));
             q->post();
             tx->commit();
         }},
        {"delete",
         [&] {
             q->first();
             q->deleteRow();
             tx->commit();
         }},
    };
    for (const auto &[what, write] : writes) {
        SCOPED_TRACE(what);
        EXPECT_THROW(write(), DbError);
        // Cancelling the pending edit and rolling back any open transaction lets the next write
        // start from a clean query.
        q->cancel();
        if (tx->inTransaction())
            tx->rollback();
        // Neither the count nor the first name may change, so a partly applied write is caught as
        // well.
        EXPECT_EQ(scalar(prescriptions, count), towns);
        EXPECT_EQ(scalar(prescriptions, firstTown), first);
        q->close();
        // Reopened so the next write sees the towns as stored.
        ASSERT_NO_THROW(q->open());
    }
}

// Opens each shared query in its initial ordering and checks that every ordering item opens in
// both directions.
TEST_F(SharedQueries, EveryQueryOpensInItsInitialOrderAndSortsByEveryLink)
{
    const struct
    {
        Dataset *query;
        const char *firstColumnSorted; // the column the initial order sorts on, or null
    } cases[] = {
        {dm->IB_GrpFarm(), "COD_GRP"},     {dm->IB_Farmaci(), "DESCRIZIONE"},
        {dm->IB_Malattie(), nullptr},      {dm->IB_Patologie(), "DESCRIZIONE"},
        {dm->IB_VistaPatFar(), nullptr},   {dm->IB_Prescr(), "DES_PRESC"},
        {dm->IB_PatPres(), nullptr},       {dm->IB_Anag(), "COGNOME"},
        {dm->IB_Anamnesi(), nullptr},      {dm->IB_Utenti(), "RAG_SOC"},
        {dm->IB_Comuni(), "DES_COM"},      {dm->IB_Prov(), "DES_PROV"},
        {dm->IB_VistaComu(), "DES_COM"},
    };
    dm->IB_VistaPatFar()->setParam("CodPat", 1);
    for (const auto &c : cases) {
        Dataset *q = c.query;
        SCOPED_TRACE(q->objectName().toStdString());
        // The presentation belongs to the shared query kept by the data module, so its initial
        // item is saved here and restored after the loop.
        const int initial = q->presentation().orderingItemNo;
        ASSERT_NO_THROW(q->open());
        ASSERT_FALSE(q->isEmpty());
        // A null column means the initial order is not checked for that query.
        if (c.firstColumnSorted) {
            const int col = q->columnIndex(QLatin1String(c.firstColumnSorted));
            ASSERT_GE(col, 0);
            // Compared by the engine's order: the first row is the minimum.
            for (int r = 1; r < q->rowCount(); ++r)
                ASSERT_LE(QString::compare(q->value(0, col).toString(),
                                           q->value(r, col).toString()),
                          0)
                    << r;
        }
        // Every ordering item runs both ways on the engine.
        for (int item = 1; item <= q->presentation().orderingItems.size(); ++item) {
            // Item numbers start at 1 and a negative number gives the other direction; three items
            // open six times: 1, -1, 2, -2, 3, -3.
            for (int sign : {1, -1}) {
                q->close();
                q->presentation().orderingItemNo = sign * item;
                EXPECT_NO_THROW(q->open()) << item * sign;
            }
        }
        q->close();
        // Restoring the initial item keeps later users of the same query in their expected order.
        q->presentation().orderingItemNo = initial;
    }
}

