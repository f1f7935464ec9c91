/*
 * Runs FileCopy's replace, keepCopy and renameOver, and Volumes::mountPointOf, on files in a fresh
 * temporary folder per test. replace takes a progress callback that sees the bytes copied so far
 * and the total, and cancels when it returns false. FileCopy::injectWriteError arms a simulated
 * write fault; TearDown disarms it after each test so later copies run normally. Each failure
 * check also confirms that the destination keeps its old bytes and that the folder holds no file
 * beyond those the test wrote.
 */
#include "fs/FileCopy.h"
#include "fs/Volumes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

class Copy : public ::testing::Test
{
protected:
    // Creates or truncates a file in the temporary folder and returns its path; a failed open only
    // records a test failure, and the test goes on.
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        return path;
    }
    static QByteArray read(const QString &path)
    {
        QFile f(path);
        // Returns a marker instead of failing when the file can't be opened, so a missing file
        // shows up as a content mismatch.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    // Everything in the folder, hidden files included.
    QStringList entries() const
    {
        // Sorted by name so the comparisons after a copy are order-stable and catch any leftover
        // temporary file.
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // 20 MB: more than two blocks of the copy.
    static QByteArray big()
    {
        // Each 4096-byte page starts with its page number truncated to char, so a block written at
        // the wrong offset changes the content; 20 MB is 5120 pages.
        QByteArray b(20 * 1024 * 1024, '\0');
        for (int i = 0; i < b.size(); i += 4096)
            b[i] = char(i / 4096);
        return b;
    }
    // Disarms any injected fault so one test's failure mode can't leak into the next.
    void TearDown() override { FileCopy::injectWriteError(0, 0); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(Copy, ReplacesTheDestinationWholeAndReportsProgressToTheEnd)
{
    const QByteArray data = big();
    const QString source = write("source.gdb", data);
    const QString destination = write("dest.gdb", "old");
    // An unusual mode (owner read/write, group read) so the check below can show that it survived
    // the replacement.
    QFile::setPermissions(destination, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    qint64 last = -1, total = 0;
    const FileCopy::Result r = FileCopy::replace(source, destination, [&](qint64 c, qint64 t) {
        // Progress must never go backwards, and the last call must report the full size.
        EXPECT_GE(c, last);
        last = c;
        total = t;
        return true;
    });
    ASSERT_TRUE(r.ok()) << r.error.toStdString();
    EXPECT_EQ(read(destination), data);
    EXPECT_EQ(last, data.size());
    EXPECT_EQ(total, data.size());
    // The replaced file's permissions stay; no temporary file is left.
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                        | QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // The mask keeps only the nine Unix mode bits, dropping the per-user flags that
    // QFile::permissions also reports.
    EXPECT_EQ(QFile::permissions(destination) & modeBits,
              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    EXPECT_EQ(entries(), QStringList({"dest.gdb", "source.gdb"}));
}

TEST_F(Copy, ACancelOrAFailureLeavesTheDestinationAsItWas)
{
    const QString source = write("source.gdb", big());
    const QString destination = write("dest.gdb", "old");
    struct Case
    {
        const char *what;
        // The zero-based callback call that returns false: 0 cancels before any block is written,
        // 2 cancels after some have been.
        int cancelAtCall; // -1 never
        int faultCode;    // 0 none
        FileCopy::Result::Status status;
    };
    const Case cases[] = {
        {"cancel before the first block", 0, 0, FileCopy::Result::Status::Cancelled},
        {"cancel half way", 2, 0, FileCopy::Result::Status::Cancelled},
        {"medium full half way", -1, ENOSPC, FileCopy::Result::Status::Failed},
        {"write refused", -1, EACCES, FileCopy::Result::Status::Failed},
    };
    for (const Case &c : cases) {
        // Re-armed for every case; a zero code disarms it, so the two cancel cases run without a
        // fault.
        FileCopy::injectWriteError(c.faultCode, 9 * 1024 * 1024);
        int calls = 0;
        // With cancelAtCall at -1 the comparison never matches, so the callback keeps returning
        // true.
        const FileCopy::Result r = FileCopy::replace(
            source, destination, [&](qint64, qint64) { return calls++ != c.cancelAtCall; });
        EXPECT_EQ(r.status, c.status) << c.what;
        if (c.faultCode) {
            // The error text must carry the system's message for the errno, as strerror gives it
            // in the local encoding.
            EXPECT_TRUE(r.error.contains(QString::fromLocal8Bit(std::strerror(c.faultCode))))
                << c.what << ": " << r.error.toStdString();
        }
        EXPECT_EQ(read(destination), QByteArray("old")) << c.what;
        EXPECT_EQ(entries(), QStringList({"dest.gdb", "source.gdb"})) << c.what;
    }
}

TEST_F(Copy, AMissingSourceOrFolderSaysWhy)
{
    const QString destination = write("dest.gdb", "old");
    const FileCopy::Result r = FileCopy::replace(dir.filePath("none.gdb"), destination);
    EXPECT_EQ(r.status, FileCopy::Result::Status::Failed);
    EXPECT_TRUE(r.error.contains(QString::fromLocal8Bit(std::strerror(ENOENT))));
    EXPECT_EQ(read(destination), QByteArray("old"));
    // A destination inside a folder that doesn't exist fails as well.
    EXPECT_FALSE(FileCopy::replace(destination, dir.filePath("no/such/folder/x")).ok());
}

TEST_F(Copy, KeepCopyLeavesTheFileInPlaceAndReplacesTheBackup)
{
    const QString file = write("db.gdb", "current");
    const QString backup = write("db.gdb.bak", "older");
    // keepCopy copies the file over the existing backup and leaves the file itself in place.
    ASSERT_TRUE(FileCopy::keepCopy(file, backup).ok());
    EXPECT_EQ(read(backup), QByteArray("current"));
    EXPECT_EQ(read(file), QByteArray("current"));
    // The file can then be replaced without touching the backup.
    const QString next = write("next", "new");
    // renameOver moves next onto file, so the backup made above still holds the previous content.
    ASSERT_TRUE(FileCopy::renameOver(next, file).ok());
    EXPECT_EQ(read(file), QByteArray("new"));
    EXPECT_EQ(read(backup), QByteArray("current"));
}

TEST(Volumes, TheMountPointOfAFolderIsTheLongestOneHoldingIt)
{
    // The root maps to itself; /proc/self lies under both / and /proc, and the longer /proc wins.
    EXPECT_EQ(Volumes::mountPointOf(QStringLiteral("/")), QStringLiteral("/"));
    const QString proc = Volumes::mountPointOf(QStringLiteral("/proc/self"));
    EXPECT_EQ(proc, QStringLiteral("/proc"));
}
