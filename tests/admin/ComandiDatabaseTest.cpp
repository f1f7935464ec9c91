/*
 * Drives the admin database commands against a demo practice: exporting and importing patient
 * records, updating the knowledge base, moving the prescription database to another medium, and
 * reporting where the knowledge base lives. Folder and file choices and message answers are queued
 * beforehand in scripted services. Each test first calls start(), which builds the data module and
 * the commands that the counting helpers and commands need. Failing copies come from Medium, which
 * is either a real small tmpfs mount or injected write errors. The tests check both the messages
 * shown and that the data left behind is intact.
 */
#include "ComandiDatabase.h"
#include "DatabaseFiles.h"

#include "DmFitox.h"
#include "DmForPrinter.h"
#include "ScriptedDesktop.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "TestSql.h"
#include "catalogue/Catalogue.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {

using Status = DatabaseFiles::Outcome::Status;

// A small volume mounted for the test where the machine allows it (full
// after 1 MB, or read-only), otherwise copies that fail the way writing to
// such a volume does.
class Medium
{
public:
    // Full stands for a volume that runs out of space, ReadOnly for one that refuses writes.
    enum class Kind { Full, ReadOnly };

    // Tries to mount a 1 MB tmpfs over the temporary folder, read-only for ReadOnly; if mount
    // fails, FileCopy is told to fail writes with the matching errno instead.
    explicit Medium(Kind kind)
    {
        const QString options = kind == Kind::Full ? QStringLiteral("size=1m")
                                                   : QStringLiteral("ro,size=1m");
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"),
                                       QStringLiteral("-o"), options, QStringLiteral("tmpfs"),
                                       m_dir.path()})
                    == 0;
        // Set whether or not the mount worked, because reason() must name the same errno in both
        // cases.
        m_error = kind == Kind::Full ? ENOSPC : EROFS;
        if (!m_mounted)
            FileCopy::injectWriteError(m_error, kind == Kind::Full ? 512 * 1024 : 1);
    }
    // Unmounts only what it mounted, and clears any injected error with (0, 0) so later copies in
    // the process succeed.
    ~Medium()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {m_dir.path()});
        FileCopy::injectWriteError(0, 0);
    }
    QString path() const { return m_dir.path(); }
    // What the system says when writing there fails.
    QString reason() const { return QString::fromLocal8Bit(std::strerror(m_error)); }

private:
    // Destroyed after the destructor body has run, so the umount happens before the folder is
    // removed.
    QTemporaryDir m_dir;
    bool m_mounted = false;
    int m_error = 0;
};

class DatabaseCommands : public ::testing::Test
{
protected:
    // Stops the test early, printing the reason, when the demo databases could not be prepared.
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
    }

    // Writes a settings file with ChekLNG set to lingua plus any extra lines, then replaces dm and
    // commands with new ones built on it; messages shown while opening are cleared so tests see
    // only the command's own.
    TDmFitox &start(int lingua = 0, const QString &extra = QString())
    {
        TDmFitox::Environment env;
        env.iniPath = practice.ini(QStringLiteral("ChekLNG=%1\r\n").arg(lingua) + extra);
        dm = std::make_unique<TDmFitox>(env);
        EXPECT_TRUE(dm->IB_Ricettario().isOpen());
        commands = std::make_unique<ComandiDatabase>(*dm);
        messages.shown.clear();
        return *dm;
    }

    // Counts rows in the prescription database as dm currently has it open.
    int count(const char *table) const
    {
        return scalar(dm->IB_Ricettario(), QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
    }
    // Counts rows of a table in another database file, such as an export or a backup.
    int countIn(const QString &file, const char *table)
    {
        return scalar(practice.dbs.open(file), QStringLiteral("SELECT COUNT(*) FROM ") + table)
            .toInt();
    }
    QString data(const QString &name) const { return QDir(practice.dbs.dir()).filePath(name); }
    // Files the commands may have left in the data folder.
    QStringList leftovers() const
    {
        // QDir::Hidden is needed because names starting with a dot are hidden on Unix and would
        // otherwise not be listed.
        return QDir(practice.dbs.dir())
            .entryList({QStringLiteral(".*part*"), QStringLiteral("*.new")},
                       QDir::Files | QDir::Hidden);
    }
    // Gives an empty array when the file cannot be opened, so a missing file compares equal only
    // to empty content.
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    ScriptedMessages messages;
    ScriptedDesktop desktop;
    // The demo kind has patient and history rows, which the export tests assert are present before
    // counting.
    TestPractice practice{TestDatabases::Kind::Demo};
    std::unique_ptr<TDmFitox> dm;
    std::unique_ptr<ComandiDatabase> commands;
};

