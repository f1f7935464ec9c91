/*
 * Tests the dataset layer over the database driver: decimals keep their exact cents and dates and
 * timestamps convert both ways. Long texts round-trip whole, and a database file can be replaced
 * while its connection is closed. Bound values are never read as statement text. Most tests write
 * through a dataset's edit statements in the fixture's shared transaction, commit, then check the
 * stored text and reopen the dataset to read the values back. Parameterised suites each run one
 * case table, and each case is named after its own name field so a failure says which case broke.
 */
#include "DatasetFixture.h"

#include <QDate>
#include <QDateTime>
#include <QFile>

// What the driver gets wrong unless the dataset layer steps in: inexact
// decimals, dates, files held open, values mistaken for statement text.

namespace {

class DatasetDriver : public DatasetFixture
{};

// --- decimals

struct Decimal
{
    const char *name;
    QVariant input;
    double expected;
    // The value cast to text on the engine, so the column's scale shows (1234.5 is stored as
    // 1234.50).
    const char *stored; // as the engine prints it
};

void PrintTo(const Decimal &c, std::ostream *os)
{
    *os << c.name;
}

class DatasetDecimal : public DatasetFixture, public ::testing::WithParamInterface<Decimal>
{};

} // namespace

TEST_P(DatasetDecimal, NumericKeepsItsCents)
{
    const Decimal &c = GetParam();
    Dataset d(QStringLiteral("IB_Farmaci"), tr.get());
    d.setSql(QStringLiteral("SELECT IDFARMACO, PREZZO FROM FARMACI WHERE IDFARMACO = 1"));
    d.setEditStatements(
        QStringLiteral("INSERT INTO FARMACI (IDFARMACO, PREZZO) VALUES (:IDFARMACO, :PREZZO)"),
        {}, {});
    d.open();
    d.append();
    d.setValue(QStringLiteral("IDFARMACO"), 1);
    // The text case must be converted to the same decimal as the double 19.99.
    d.setValue(QStringLiteral("PREZZO"), c.input);
    d.post();
    tr->commit();

    EXPECT_EQ(rows(QStringLiteral("SELECT CAST(PREZZO AS VARCHAR(20)) FROM FARMACI")),
              QStringList{QLatin1String(c.stored)});
    d.close();
    d.open();
    // Compared with ==, so the read value must be the double nearest the stored decimal, not one
    // off by rounding.
    EXPECT_EQ(d.value(QStringLiteral("PREZZO")).toDouble(), c.expected);

    // The same value as a parameter finds the row.
    Dataset byPrice(QStringLiteral("IB_QryGen"), tr.get());
    byPrice.setSql(QStringLiteral("SELECT IDFARMACO FROM FARMACI WHERE PREZZO = :Prezzo"));
    // The read-back double used as a filter must find the stored decimal again, which fails if
    // either side is inexact.
    byPrice.setParam(QStringLiteral("Prezzo"), c.expected);
    byPrice.open();
    EXPECT_EQ(byPrice.rowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetDecimal,
    ::testing::Values(Decimal{"Cents", 19.99, 19.99, "19.99"},
                      Decimal{"OneDecimal", 1234.5, 1234.5, "1234.50"},
                      Decimal{"SmallCents", 0.29, 0.29, "0.29"},
                      Decimal{"Negative", -4.35, -4.35, "-4.35"},
                      Decimal{"Text", "19.99", 19.99, "19.99"},
                      Decimal{"Largest", 9999999999999.99, 9999999999999.99,
                              "9999999999999.99"}),
    [](const ::testing::TestParamInfo<Decimal> &info) { return std::string(info.param.name); });

TEST_F(DatasetDriver, NumericWrittenByTheEngineReadsExactly)
{
    exec(QStringLiteral("INSERT INTO FARMACI (IDFARMACO, PREZZO) VALUES (1, 19.99)"));
    exec(QStringLiteral("INSERT INTO FARMACI (IDFARMACO, PREZZO) VALUES (2, 1234.5)"));
    exec(QStringLiteral("INSERT INTO FARMACI (IDFARMACO, PREZZO) VALUES (3, 0.07)"));
    Dataset d(QStringLiteral("IB_Farmaci"), tr.get());
    d.setSql(QStringLiteral("SELECT PREZZO, SUM(PREZZO) OVER () FROM FARMACI ORDER BY IDFARMACO"));
    d.open();
    ASSERT_EQ(d.rowCount(), 3);
    EXPECT_EQ(d.value(0, 0).toDouble(), 19.99);
    EXPECT_EQ(d.value(1, 0).toDouble(), 1234.5);
    EXPECT_EQ(d.value(2, 0).toDouble(), 0.07);
    // The window sum 19.99 + 1234.5 + 0.07 = 1254.56 is computed by the engine as a decimal and
    // must convert to the same double as the literal.
    EXPECT_EQ(d.value(0, 1).toDouble(), 1254.56);
}

// --- dates and timestamps

namespace {

struct Moment
{
    const char *name;
    // The column also selects the table and key used below.
    const char *column; // ANAG.DATANASC (date) or ANAMNESI.DATATERAPIA (timestamp)
    QVariant input;
    QVariant expected;
    const char *stored;
};

void PrintTo(const Moment &c, std::ostream *os)
{
    *os << c.name;
}

// Opens its own databases instead of using the dataset fixture, since it needs the prescription
// tables.
class DatasetMoment : public ::testing::TestWithParam<Moment>
{};

} // namespace

TEST_P(DatasetMoment, RoundTripsAndMatchesAsParameter)
{
    const Moment &c = GetParam();
    TestDatabases dbs;
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    QSqlDatabase db = dbs.open(dbs.prescriptionsPath());
    ASSERT_TRUE(db.isOpen()) << db.lastError().text().toStdString();
    Transaction tr(db.connectionName());

    const bool isDate = qstrcmp(c.column, "DATANASC") == 0;
    const QString table = isDate ? QStringLiteral("ANAG") : QStringLiteral("ANAMNESI");
    const QString key = isDate ? QStringLiteral("CODANAG") : QStringLiteral("IDTERAPIA");
    const QString column = QLatin1String(c.column);
    Dataset d(QStringLiteral("IB_Test"), &tr);
    d.setSql(QStringLiteral("SELECT %1, %2 FROM %3").arg(key, column, table));
    const EditStatements s = patternFor(table, {key, column});
    d.setEditStatements(s.insert, s.update, s.remove);
    d.open();
    d.append();
    d.setValue(key, 1);
    d.setValue(column, c.input);
    // Conversion happens when the value is set: a timestamp loses its time for a date column, ISO
    // text becomes a date and a date becomes midnight for a timestamp.
    EXPECT_EQ(d.value(column), c.expected);
    d.post();
    tr.commit();

    EXPECT_EQ(DatasetFixture::rows(db, QStringLiteral("SELECT CAST(%1 AS VARCHAR(30)) FROM %2")
                                           .arg(column, table)),
              QStringList{QLatin1String(c.stored)});
    d.close();
    d.open();
    EXPECT_EQ(d.value(column), c.expected);

    Dataset byMoment(QStringLiteral("IB_QryGen"), &tr);
    byMoment.setSql(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :Quando").arg(key, table, column));
    // The converted value used as a filter must find the stored row.
    byMoment.setParam(QStringLiteral("Quando"), c.expected);
    byMoment.open();
    EXPECT_EQ(byMoment.rowCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetMoment,
    ::testing::Values(
        Moment{"Date", "DATANASC", QDate(1975, 12, 31), QDate(1975, 12, 31), "1975-12-31"},
        Moment{"DateFromTimestamp", "DATANASC", QDateTime(QDate(2001, 2, 3), QTime(23, 59)),
               QDate(2001, 2, 3), "2001-02-03"},
        Moment{"DateFromIsoText", "DATANASC", "2024-02-29", QDate(2024, 2, 29), "2024-02-29"},
        Moment{"OldDate", "DATANASC", QDate(1858, 11, 18), QDate(1858, 11, 18), "1858-11-18"},
        Moment{"Timestamp", "DATATERAPIA",
               QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250)),
               QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 250)),
               "2024-03-05 14:30:15.2500"},
        Moment{"TimestampFromDate", "DATATERAPIA", QDate(2024, 3, 5),
               QDateTime(QDate(2024, 3, 5), QTime(0, 0)), "2024-03-05 00:00:00.0000"}),
    [](const ::testing::TestParamInfo<Moment> &info) { return std::string(info.param.name); });

