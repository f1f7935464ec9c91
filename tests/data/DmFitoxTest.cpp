/*
 * Tests TDmFitox, which reads the ini file, opens the knowledge and prescription databases and the
 * print module, fills the lookup caches, and offers key hooks, searches, template names and file
 * copying. Each test builds a practice folder with database copies and an ini through
 * TestPractice, then constructs TDmFitox from an Environment. It checks the accessors and what
 * ScriptedMessages recorded. The Environment also lets a test replace the volume list, the file
 * existence check and the copy progress callback. The drive search and copy tests use these to
 * stage missing drives and a failing rename.
 */
#include "DmFitox.h"
#include "DmForPrinter.h"

#include "ScriptedMessages.h"
#include "TestDatabases.h"
#include "TestSql.h"
#include "TestPractice.h"
#include "fs/FileSystem.h"
#include "db/DbError.h"
#include "ini/IniFile.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

class Practice : public TestPractice
{
public:
    using TestPractice::TestPractice;

    // Only the ini path is set; every other Environment field keeps its default.
    TDmFitox::Environment env(const QString &iniPath)
    {
        TDmFitox::Environment e;
        e.iniPath = iniPath;
        return e;
    }
};


} // namespace

TEST(DmFitoxStartup, OpensBothDatabasesThePrintModuleAndTheCaches)
{
    ScriptedMessages messages;
    Practice p;
    ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
    // A 200-character company name, of which only the first 150 characters are kept on reading.
    const QString longName(200, QLatin1Char('x'));
    TDmFitox dm(p.env(p.ini(QStringLiteral("[Azienda]\r\nRagSocDitta=%1\r\nRagSocDott=Dott. Rossi\r\n"
                                          "[BsSkMemo]\r\nLine2=b\r\nLine10=c=d\r\n")
                                .arg(longName))));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(dm.IB_DbFitox().isOpen());
    EXPECT_TRUE(dm.IB_Ricettario().isOpen());
    ASSERT_NE(dm.DmForPrinter(), nullptr);
    EXPECT_TRUE(dm.DmForPrinter()->IBDbForPrintFisso().isOpen());
    EXPECT_TRUE(dm.DmForPrinter()->IBDbForPrint().isOpen());
    // Start-up must leave no override cursor behind, whether or not it succeeded.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_EQ(dm.RagSocDitta(), QString(150, QLatin1Char('x')));
    EXPECT_EQ(dm.RagSocDott(), QStringLiteral("Dott. Rossi"));
    // Only the [BsSkMemo] lines, in file order rather than sorted, each kept whole as key=value
    // text even when the value holds another '='.
    EXPECT_EQ(dm.BsSkMemo(), QStringList({"Line2=b", "Line10=c=d"}));
    // No ChekLNG line in this ini, so the language code is -1.
    EXPECT_EQ(dm.Lingua(), -1);
    EXPECT_TRUE(dm.DirData().endsWith(QLatin1Char('\\')));
    EXPECT_EQ(dm.DirReport(), QStringLiteral("\\"));
    EXPECT_EQ(dm.DriveRicette(), QStringLiteral("/"));
    // Each connection string is the server prefix followed directly by the database path.
    EXPECT_EQ(dm.knowledgeConnectionString(),
              TestDatabases::serverPrefix() + p.dbs.knowledgePath());
    EXPECT_EQ(dm.prescriptionConnectionString(),
              TestDatabases::serverPrefix() + p.dbs.prescriptionsPath());

    // Caches: groups, diseases, pathologies at start-up; provinces too, as
    // soon as the prescription database is open.
    const QString group = scalar(dm.IB_DbFitox(), "SELECT DESCGRP FROM GRPFARM WHERE COD_GRP = 1").toString();
    // Each cache is compared with a direct query on the same database, so the test does not depend
    // on the demo text.
    EXPECT_FALSE(group.isEmpty());
    EXPECT_EQ(dm.DescrGruppo(QStringLiteral("1")).value(0), group);
    EXPECT_EQ(dm.DescrMalattia(QStringLiteral("1")).value(0),
              scalar(dm.IB_DbFitox(), "SELECT DESCMAL FROM MALATTIE WHERE COD_MAL = 1").toString());
    EXPECT_EQ(dm.DescrPatologia(QStringLiteral("50")).value(0),
              scalar(dm.IB_DbFitox(), "SELECT DESCRIZIONE FROM PATOLOGIE WHERE IDPATOLOGIA = 50").toString());
    EXPECT_EQ(dm.DescrProvincia(QStringLiteral("BO")).value(0), QStringLiteral("Bologna"));
    // Empty, unknown and zero-padded codes all miss, each with one empty text.
    for (const QString &missing : {QString(), QStringLiteral("999"), QStringLiteral("01")})
        EXPECT_EQ(dm.DescrMalattia(missing), QStringList({QString()})) << missing.toStdString();
}

