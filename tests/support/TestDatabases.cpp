/*
 * Makes a template pair of databases once per kind by running the project's make-databases script
 * in a scratch folder, then moving it into the temporary folder under a fingerprinted name.
 * Templates and their failures are cached per process in a static map. Each TestDatabases copies
 * the template's .gdb files into its own temporary folder, or keeps the error that isValid
 * reports. open registers uniquely named QIBASE connections, and the destructor closes and removes
 * them.
 */
#include "TestDatabases.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QUuid>

#include <map>

namespace {

// Where a kind's template lives; an empty error means path holds a complete template.
struct Template
{
    QString path;
    QString error;
};

// Only called when a test server is configured, so the server's account can reach the fixture's
// folder and files.
void openUp(const QString &path, bool isDir)
{
    QFile::setPermissions(path, isDir ? QFileDevice::Permissions(0x7777)
                                      : QFileDevice::Permissions(0x6666));
}

// A fingerprint of everything the databases are made from, so a template
// made by one test program serves the others until the SQL changes.
QString sourceFingerprint()
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    const QString root = TestDatabases::sourceDir();
    QStringList files{root + QStringLiteral("/scripts/make-databases.sh")};
    QDirIterator it(root + QStringLiteral("/db"), {QStringLiteral("*.sql")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // Sorting fixes the hashing order, since the directory iterator gives none; each file's path
    // is hashed with its contents, so a rename also changes the fingerprint.
    files.sort();
    for (const QString &f : std::as_const(files)) {
        QFile file(f);
        if (file.open(QIODevice::ReadOnly)) {
            hash.addData(f.toUtf8());
            hash.addData(file.readAll());
        }
    }
    // The first 16 hex digits of the SHA-1 are enough to tell source sets apart in a folder name.
    return QString::fromLatin1(hash.result().toHex().left(16));
}

const Template &templateFor(TestDatabases::Kind kind)
{
    // Failures are cached too, so a failing script runs once per kind and every later fixture
    // reports the same error.
    static std::map<TestDatabases::Kind, Template> made;
    auto it = made.find(kind);
    if (it != made.end())
        return it->second;
    Template t;
    const QString name = QStringLiteral("fitonex-testdb-%1-%2")
                             .arg(sourceFingerprint(),
                                  kind == TestDatabases::Kind::Demo ? QStringLiteral("demo")
                                                                    : QStringLiteral("empty"));
    t.path = QDir(QDir::tempPath()).filePath(name);
    // The marker is written only after the script succeeds, so a folder without it counts as
    // unmade.
    if (!QFileInfo::exists(t.path + QStringLiteral("/.complete"))) {
        // Made in a scratch folder and renamed into place, so test programs
        // running side by side never see half a template.
        QTemporaryDir scratch(QDir(QDir::tempPath()).filePath(name + QStringLiteral("-XXXXXX")));
        QProcess p;
        QStringList args;
        if (kind == TestDatabases::Kind::Demo)
            args << QStringLiteral("--demo");
        args << scratch.path() + QStringLiteral("/db");
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(TestDatabases::sourceDir() + QStringLiteral("/scripts/make-databases.sh"), args);
        // A five-minute limit; a timeout, crash or nonzero exit keeps the script's merged output
        // as the error.
        if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit
            || p.exitCode() != 0) {
            t.error = QStringLiteral("make-databases failed: ") + QString::fromLocal8Bit(p.readAll());
        } else {
            QFile(scratch.path() + QStringLiteral("/db/.complete")).open(QIODevice::WriteOnly);
            // Losing the race to another program is fine: its copy is the same.
            QDir().rename(scratch.path() + QStringLiteral("/db"), t.path);
        }
        // Checked after the rename, so a rename that failed with no other program's copy in place
        // is reported rather than passed on.
        if (t.error.isEmpty() && !QFileInfo::exists(t.path + QStringLiteral("/.complete")))
            t.error = QStringLiteral("cannot place the template at ") + t.path;
    }
    return made.emplace(kind, std::move(t)).first->second;
}

} // namespace

TestDatabases::TestDatabases(Kind kind)
{
    const Template &t = templateFor(kind);
    if (!t.error.isEmpty()) {
        m_error = t.error;
        return;
    }
    const bool server = !serverPrefix().isEmpty();
    if (server)
        openUp(m_dir.path(), true);
    const QDir from(t.path);
    for (const QString &name : from.entryList({QStringLiteral("*.gdb")}, QDir::Files)) {
        const QString to = m_dir.filePath(name);
        if (!QFile::copy(from.filePath(name), to)) {
            m_error = QStringLiteral("cannot copy %1").arg(name);
            return;
        }
        // Copies get owner read and write whatever the template's bits, so each fixture can change
        // its own databases.
        QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (server)
            openUp(to, false);
    }
}

TestDatabases::~TestDatabases()
{
    // The handle goes out of scope before removeDatabase, because Qt expects no live copies of a
    // connection when it is removed.
    for (const QString &name : std::as_const(m_connections)) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
}

QString TestDatabases::knowledgePath() const
{
    return m_dir.filePath(QStringLiteral("DBFitox.gdb"));
}

QString TestDatabases::prescriptionsPath() const
{
    return m_dir.filePath(QStringLiteral("DBFxRicette.gdb"));
}

QString TestDatabases::serverPrefix()
{
    return qEnvironmentVariable("FITONEX_TEST_SERVER");
}

QString TestDatabases::sourceDir()
{
    return QStringLiteral(FITONEX_SOURCE_DIR);
}

QSqlDatabase TestDatabases::open(const QString &path)
{
    // A UUID name keeps fixtures and repeated opens from colliding in Qt's process-wide connection
    // registry.
    const QString name = QStringLiteral("test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    m_connections << name;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    // The prefix is empty for the embedded engine, or like "localhost:" for a server.
    db.setDatabaseName(serverPrefix() + path);
    db.setUserName(qEnvironmentVariable("FITONEX_TEST_DB_USER", QStringLiteral("SYSDBA")));
    db.setPassword(qEnvironmentVariable("FITONEX_TEST_DB_PASSWORD", QStringLiteral("bluecrown")));
    db.open();
    return db;
}
