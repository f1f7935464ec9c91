/*
 * Checks that a filing which fails partway leaves the prescriptions database as it was. SetUp
 * installs a FAULT_PLAN table, an exception and two triggers through a separate connection, then
 * builds TDmFitox and a Filing composed for patient 1 with ten pathologies. The insert trigger
 * counts rows per transaction in a context variable and raises at the row FAULT_PLAN names. The
 * commit trigger raises when FAIL_COMMIT is 1 and the transaction inserted a row. Each case arms
 * one fault, expects DbError, compares rows, then empties FAULT_PLAN and files successfully.
 */
#include "Filing.h"

#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "db/DbError.h"

#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace {

// Faults armed through a table the triggers read: a failing insert at a
// given row of the transaction, or a commit the engine refuses.
const char *const kFaultSql[] = {
    "CREATE TABLE FAULT_PLAN (FAIL_AT_ROW INTEGER, FAIL_COMMIT INTEGER)",
    "CREATE EXCEPTION FAULT_INJECTED 'injected fault'",
    "CREATE TRIGGER FAULT_ON_INSERT FOR ANAMNESI BEFORE INSERT AS\n"
    "DECLARE N INTEGER;\n"
    "BEGIN\n"
    "  N = COALESCE(CAST(RDB$GET_CONTEXT('USER_TRANSACTION', 'ROWS') AS INTEGER), 0) + 1;\n"
    "  RDB$SET_CONTEXT('USER_TRANSACTION', 'ROWS', N);\n"
    "  IF (EXISTS(SELECT 1 FROM FAULT_PLAN WHERE FAIL_AT_ROW = :N)) THEN\n"
    "    EXCEPTION FAULT_INJECTED;\n"
    "END",
    "CREATE TRIGGER FAULT_ON_COMMIT ON TRANSACTION COMMIT AS\n"
    "BEGIN\n"
    "  IF (RDB$GET_CONTEXT('USER_TRANSACTION', 'ROWS') IS NOT NULL\n"
    "      AND EXISTS(SELECT 1 FROM FAULT_PLAN WHERE FAIL_COMMIT = 1)) THEN\n"
    "    EXCEPTION FAULT_INJECTED;\n"
    "END",
};

struct FaultCase
{
    const char *name;
    // One INSERT into FAULT_PLAN; deleting every row of FAULT_PLAN disarms it.
    const char *arm; // statement that arms the fault
};

void PrintTo(const FaultCase &c, std::ostream *os)
{
    *os << c.name;
}

class FailedFiling : public ::testing::TestWithParam<FaultCase>
{
protected:
    // The triggers are created before TDmFitox is constructed, so its connection starts with them
    // in place.
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
        db = practice.dbs.open(practice.dbs.prescriptionsPath());
        ASSERT_TRUE(db.isOpen());
        for (const char *sql : kFaultSql)
            ASSERT_TRUE(run(QLatin1String(sql))) << sql;
        TDmFitox::Environment env;
        env.iniPath = practice.ini();
        dm = std::make_unique<TDmFitox>(env);
        filing = std::make_unique<Filing>(*dm);
        // Ten pathologies with notes "note"; later tests depend on the count matching
        // kPathologies.
        ASSERT_TRUE(filing->compose(QStringLiteral("1"), Filing::kPathologies,
                                    QStringLiteral("note")));
    }

    // Records the engine's error text as a non-fatal failure, and returns the result so callers
    // can ASSERT on it.
    bool run(const QString &sql)
    {
        QSqlQuery q(db);
        const bool ok = q.exec(sql);
        EXPECT_TRUE(ok) << q.lastError().text().toStdString();
        return ok;
    }

    // Every row of one prescription, in key order, as text.
    QStringList rows(int number)
    {
        QStringList out;
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT IDTERAPIA, IDPAZIENTE, PATOLOGIA, TERAPIA, ALTRO, DATATERAPIA "
                              "FROM ANAMNESI WHERE NR_TERAPIA = %1 ORDER BY IDTERAPIA")
                   .arg(number));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < 6; ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    }

    ScriptedMessages messages;
    TestPractice practice;
    QSqlDatabase db;
    std::unique_ptr<TDmFitox> dm;
    std::unique_ptr<Filing> filing;
};

} // namespace

// Filing again under a number fails half way: the prescription filed before
// under that number is still whole, and once the fault is gone the same
// composition files normally.
TEST_P(FailedFiling, TheEarlierPrescriptionUnderThatNumberStaysWhole)
{
    filing->file(true);
    const int number = filing->number();
    const QStringList before = rows(number);
    ASSERT_EQ(before.size(), Filing::kPathologies);

    ASSERT_TRUE(run(QLatin1String(GetParam().arm)));
    // Replacing under the same number fails at the armed point; the next check shows its earlier
    // deletes and inserts were undone.
    EXPECT_THROW(filing->file(false), DbError);
    EXPECT_EQ(rows(number), before);
    // The failure must not leave the shared transaction open for later work.
    EXPECT_FALSE(dm->IBTransaction1()->inTransaction());

    ASSERT_TRUE(run(QStringLiteral("DELETE FROM FAULT_PLAN")));
    filing->file(false);
    EXPECT_EQ(rows(number).size(), Filing::kPathologies);
    // The successful refile wrote fresh rows instead of keeping the earlier ones.
    EXPECT_NE(rows(number), before);
}

// A first filing that fails leaves no row under its number.
TEST_P(FailedFiling, ANewPrescriptionIsAbsentAfterAFailure)
{
    // Rows under this number are checked after the failed first filing.
    const int number = dm->NuovoNrTerapia();
    ASSERT_TRUE(run(QLatin1String(GetParam().arm)));
    EXPECT_THROW(filing->file(true), DbError);
    EXPECT_TRUE(rows(number).isEmpty());
    // A failed new filing leaves the composition without a number.
    EXPECT_EQ(filing->number(), 0);
    ASSERT_TRUE(run(QStringLiteral("DELETE FROM FAULT_PLAN")));
    filing->file(true);
    EXPECT_EQ(rows(filing->number()).size(), Filing::kPathologies);
}

// Rows 1, 6 and 10 are the first, a middle and the last of the ten inserts. The Commit case uses
// row 0, which the insert trigger never reaches because its count starts at 1.
INSTANTIATE_TEST_SUITE_P(
    Faults, FailedFiling,
    ::testing::Values(FaultCase{"FirstInsert", "INSERT INTO FAULT_PLAN VALUES (1, 0)"},
                      FaultCase{"SixthInsert", "INSERT INTO FAULT_PLAN VALUES (6, 0)"},
                      FaultCase{"LastInsert", "INSERT INTO FAULT_PLAN VALUES (10, 0)"},
                      FaultCase{"Commit", "INSERT INTO FAULT_PLAN VALUES (0, 1)"}),
    [](const ::testing::TestParamInfo<FaultCase> &info) { return info.param.name; });
