/*
 * Runs the program against a Firebird server that the test starts itself, kills that server in the
 * middle of work, and checks that the program recovers. PrivateServer's constructor builds a
 * server folder and picks a free port, then sets a random SYSDBA password in a copied security
 * database. Any failure is kept in m_error, and start() refuses to run while it is set. start()
 * launches the server and then polls its port until it answers. The test files a therapy through
 * Filing, kills the server, and expects two failing actions to give two error messages. It then
 * restarts the server, reopens the connections and counts the ANAMNESI rows filed before and after
 * the outage.
 */
#include "../Filing.h"

#include "ScriptedMessages.h"
#include "TestDatabases.h"
#include "TestSql.h"
#include "ui/ErrorDisplay.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/prctl.h>

namespace {

// A Firebird server of the test's own: its own configuration, security
// database, lock folder and a free port, so stopping it never touches a
// server anybody else uses. It dies with the test program.
class PrivateServer
{
public:
    // The password is the first 20 of the 32 hex digits of a fresh UUID, so every run gets a new
    // one.
    PrivateServer()
        : m_password(QUuid::createUuid().toString(QUuid::Id128).left(20))
    {
        // The environment variables let a machine point at another installation root or system
        // security database; the literals are only the defaults.
        const QString root = qEnvironmentVariable("FITONEX_FIREBIRD_ROOT",
                                                  "/usr/lib/x86_64-linux-gnu/firebird/3.0");
        const QString security = qEnvironmentVariable(
            "FITONEX_FIREBIRD_SECURITY", "/var/lib/firebird/3.0/system/security3.fdb");
        const QDir from(root);
        for (const QString &name : from.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
            // The two configuration files are left out because write() creates them with this
            // server's settings. Writing through a link would change the installed files.
            if (name != QLatin1String("firebird.conf") && name != QLatin1String("databases.conf"))
                QFile::link(from.filePath(name), m_dir.filePath(name));
        }
        // Lock files go here through FIREBIRD_LOCK (see environment()), so this server never
        // shares lock state with a system server.
        QDir(m_dir.path()).mkdir(QStringLiteral("lock"));
        const QString securityCopy = m_dir.filePath(QStringLiteral("security3.fdb"));
        // On a failed copy the constructor stops early, and start() then refuses because m_error
        // is set.
        if (!QFile::copy(security, securityCopy)) {
            m_error = QStringLiteral("cannot copy ") + security;
            return;
        }
        QFile::setPermissions(securityCopy, QFile::ReadOwner | QFile::WriteOwner);
        // Listening on port 0 makes the system hand out a free port. It is read back and the
        // socket closed, so the server can bind that port.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        m_port = probe.serverPort();
        probe.close();
        write(QStringLiteral("firebird.conf"),
              QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = localhost\n"
                             "SecurityDatabase = %2\n")
                  .arg(m_port)
                  .arg(securityCopy));
        write(QStringLiteral("databases.conf"),
              QStringLiteral("security.db = %1\n").arg(securityCopy));
        // isql opens the copied security database by file path, with FIREBIRD pointing at this
        // folder, so the password is set before any server runs.
        QProcess isql;
        isql.setProcessEnvironment(environment());
        isql.start(QStringLiteral("isql-fb"),
                   {QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("-user"),
                    QStringLiteral("SYSDBA"), securityCopy});
        isql.write(QStringLiteral("create or alter user SYSDBA password '%1' using plugin Srp;\n"
                                  "commit;\n")
                       .arg(m_password)
                       .toUtf8());
        // Closing stdin ends the script after commit, so isql can exit instead of waiting for more
        // input.
        isql.closeWriteChannel();
        // A timeout or a non-zero exit code counts as failure, and isql's stderr becomes the error
        // text.
        if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
            m_error = QStringLiteral("cannot set the password: ")
                      + QString::fromLocal8Bit(isql.readAllStandardError());
    }

    ~PrivateServer() { stop(); }

    bool start()
    {
        if (!m_error.isEmpty())
            return false;
        m_server.setProcessEnvironment(environment());
        m_server.setProcessChannelMode(QProcess::ForwardedChannels);
        // The modifier runs in the child before exec, so the parent-death signal belongs to the
        // server process itself.
        m_server.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
        m_server.start(QStringLiteral("/usr/sbin/firebird"), {});
        if (!m_server.waitForStarted(10000)) {
            m_error = QStringLiteral("the server did not start: ") + m_server.errorString();
            return false;
        }
        // This tries up to 200 times, each with a 100 ms connect wait and a 50 ms pause. That is
        // about 30 s at worst before giving up.
        for (int i = 0; i < 200; ++i) {
            QTcpSocket s;
            s.connectToHost(QHostAddress::LocalHost, m_port);
            if (s.waitForConnected(100))
                return true;
            QThread::msleep(50);
        }
        m_error = QStringLiteral("the server does not answer on its port");
        return false;
    }