TEST(DmFitoxStartup, MissingSettingsTakeTheirDefaults)
{
    ScriptedMessages messages;
    QTemporaryDir dir;
    TDmFitox::Environment env;
    // Without an ini, DirData and DirPrg both fall back to "Error\", so the knowledge base cannot
    // be found.
    env.iniPath = dir.filePath(QStringLiteral("Fitox.ini")); // no such file
    TDmFitox dm(env);
    EXPECT_EQ(dm.DirData(), QStringLiteral("Error\\"));
    EXPECT_EQ(dm.DirPrg(), QStringLiteral("Error\\"));
    EXPECT_EQ(dm.Lingua(), -1);
    EXPECT_TRUE(dm.DriveRicette().isEmpty());
    EXPECT_TRUE(dm.DirDataRic().isEmpty());
    EXPECT_EQ(dm.DmForPrinter(), nullptr);
    // The knowledge base at "Error\" cannot open: said once, in Italian.
    ASSERT_EQ(dm.startupMessages(), QStringList({"Errore Apertura Database Fisso"}));
    // One message, plain, matching the single start-up message.
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.at(0).plain);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(DmFitoxStartup, UnreachableKnowledgeBaseIsReportedInTheLanguageAndStartupGoesOn)
{
    ScriptedMessages messages;
    Practice p;
    ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
    // ChekLNG=1 selects the English texts, and the knowledge base is named as a file that does not
    // exist.
    TDmFitox dm(p.env(p.ini(QStringLiteral("ChekLNG=1\r\n"), QStringLiteral("nothere.gdb"))));
    // The print module's own connection to it fails as well, and says so.
    ASSERT_EQ(dm.startupMessages(), QStringList({"Error: Opening Database failed!",
                                                 "Error: Opening Database Fix Prints failed!"}));
    // The first message shown starts with the first start-up text; the prescription database still
    // opens.
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_TRUE(messages.shown.at(0).text.startsWith(QLatin1String("Error: Opening Database failed!")));
    EXPECT_FALSE(dm.IB_DbFitox().isOpen());
    EXPECT_TRUE(dm.IB_Ricettario().isOpen());
    // The group cache reads from the closed knowledge base, so it gives one empty text.
    EXPECT_EQ(dm.DescrGruppo(QStringLiteral("1")), QStringList({QString()}));
    // Later use raises the layer's own error, never a crash.
    EXPECT_THROW(dm.IB_Farmaci()->open(), DbError);
    // Searches go through the same closed connection and fail the same way.
    EXPECT_THROW(dm.CercaFarmaco(QStringLiteral("1")), DbError);
}

TEST(DmFitoxStartup, WithoutPrescriptionDatabaseNothingIsSaidAndNoPrintModule)
{
    ScriptedMessages messages;
    Practice p;
    ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
    // The prescription database is named as a file that does not exist: no message, no print
    // module, no drive.
    TDmFitox dm(p.env(p.ini(QString(), QStringLiteral("DBFitox.gdb"), QStringLiteral("none.gdb"))));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(dm.IB_DbFitox().isOpen());
    EXPECT_FALSE(dm.IB_Ricettario().isOpen());
    EXPECT_EQ(dm.DmForPrinter(), nullptr);
    EXPECT_TRUE(dm.DriveRicette().isEmpty());
    // The province cache depends on the prescription database, so it stays empty.
    EXPECT_EQ(dm.DescrProvincia(QStringLiteral("BO")), QStringList({QString()}));
}

TEST(DmFitoxStartup, OnlyAFileIsAPrescriptionDatabase)
{
    // An empty name leaves the folder itself, which exists; a folder of that
    // name exists too. Neither is a database: the program starts silently
    // on the knowledge base alone.
    for (const QString &fileGdbRic : {QString(), QStringLiteral("Archivio")}) {
        SCOPED_TRACE(fileGdbRic.toStdString());
        ScriptedMessages messages;
        Practice p;
        ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
        // Creates the folder so that "Archivio" names an existing directory rather than nothing.
        ASSERT_TRUE(QDir(p.dbs.dir()).mkpath(QStringLiteral("Archivio")));
        TDmFitox dm(p.env(p.ini(QString(), QStringLiteral("DBFitox.gdb"), fileGdbRic)));
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        EXPECT_TRUE(dm.IB_DbFitox().isOpen());
        EXPECT_FALSE(dm.IB_Ricettario().isOpen());
        EXPECT_EQ(dm.DmForPrinter(), nullptr);
        EXPECT_TRUE(dm.DriveRicette().isEmpty());
    }
}

