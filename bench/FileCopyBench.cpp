// The database copy of the import, update, export and move commands (a
// temporary file beside the destination, progress after every block, flushed
// to the disk, renamed over the old file) against cp of the same 500 MB file
// on the same disk. Both write into the same folder, the source is read from
// the page cache alike, and each run starts from an existing destination.

#include "fs/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>

namespace {

constexpr qint64 kSize = 500LL * 1024 * 1024;

struct Files
{
    QTemporaryDir dir{QDir(qEnvironmentVariable("FITONEX_BENCH_DIR", QDir::currentPath()))
                          .filePath(QStringLiteral("filecopy-XXXXXX"))};
    QString source = dir.filePath(QStringLiteral("DBFxRicette.gdb"));
    QString destination = dir.filePath(QStringLiteral("copy.gdb"));

    Files()
    {
        // Pages of varied content, as a database holds: no sparse runs the
        // file system could skip.
        QFile f(source);
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        QByteArray page(1 << 20, '\0');
        for (qint64 written = 0; written < kSize; written += page.size()) {
            for (int i = 0; i < page.size(); i += 64)
                page[i] = char((written >> 20) + i);
            f.write(page);
        }
    }
};

Files &files()
{
    static Files f;
    return f;
}

void BM_CopyWithProgress(benchmark::State &state)
{
    Files &f = files();
    qint64 reports = 0;
    for (auto _ : state) {
        const FileCopy::Result r = FileCopy::replace(f.source, f.destination, [&](qint64, qint64) {
            ++reports;
            return true;
        });
        if (!r.ok())
            state.SkipWithError(r.error.toUtf8().constData());
    }
    state.counters["progress_reports"]
        = benchmark::Counter(double(reports), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_Cp(benchmark::State &state)
{
    Files &f = files();
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("cp"), {f.source, f.destination}) != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

void BM_CpThenSync(benchmark::State &state)
{
    // cp plus flushing the copy to the disk, which the replacement does too.
    Files &f = files();
    for (auto _ : state) {
        if (QProcess::execute(QStringLiteral("cp"), {f.source, f.destination}) != 0
            || QProcess::execute(QStringLiteral("sync"), {f.destination}) != 0)
            state.SkipWithError("cp failed");
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}

} // namespace

BENCHMARK(BM_Cp)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CopyWithProgress)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_CpThenSync)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

BENCHMARK_MAIN();