// First message of every successful export; the Yes test queues no answer and still sees the
// deletion go ahead.
const QString kExportQuestion = QStringLiteral(
    "Esportazione Anagrafiche eseguita con successo! Cancellare l'anagrafica corrente?");

} // namespace

TEST_F(DatabaseCommands, ExportReplacesAFileThereAndNoKeepsThePatients)
{
    start();
    const int patients = count("ANAG"), history = count("ANAMNESI");
    ASSERT_GT(patients, 0);
    ASSERT_GT(history, 0);
    QTemporaryDir out;
    const QString copy = QDir(out.path()).filePath(QStringLiteral("DBFxRicette.gdb"));
    // An older file of the same name is put in the target folder first: it must be overwritten,
    // and the folder must end holding only that file.
    QFile old(copy);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("an older export");
    old.close();

    // The folder dialog returns out.path(), and answering No keeps the patients after the copy.
    desktop.folders.enqueue(out.path());
    messages.answers.enqueue(MessageService::Answer::No);
    commands->EsportazioneAnagrafiche1();
    EXPECT_EQ(messages.texts(), QStringList{kExportQuestion});
    EXPECT_EQ(countIn(copy, "ANAG"), patients);
    EXPECT_EQ(count("ANAG"), patients);
    EXPECT_EQ(count("ANAMNESI"), history);
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{"DBFxRicette.gdb"});
}

TEST_F(DatabaseCommands, ExportYesEmptiesPatientsAndHistoryOnly)
{
    start();
    const int patients = count("ANAG"), users = count("UTENTI"), towns = count("COMUNI");
    QTemporaryDir out;
    desktop.folders.enqueue(out.path());
    // No answer is queued, so the deletion runs and a second confirmation follows.
    commands->EsportazioneAnagrafiche1();
    EXPECT_EQ(messages.texts(),
              QStringList({kExportQuestion, "Cancellazione Anagrafiche eseguita con successo!"}));
    EXPECT_EQ(count("ANAG"), 0);
    EXPECT_EQ(count("ANAMNESI"), 0);
    EXPECT_EQ(count("UTENTI"), users);
    EXPECT_EQ(count("COMUNI"), towns);
    // The copy was complete before anything was deleted.
    EXPECT_EQ(countIn(QDir(out.path()).filePath("DBFxRicette.gdb"), "ANAG"), patients);
    // Numbering starts again from 1.
    Dataset *anag = dm->IB_Anag();
    // After the tables are emptied, a new record's code is MaxCodCli() + 1, which must be 1.
    anag->open();
    anag->insert();
    EXPECT_EQ(dm->MaxCodCli() + 1, 1);
    // Cancelling leaves the insert unposted, so nothing is added to ANAG.
    anag->cancel();
}