TEST(DmFitoxStartup, RelativeDirDataIsTheFolderInsideThePractice)
{
    // "Dati\" written the Windows way, and the program started from
    // another folder: both databases are found inside the practice.
    ScriptedMessages messages;
    Practice p;
    ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
    // The database copies go into a "Dati" folder inside the practice folder, and the ini points
    // to it by a relative path.
    const QString dati = QDir(p.dir.path()).filePath(QStringLiteral("Dati"));
    ASSERT_TRUE(QDir().mkpath(dati));
    // A database server reads the copies under its own account.
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                          | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;
    // Folders also need the execute bits so the server's account can enter them.
    const auto folder = everyone | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(p.dir.path(), folder));
    ASSERT_TRUE(QFile::setPermissions(dati, folder));
    for (const char *file : {"DBFitox.gdb", "DBFxRicette.gdb"}) {
        const QString copy = dati + QLatin1Char('/') + QLatin1String(file);
        ASSERT_TRUE(QFile::copy(QDir(p.dbs.dir()).filePath(QLatin1String(file)), copy));
        ASSERT_TRUE(QFile::setPermissions(copy, everyone));
    }
    const QString ini = p.ini();
    IniFile(ini).writeString(QStringLiteral("Install"), QStringLiteral("DirData"),
                             QStringLiteral("Dati\\"));
    // The current directory must differ from the practice folder, or the relative path would
    // resolve correctly by chance.
    ASSERT_NE(QDir::currentPath(), QDir(p.dir.path()).canonicalPath());
    TDmFitox dm(p.env(ini));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(dm.IB_DbFitox().isOpen());
    EXPECT_TRUE(dm.IB_Ricettario().isOpen());
    EXPECT_NE(dm.DmForPrinter(), nullptr);
    // The connection string ends with the copy inside the practice folder, proving the relative
    // DirData was resolved there.
    EXPECT_TRUE(dm.prescriptionConnectionString().endsWith(
        QDir(p.dir.path()).filePath(QStringLiteral("Dati/DBFxRicette.gdb"))))
        << dm.prescriptionConnectionString().toStdString();
    EXPECT_EQ(dm.DescrProvincia(QStringLiteral("BO")).value(0), QStringLiteral("Bologna"));
}

