/*
 * Checks the Fs path helpers: stored paths with backslashes become forward-slash paths with
 * doubled separators collapsed, relativity is judged on the stored form (a drive letter or a
 * leading separator makes a path absolute), and mountedVolumes lists the root first and only once.
 */
#include "fs/FileSystem.h"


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

TEST(FileSystem, VolumesStartAtTheRoot)
{
    const QStringList volumes = Fs::mountedVolumes();
    ASSERT_FALSE(volumes.isEmpty());
    EXPECT_EQ(volumes.first(), QStringLiteral("/"));
    EXPECT_EQ(volumes.count(QStringLiteral("/")), 1);
}