TEST_F(DatabaseCommands, ExportThatCannotCopySaysWhyAndDeletesNothing)
{
    start();
    const int patients = count("ANAG");
    // For each kind of failing medium there must be exactly one message, starting with the failure
    // text and naming the medium's errno, and nothing left on the medium.
    for (const Medium::Kind kind : {Medium::Kind::Full, Medium::Kind::ReadOnly}) {
        messages.shown.clear();
        // Scoped to one iteration, so its injected error is cleared before the next kind and
        // before the data-folder case.
        Medium medium(kind);
        desktop.folders.enqueue(medium.path());
        commands->EsportazioneAnagrafiche1();
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown.first().text.startsWith("Esportazione non eseguita."));
        EXPECT_TRUE(messages.shown.first().text.contains(medium.reason()))
            << messages.shown.first().text.toStdString();
        EXPECT_TRUE(QDir(medium.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
    // Exporting into the data folder would "copy" the database onto itself.
    messages.shown.clear();
    // Choosing the data folder itself must be refused with one message, and the patients stay.
    desktop.folders.enqueue(practice.dbs.dir());
    commands->EsportazioneAnagrafiche1();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.first().text.startsWith("Esportazione non eseguita"));
    EXPECT_EQ(count("ANAG"), patients);
}

TEST_F(DatabaseCommands, ImportInEnglishReplacesTheDatabaseAndKeepsTheOldOneAsBackup)
{
    // With lingua 1 the expected texts are entries 21 and 22 of catalogue language 1.
    start(1);
    const int patients = count("ANAG");
    TestDatabases other(TestDatabases::Kind::Empty);
    ASSERT_TRUE(other.isValid());
    desktop.files.enqueue(other.prescriptionsPath());
    commands->ImportazioneAnagrafiche1();
    EXPECT_EQ(messages.texts(), QStringList({Catalogue::entry(1, 21), Catalogue::entry(1, 22)}));
    ASSERT_TRUE(dm->IB_Ricettario().isOpen());
    ASSERT_TRUE(dm->DmForPrinter()->IBDbForPrint().isOpen());
    EXPECT_EQ(count("ANAG"), 0);
    // The replaced database is kept as DBFxRicette.gdb.bak, holding all the original patients.
    EXPECT_EQ(countIn(data("DBFxRicette.gdb.bak"), "ANAG"), patients);
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();

    // The new file will not open: the previous one comes back, and 23 says so.
    messages.shown.clear();
    int opens = 0;
    // Replaces the reopening done by the import: the first call does nothing, so the newly
    // imported file is left closed, while later calls reopen through dm as the previous file is
    // put back.
    commands->files().openConnections = [this, &opens] {
        if (opens++ > 0)
            dm->openConnections();
    };
    TestDatabases third(TestDatabases::Kind::Demo);
    desktop.files.enqueue(third.prescriptionsPath());
    commands->ImportazioneAnagrafiche1();
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_TRUE(messages.shown.last().plain);
    EXPECT_TRUE(messages.shown.last().text.startsWith(Catalogue::entry(1, 23)));
    ASSERT_TRUE(dm->IB_Ricettario().isOpen());
    EXPECT_EQ(count("ANAG"), 0); // still the file imported before
}

TEST_F(DatabaseCommands, ImportOfAWrongFileIsRefusedWithTheDataIntact)
{
    start();
    const int patients = count("ANAG");
    QTemporaryDir files;
    // Writes content to a named file in the temporary folder and returns its path.
    const auto make = [&files](const char *name, const QByteArray &content) {
        const QString path = QDir(files.path()).filePath(QLatin1String(name));
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(content);
        return path;
    };
    TestDatabases other(TestDatabases::Kind::Empty);
    // A text file, an empty .gdb and a knowledge base are each wrong for a prescription import.
    const QStringList wrong = {make("notes.txt", "not a database\n"), make("empty.gdb", ""),
                               other.knowledgePath()};
    for (const QString &file : wrong) {
        messages.shown.clear();
        desktop.files.enqueue(file);
        commands->ImportazioneAnagrafiche1();
        // Two messages each time, the second a warning about opening the file; the database stays
        // open with its patients, with no .bak and no partial files.
        ASSERT_EQ(messages.shown.size(), 2) << file.toStdString();
        EXPECT_TRUE(messages.shown.at(1).text.startsWith("Errore Apertura Database Ricette\n"))
            << messages.shown.at(1).text.toStdString();
        EXPECT_EQ(messages.shown.at(1).kind, MessageService::Kind::Warning);
        ASSERT_TRUE(dm->IB_Ricettario().isOpen()) << file.toStdString();
        EXPECT_EQ(count("ANAG"), patients);
        EXPECT_FALSE(QFile::exists(data("DBFxRicette.gdb.bak")));
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(' ').toStdString();
    }
    // The current database itself: nothing changes but a backup of it.
    messages.shown.clear();
    desktop.files.enqueue(data("DBFxRicette.gdb"));
    commands->ImportazioneAnagrafiche1();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Importazione Anagrafiche eseguita con successo!"));
    EXPECT_EQ(count("ANAG"), patients);
}

TEST_F(DatabaseCommands, UpdateKeepsTheOldKnowledgeBaseUnlessTheNewOneIsRight)
{
    start();
    // Disease 1 has a description before the update, so an empty one afterwards shows the
    // descriptions were reread from the new file.
    ASSERT_FALSE(dm->DescrMalattia(QStringLiteral("1")).value(0).isEmpty());
    const int remedies =
        scalar(dm->IB_DbFitox(), QStringLiteral("SELECT COUNT(*) FROM FARMACI")).toInt();
    ASSERT_GT(remedies, 0);
    TestDatabases other(TestDatabases::Kind::Empty);
    const QString failure =
        QStringLiteral("Attenzione: Importazione non eseguita, controllare le operazioni!\n");
    // A prescription database is not a knowledge base.
    desktop.files.enqueue(other.prescriptionsPath());
    commands->ImportazioneAggDatabase1();
    // Two messages, the second starting with the failure text; the old knowledge base stays open
    // with all its remedies.
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.shown.at(1).text.startsWith(failure));
    ASSERT_TRUE(dm->IB_DbFitox().isOpen());
    EXPECT_EQ(scalar(dm->IB_DbFitox(), QStringLiteral("SELECT COUNT(*) FROM FARMACI")).toInt(),
              remedies);
    // A copy that cannot be made says why.
    messages.shown.clear();
    // Makes writes fail with EIO during this import only; it is cleared right after so the last
    // import can copy.
    FileCopy::injectWriteError(EIO, 1);
    desktop.files.enqueue(other.knowledgePath());
    commands->ImportazioneAggDatabase1();
    FileCopy::injectWriteError(0, 0);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_TRUE(messages.shown.at(1).text.startsWith(failure));
    EXPECT_TRUE(messages.shown.at(1).text.contains(QString::fromLocal8Bit(std::strerror(EIO))));
    EXPECT_EQ(scalar(dm->IB_DbFitox(), QStringLiteral("SELECT COUNT(*) FROM FARMACI")).toInt(),
              remedies);
    // The right kind of file replaces it, and the descriptions follow.
    messages.shown.clear();
    desktop.files.enqueue(other.knowledgePath());
    commands->ImportazioneAggDatabase1();
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("Importazione Database completo eseguito con successo!"));
    // The empty database replaced the old one: zero remedies, with a .bak of the old file beside
    // it.
    EXPECT_EQ(scalar(dm->IB_DbFitox(), QStringLiteral("SELECT COUNT(*) FROM FARMACI")).toInt(), 0);
    EXPECT_TRUE(dm->DescrMalattia(QStringLiteral("1")).value(0).isEmpty());
    EXPECT_TRUE(QFile::exists(data("DBFitox.gdb.bak")));
}

