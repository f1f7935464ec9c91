/*
 * Checks that switching the language through TDmFitox::CambiaLingua stores the chosen number in
 * the ini file, returns its failures as a list instead of showing messages, and reopens the
 * connections. After the switch the knowledge base must hold the chosen language's copy, keep the
 * Italian base, or end closed. Each parameter case prepares the data folder differently before the
 * data module is built with start(), and reads the expected pathology name from the copies first.
 * A second test checks how TDmFitox::languageCopyName builds a copy's file name.
 */
#include "DmFitox.h"
#include "DmForPrinter.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "TestSql.h"
#include "catalogue/Catalogue.h"
#include "ini/IniFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads the first value that scalar returns as text, so pathology names from different connections
// compare as plain strings.
QString scalarText(QSqlDatabase db, const QString &sql)
{
    return scalar(db, sql).toString();
}

// The copies give this pathology different names, so its name shows which language file the
// knowledge base holds.
const QString kFirstPathology
    = QStringLiteral("SELECT DESCRIZIONE FROM PATOLOGIE WHERE IDPATOLOGIA = 1");

// How the data folder is prepared before the language is chosen.
enum class Setup {
    AsMade,          // every language copy present
    NoCopy,          // the chosen language has no copy
    CopyIsAFolder,   // the copy's name is taken by a folder: copying fails
    CopyIsNotADb,    // the copy is not a database: the copy succeeds, reopening fails
    NoPrescriptions, // no prescription database, so no print module
};

struct ChoiceCase
{
    const char *name;
    int lingua;
    Setup setup;
    // An empty string means the knowledge base connection is expected to end closed.
    const char *knowledgeBaseAfter; // the language of the knowledge base afterwards, "" unusable
    QStringList failures;           // what the switch reports, in order
};

// Lets gtest print a failing case by its name instead of as raw bytes.
void PrintTo(const ChoiceCase &c, std::ostream *os)
{
    *os << c.name;
}

class LanguageSwitch : public ::testing::TestWithParam<ChoiceCase>
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
    }

    // Writes an ini naming the knowledge base and the given prescriptions file, then builds the
    // data module from it; a prescriptions file such as "none.gdb" leaves DmForPrinter null.
    // Building must show no messages.
    TDmFitox &start(const QString &fileGdbRic = QStringLiteral("DBFxRicette.gdb"))
    {
        iniPath = practice.ini(QString(), QStringLiteral("DBFitox.gdb"), fileGdbRic);
        TDmFitox::Environment env;
        env.iniPath = iniPath;
        dm = std::make_unique<TDmFitox>(env);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        return *dm;
    }

    QString copyPath(const QString &tag) const
    {
        // For tag "ENG" this gives <data folder>/DBFitox_ENG.gdb.
        return practice.dbs.dir() + QStringLiteral("/DBFitox_") + tag + QStringLiteral(".gdb");
    }

    // The first pathology's name in the copy of a language.
    QString firstPathologyOf(const QString &tag)
    {
        return scalarText(practice.dbs.open(copyPath(tag)), kFirstPathology);
    }

    ScriptedMessages messages;
    TestPractice practice{TestDatabases::Kind::Demo};
    QString iniPath;
    std::unique_ptr<TDmFitox> dm;
};

} // namespace