TEST(DatasetMomentRefusal, ImpossibleDateTextIsRefused)
{
    TestDatabases dbs;
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    QSqlDatabase db = dbs.open(dbs.prescriptionsPath());
    Transaction tr(db.connectionName());
    Dataset d(QStringLiteral("IB_Anag"), &tr);
    d.setSql(QStringLiteral("SELECT CODANAG, DATANASC FROM ANAG"));
    const EditStatements s = patternFor(QStringLiteral("ANAG"), {"CODANAG", "DATANASC"});
    d.setEditStatements(s.insert, s.update, s.remove);
    d.open();
    d.append();
    for (const char *text : {"2024-02-30", "ieri", "31/31/2024"}) {
        SCOPED_TRACE(text);
        // Setting impossible dates, words or out-of-range fields throws. An empty string is
        // accepted below as null.
        EXPECT_THROW(d.setValue(QStringLiteral("DATANASC"), QString::fromUtf8(text)), DbError);
    }
    d.setValue(QStringLiteral("DATANASC"), QString());
    EXPECT_TRUE(d.isNull(QStringLiteral("DATANASC")));
    // Drops the appended row, so nothing is posted.
    d.cancel();
}

// --- long texts travel whole, at any length and in any script

TEST_F(DatasetDriver, LongTextsRoundTrip)
{
    const QString rtf = QStringLiteral("{\\rtf1\\ansi Tintura madre: 20 gocce, più volte al dì }");
    const QStringList texts{
        rtf,
        QString(8191, QChar(0x20AC)), // the longest text sent through a cast, 3 bytes a sign
        QString(8192, QChar(0x20AC)), // one more: sent as it is
        rtf.repeated(500),
    };
    const EditStatements s = patternFor(QStringLiteral("FARMACI"),
                                        {"IDFARMACO", "POSOLOGIA", "DESCRIZIONE"});
    Dataset d(QStringLiteral("IB_Farmaci"), tr.get());
    d.setSql(QStringLiteral("SELECT IDFARMACO, POSOLOGIA, DESCRIZIONE FROM FARMACI "
                            "ORDER BY IDFARMACO"));
    d.setEditStatements(s.insert, s.update, s.remove);
    d.open();
    for (int i = 0; i < texts.size(); ++i) {
        d.append();
        d.setValue(QStringLiteral("IDFARMACO"), i + 1);
        d.setValue(QStringLiteral("POSOLOGIA"), texts.at(i));
        d.setValue(QStringLiteral("DESCRIZIONE"), texts.at(i).left(200));
        d.post();
    }
    tr->commit();
    d.close();
    d.open();
    ASSERT_EQ(d.rowCount(), texts.size());
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        // Long text must come back as a string, not as bytes.
        EXPECT_EQ(d.columnType(1).id(), QMetaType::QString);
        EXPECT_EQ(d.value(i, 1).toString(), texts.at(i));
        EXPECT_EQ(d.value(i, 2).toString(), texts.at(i).left(200));
    }
    QStringList lengths;
    for (const QString &t : texts)
        lengths << QString::number(t.size());
    // ORDER BY 1 sorts the lengths numerically. The rtf text is 55 characters and its 500 copies
    // 27500, so the sorted lengths run in the same order as the texts: 55, 8191, 8192, 27500.
    EXPECT_EQ(rows(QStringLiteral("SELECT CHAR_LENGTH(POSOLOGIA) FROM FARMACI ORDER BY 1")),
              lengths);
}

