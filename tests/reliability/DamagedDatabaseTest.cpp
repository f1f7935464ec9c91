/*
 * Damages one of the demo practice's two database files in one of five ways, then starts a
 * TDmFitox on it. ScriptedMessages captures what start-up shows: the first message must begin with
 * the failure text for that file and carry a non-empty reason on its later lines. The damaged
 * bytes are read before start-up and compared after the data module is destroyed, so a failed open
 * must not rewrite the file. The ten cases cover every Damage for each of the two files.
 */
#include "DmFitox.h"

#include "ScriptedMessages.h"
#include "TestPractice.h"

#include <QCryptographicHash>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

namespace {

// HeaderOnly and ZeroHeader treat the first 8192 bytes as the first page.
enum class Damage {
    Empty,     // truncated to nothing
    Half,      // the second half cut away
    HeaderOnly, // only the first page left
    Garbage,   // same size, random bytes
    ZeroHeader, // the first page zeroed
};

struct DamageCase
{
    const char *name;
    bool knowledge; // which file: the knowledge base or the prescriptions
    Damage damage;
};

void PrintTo(const DamageCase &c, std::ostream *os)
{
    *os << c.name;
}

// A failed open is not checked, so an unreadable file reads as empty.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

void damage(const QString &path, Damage how)
{
    QByteArray bytes = readAll(path);
    switch (how) {
    case Damage::Empty:
        bytes.clear();
        break;
    case Damage::Half:
        // An odd size rounds down: 8193 bytes keep 4096.
        bytes.truncate(bytes.size() / 2);
        break;
    case Damage::HeaderOnly:
        // A file already at most 8192 bytes is left as it is.
        bytes.truncate(8192);
        break;
    case Damage::Garbage: {
        // Fixed seed 7, so every run writes the same garbage, at the file's original length.
        std::mt19937 random(7);
        for (char &c : bytes)
            c = char(random());
        break;
    }
    case Damage::ZeroHeader:
        // A file shorter than 8192 bytes ends up as 8192 zero bytes.
        bytes.replace(0, 8192, QByteArray(8192, '\0'));
        break;
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

class DamagedDatabase : public ::testing::TestWithParam<DamageCase>
{};

} // namespace

// A damaged database file at start-up: the failure text with the engine's
// own reason, no crash, and the file left exactly as it was.
TEST_P(DamagedDatabase, IsReportedWithTheEnginesReasonAndLeftAsItWas)
{
    const DamageCase c = GetParam();
    ScriptedMessages messages;
    TestPractice practice(TestDatabases::Kind::Demo);
    ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
    const QString path = c.knowledge ? practice.dbs.knowledgePath()
                                     : practice.dbs.prescriptionsPath();
    damage(path, c.damage);
    // Taken after damaging, so the comparison at the end tests only what start-up did.
    const QByteArray before = readAll(path);

    TDmFitox::Environment env;
    env.iniPath = practice.ini();
    {
        TDmFitox dm(env);
        const QString failure = c.knowledge ? QStringLiteral("Errore Apertura Database Fisso")
                                            : QStringLiteral("Errore Apertura Database Ricette");
        // Without a captured message the damage went unnoticed; first() below would then be
        // invalid, hence ASSERT.
        ASSERT_FALSE(messages.shown.isEmpty()) << "the damage went unnoticed";
        const QString shown = messages.shown.first().text;
        EXPECT_TRUE(shown.startsWith(failure + QLatin1Char('\n'))) << shown.toStdString();
        EXPECT_GT(shown.section(QLatin1Char('\n'), 1).trimmed().size(), 0)
            << "no reason from the engine: " << shown.toStdString();
        // The other database is unharmed and stays usable.
        EXPECT_EQ((c.knowledge ? dm.IB_Ricettario() : dm.IB_DbFitox()).isOpen(), true);
    }
    EXPECT_TRUE(readAll(path) == before) << "the damaged file was changed";
}

// Each case's name becomes the test name through the lambda.
INSTANTIATE_TEST_SUITE_P(
    Files, DamagedDatabase,
    ::testing::Values(DamageCase{"KnowledgeEmpty", true, Damage::Empty},
                      DamageCase{"KnowledgeHalf", true, Damage::Half},
                      DamageCase{"KnowledgeHeaderOnly", true, Damage::HeaderOnly},
                      DamageCase{"KnowledgeGarbage", true, Damage::Garbage},
                      DamageCase{"KnowledgeZeroHeader", true, Damage::ZeroHeader},
                      DamageCase{"PrescriptionsEmpty", false, Damage::Empty},
                      DamageCase{"PrescriptionsHalf", false, Damage::Half},
                      DamageCase{"PrescriptionsHeaderOnly", false, Damage::HeaderOnly},
                      DamageCase{"PrescriptionsGarbage", false, Damage::Garbage},
                      DamageCase{"PrescriptionsZeroHeader", false, Damage::ZeroHeader}),
    [](const ::testing::TestParamInfo<DamageCase> &info) { return info.param.name; });
