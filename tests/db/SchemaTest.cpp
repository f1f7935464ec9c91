/*
 * Checks the empty database pair built by a default TestDatabases. Every table and view must have
 * exactly its expected columns in order, the town and province reference data must be loaded while
 * the other tables start empty, join and filter columns must carry indexes, Unicode text must
 * survive a round trip, and the connection must go through the engine that the test stage
 * configures. The helpers read the engine's own catalogue and monitoring tables
 * (RDB$RELATION_FIELDS, RDB$INDICES, RDB$INDEX_SEGMENTS, MON$ATTACHMENTS), so the checks do not
 * depend on the program's code.
 */
#include "TestDatabases.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace {

// Returns the column names of table in RDB$FIELD_POSITION order, with TRIM removing the blank
// padding of the stored names. An unknown table or a failed query gives an empty list, which then
// fails the test's comparison.
QStringList columns(QSqlDatabase db, const QString &table)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT TRIM(RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS "
                             "WHERE RDB$RELATION_NAME = ? ORDER BY RDB$FIELD_POSITION"));
    // The name is matched exactly, so the test passes table names in upper case.
    q.addBindValue(table);
    QStringList out;
    if (q.exec()) {
        while (q.next())
            out << q.value(0).toString();
    }
    return out;
}

// Returns the first column of the first row as an int, or -1 when the query fails or returns no
// row, a value no COUNT(*) can produce.
int count(QSqlDatabase db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toInt();
}

// Lists each column of each user-defined index as 'TABLE.COLUMN'; a system flag of 0 or NULL marks
// a user object, so the engine's own indexes are left out. A column that sits in several indexes
// appears once per index, which does not matter for the contains checks. A failed query gives an
// empty list.
QStringList indexedColumns(QSqlDatabase db)
{
    QSqlQuery q(db);
    QStringList out;
    q.exec(QStringLiteral(
        "SELECT TRIM(I.RDB$RELATION_NAME) || '.' || TRIM(S.RDB$FIELD_NAME) "
        "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
        "WHERE COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0"));
    while (q.next())
        out << q.value(0).toString();
    return out;
}

} // namespace

TEST(Schema, TablesHaveTheirColumnsInOrder)
{
    TestDatabases dbs;
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    QSqlDatabase kb = dbs.open(dbs.knowledgePath());
    QSqlDatabase ric = dbs.open(dbs.prescriptionsPath());
    ASSERT_TRUE(kb.isOpen()) << kb.lastError().text().toStdString();
    ASSERT_TRUE(ric.isOpen()) << ric.lastError().text().toStdString();

    // knowledge selects which of the two databases holds the table or view.
    const struct
    {
        bool knowledge;
        const char *table;
        QStringList columns;
    } tables[] = {
        {true, "GRPFARM", {"COD_GRP", "DESCGRP"}},
        {true, "FARMACI", {"IDFARMACO", "DESCRIZIONE", "IDGRPFARMACO", "POSOLOGIA", "INDICAZIONE",
                           "COMPOSIZIONE", "OSSERVAZIONI", "CODICE", "PREZZO", "PSICHE"}},
        {true, "MALATTIE", {"COD_MAL", "DESCMAL"}},
        {true, "PATOLOGIE", {"IDPATOLOGIA", "DESCRIZIONE", "IDMALATTIA"}},
        {true, "TB_PATFAR", {"ID_PATFAR", "COD_PAT", "COD_FAR"}},
        {true, "PRESCRIZ", {"COD_PRESC", "DES_PRESC"}},
        {true, "PATPRES", {"ID_PP", "COD_PAT", "COD_PRE", "COD_ORD"}},
        {false, "ANAG", {"CODANAG", "COGNOME", "NOME", "INDIRIZZO", "CAP", "LOCALITA", "PROVINCIA",
                         "TELEFONO", "CELLULARE", "FAX", "E_MAIL", "DATANASC", "NOTE", "COMPL",
                         "PARTICOLARE", "CODFISC", "TERAPISTA", "COMECONO"}},
        {false, "ANAMNESI", {"IDTERAPIA", "IDPAZIENTE", "PATOLOGIA", "TERAPIA", "ALTRO",
                             "DATATERAPIA", "NR_TERAPIA"}},
        {false, "UTENTI", {"COD_UTE", "RAG_SOC", "TIPO_UTE", "PASSW", "INDIR", "CITTA", "PROV",
                           "CAP", "TEL", "CELL", "E_MAIL", "ATTIVO", "STRPOLICY"}},
        {false, "COMUNI", {"ID_COM", "COD_COM", "DES_COM", "PROV", "CODFISC", "CODISTCOM"}},
        {false, "PROVINCE", {"COD_PROV", "DES_PROV"}},
        {false, "V_PROVCOMU", {"COD_PROV", "DES_PROV", "COD_COM", "DES_COM", "PROV", "CODFISC",
                               "CODISTCOM"}},
    };
    // The whole lists are compared, so an extra, missing or reordered column each fail, and
    // t.table names the table in the message.
    for (const auto &t : tables)
        EXPECT_EQ(columns(t.knowledge ? kb : ric, QLatin1String(t.table)), t.columns) << t.table;

    // The empty pair still carries the reference data of towns and provinces,
    // and the view gives one row per town, each with its province.
    const int towns = count(ric, QStringLiteral("SELECT COUNT(*) FROM COMUNI"));
    EXPECT_GT(towns, 7000);
    EXPECT_GT(count(ric, QStringLiteral("SELECT COUNT(*) FROM PROVINCE")), 100);
    EXPECT_EQ(count(ric, QStringLiteral("SELECT COUNT(*) FROM V_PROVCOMU")), towns);
    EXPECT_EQ(count(ric, QStringLiteral("SELECT COUNT(*) FROM V_PROVCOMU WHERE DES_PROV IS NULL")),
              0);
    // Apart from the reference data the default pair is empty, unlike the Demo kind used in the
    // other test files.
    EXPECT_EQ(count(ric, QStringLiteral("SELECT COUNT(*) FROM ANAG")), 0);
    EXPECT_EQ(count(kb, QStringLiteral("SELECT COUNT(*) FROM FARMACI")), 0);
}