// --- a file replaced while its connection is closed

TEST_F(DatasetDriver, ClosedConnectionLetsItsFileBeReplaced)
{
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (1, 'Fiori')"));
    auto d = grpFarm();
    auto cursor = std::make_unique<Dataset>(QStringLiteral("IB_Cursor"), tr.get());
    // Its statement is prepared again after the commit, before the file changes under it.
    cursor->setSql(QStringLiteral("Select max(COD_GRP) MaxCodTb from GRPFARM"));
    d->open();
    d->append();
    d->setValue(QStringLiteral("COD_GRP"), 2);
    d->post();
    cursor->open();
    EXPECT_EQ(cursor->value(QStringLiteral("MaxCodTb")).toInt(), 2);
    tr->commit();
    cursor->prepare();

    // Another knowledge base with rows of its own.
    TestDatabases replacement;
    ASSERT_TRUE(replacement.isValid());
    {
        QSqlDatabase r = replacement.open(replacement.knowledgePath());
        ASSERT_TRUE(r.isOpen());
        // The replacement file holds only group 7.
        exec(r, QStringLiteral("INSERT INTO GRPFARM VALUES (7, 'Sali di Schüssler')"));
        r.close();
    }

    // Every dataset and then the connection is closed before the file on disk is removed and
    // copied over.
    d->close();
    cursor->close();
    db.close();
    const QString path = dbs.knowledgePath();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(replacement.knowledgePath(), path));
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();

    d->open();
    EXPECT_EQ(rowsOf(*d), QStringList{"7|Sali di Schüssler"});
    cursor->open();
    // The prepared cursor, reopened, reads the new file's maximum and not the 2 committed to the
    // old file.
    EXPECT_EQ(cursor->value(QStringLiteral("MaxCodTb")).toInt(), 7);
    d->append();
    d->setValue(QStringLiteral("COD_GRP"), 8);
    d->post();
    tr->commit();
    // The description was never set, so group 8 reads as null.
    EXPECT_EQ(groups(), (QStringList{"7|Sali di Schüssler", "8|<null>"}));
}