TEST_P(LanguageSwitch, StoresTheLanguageAndLeavesAUsableKnowledgeBase)
{
    const ChoiceCase &c = GetParam();
    const QString tag = Catalogue::tag(c.lingua);
    // Both names are read before the setup switch, because the setup may remove or overwrite the
    // chosen copy.
    const QString italian = firstPathologyOf(QStringLiteral("ITA"));
    const QString expectedName = QLatin1String(c.knowledgeBaseAfter).isEmpty()
                                     ? QString()
                                     : firstPathologyOf(QLatin1String(c.knowledgeBaseAfter));
    // If the copies held the same name, a switch could not be told apart from no switch.
    ASSERT_NE(firstPathologyOf(QStringLiteral("ENG")), italian) << "the copies must differ";

    switch (c.setup) {
    case Setup::AsMade:
    case Setup::NoPrescriptions:
        break;
    case Setup::NoCopy:
        ASSERT_TRUE(QFile::remove(copyPath(tag)));
        break;
    case Setup::CopyIsAFolder:
        ASSERT_TRUE(QFile::remove(copyPath(tag)));
        ASSERT_TRUE(QDir().mkdir(copyPath(tag)));
        break;
    case Setup::CopyIsNotADb: {
        QFile junk(copyPath(tag));
        ASSERT_TRUE(junk.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The 4096 bytes of 'x' leave a file that exists under the copy's name but cannot be
        // opened as a database.
        junk.write(QByteArray(4096, 'x'));
        break;
    }
    }
    start(c.setup == Setup::NoPrescriptions ? QStringLiteral("none.gdb")
                                            : QStringLiteral("DBFxRicette.gdb"));
    // Before any switch the language is -1 and the knowledge base still gives the Italian name.
    ASSERT_EQ(dm->Lingua(), -1);
    ASSERT_EQ(dm->DescrPatologia(QStringLiteral("1")).value(0), italian);
    EXPECT_EQ(dm->DmForPrinter() == nullptr, c.setup == Setup::NoPrescriptions);

    // Failures are compared in order; only the CopyIsNotADb case expects any, Error_DBLang and
    // then Error_DBPRNLang.
    EXPECT_EQ(dm->CambiaLingua(c.lingua), c.failures);
    EXPECT_EQ(dm->Lingua(), c.lingua);
    // The default -9 cannot equal any case's lingua, so a missing key fails the check.
    EXPECT_EQ(
        IniFile(iniPath).readInteger(QStringLiteral("Install"), QStringLiteral("ChekLNG"), -9),
        c.lingua);
    // The caller shows the failures; the data module shows nothing itself.
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();

    // Whatever happened to the file, the connections are open again.
    EXPECT_EQ(dm->IB_Ricettario().isOpen(), c.setup != Setup::NoPrescriptions);
    // With no usable knowledge base nothing more can be read, so the test stops here.
    if (expectedName.isEmpty()) {
        EXPECT_FALSE(dm->IB_DbFitox().isOpen());
        return;
    }
    ASSERT_TRUE(dm->IB_DbFitox().isOpen());
    if (dm->DmForPrinter()) {
        EXPECT_TRUE(dm->DmForPrinter()->IBDbForPrintFisso().isOpen());
        EXPECT_TRUE(dm->DmForPrinter()->IBDbForPrint().isOpen());
    }
    EXPECT_EQ(scalarText(dm->IB_DbFitox(), kFirstPathology), expectedName);
    EXPECT_EQ(dm->DescrPatologia(QStringLiteral("1")).value(0), expectedName);
    EXPECT_NO_THROW(dm->IB_Patologie()->open());
    EXPECT_GT(dm->IB_Patologie()->rowCount(), 0);
    // No copy is left behind in the data folder.
    EXPECT_TRUE(QDir(practice.dbs.dir())
                    .entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

// Each instance is named after its case, and the lingua numbers map to tags through
// Catalogue::tag, e.g. 4 to "OLA".
INSTANTIATE_TEST_SUITE_P(
    Cases,
    LanguageSwitch,
    ::testing::Values(
        ChoiceCase{"EnglishWithItsCopy", 1, Setup::AsMade, "ENG", {}},
        ChoiceCase{"ItalianWithItsCopy", 0, Setup::AsMade, "ITA", {}},
        ChoiceCase{"DutchButtonIsLanguageFour", 4, Setup::AsMade, "OLA", {}},
        ChoiceCase{"SpanishWithoutCopyKeepsTheBase", 3, Setup::NoCopy, "ITA", {}},
        ChoiceCase{"FailedCopyKeepsTheOldFile", 2, Setup::CopyIsAFolder, "ITA", {}},
        ChoiceCase{"CopyThatCannotOpenIsReported",
                   2,
                   Setup::CopyIsNotADb,
                   "",
                   {"Error_DBLang", "Error_DBPRNLang"}},
        ChoiceCase{"WithoutPrintModule", 1, Setup::NoPrescriptions, "ENG", {}}),
    [](const ::testing::TestParamInfo<ChoiceCase> &info) { return std::string(info.param.name); });

// Expected names keep the folder as given, take the base name up to the first dot, add "_" and the
// tag, and keep only the last extension, e.g. "DB.Fitox.fdb" becomes "DB_FRA.fdb". A name without
// a dot gets no extension.
TEST(LanguageCopyName, IsTheBaseNameTheTagAndTheExtension)
{
    const struct
    {
        const char *fileGdb;
        const char *copy;
    } cases[] = {
        {"DBFitox.gdb", "C:\\Dati\\DBFitox_FRA.gdb"},
        {"DB.Fitox.fdb", "C:\\Dati\\DB_FRA.fdb"},
        {"DBFitox", "C:\\Dati\\DBFitox_FRA"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TDmFitox::languageCopyName("C:\\Dati\\", QLatin1String(c.fileGdb), "FRA"),
                  QLatin1String(c.copy));
}

