/*
 * Checks TCacheQuery, an in-memory map from a key column to one or more value columns, filled from
 * a Dataset's query. LoadValues reads the rows, GetValues answers from memory only, and
 * ClearValues empties the map. CacheOver wires a connection, transaction, dataset and cache in
 * that order, and each test inserts its rows through the same connection before loading. The
 * checks cover exact text matching of keys, one empty text per value column for any miss, the
 * first loaded row winning a repeated key, reloads that follow the table, and DbError on a broken
 * load with the query left closed.
 */
#include "CacheQuery.h"
#include "TestDatabases.h"

#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

namespace {

// One connection with a dataset and a cache over it; members go in reverse
// order, so the connection is released last.
struct CacheOver
{
    // Nothing is opened or loaded here: a connection that fails to open is not raised but left for
    // openError to report, and LoadValues is the caller's to run.
    CacheOver(TestDatabases &dbs, const QString &path, const QString &sql, const QString &key,
              const QStringList &values)
    {
        QSqlDatabase db = dbs.open(path);
        connectionName = db.connectionName();
        transaction = std::make_unique<Transaction>(connectionName);
        dataSet = std::make_unique<Dataset>(QStringLiteral("IB_Test"), transaction.get());
        dataSet->setSql(sql);
        cache.setDataSet(dataSet.get());
        cache.setKeyFields(key);
        cache.setValueFields(values);
    }

    // Passing false looks the connection up by name without opening it, so a connection a test has
    // closed stays closed.
    QSqlDatabase db() const { return QSqlDatabase::database(connectionName, false); }
    std::string openError() const
    {
        // Empty text means the connection is open; otherwise it carries the driver's last error,
        // ready for an assertion message.
        return db().isOpen() ? std::string() : db().lastError().text().toStdString();
    }
    // Statements run on the cache's own connection, so the rows they insert are the ones its next
    // load reads.
    void execute(const QString &sql) const { Dataset::execute(db(), sql); }

    QString connectionName;
    std::unique_ptr<Transaction> transaction;
    std::unique_ptr<Dataset> dataSet;
    TCacheQuery cache;
};

// The fixed order by IDPATOLOGIA makes the load order, and so the winner of any repeated key,
// predictable.
const QString pathologies = QStringLiteral(
    "SELECT IDPATOLOGIA, DESCRIZIONE, IDMALATTIA FROM PATOLOGIE ORDER BY IDPATOLOGIA");
const QStringList descriptionAndDisease{QStringLiteral("DESCRIZIONE"),
                                        QStringLiteral("IDMALATTIA")};

} // namespace

// --- lookups in a loaded cache with two value columns

struct Lookup
{
    // The name is both the printed parameter and the generated test name, so it must be a valid
    // identifier.
    const char *name;
    const char *key;
    QStringList values;
};

// Without this, gtest would print the parameter as raw bytes in failure messages.
void PrintTo(const Lookup &lookup, std::ostream *os)
{
    *os << lookup.name;
}

class CacheQueryLookup : public ::testing::TestWithParam<Lookup>
{
protected:
    // Runs once for all eight parameters: one database, one cache loaded with three rows. Each
    // failing step stores its message in setupError and returns early, possibly with loaded still
    // null, which is why every test asserts setupError before touching loaded.
    static void SetUpTestSuite()
    {
        dbs = new TestDatabases;
        if (!dbs->isValid()) {
            setupError = dbs->error().toStdString();
            return;
        }
        loaded = new CacheOver(*dbs, dbs->knowledgePath(), pathologies,
                               QStringLiteral("IDPATOLOGIA"), descriptionAndDisease);
        setupError = loaded->openError();
        if (!setupError.empty())
            return;
        // Errors are kept for the tests to report: a suite set-up that throws
        // would only mark its tests skipped.
        try {
            // Keys 7, 12 and 70 are chosen so that "07", "7 " and "1" resemble a real key as a
            // number or as a prefix without being equal to one as text.
            loaded->execute(QStringLiteral(
                "INSERT INTO PATOLOGIE (IDPATOLOGIA, DESCRIZIONE, IDMALATTIA) "
                "VALUES (7, 'Cefalea', 3)"));
            loaded->execute(QStringLiteral(
                "INSERT INTO PATOLOGIE (IDPATOLOGIA, DESCRIZIONE, IDMALATTIA) "
                "VALUES (12, 'Emicrania', NULL)"));
            loaded->execute(QStringLiteral(
                "INSERT INTO PATOLOGIE (IDPATOLOGIA, DESCRIZIONE, IDMALATTIA) "
                "VALUES (70, 'Gastrite', 4)"));
            // The load comes after all three inserts, so Count() must be exactly 3.
            loaded->cache.LoadValues();
        } catch (const DbError &e) {
            setupError = std::string("database error: ") + e.what();
        }
    }