TEST(DmFitoxStartup, ACacheThatCannotReadSaysWhyAndTheDatabaseStaysOpen)
{
    Practice p(TestDatabases::Kind::Demo);
    ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
    const QString ini = p.ini();
    {
        // Break one cache of each database.
        ScriptedMessages quiet;
        // The first instance lives in its own scope, so its connections are released before the
        // second start-up opens the damaged databases.
        TDmFitox dm(p.env(ini));
        Dataset::execute(dm.IB_DbFitox(), "DROP TABLE MALATTIE");
        // The view is dropped before the table it reads from.
        Dataset::execute(dm.IB_Ricettario(), "DROP VIEW V_PROVCOMU");
        Dataset::execute(dm.IB_Ricettario(), "DROP TABLE PROVINCE");
    }
    ScriptedMessages messages;
    TDmFitox dm(p.env(ini));
    // Two messages, one per broken cache; neither is an opening error, and each names its table.
    ASSERT_EQ(dm.startupMessages().size(), 2) << dm.startupMessages().join('|').toStdString();
    for (const QString &text : dm.startupMessages()) {
        EXPECT_FALSE(text.contains(QLatin1String("Apertura"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String("MALATTIE"))
                    || text.contains(QLatin1String("PROVINCE")))
            << text.toStdString();
    }
    EXPECT_TRUE(dm.IB_DbFitox().isOpen());
    EXPECT_TRUE(dm.IB_Ricettario().isOpen());
    // The caches that could read did.
    EXPECT_FALSE(dm.DescrGruppo(QStringLiteral("1")).value(0).isEmpty());
    EXPECT_FALSE(dm.DescrPatologia(QStringLiteral("1")).value(0).isEmpty());
}

namespace {

struct DriveCase
{
    const char *name;
    bool windows;
    QStringList present;   // candidate roots where the file exists
    QStringList throwing;  // candidate roots whose test raises an error
    QString expected;
};

void PrintTo(const DriveCase &c, std::ostream *os)
{
    *os << c.name;
}

// Each case gets a fake ini with DirData "\Fitox\Dati" and no drive, and a server prefix of
// "srv:".
class DriveSearch : public ::testing::TestWithParam<DriveCase>
{};

} // namespace

TEST_P(DriveSearch, FindsTheFirstCandidateThatHoldsTheDatabase)
{
    const DriveCase &c = GetParam();
    ScriptedMessages messages;
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("Fitox.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Install]\r\nDirData=\\Fitox\\Dati\r\nFileGdb=DBFitox.gdb\r\n"
                "FileGdbRic=DBFxRicette.gdb\r\nServer=srv:\r\n");
    }
    TDmFitox::Environment env;
    env.iniPath = ini;
    env.windowsDrives = c.windows;
    // Three volumes, root first, searched where Windows drive letters are not used.
    env.volumes = [] { return QStringList({"/", "/media/a", "/media/usb"}); };
    QStringList asked;
    // Every path asked is recorded; a path under a throwing root raises, and only the prescription
    // file under a present root is found.
    env.fileExists = [&](const QString &path) {
        asked << path;
        for (const QString &root : c.throwing) {
            // On Windows a root is a letter followed by ':'; elsewhere a path under the volume
            // followed by "/Fitox".
            if (path.startsWith(c.windows ? root + ':' : root + "/Fitox"))
                throw std::runtime_error("drive not ready");
        }
        for (const QString &root : c.present) {
            const QString expected = c.windows ? root + ":/Fitox/Dati/DBFxRicette.gdb"
                                               : root + "/Fitox/Dati/DBFxRicette.gdb";
            // The found path is compared in native form, as the search passes it.
            if (path == Fs::nativePath(expected))
                return true;
        }
        return false;
    };
    TDmFitox dm(env);
    EXPECT_EQ(dm.DriveRicette(), c.expected);
    // The knowledge base never carries a drive; the prescriptions do.
    EXPECT_EQ(dm.knowledgeConnectionString(), QStringLiteral("srv:/Fitox/Dati/DBFitox.gdb"));
    if (c.expected.isEmpty()) {
        EXPECT_TRUE(dm.DirDataRic().isEmpty());
        EXPECT_EQ(dm.DmForPrinter(), nullptr);
    } else if (c.windows) {
        // On Windows the data folder takes the letter found, as in "E:\Fitox\Dati\".
        EXPECT_EQ(dm.DirDataRic(), c.expected + ":\\Fitox\\Dati\\");
        EXPECT_EQ(dm.prescriptionConnectionString(),
                  "srv:" + c.expected + ":/Fitox/Dati/DBFxRicette.gdb");
    } else {
        EXPECT_EQ(dm.prescriptionConnectionString(),
                  Fs::nativePath("srv:" + c.expected + "/Fitox/Dati/DBFxRicette.gdb"));
    }
    // Only when nothing is found are all letters tried, so this order check is made just for those
    // cases.
    if (c.windows && c.expected.isEmpty()) {
        // Every letter was tried once, in the documented order.
        QString letters;
        for (const QString &a : asked) {
            // The first character of each of the first 19 prescription checks gives the order
            // tried: C to U with K before J, and no A, B or V.
            if (a.endsWith(QLatin1String("DBFxRicette.gdb")) && letters.size() < 19)
                letters += a.at(0);
        }
        EXPECT_EQ(letters, QStringLiteral("CDEFGHIKJLMNOPQRSTU"));
    }
}

// KBeforeJ and CWinsOverU show that the first letter tried wins, whatever the list order.
// ErrorIsAMiss shows a throwing D counts as not found, so F is taken. VNeverTried finds nothing
// although V and A hold the file. RootFirst and MovedToStick follow the volume order, skipping a
// volume that throws.
INSTANTIATE_TEST_SUITE_P(
    Cases, DriveSearch,
    ::testing::Values(
        DriveCase{"OnlyE", true, {"E"}, {}, "E"},
        DriveCase{"KBeforeJ", true, {"J", "K"}, {}, "K"},
        DriveCase{"CWinsOverU", true, {"U", "C"}, {}, "C"},
        DriveCase{"ErrorIsAMiss", true, {"D", "F"}, {"D"}, "F"},
        DriveCase{"VNeverTried", true, {"V", "A"}, {}, ""},
        DriveCase{"NoneFound", true, {}, {}, ""},
        DriveCase{"RootFirst", false, {"/media/usb", "/"}, {}, "/"},
        DriveCase{"MovedToStick", false, {"/media/usb"}, {"/media/a"}, "/media/usb"},
        DriveCase{"NoVolume", false, {}, {}, ""}),
    [](const ::testing::TestParamInfo<DriveCase> &info) { return std::string(info.param.name); });

// --- record keys