TEST(Schema, JoinAndFilterColumnsAreIndexed)
{
    TestDatabases dbs;
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    const QStringList kb = indexedColumns(dbs.open(dbs.knowledgePath()));
    const QStringList ric = indexedColumns(dbs.open(dbs.prescriptionsPath()));
    // Each entry must appear in at least one user index of the knowledge base; the next loop
    // checks the prescriptions database the same way.
    for (const char *c : {"TB_PATFAR.COD_PAT", "TB_PATFAR.COD_FAR", "PATPRES.COD_PAT",
                          "PATOLOGIE.IDMALATTIA", "FARMACI.IDGRPFARMACO"})
        EXPECT_TRUE(kb.contains(QLatin1String(c))) << c;
    for (const char *c : {"ANAMNESI.IDPAZIENTE", "ANAMNESI.NR_TERAPIA", "ANAG.COGNOME",
                          "COMUNI.COD_COM"})
        EXPECT_TRUE(ric.contains(QLatin1String(c))) << c;
}

TEST(Schema, TextRoundTripsAsUtf8)
{
    TestDatabases dbs;
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    QSqlDatabase ric = dbs.open(dbs.prescriptionsPath());
    // Mixes an apostrophe, accented letters, a symbol outside Latin-1, an emoji outside the Basic
    // Multilingual Plane (a surrogate pair inside QString) and Nordic letters, so any narrower
    // encoding along the way would change the text.
    const QString name = QStringLiteral("D'Angelo Niccolò € 😀 Ærø");
    QSqlQuery q(ric);
    // The values are bound rather than written as literals, so the driver's parameter encoding is
    // what gets tested, and the apostrophe needs no escaping.
    ASSERT_TRUE(q.prepare(QStringLiteral("INSERT INTO ANAG (CODANAG, COGNOME, NOTE) VALUES (1, :C, :N)")));
    q.bindValue(QStringLiteral(":C"), name);
    // NOTE also carries a CR LF pair, which must come back exactly, not turned into a bare line
    // feed.
    q.bindValue(QStringLiteral(":N"), name + QStringLiteral("\r\nseconda riga"));
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    QSqlQuery r(ric);
    ASSERT_TRUE(r.exec(QStringLiteral("SELECT COGNOME, NOTE FROM ANAG WHERE CODANAG = 1")));
    ASSERT_TRUE(r.next());
    EXPECT_EQ(r.value(0).toString(), name);
    EXPECT_EQ(r.value(1).toString(), name + QStringLiteral("\r\nseconda riga"));
}

TEST(Schema, ConnectsThroughTheConfiguredEngine)
{
    // The second test stage must really talk to the server over TCP, and the
    // first must really be embedded; a silent fallback would hide either.
    TestDatabases dbs;
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    QSqlDatabase kb = dbs.open(dbs.knowledgePath());
    ASSERT_TRUE(kb.isOpen()) << kb.lastError().text().toStdString();
    QSqlQuery q(kb);
    // CURRENT_CONNECTION limits MON$ATTACHMENTS to this test's own attachment.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS "
                                      "WHERE MON$ATTACHMENT_ID = CURRENT_CONNECTION")));
    ASSERT_TRUE(q.next());
    const QString protocol = q.value(0).toString().trimmed();
    // An empty serverPrefix marks the embedded stage, where the protocol is empty once trimmed;
    // otherwise it must begin with TCP.
    if (TestDatabases::serverPrefix().isEmpty())
        EXPECT_TRUE(protocol.isEmpty()) << protocol.toStdString();
    else
        EXPECT_TRUE(protocol.startsWith(QLatin1String("TCP"))) << protocol.toStdString();
}