    static void TearDownTestSuite()
    {
        // The cache and its dataset go before the databases they read from.
        delete loaded;
        loaded = nullptr;
        delete dbs;
        dbs = nullptr;
    }

    static TestDatabases *dbs;
    static CacheOver *loaded;
    static std::string setupError;
};

TestDatabases *CacheQueryLookup::dbs = nullptr;
CacheOver *CacheQueryLookup::loaded = nullptr;
std::string CacheQueryLookup::setupError;

TEST_P(CacheQueryLookup, GivesTheRowsValuesOrOneEmptyTextPerColumn)
{
    // A set-up failure is reported here, in every test, instead of as a crash on a null loaded.
    ASSERT_EQ(setupError, std::string());
    ASSERT_EQ(loaded->cache.Count(), 3);
    // The key is compared as text, so GetValues("7") finds the row with IDPATOLOGIA 7 while "07"
    // does not.
    EXPECT_EQ(loaded->cache.GetValues(QString::fromUtf8(GetParam().key)), GetParam().values);
}

// Two entries because descriptionAndDisease has two value columns; a miss always answers with one
// empty text per column.
const QStringList noValues{QString(), QString()};

// "1" is a prefix of the key 12 and "07" equals 7 as a number, yet both miss, as does a key
// followed by a blank.
INSTANTIATE_TEST_SUITE_P(
    Keys, CacheQueryLookup,
    ::testing::Values(
        Lookup{"ExistingKey", "7", {QStringLiteral("Cefalea"), QStringLiteral("3")}},
        Lookup{"NullValueIsEmptyText", "12", {QStringLiteral("Emicrania"), QString()}},
        Lookup{"LastRowLoaded", "70", {QStringLiteral("Gastrite"), QStringLiteral("4")}},
        Lookup{"EmptyKey", "", noValues},
        Lookup{"UnknownKey", "99", noValues},
        Lookup{"LeadingZeroIsAnotherText", "07", noValues},
        Lookup{"BlankIsAnotherText", "7 ", noValues},
        Lookup{"PrefixOfAKey", "1", noValues}),
    [](const ::testing::TestParamInfo<Lookup> &info) { return std::string(info.param.name); });

// --- the province cache of the prescription database

TEST(CacheQuery, ProvinceCacheFindsItsNamesByExactCode)
{
    // Uses the province table as shipped in the prescription database instead of rows the test
    // inserts.
    TestDatabases dbs;
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    CacheOver prov(dbs, dbs.prescriptionsPath(), QStringLiteral("SELECT * FROM PROVINCE"),
                   QStringLiteral("COD_PROV"), {QStringLiteral("DES_PROV")});
    ASSERT_EQ(prov.openError(), std::string());

    QSqlQuery q(prov.db());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COUNT(*) FROM PROVINCE")) && q.next());
    const int provinces = q.value(0).toInt();
    ASSERT_GT(provinces, 0);

    prov.cache.LoadValues();
    EXPECT_EQ(prov.cache.Count(), provinces);
    // Codes are matched exactly: "BO" finds its name, while "bo" gets one empty text.
    EXPECT_EQ(prov.cache.GetValues(QStringLiteral("BO")), QStringList{QStringLiteral("Bologna")});
    EXPECT_EQ(prov.cache.GetValues(QStringLiteral("bo")), QStringList{QString()});
    // The query is the windows' to open: loading leaves it closed.
    EXPECT_FALSE(prov.dataSet->isActive());
}