// The data module resets the shared transaction and closes the connection
// to swap the file, possibly while rows posted by a window wait for their
// commit. The driver cannot detach a connection whose transaction is still
// open: it drops the handle and keeps the attachment, and the next attach to
// that path reaches the old, deleted database. The reset must end the
// transaction on the engine, so the posted row is dropped and the new file
// is the one reopened.
TEST_F(DatasetDriver, ResetBeforeCloseEndsAPendingTransaction)
{
    TestDatabases replacement;
    ASSERT_TRUE(replacement.isValid());
    {
        QSqlDatabase r = replacement.open(replacement.knowledgePath());
        ASSERT_TRUE(r.isOpen());
        exec(r, QStringLiteral("INSERT INTO GRPFARM VALUES (7, 'Sali di Schüssler')"));
        r.close();
    }

    auto d = grpFarm();
    d->open();
    d->append();
    d->setValue(QStringLiteral("COD_GRP"), 1);
    d->post();
    // The posted row is still waiting for its commit.
    ASSERT_TRUE(tr->inTransaction());

    d->close();
    tr->reset();
    EXPECT_FALSE(tr->inTransaction());
    // The reset also clears the dataset's record of rows posted but not yet committed.
    EXPECT_FALSE(d->hasPendingUpdates());
    db.close();
    const QString path = dbs.knowledgePath();
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::copy(replacement.knowledgePath(), path));
    ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();

    d->open();
    EXPECT_EQ(rowsOf(*d), QStringList{"7|Sali di Schüssler"});
    d->append();
    d->setValue(QStringLiteral("COD_GRP"), 8);
    d->post();
    tr->commit();
    // A fresh connection checks what the file on disk holds, not what this attachment sees.
    QSqlDatabase fresh = dbs.open(path);
    EXPECT_EQ(groups(fresh), (QStringList{"7|Sali di Schüssler", "8|<null>"}));
}

// --- parameters are data, never statement text

TEST_F(DatasetDriver, TextValuesAreStoredVerbatim)
{
    // Quotes, comment markers, a colon-prefixed name and non-ASCII characters, each of which would
    // change the statement if pasted into its text.
    const QStringList texts{
        QStringLiteral("x'); DELETE FROM GRPFARM; --"),
        QStringLiteral("D'Angelo"),
        QStringLiteral("perché? :COD_GRP /* no */ -- no"),
        QStringLiteral("\"quoted\" ''twice''"),
        QStringLiteral("Schüssler €"),
    };
    auto d = grpFarm();
    d->open();
    for (int i = 0; i < texts.size(); ++i) {
        d->append();
        d->setValue(QStringLiteral("COD_GRP"), i + 1);
        d->setValue(QStringLiteral("DESCGRP"), texts.at(i));
        d->post();
    }
    tr->commit();
    QStringList expected;
    for (int i = 0; i < texts.size(); ++i)
        expected << QStringLiteral("%1|%2").arg(i + 1).arg(texts.at(i));
    // Every text is read back exactly as written, under its own code.
    EXPECT_EQ(groups(), expected);

    // The same texts as filter values find their own row and nothing else.
    Dataset byText(QStringLiteral("IB_QryGen"), tr.get());
    byText.setSql(QStringLiteral("SELECT COD_GRP FROM GRPFARM WHERE DESCGRP = :Testo"));
    // Closed before each new value, so every open binds the current one.
    for (int i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts.at(i).toStdString());
        byText.close();
        byText.setParam(QStringLiteral("Testo"), texts.at(i));
        byText.open();
        EXPECT_EQ(rowsOf(byText), QStringList{QString::number(i + 1)});
    }
    byText.close();
    byText.setParam(QStringLiteral("Testo"), QStringLiteral("x' OR '1'='1"));
    byText.open();
    // A classic always-true fragment, bound as a value, matches no description.
    EXPECT_TRUE(byText.isEmpty());
}

