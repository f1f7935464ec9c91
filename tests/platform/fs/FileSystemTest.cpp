#include "fs/FileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(FileSystem, StoredPathsBecomeNativeAndRelativeOnesAreKnown)
{
    const struct
    {
        const char *stored;
        const char *native;
        bool relative;
    } cases[] = {
        {"C:\\Fitox\\Dati\\", "C:/Fitox/Dati/", false},
        {"\\Fitox\\Dati\\\\DBFitox.gdb", "/Fitox/Dati/DBFitox.gdb", false},
        {"/srv/practice/Dati/", "/srv/practice/Dati/", false},
        {"Dati\\", "Dati/", true},
        {"", "", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.stored);
#ifndef Q_OS_WIN
        EXPECT_EQ(Fs::nativePath(QLatin1String(c.stored)), QLatin1String(c.native));
#endif
        EXPECT_EQ(Fs::isRelative(QLatin1String(c.stored)), c.relative);
    }
}

TEST(FileSystem, AReplacementIsWholeOrNotAtAll)
{
    QTemporaryDir dir;
    const auto write = [&](const char *name, const QByteArray &data) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    const auto read = [&](const char *name) {
        QFile f(dir.filePath(QLatin1String(name)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    };
    write("new", QByteArray(200000, 'n'));
    write("old", "old");
    // Abandoned half way: the old file stays, no copy is left behind.
    int calls = 0;
    QString error;
    EXPECT_FALSE(Fs::replaceFile(dir.filePath("new"), dir.filePath("old"), &error,
                                 [&](qint64, qint64) { return ++calls < 2; }));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(read("old"), QByteArray("old"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // Done: the new contents, still two files.
    qint64 last = 0;
    EXPECT_TRUE(Fs::replaceFile(dir.filePath("new"), dir.filePath("old"), &error,
                                [&](qint64 done, qint64 total) {
                                    EXPECT_EQ(total, 200000);
                                    last = done;
                                    return true;
                                }));
    EXPECT_EQ(last, 200000);
    EXPECT_EQ(read("old"), QByteArray(200000, 'n'));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
    // A source that is not a file changes nothing.
    EXPECT_FALSE(Fs::replaceFile(dir.path(), dir.filePath("old"), &error));
    EXPECT_EQ(read("old"), QByteArray(200000, 'n'));
}

TEST(FileSystem, VolumesStartAtTheRoot)
{
    const QStringList volumes = Fs::mountedVolumes();
    ASSERT_FALSE(volumes.isEmpty());
    EXPECT_EQ(volumes.first(), QStringLiteral("/"));
    EXPECT_EQ(volumes.count(QStringLiteral("/")), 1);
}