TEST(DmFitoxKeys, HooksReadTheHighestKeyIncludingRowsPostedInTheTransaction)
{
    ScriptedMessages messages;
    Practice p(TestDatabases::Kind::Empty);
    ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
    TDmFitox dm(p.env(p.ini()));

    // Empty table: the hook reads 0 and the first key is 1.
    dm.IB_GrpFarm()->open();
    // A value the hook must overwrite, so a reading of 0 proves the hook ran on insert.
    dm.setMaxCodTb(42);
    // The insert runs the hook, which reads the highest COD_GRP in an empty table: 0.
    dm.IB_GrpFarm()->insert();
    EXPECT_EQ(dm.MaxCodTb(), 0);
    dm.IB_GrpFarm()->setValue("COD_GRP", dm.MaxCodTb() + 1);
    dm.IB_GrpFarm()->setValue("DESCGRP", "Tinture");
    dm.IB_GrpFarm()->post();
    // Posted but not committed: the next insert still counts it.
    dm.IB_GrpFarm()->insert();
    // The posted row is in the same transaction the hook reads through, so the maximum is now 1.
    EXPECT_EQ(dm.MaxCodTb(), 1);
    dm.IB_GrpFarm()->cancel();
    dm.IBTransaction()->commit();

    // Gaps are not reused: 1, 2, 7 give 8.
    for (int key : {1, 2, 7})
        Dataset::execute(dm.IB_DbFitox(), "INSERT INTO FARMACI (IDFARMACO, DESCRIZIONE) VALUES (:K, 'x')",
                         {{"K", key}});
    // With keys 1, 2 and 7 the hook reads 7; gaps are not counted, so the next key is 8.
    dm.IB_Farmaci()->open();
    dm.IB_Farmaci()->append();
    EXPECT_EQ(dm.MaxCodTb(), 7);
    dm.IB_Farmaci()->cancel();

    // Patients have their own result; the other stays as it was.
    dm.setMaxCodTb(5);
    // Inserting a patient sets MaxCodCli to 0 in the empty database and leaves MaxCodTb at the 5
    // set before.
    dm.IB_Anag()->open();
    dm.IB_Anag()->insert();
    EXPECT_EQ(dm.MaxCodCli(), 0);
    EXPECT_EQ(dm.MaxCodTb(), 5);
    dm.IB_Anag()->cancel();

    // No prescriptions yet, so the next number is 1; the call does not change MaxCodTb.
    EXPECT_EQ(dm.NuovoNrTerapia(), 1);
    EXPECT_EQ(dm.MaxCodTb(), 5);
}

TEST(DmFitoxKeys, FailingHookLeavesZeroAndTheErrorReachesTheCaller)
{
    ScriptedMessages messages;
    Practice p(TestDatabases::Kind::Demo);
    ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
    TDmFitox dm(p.env(p.ini()));
    dm.IB_Malattie()->open();
    // Set to 9 so the reset to 0 is visible even though the hook's query fails.
    dm.setMaxCodTb(9);
    dm.IB_Cursor()->setSql("SELECT 1 FROM RDB$DATABASE"); // replaced by the hook anyway
    dm.IB_DbFitox().close();
    // With the connection closed the hook's query fails: the insert raises DbError, the value is
    // 0, and the dataset stays in Browse.
    EXPECT_THROW(dm.IB_Malattie()->insert(), DbError);
    EXPECT_EQ(dm.MaxCodTb(), 0);
    EXPECT_EQ(dm.IB_Malattie()->state(), Dataset::State::Browse);
}

// --- lookups

TEST(DmFitoxLookups, FindRoutinesWarnWithTheCode)
{
    Practice p(TestDatabases::Kind::Demo);
    ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
    // Code 0 gives the Italian texts and 1 the English ones; each run starts a new TDmFitox from
    // its own ini.
    for (int lingua : {0, 1}) {
        SCOPED_TRACE(lingua);
        ScriptedMessages messages;
        TDmFitox dm(p.env(p.ini(QStringLiteral("ChekLNG=%1\r\n").arg(lingua))));
        // A found code leaves IB_Farmaci open on that single row, without any message.
        dm.CercaFarmaco(QStringLiteral("3"));
        EXPECT_EQ(dm.IB_Farmaci()->rowCount(), 1);
        EXPECT_EQ(dm.IB_Farmaci()->value("IDFARMACO").toInt(), 3);
        dm.CercaPatologia(QStringLiteral("2"));
        EXPECT_EQ(dm.IB_Patologie()->value("IDPATOLOGIA").toInt(), 2);
        EXPECT_TRUE(messages.shown.isEmpty());

        dm.CercaFarmaco(QStringLiteral("999"));
        dm.CercaPatologia(QStringLiteral("998"));
        // Each miss shows one warning, not a plain message: the Italian text has a space before
        // the code, the English one none.
        ASSERT_EQ(messages.shown.size(), 2);
        EXPECT_EQ(messages.shown.at(0).text,
                  lingua == 0 ? QStringLiteral("Attenzione: Farmaco non trovato!! 999")
                              : QStringLiteral("Warning: Drug not found!!999"));
        EXPECT_EQ(messages.shown.at(0).kind, MessageService::Kind::Warning);
        EXPECT_FALSE(messages.shown.at(0).plain);
        EXPECT_EQ(messages.shown.at(1).text,
                  lingua == 0 ? QStringLiteral("Attenzione: Patologia non trovata!! 998")
                              : QStringLiteral("Warning: Pathology not found!!998"));
    }
}

