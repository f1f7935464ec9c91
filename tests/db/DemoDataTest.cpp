/*
 * Checks the demo database set and the safety rules of the make-databases script. The two DemoData
 * tests open a fresh TestDatabases set of kind Demo and query it through scalar, checking row
 * counts, column contents, differences between languages and the stored password digests. The
 * MakeDatabases test runs the shell script as a child process through makeDatabases, once against
 * a folder that already holds a database and once against a copy of the SQL sources with a broken
 * statement appended. It then inspects the script's exit code, its merged output and what is left
 * in the target folder.
 */
#include "TestDatabases.h"
#include "TestSql.h"

#include "crypto/PasswordDigest.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {


// The outcome of one script run: the exit code, or -1 when the process did not end normally, and
// its standard output and error read as one text.
struct ScriptRun
{
    int exitCode;
    QString output;
};

// Runs scripts/make-databases.sh from the source tree with args and waits up to 300000 ms, five
// minutes, for it to end. A non-empty dbSource is added as FITONEX_DB_SOURCE to the inherited
// environment, which is how the failure test hands the script its altered copy of the SQL tree. An
// empty dbSource leaves the environment untouched.
ScriptRun makeDatabases(const QStringList &args, const QString &dbSource = QString())
{
    QProcess p;
    // Merging the two channels lets one readAll collect the error messages too, which the tests
    // search for 'refusing' and 'failed'.
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!dbSource.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FITONEX_DB_SOURCE"), dbSource);
        p.setProcessEnvironment(env);
    }
    p.start(TestDatabases::sourceDir() + QStringLiteral("/scripts/make-databases.sh"), args);
    p.waitForFinished(300000);
    // A crashed script reports -1 rather than an exit code, so a test that expects a non-zero code
    // still sees a failure.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromLocal8Bit(p.readAll())};
}

// Recursively copies the files and subfolders of from into to, creating to as needed. It returns
// false at the first entry that fails to copy and leaves whatever was already copied in place;
// QFile::copy never overwrites, so a target file that already exists also counts as a failure.
bool copyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    const QDir src(from);
    // NoDotAndDotDot keeps '.' and '..' out of the listing; with them the recursion would never
    // end.
    for (const QFileInfo &fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + QLatin1Char('/') + fi.fileName();
        if (fi.isDir() ? !copyTree(fi.filePath(), target) : !QFile::copy(fi.filePath(), target))
            return false;
    }
    return true;
}

} // namespace

TEST(DemoData, KnowledgeBaseHasItsShapeInEveryLanguage)
{
    TestDatabases dbs(TestDatabases::Kind::Demo);
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    QStringList pathologyLists;
    // SCOPED_TRACE tags every failure in this iteration with the language code, so a failed count
    // names the copy it came from.
    for (const char *tag : {"ITA", "ENG", "FRA", "SPA", "OLA"}) {
        SCOPED_TRACE(tag);
        QSqlDatabase kb = dbs.open(dbs.dir() + QStringLiteral("/DBFitox_%1.gdb").arg(QLatin1String(tag)));
        ASSERT_TRUE(kb.isOpen()) << kb.lastError().text().toStdString();
        // These are lower bounds rather than exact counts, so the demo data can grow without
        // breaking the test.
        EXPECT_GE(scalar(kb, QStringLiteral("SELECT COUNT(*) FROM GRPFARM")).toInt(), 8);
        EXPECT_GE(scalar(kb, QStringLiteral("SELECT COUNT(*) FROM FARMACI")).toInt(), 60);
        EXPECT_GE(scalar(kb, QStringLiteral("SELECT COUNT(*) FROM MALATTIE")).toInt(), 10);
        EXPECT_GE(scalar(kb, QStringLiteral("SELECT COUNT(*) FROM PATOLOGIE")).toInt(), 50);
        // Every remedy has its five rich texts, an upper-case code and a price.
        EXPECT_EQ(scalar(kb, QStringLiteral(
                                 "SELECT COUNT(*) FROM FARMACI WHERE POSOLOGIA IS NULL OR "
                                 "INDICAZIONE IS NULL OR COMPOSIZIONE IS NULL OR OSSERVAZIONI "
                                 "IS NULL OR PSICHE IS NULL OR PREZZO IS NULL OR CODICE IS NULL "
                                 "OR CODICE <> UPPER(CODICE) OR POSOLOGIA NOT STARTING WITH '{\\rtf'"))
                      .toInt(),
                  0);
        // 3 to 8 ordered phrases and 2 to 6 remedies per pathology.
        EXPECT_EQ(scalar(kb, QStringLiteral(
                                 "SELECT COUNT(*) FROM PATOLOGIE P WHERE (SELECT COUNT(*) FROM "
                                 "PATPRES X WHERE X.COD_PAT = P.IDPATOLOGIA) NOT BETWEEN 3 AND 8 "
                                 "OR (SELECT COUNT(*) FROM TB_PATFAR T WHERE T.COD_PAT = "
                                 "P.IDPATOLOGIA) NOT BETWEEN 2 AND 6"))
                      .toInt(),
                  0);
        // LIST joins every DESCRIZIONE of the table into one '|'-separated string, so one value
        // stands for the whole set of names in this language.
        pathologyLists << scalar(kb, QStringLiteral("SELECT LIST(DESCRIZIONE, '|') FROM PATOLOGIE")).toString();
    }
    // Translated, not copied: the five lists of pathology names all differ.
    pathologyLists.removeDuplicates();
    // removeDuplicates keeps one entry per distinct string, so the size is 5 only when no two
    // languages hold identical lists; two identical copies would give 4.
    EXPECT_EQ(pathologyLists.size(), 5);
    // The working knowledge base starts as the Italian copy.
    QSqlDatabase kb = dbs.open(dbs.knowledgePath());
    QSqlDatabase ita = dbs.open(dbs.dir() + QStringLiteral("/DBFitox_ITA.gdb"));
    EXPECT_EQ(scalar(kb, QStringLiteral("SELECT LIST(DESCRIZIONE, '|') FROM PATOLOGIE")),
              scalar(ita, QStringLiteral("SELECT LIST(DESCRIZIONE, '|') FROM PATOLOGIE")));
}

