// Settings are read by opening Fitox.ini afresh at every use, and the login
// digests a password: both sit on paths a user waits for.
#include "crypto/PasswordDigest.h"
#include "ini/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

static void BM_IniReadString(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Fitox.ini"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        for (int s = 0; s < 12; ++s) {
            f.write(QStringLiteral("[Section%1]\r\n").arg(s).toUtf8());
            for (int k = 0; k < 15; ++k)
                f.write(QStringLiteral("Key%1=value %1 of section %2\r\n").arg(k).arg(s).toUtf8());
        }
    }
    const IniFile ini(path);
    for (auto _ : state)
        benchmark::DoNotOptimize(ini.readString(QStringLiteral("Section11"), QStringLiteral("Key14")));
}
BENCHMARK(BM_IniReadString);

static void BM_PasswordDigest(benchmark::State &state)
{
    const QString password = QStringLiteral("PASSWORD1");
    for (auto _ : state)
        benchmark::DoNotOptimize(PasswordDigest::digest(password));
}
BENCHMARK(BM_PasswordDigest);

BENCHMARK_MAIN();