TEST(DmFitoxLookups, PatientsAndUsers)
{
    ScriptedMessages messages;
    Practice p(TestDatabases::Kind::Demo);
    ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
    TDmFitox dm(p.env(p.ini()));

    // A found patient leaves IB_Anag open on its row.
    dm.CercaCliente(QStringLiteral("3"));
    ASSERT_TRUE(dm.IB_Anag()->isActive());
    EXPECT_EQ(dm.IB_Anag()->value("CODANAG").toInt(), 3);
    EXPECT_TRUE(messages.shown.isEmpty());
    // A code that is not a number: the search fails, is reported, IB_Anag closed.
    dm.CercaCliente(QStringLiteral("abc"));
    EXPECT_FALSE(dm.IB_Anag()->isActive());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.at(0).text, QStringLiteral("Errore ricerca Anagrafica Clienti"));
    EXPECT_TRUE(messages.shown.at(0).plain);

    // An empty user code asks nothing and leaves the users query alone.
    dm.IB_Utenti()->setSql("SELECT * FROM UTENTI");
    dm.IB_Utenti()->open();
    const int before = dm.IB_Utenti()->rowCount();
    // An empty code returns false without running the query: the row count of the users query is
    // unchanged.
    EXPECT_FALSE(dm.EsisteUtente(QString()));
    EXPECT_EQ(dm.IB_Utenti()->rowCount(), before);
    // A found user leaves IB_Utenti on that row, so its fields can be read right after.
    EXPECT_TRUE(dm.EsisteUtente(QStringLiteral("1")));
    EXPECT_EQ(dm.IB_Utenti()->value("RAG_SOC").toString(), QStringLiteral("SUPERVISOR"));
    EXPECT_FALSE(dm.EsisteUtente(QStringLiteral("77")));
    // Text typed by a user never becomes part of the statement.
    EXPECT_THROW(dm.EsisteUtente(QStringLiteral("1' OR '1'='1")), DbError);

    // Exact comparison: case and blanks count; an apostrophe is data.
    const QString surname = scalar(dm.IB_Ricettario(), "SELECT COGNOME FROM ANAG WHERE CODANAG = 1").toString();
    const QString name = scalar(dm.IB_Ricettario(), "SELECT NOME FROM ANAG WHERE CODANAG = 1").toString();
    EXPECT_TRUE(dm.EsisteAnagrafica(surname, name));
    EXPECT_FALSE(dm.EsisteAnagrafica(surname.toUpper(), name.toUpper()));
    EXPECT_FALSE(dm.EsisteAnagrafica(' ' + surname, name));
    // The existence check leaves the general query closed after use.
    EXPECT_FALSE(dm.IB_QryGen1()->isActive());
    Dataset::execute(dm.IB_Ricettario(),
                     "INSERT INTO ANAG (CODANAG, COGNOME, NOME) VALUES (999, :C, :N)",
                     {{"C", QStringLiteral("D'Angelo")}, {"N", QStringLiteral("Nicolò")}});
    // An apostrophe and an accented letter in the names are passed as data and compared exactly.
    EXPECT_TRUE(dm.EsisteAnagrafica(QStringLiteral("D'Angelo"), QStringLiteral("Nicolò")));

    const int maxTer = scalar(dm.IB_Ricettario(), "SELECT MAX(NR_TERAPIA) FROM ANAMNESI").toInt();
    EXPECT_GT(maxTer, 0);
    // The next prescription number is the highest stored plus one.
    EXPECT_EQ(dm.NuovoNrTerapia(), maxTer + 1);
}

