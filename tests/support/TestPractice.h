#pragma once

#include "TestDatabases.h"

#include <QFile>
#include <QTemporaryDir>

// A practice folder around a fresh pair of databases: Fitox.ini names the
// fixture's folder as DirData (written as a Windows-style path on purpose),
// the test server's prefix and account when the tests run against one.
class TestPractice
{
public:
    explicit TestPractice(TestDatabases::Kind kind = TestDatabases::Kind::Demo)
        : dbs(kind)
    {}

    // Writes Fitox.ini with `extra` appended to its [Install] section (more
    // sections may follow in `extra`) and returns its path.
    QString ini(const QString &extra = QString(), const QString &fileGdb = "DBFitox.gdb",
                const QString &fileGdbRic = "DBFxRicette.gdb")
    {
        QString dirData = dbs.dir();
        dirData.replace(QLatin1Char('/'), QLatin1Char('\\'));
        const QString path = dir.filePath(QStringLiteral("Fitox.ini"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(QStringLiteral("[Install]\r\nDirPrg=%1\r\nDirData=%2\r\nServer=%3\r\n"
                                   "FileGdb=%4\r\nFileGdbRic=%5\r\nDbUser=%6\r\nDbPassword=%7\r\n%8")
                        .arg(dir.path(), dirData, TestDatabases::serverPrefix(), fileGdb,
                             fileGdbRic, qEnvironmentVariable("FITONEX_TEST_DB_USER", "SYSDBA"),
                             qEnvironmentVariable("FITONEX_TEST_DB_PASSWORD", "bluecrown"), extra)
                        .toUtf8());
        }
        return path;
    }

    TestDatabases dbs;
    QTemporaryDir dir;
};