// --- nothing to look up in

TEST(CacheQuery, UnloadedOrEmptyCacheGivesOneEmptyTextPerColumn)
{
    TestDatabases dbs;
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    // One and two value columns, so the empty answer is shown to have as many entries as there are
    // columns.
    const QList<QStringList> valueLists{
        {QStringLiteral("DESCGRP")},
        {QStringLiteral("DESCGRP"), QStringLiteral("COD_GRP")},
    };
    for (const QStringList &values : valueLists) {
        SCOPED_TRACE(values.join(QLatin1Char(',')).toStdString());
        CacheOver groups(dbs, dbs.knowledgePath(), QStringLiteral("SELECT * FROM GRPFARM"),
                         QStringLiteral("COD_GRP"), values);
        ASSERT_EQ(groups.openError(), std::string());
        const QStringList empty(values.size(), QString());

        // A cache never loaded answers like an empty one instead of failing.
        EXPECT_EQ(groups.cache.GetValues(QStringLiteral("1")), empty) << "before any load";

        groups.cache.LoadValues();
        // GRPFARM has no rows in these databases, so the load leaves Count() at 0.
        EXPECT_EQ(groups.cache.Count(), 0);
        EXPECT_EQ(groups.cache.GetValues(QStringLiteral("1")), empty);
        EXPECT_EQ(groups.cache.GetValues(QString()), empty);
    }
}

// --- the same key twice

TEST(CacheQuery, RepeatedKeyGoesToTheRowLoadedFirst)
{
    TestDatabases dbs;
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    // Keyed on IDMALATTIA, so the inserted rows 1 and 2 share the key 5.
    CacheOver byDisease(dbs, dbs.knowledgePath(), pathologies, QStringLiteral("IDMALATTIA"),
                        {QStringLiteral("DESCRIZIONE")});
    ASSERT_EQ(byDisease.openError(), std::string());
    byDisease.execute(QStringLiteral(
        "INSERT INTO PATOLOGIE (IDPATOLOGIA, DESCRIZIONE, IDMALATTIA) VALUES (1, 'Gastrite', 5)"));
    byDisease.execute(QStringLiteral(
        "INSERT INTO PATOLOGIE (IDPATOLOGIA, DESCRIZIONE, IDMALATTIA) VALUES (2, 'Ulcera', 5)"));
    byDisease.execute(QStringLiteral(
        "INSERT INTO PATOLOGIE (IDPATOLOGIA, DESCRIZIONE, IDMALATTIA) VALUES (3, 'Colite', 6)"));

    // In ascending order row 1 is loaded first and Gastrite wins key 5; in descending order row 2
    // comes first and Ulcera wins.
    const struct
    {
        const char *order;
        const char *winner;
    } orders[] = {{"ASC", "Gastrite"}, {"DESC", "Ulcera"}};
    for (const auto &o : orders) {
        SCOPED_TRACE(o.order);
        byDisease.dataSet->setSql(QStringLiteral("SELECT * FROM PATOLOGIE ORDER BY IDPATOLOGIA ")
                                  + QLatin1String(o.order));
        // Loaded again without ClearValues: the previous winner must not stay.
        byDisease.cache.LoadValues();
        // Count() is 3 while only two distinct keys exist, so it counts loaded rows, repeats
        // included.
        EXPECT_EQ(byDisease.cache.Count(), 3);
        EXPECT_EQ(byDisease.cache.GetValues(QStringLiteral("5")),
                  QStringList{QString::fromUtf8(o.winner)});
        EXPECT_EQ(byDisease.cache.GetValues(QStringLiteral("6")),
                  QStringList{QStringLiteral("Colite")});
    }
}

// --- reloading after the table changed