TEST(DmFitoxLookups, TemplateNamePerLanguage)
{
    ScriptedMessages messages;
    QTemporaryDir dir;
    TDmFitox::Environment env;
    env.iniPath = dir.filePath(QStringLiteral("none.ini"));
    TDmFitox dm(env);
    // The suffix goes before the first dot and the extension becomes .rtf: "a.b.rtf" gives
    // "a_OLA.rtf" and "PrtFarm.doc" gives "PrtFarm_SPA.rtf". A name without a dot, and codes 0,
    // -1, 5 and 9, leave the name unchanged.
    const struct
    {
        int lingua;
        const char *in;
        const char *out;
    } cases[] = {
        {0, "PrtAnag.rtf", "PrtAnag.rtf"},       {-1, "PrtAnag.rtf", "PrtAnag.rtf"},
        {2, "PrtAnag.rtf", "PrtAnag_FRA.rtf"},   {1, "PrtRicettaA4.rtf", "PrtRicettaA4_ENG.rtf"},
        {3, "PrtFarm.doc", "PrtFarm_SPA.rtf"},   {4, "a.b.rtf", "a_OLA.rtf"},
        {1, "NoDot", "NoDot"},
        // Codes without a language of their own are Italian, files included.
        {5, "PrtRicettaA4.rtf", "PrtRicettaA4.rtf"}, {9, "PrtAnag.rtf", "PrtAnag.rtf"},
    };
    for (const auto &c : cases) {
        dm.setLingua(c.lingua);
        EXPECT_EQ(dm.NomeModelloLingua(QLatin1String(c.in)), QLatin1String(c.out)) << c.in;
    }
}

TEST(DmFitoxLookups, RicaricaCachePicksUpNewRows)
{
    ScriptedMessages messages;
    Practice p(TestDatabases::Kind::Demo);
    ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
    TDmFitox dm(p.env(p.ini()));
    Dataset::execute(dm.IB_DbFitox(), "INSERT INTO GRPFARM (COD_GRP, DESCGRP) VALUES (99, 'Nuovo')");
    // A row added after start-up stays unknown until the caches are reloaded.
    EXPECT_EQ(dm.DescrGruppo(QStringLiteral("99")), QStringList({QString()}));
    dm.RicaricaCache();
    EXPECT_EQ(dm.DescrGruppo(QStringLiteral("99")), QStringList({"Nuovo"}));
}

TEST(DmFitoxFiles, CopiaFileReplacesWholeOrNotAtAll)
{
    ScriptedMessages messages;
    QTemporaryDir dir;
    TDmFitox::Environment env;
    env.iniPath = dir.filePath(QStringLiteral("none.ini"));
    TDmFitox dm(env);
    const auto write = [&](const QString &name, const QByteArray &data) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(data);
    };
    const auto read = [&](const QString &name) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    };
    write("src", "new contents");
    write("dst", "old");
    // With 0 as the last argument an existing destination is kept and false returned; with 1 it is
    // replaced.
    EXPECT_FALSE(dm.CopiaFile(dir.filePath("src"), dir.filePath("dst"), 0));
    EXPECT_EQ(read("dst"), QByteArray("old"));
    EXPECT_TRUE(dm.CopiaFile(dir.filePath("src"), dir.filePath("dst"), 1));
    EXPECT_EQ(read("dst"), QByteArray("new contents"));
    // With 0 a destination that does not exist yet is still written.
    EXPECT_TRUE(dm.CopiaFile(dir.filePath("src"), dir.filePath("fresh"), 0));
    // A missing source gives false and leaves the destination as it was.
    EXPECT_FALSE(dm.CopiaFile(dir.filePath("missing"), dir.filePath("dst"), 1));
    EXPECT_EQ(read("dst"), QByteArray("new contents"));
    // Windows-style separators in stored paths work too.
    QString windowsStyle = dir.filePath("dst2");
    windowsStyle.replace('/', '\\');
    // The backslash path is written as dst2, so the folder must hold exactly src, dst, fresh and
    // dst2, with no hidden copy left over.
    EXPECT_TRUE(dm.CopiaFile(dir.filePath("src"), windowsStyle, 1));
    // Nothing of the copies is left behind beside the files.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 4);
}