// The UTENTI rows are read in COD_UTE order, so the first must be the SUPERVISOR with TIPO_UTE 1
// and the second a TIPO_UTE 2 user.
TEST(DemoData, UsersLogInWithTheReadmePasswords)
{
    TestDatabases dbs(TestDatabases::Kind::Demo);
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    QSqlDatabase ric = dbs.open(dbs.prescriptionsPath());
    QSqlQuery q(ric);
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT COD_UTE, RAG_SOC, TIPO_UTE, PASSW FROM UTENTI ORDER BY COD_UTE")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(q.value(2).toInt(), 1);
    // The expected value comes from PasswordDigest::digest and not from a literal, so the stored
    // PASSW must match whatever that function produces for the password.
    EXPECT_EQ(q.value(3).toString(), PasswordDigest::digest(QStringLiteral("ADMIN")));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(2).toInt(), 2);
    EXPECT_EQ(q.value(3).toString(), PasswordDigest::digest(QStringLiteral("DEMO")));
    EXPECT_GE(scalar(ric, QStringLiteral("SELECT COUNT(*) FROM ANAG")).toInt(), 20);
    // Any ANAMNESI row whose IDPAZIENTE has no ANAG record is counted here, so the demo history
    // must refer only to existing patients.
    EXPECT_EQ(scalar(ric, QStringLiteral("SELECT COUNT(*) FROM ANAMNESI A WHERE NOT EXISTS "
                                         "(SELECT 1 FROM ANAG G WHERE G.CODANAG = A.IDPAZIENTE)"))
                  .toInt(),
              0);
}

TEST(MakeDatabases, RefusesToOverwriteAndLeavesNothingOnFailure)
{
    // QTemporaryDir removes the folder and its contents when it goes out of scope.
    QTemporaryDir dir;
    // An existing database is never replaced.
    QFile existing(dir.filePath(QStringLiteral("DBFitox.gdb")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();
    // With only a target folder as its argument, the script must see the existing DBFitox.gdb,
    // exit non-zero with a message containing 'refusing', and leave the file's bytes unchanged.
    ScriptRun run = makeDatabases({dir.path()});
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains(QLatin1String("refusing"))) << run.output.toStdString();
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("keep me"));
    existing.close();

    // A broken SQL file half way through: a clear message, a non-zero exit,
    // and no database file (nor scratch folder) left behind.
    QTemporaryDir broken;
    // The SQL sources are copied so the broken statement can be appended without touching the
    // source tree.
    ASSERT_TRUE(copyTree(TestDatabases::sourceDir() + QStringLiteral("/db"), broken.path()));
    QFile demo(broken.filePath(QStringLiteral("demo/prescriptions.sql")));
    ASSERT_TRUE(demo.open(QIODevice::Append));
    demo.write("\nINSERT INTO NO_SUCH_TABLE VALUES (1);\n");
    demo.close();
    QTemporaryDir target;
    // The output must name DBFxRicette.gdb as the file that failed, showing that the error is
    // reported against the database being built.
    run = makeDatabases({QStringLiteral("--demo"), target.path()}, broken.path());
    EXPECT_NE(run.exitCode, 0);
    EXPECT_TRUE(run.output.contains(QLatin1String("DBFxRicette.gdb failed"))) << run.output.toStdString();
    // Hidden is included in the filter, so a scratch folder with a dot name would also make the
    // list non-empty.
    EXPECT_TRUE(QDir(target.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());
}
