#include "DmFitox.h"
#include "fs/FileCopy.h"

#include "ScriptedMessages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace {

// Files may grow only to `bytes` while it lives: a write beyond fails as it
// would on a full disk (the process limit stands in for the disk, so the test
// needs no mount and no privilege).
class DiskSpace
{
public:
    explicit DiskSpace(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = m_old;
        limited.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limited);
    }
    ~DiskSpace()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

QByteArray readAll(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

} // namespace

// The disk fills up while a database file is copied over an older one (the
// language copy, export, import): the copy fails, the older file is intact,
// nothing half-written is left, and the copy says why in the system's words.
TEST(FullDisk, CopyingADatabaseLeavesThePreviousFileIntact)
{
    ScriptedMessages messages;
    QTemporaryDir dir;
    TDmFitox::Environment env;
    env.iniPath = dir.filePath(QStringLiteral("none.ini"));
    TDmFitox dm(env);
    const QString source = dir.filePath(QStringLiteral("DBFitox_ENG.gdb"));
    const QString target = dir.filePath(QStringLiteral("DBFitox.gdb"));
    QByteArray big(4 << 20, 'n');
    const QByteArray old(100 << 10, 'o');
    {
        QFile s(source), t(target);
        ASSERT_TRUE(s.open(QIODevice::WriteOnly) && t.open(QIODevice::WriteOnly));
        ASSERT_EQ(s.write(big), big.size());
        ASSERT_EQ(t.write(old), old.size());
    }
    const QStringList files{"DBFitox.gdb", "DBFitox_ENG.gdb"};
    bool copied = true;
    FileCopy::Result replaced;
    {
        const DiskSpace full(1 << 20);
        copied = dm.CopiaFile(source, target, 1);
        replaced = FileCopy::replace(source, target);
    }
    EXPECT_FALSE(copied) << "a copy that did not fit was reported as done";
    EXPECT_EQ(replaced.status, FileCopy::Result::Status::Failed);
    EXPECT_FALSE(replaced.error.isEmpty());
    EXPECT_EQ(readAll(target), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), files);
    // With room again the same copy goes through.
    EXPECT_TRUE(dm.CopiaFile(source, target, 1));
    EXPECT_EQ(readAll(target), big);
}