TEST(DmFitoxFiles, ACopyThatCannotBeRenamedInPlaceLeavesTheOldFile)
{
    // The language copy replaces the knowledge base: when the last step, the
    // rename over the old file, fails, the old file must still be there.
    // Here the copy disappears just before it (as on a medium pulled out).
    ScriptedMessages messages;
    QTemporaryDir dir;
    TDmFitox::Environment env;
    env.iniPath = dir.filePath(QStringLiteral("none.ini"));
    // Called as the copy progresses; at done equal to total every hidden file, which is the copy,
    // is removed before the rename.
    env.copyProgress = [&dir](qint64 done, qint64 total) {
        if (done == total) {
            // The copy is the one hidden file of the folder.
            for (const QString &temp :
                 QDir(dir.path()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
                QFile::remove(dir.filePath(temp));
        }
        // Returning true lets the copy carry on to the rename.
        return true;
    };
    TDmFitox dm(env);
    for (const char *name : {"DBFitox_ENG.gdb", "DBFitox.gdb"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(name);
    }
    // The rename finds no copy, so the call returns false and the old file keeps its contents.
    EXPECT_FALSE(dm.CopiaFile(dir.filePath("DBFitox_ENG.gdb"), dir.filePath("DBFitox.gdb"), 1));
    QFile old(dir.filePath("DBFitox.gdb"));
    ASSERT_TRUE(old.open(QIODevice::ReadOnly)) << "the knowledge base is gone";
    EXPECT_EQ(old.readAll(), QByteArray("DBFitox.gdb"));
}

TEST(DmFitoxFiles, ClosedConnectionsLetTheKnowledgeBaseBeReplaced)
{
    ScriptedMessages messages;
    Practice p(TestDatabases::Kind::Demo);
    ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
    TDmFitox dm(p.env(p.ini()));
    // Queries are left open on both the main connection and the print module, which the close must
    // release.
    dm.IB_Patologie()->open();
    dm.DmForPrinter()->IBOFarm->setParam("CodFarm", 1);
    dm.DmForPrinter()->IBOFarm->open();
    // Every connection is closed so the knowledge base file can be replaced.
    dm.closeConnections();
    const QString english = p.dbs.dir() + QStringLiteral("/DBFitox_ENG.gdb");
    ASSERT_TRUE(dm.CopiaFile(english, p.dbs.knowledgePath(), 1));
    // An empty list means every connection reopened.
    EXPECT_TRUE(dm.openConnections().isEmpty());
    dm.RicaricaCache();
    const QString name = scalar(dm.IB_DbFitox(), "SELECT DESCRIZIONE FROM PATOLOGIE WHERE IDPATOLOGIA = 1").toString();
    QSqlDatabase eng = p.dbs.open(english);
    EXPECT_EQ(name, scalar(eng, "SELECT DESCRIZIONE FROM PATOLOGIE WHERE IDPATOLOGIA = 1").toString());
    // After the reload the pathology cache gives the English text now stored in the knowledge
    // base.
    EXPECT_EQ(dm.DescrPatologia("1").value(0), name);
    // The print module's connection to the knowledge base is open again too.
    EXPECT_TRUE(dm.DmForPrinter()->IBDbForPrintFisso().isOpen());
}

TEST(DmForPrinter, QueriesAreReadOnlyAndTakeTheirParameters)
{
    ScriptedMessages messages;
    Practice p(TestDatabases::Kind::Demo);
    ASSERT_TRUE(p.dbs.isValid()) << p.dbs.error().toStdString();
    TDmFitox dm(p.env(p.ini()));
    TDmForPrinter *pr = dm.DmForPrinter();
    ASSERT_NE(pr, nullptr);
    pr->IBOAnag->open(); // CodAnag defaults to 0: no patient
    EXPECT_EQ(pr->IBOAnag->rowCount(), 0);
    pr->IBOAnag->close();
    pr->IBOAnag->setParam("CodAnag", 2);
    pr->IBOAnag->open();
    EXPECT_EQ(pr->IBOAnag->rowCount(), 1);
    // The print queries refuse editing with DbError.
    EXPECT_THROW(pr->IBOAnag->edit(), DbError);
    pr->IBOAnagAll->open();
    // With no parameter the full list holds every patient.
    EXPECT_EQ(pr->IBOAnagAll->rowCount(),
              scalar(dm.IB_Ricettario(), "SELECT COUNT(*) FROM ANAG").toInt());
    pr->IBOFarm->setParam("CodFarm", 1);
    pr->IBOFarm->open();
    ASSERT_EQ(pr->IBOFarm->rowCount(), 1);
    // The drug query brings the group description along, the same text the group cache gives for
    // its code.
    EXPECT_EQ(pr->IBOFarm->value("DESCGRP").toString(), dm.DescrGruppo(pr->IBOFarm->text("IDGRPFARMACO")).value(0));
    const int nr = scalar(dm.IB_Ricettario(), "SELECT MIN(NR_TERAPIA) FROM ANAMNESI").toInt();
    // The lowest prescription number in the table, so the count compared below is known to be
    // taken from existing rows.
    pr->IBOAnamnesi->setParam("NrTer", nr);
    pr->IBOAnamnesi->open();
    EXPECT_EQ(pr->IBOAnamnesi->rowCount(),
              scalar(dm.IB_Ricettario(), QStringLiteral("SELECT COUNT(*) FROM ANAMNESI WHERE NR_TERAPIA = %1").arg(nr)).toInt());
}