TEST_F(DatabaseCommands, MoveCopiesToTheMediumAndPutsTheOriginalAside)
{
    start();
    const int patients = count("ANAG");
    QTemporaryDir medium;
    // Every path is reported to lie on the temporary folder's volume, so that folder counts as the
    // external medium.
    commands->files().mountPointOf = [&medium](const QString &) { return medium.path(); };
    // The first level of the data folder is there already.
    QString dirData = practice.dbs.dir();
    // Takes the first folder under the root: for "/tmp/a/dbs" the sections are "", "tmp", "a",
    // "dbs", so index 1 gives "tmp".
    const QString first = dirData.section(QLatin1Char('/'), 1, 1);
    ASSERT_TRUE(QDir(medium.path()).mkdir(first));
    // The chosen folder is that first level on the medium, yet the copy must land at the medium
    // root followed by the full data path.
    desktop.folders.enqueue(QDir(medium.path()).filePath(first));
    commands->UtilizzoSupportoEsterno1();
    EXPECT_EQ(messages.texts().last(),
              QStringLiteral("Attenzione: è necessario riavviare Fitonex per rendere attive le "
                             "modifiche appena eseguite"));
    // desktop.ended records that the command asked the application to end after the restart
    // notice.
    EXPECT_TRUE(desktop.ended);
    const QString moved = medium.path() + dirData + QStringLiteral("/DBFxRicette.gdb");
    EXPECT_TRUE(QFile::exists(moved)) << moved.toStdString();
    EXPECT_FALSE(QFile::exists(data("DBFxRicette.gdb")));
    // The original is renamed to DBFXRICETTE.QV and kept in the data folder.
    EXPECT_TRUE(QFile::exists(data("DBFXRICETTE.QV")));
    // Destroys the first module before another is built on the same settings file.
    dm.reset();

    // The next start finds the copy on the medium.
    TDmFitox::Environment env;
    env.iniPath = practice.dir.filePath("Fitox.ini");
    const QString root = medium.path();
    // The new module sees only / and the medium as volumes, finds the moved database on the medium
    // and reports that root as DriveRicette.
    env.volumes = [root] { return QStringList({QStringLiteral("/"), root}); };
    dm = std::make_unique<TDmFitox>(env);
    EXPECT_EQ(dm->DriveRicette(), root);
    ASSERT_TRUE(dm->IB_Ricettario().isOpen());
    EXPECT_EQ(count("ANAG"), patients);
}