TEST(CacheQuery, ReloadSeesTheTableAsItIsNow)
{
    TestDatabases dbs;
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    CacheOver groups(dbs, dbs.knowledgePath(),
                     QStringLiteral("SELECT * FROM GRPFARM ORDER BY COD_GRP"),
                     QStringLiteral("COD_GRP"), {QStringLiteral("DESCGRP")});
    ASSERT_EQ(groups.openError(), std::string());
    // The first group is inserted and loaded; the second arrives only after the query has been
    // opened.
    groups.execute(QStringLiteral("INSERT INTO GRPFARM (COD_GRP, DESCGRP) VALUES (1, 'Tinture')"));
    groups.cache.LoadValues();
    ASSERT_EQ(groups.cache.GetValues(QStringLiteral("1")), QStringList{QStringLiteral("Tinture")});

    // A window has the query open with the old rows when a group is added:
    // the load must read the table again, not the rows already fetched.
    groups.dataSet->open();
    groups.execute(
        QStringLiteral("INSERT INTO GRPFARM (COD_GRP, DESCGRP) VALUES (2, 'Gemmoderivati')"));
    EXPECT_EQ(groups.cache.GetValues(QStringLiteral("2")), QStringList{QString()})
        << "a lookup never reads the database";

    // ClearValues empties the map at once, so even key 1 misses until the next load.
    groups.cache.ClearValues();
    EXPECT_EQ(groups.cache.Count(), 0);
    EXPECT_EQ(groups.cache.GetValues(QStringLiteral("1")), QStringList{QString()});
    groups.cache.LoadValues();
    // Both groups are read, 2 in all, and the load closes the dataset the test had left open.
    EXPECT_EQ(groups.cache.Count(), 2);
    EXPECT_EQ(groups.cache.GetValues(QStringLiteral("2")),
              QStringList{QStringLiteral("Gemmoderivati")});
    EXPECT_FALSE(groups.dataSet->isActive());

    // Loading again without clearing drops a deleted group and shows a
    // renamed one under its new name.
    groups.execute(QStringLiteral("DELETE FROM GRPFARM WHERE COD_GRP = 1"));
    groups.execute(QStringLiteral("UPDATE GRPFARM SET DESCGRP = 'Gemme' WHERE COD_GRP = 2"));
    // After the delete and the rename only group 2 remains, so Count() is 1 and key 1 misses.
    groups.cache.LoadValues();
    EXPECT_EQ(groups.cache.Count(), 1);
    EXPECT_EQ(groups.cache.GetValues(QStringLiteral("1")), QStringList{QString()});
    EXPECT_EQ(groups.cache.GetValues(QStringLiteral("2")), QStringList{QStringLiteral("Gemme")});
}

// --- failures while loading

TEST(CacheQuery, LoadFromAClosedDatabaseRaisesDbError)
{
    TestDatabases dbs;
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    CacheOver prov(dbs, dbs.prescriptionsPath(), QStringLiteral("SELECT * FROM PROVINCE"),
                   QStringLiteral("COD_PROV"), {QStringLiteral("DES_PROV")});
    ASSERT_EQ(prov.openError(), std::string());
    // db() looks up without opening, so the connection stays closed for the load.
    prov.db().close();

    // The failed load leaves the cache empty: Count() is 0 and a known code misses.
    EXPECT_THROW(prov.cache.LoadValues(), DbError);
    EXPECT_EQ(prov.cache.Count(), 0);
    EXPECT_EQ(prov.cache.GetValues(QStringLiteral("BO")), QStringList{QString()});
}

TEST(CacheQuery, UnknownColumnRaisesDbErrorAndLeavesTheQueryClosed)
{
    TestDatabases dbs;
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    const struct
    {
        const char *name;
        const char *key;
        const char *value;
    } setups[] = {{"key", "NO_SUCH", "DES_PROV"}, {"value", "COD_PROV", "NO_SUCH"}};
    for (const auto &s : setups) {
        SCOPED_TRACE(s.name);
        CacheOver prov(dbs, dbs.prescriptionsPath(), QStringLiteral("SELECT * FROM PROVINCE"),
                       QString::fromUtf8(s.key), {QString::fromUtf8(s.value)});
        ASSERT_EQ(prov.openError(), std::string());
        EXPECT_THROW(prov.cache.LoadValues(), DbError);
        // Even after the failure the dataset is not left active.
        EXPECT_FALSE(prov.dataSet->isActive());
    }
}