    void stop()
    {
        // Stopping is a no-op once the process has ended, so the destructor can follow an explicit
        // stop() or a failed start().
        if (m_server.state() == QProcess::NotRunning)
            return;
        // kill() ends the server abruptly, so clients lose the connection with no orderly
        // shutdown.
        m_server.kill();
        m_server.waitForFinished(10000);
    }

    // With port 40123 this gives "localhost/40123:", to which a database path is appended.
    QString prefix() const { return QStringLiteral("localhost/%1:").arg(m_port); }
    const QString &password() const { return m_password; }
    const QString &error() const { return m_error; }

private:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), m_dir.path());
        env.insert(QStringLiteral("FIREBIRD_LOCK"), m_dir.filePath(QStringLiteral("lock")));
        return env;
    }

    void write(const QString &name, const QString &text)
    {
        QFile f(m_dir.filePath(name));
        if (f.open(QIODevice::WriteOnly))
            f.write(text.toUtf8());
    }

    // The folder is declared first, so it exists before the constructor body fills it. The
    // destructor's stop() kills the server before any member is destroyed.
    QTemporaryDir m_dir;
    QString m_password;
    QString m_error;
    quint16 m_port = 0;
    QProcess m_server;
};

// Counts the ANAMNESI rows of one therapy number on the prescription connection.
int rowsOf(TDmFitox &dm, int number)
{
    return scalar(dm.IB_Ricettario(),
                  QStringLiteral("SELECT COUNT(*) FROM ANAMNESI WHERE NR_TERAPIA = %1").arg(number))
        .toInt();
}

} // namespace

// The server goes away while the program is connected over TCP: the next
// action shows the engine's message through the error display, and once the
// server is back the program's own reopening of the connections works
// without a restart, with nothing filed before lost.
TEST(ServerStopped, NextActionShowsTheEnginesMessageAndReopeningWorks)
{
    // Records every message the program shows, so the test can count and inspect them.
    ScriptedMessages messages;
    TestDatabases dbs(TestDatabases::Kind::Demo);
    ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
    PrivateServer server;
    ASSERT_TRUE(server.start()) << server.error().toStdString();

    QTemporaryDir practice;
    const QString ini = practice.filePath(QStringLiteral("Fitox.ini"));
    {
        QFile f(ini);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The ini file uses CRLF line ends. It points the program at the demo databases through
        // the private server's prefix, with its password.
        f.write(QStringLiteral("[Install]\r\nDirData=%1/\r\nServer=%2\r\nFileGdb=DBFitox.gdb\r\n"
                               "FileGdbRic=DBFxRicette.gdb\r\nDbUser=SYSDBA\r\nDbPassword=%3\r\n")
                    .arg(dbs.dir(), server.prefix(), server.password())
                    .toUtf8());
    }
    TDmFitox::Environment env;
    env.iniPath = ini;
    TDmFitox dm(env);
    // Opening the data module must show no message; any shown texts are joined into the failure
    // output.
    ASSERT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    // The prescription connection must go through the private server, otherwise stopping it would
    // prove nothing.
    ASSERT_TRUE(dm.prescriptionConnectionString().startsWith(server.prefix()));
    Filing filing(dm);
    ASSERT_TRUE(filing.compose(QStringLiteral("1"), Filing::kPathologies));
    filing.file(true);
    // The number of the therapy filed while the server was up; its rows are counted after the
    // restart.
    const int filed = filing.number();

    server.stop();
    // Both actions, a filing and a reopening of ANAG, are expected to fail. run() returns false
    // for each and shows one message, so exactly two are expected.
    EXPECT_FALSE(ErrorDisplay::run([&] { filing.file(true); }));
    EXPECT_FALSE(ErrorDisplay::run([&] {
        dm.IB_Anag()->close();
        dm.IB_Anag()->setSql(QStringLiteral("SELECT * FROM ANAG"));
        dm.IB_Anag()->open();
    }));
    ASSERT_EQ(messages.shown.size(), 2);
    for (const auto &m : messages.shown) {
        EXPECT_EQ(m.kind, MessageService::Kind::Error);
        EXPECT_FALSE(m.text.trimmed().isEmpty());
    }

    ASSERT_TRUE(server.start()) << server.error().toStdString();
    // The program's own close-and-reopen path is used, with no new data module; an empty list is
    // expected back.
    dm.closeConnections();
    EXPECT_EQ(dm.openConnections(), QStringList());
    // The therapy filed before the outage must still have all its rows, and a new filing must work
    // the same way.
    EXPECT_EQ(rowsOf(dm, filed), Filing::kPathologies);
    filing.file(true);
    EXPECT_EQ(rowsOf(dm, filing.number()), Filing::kPathologies);
    dm.IB_Anag()->open();
    EXPECT_FALSE(dm.IB_Anag()->isEmpty());
}