TEST_F(DatabaseCommands, AMoveThatStopsReopensAndSaysWhy)
{
    start();
    const int patients = count("ANAG");
    struct Case
    {
        const char *what;
        bool choose;   // a folder is chosen
        // A DBFXRICETTE.QV file is written into the data folder before the move.
        bool asideExists;
        // The medium is a Medium of kind Full.
        bool full;
        bool sameVolume; // the folder is on the database's own volume
        const char *says;
    };
    const Case cases[] = {
        {"folder dialog cancelled", false, false, false, false, "Spostamento annullato."},
        {"DBFXRICETTE.QV already there", true, true, false, false,
         "Spostamento non eseguito: il database non può essere rinominato"},
        {"medium full", true, false, true, false,
         "Spostamento non eseguito: copia non riuscita."},
        {"the database's own volume", true, false, false, true,
         "Spostamento non eseguito: la cartella scelta è sullo stesso supporto"},
    };
    for (const Case &c : cases) {
        messages.shown.clear();
        desktop.calls.clear();
        QTemporaryDir medium;
        std::unique_ptr<Medium> full;
        // The root the mount-point hook reports: / for the same-volume case, the full Medium when
        // full, otherwise a fresh temporary folder.
        QString root = c.sameVolume ? QStringLiteral("/") : medium.path();
        if (c.full) {
            full = std::make_unique<Medium>(Medium::Kind::Full);
            root = full->path();
        }
        commands->files().mountPointOf = [root](const QString &) { return root; };
        if (c.asideExists) {
            QFile aside(data("DBFXRICETTE.QV"));
            aside.open(QIODevice::WriteOnly);
            aside.write("kept");
        }
        // With no folder queued, the folder dialog counts as cancelled.
        if (c.choose)
            desktop.folders.enqueue(root);
        commands->UtilizzoSupportoEsterno1();
        // In every case the application is not ended, the database is open with all its patients,
        // its file is in place, and the last message starts with the case's text.
        EXPECT_FALSE(desktop.ended) << c.what;
        ASSERT_TRUE(dm->IB_Ricettario().isOpen()) << c.what;
        EXPECT_EQ(count("ANAG"), patients) << c.what;
        ASSERT_FALSE(messages.shown.isEmpty());
        EXPECT_TRUE(messages.shown.last().text.startsWith(QString::fromUtf8(c.says)))
            << c.what << ": " << messages.shown.last().text.toStdString();
        EXPECT_TRUE(QFile::exists(data("DBFxRicette.gdb"))) << c.what;
        if (c.asideExists) {
            // The copy on the medium stays; the file already there is not touched.
            EXPECT_EQ(bytes(data("DBFXRICETTE.QV")), QByteArray("kept"));
            // The rename failed after the copy was made, so the copy on the medium remains.
            EXPECT_TRUE(QFile::exists(root + practice.dbs.dir() + "/DBFxRicette.gdb"));
            // Removed so the next case starts without a file already set aside.
            QFile::remove(data("DBFXRICETTE.QV"));
        }
    }
}

TEST_F(DatabaseCommands, WhereTheKnowledgeBaseIs)
{
    struct Case
    {
        QString ini;
        QString expected;
    };
    start();
    QString dirData = practice.dbs.dir();
    // The message shows the path with backslashes, so the expected folder is converted to match.
    dirData.replace('/', '\\');
    commands->Database1();
    EXPECT_EQ(messages.texts(),
              QStringList{"Attenzione: attualmente l'applicativo utilizza il Database posizionato "
                          "in - \n"
                          + dirData + "\\DBFitox.gdb"});
    EXPECT_EQ(messages.shown.first().kind, MessageService::Kind::Information);

    // Without DirData the path starts with "Error" and a separator.
    QFile ini(practice.dir.filePath("Fitox.ini"));
    ini.open(QIODevice::WriteOnly | QIODevice::Truncate);
    // A settings file with no DirData key, which makes the folder part read Error.
    ini.write("[Install]\r\nFileGdb=DBFitox.gdb\r\nChekLNG=1\r\n");
    ini.close();
    TDmFitox::Environment env;
    env.iniPath = ini.fileName();
    TDmFitox bare(env);
    messages.shown.clear();
    ComandiDatabase(bare).Database1();
    EXPECT_EQ(messages.texts(),
              QStringList{Catalogue::entry(1, 25) + "\nError\\DBFitox.gdb"});
}
