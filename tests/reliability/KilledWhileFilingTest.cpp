/*
 * Kills the filing child program fifty times at random moments. After each kill it checks that
 * every prescription number in the history either keeps its count from before the test or has
 * exactly ten rows. rowsPerNumber opens a short-lived QIBASE connection under a fresh name, counts
 * rows per NR_TERAPIA, then closes and removes the connection. Each round starts the child, waits
 * for "ready", sleeps 0 to 400 ms, kills it, and counts its "filed " lines to show the kills
 * landed during filing. The random seed goes into the trace so a failing run can be repeated.
 */
#include "TestPractice.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <random>

namespace {

// Rows per prescription number in the history.
QMap<int, int> rowsPerNumber(const QString &path)
{
    QMap<int, int> out;
    // A fresh connection name per call keeps repeated calls from clashing in Qt's registry of
    // named connections.
    const QString name = QUuid::createUuid().toString();
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(TestDatabases::serverPrefix() + path);
        db.setUserName(qEnvironmentVariable("FITONEX_TEST_DB_USER", QStringLiteral("SYSDBA")));
        db.setPassword(qEnvironmentVariable("FITONEX_TEST_DB_PASSWORD", QStringLiteral("bluecrown")));
        EXPECT_TRUE(db.open()) << "the history does not open after a kill";
        QSqlQuery q(db);
        EXPECT_TRUE(q.exec(QStringLiteral(
            "SELECT NR_TERAPIA, COUNT(*) FROM ANAMNESI GROUP BY NR_TERAPIA")));
        while (q.next())
            out.insert(q.value(0).toInt(), q.value(1).toInt());
        // Query finished and cleared and the connection closed inside the scope, so no
        // QSqlDatabase handle remains when removeDatabase runs.
        q.finish();
        q.clear();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return out;
}

} // namespace

// The program killed at random moments while it files a ten-pathology
// prescription (new, then replacing the same number): every number in the
// history has all ten rows or none.
TEST(KilledWhileFiling, EveryPrescriptionIsWholeOrAbsent)
{
    TestPractice practice(TestDatabases::Kind::Demo);
    ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
    const QString ini = practice.ini();
    const QString history = practice.dbs.prescriptionsPath();
    const QMap<int, int> before = rowsPerNumber(history);

    std::random_device seed;
    const unsigned s = seed();
    std::mt19937 random(s);
    std::uniform_int_distribution<int> delay(0, 400);
    SCOPED_TRACE("random seed " + std::to_string(s));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), practice.dir.path());

    constexpr int kKills = 50;
    int filings = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setProcessEnvironment(environment);
        // Patient code "1"; FITONEX_FILING_CHILD is the child program's path.
        child.start(QStringLiteral(FITONEX_FILING_CHILD), {ini, QStringLiteral("1")});
        ASSERT_TRUE(child.waitForStarted(10000));
        QByteArray out;
        // Output arrives in pieces, so it is gathered until the whole "ready" line has been seen.
        while (!out.contains("ready\n")) {
            ASSERT_TRUE(child.waitForReadyRead(60000))
                << "the child never got ready: " << out.toStdString();
            out += child.readAllStandardOutput();
        }
        QThread::msleep(delay(random));
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        out += child.readAllStandardOutput();
        // kill() yields CrashExit; a normal exit means the child stopped by itself.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << "the child ended on its own";
        filings += int(out.count("filed "));

        const QMap<int, int> now = rowsPerNumber(history);
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            // Numbers present before the test must keep their counts. New ones must have all ten
            // rows: GROUP BY lists only numbers that have rows, so "none" never appears.
            if (before.contains(it.key()))
                EXPECT_EQ(it.value(), before.value(it.key())) << "prescription " << it.key();
            else
                ASSERT_EQ(it.value(), 10) << "prescription " << it.key() << " after kill "
                                          << kill + 1;
        }
    }
    // The kills must have met the filing at work, not only the start-up.
    EXPECT_GT(filings, kKills);
}