namespace {

struct KeyAsText
{
    const char *name;
    QVariant value;
    // The rows read as code and description joined by "|".
    QStringList found; // empty with refused
    bool refused;
};

void PrintTo(const KeyAsText &c, std::ostream *os)
{
    *os << c.name;
}

class DatasetKeyAsText : public DatasetFixture, public ::testing::WithParamInterface<KeyAsText>
{};

} // namespace

TEST_P(DatasetKeyAsText, TextComparedWithAnIntegerKeyIsConvertedByTheEngine)
{
    const KeyAsText &c = GetParam();
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (0, 'Zero')"));
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (12, 'Dodici')"));
    Dataset d(QStringLiteral("IB_GrpFarm"), tr.get());
    d.setSql(QStringLiteral("SELECT * FROM GRPFARM WHERE COD_GRP = :Codice"));
    d.setParam(QStringLiteral("Codice"), c.value);
    if (c.refused) {
        EXPECT_THROW(d.open(), DbError);
        EXPECT_FALSE(d.isActive());
        // The execute call binds "c" to ":C", so parameter names are matched ignoring case. Like
        // the open, it must throw and leave both rows in place.
        EXPECT_THROW(Dataset::execute(db, QStringLiteral("DELETE FROM GRPFARM WHERE COD_GRP = :C"),
                                      {{QStringLiteral("c"), c.value}}),
                     DbError);
        EXPECT_EQ(groups().size(), 2);
        return;
    }
    d.open();
    EXPECT_EQ(rowsOf(d), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetKeyAsText,
    ::testing::Values(KeyAsText{"Digits", QStringLiteral("12"), {"12|Dodici"}, false},
                      KeyAsText{"DigitsWithBlanks", QStringLiteral(" 12 "), {"12|Dodici"}, false},
                      KeyAsText{"Number", 12, {"12|Dodici"}, false},
                      KeyAsText{"Missing", QStringLiteral("13"), {}, false},
                      KeyAsText{"Letters", QStringLiteral("abc"), {}, true},
                      KeyAsText{"Empty", QStringLiteral(""), {}, true}),
    [](const ::testing::TestParamInfo<KeyAsText> &info) { return std::string(info.param.name); });

TEST_F(DatasetDriver, ParametersNeverSetTravelAsNull)
{
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (1, 'Fiori')"));
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (2, NULL)"));
    Dataset d(QStringLiteral("IB_QryGen"), tr.get());
    d.setSql(QStringLiteral(
        "SELECT COD_GRP FROM GRPFARM WHERE DESCGRP IS NOT DISTINCT FROM :Mai"));
    EXPECT_TRUE(d.param(QStringLiteral("Mai")).isNull());
    d.open();
    EXPECT_EQ(rowsOf(d), QStringList{"2"});

    // Only COD is given, so :Mai goes as null and clears row 1's description.
    Dataset::execute(db, QStringLiteral("UPDATE GRPFARM SET DESCGRP = :Mai WHERE COD_GRP = :Cod"),
                     {{QStringLiteral("COD"), 1}});
    EXPECT_EQ(groups(), (QStringList{"1|<null>", "2|<null>"}));
}

TEST_F(DatasetDriver, ColonsInLiteralsAndCommentsAreNotParameters)
{
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (1, 'ore 10:30')"));
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (2, 'x:abc')"));
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (3, 'Sali')"));
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (4, 'Gemme')"));
    Dataset d(QStringLiteral("IB_QryGen"), tr.get());
    // The statement is given as a list of lines.
    d.setSql(QStringList{
        QStringLiteral("SELECT COD_GRP FROM GRPFARM /* filtro su :Nessuno */"),
        QStringLiteral("WHERE DESCGRP IN ('ore 10:30', 'x:abc') -- oppure :Altro"),
        QStringLiteral("   OR COD_GRP = :Codice"),
        QStringLiteral("ORDER BY COD_GRP")});
    // Colons inside the block comment, the line comment and the quoted literals are not taken as
    // parameters.
    EXPECT_EQ(d.paramNames(), QStringList{"Codice"});
    // The name is given in another case and still binds :Codice.
    d.setParam(QStringLiteral("CODICE"), 3);
    d.open();
    // Rows 1 and 2 match through the literals and row 3 through the parameter.
    EXPECT_EQ(rowsOf(d), (QStringList{"1", "2", "3"}));
}
