#pragma once

// What the benchmark programs share: stopping with a reason, refusing to go
// on after any message (the numbers would mean nothing), the large practice,
// a data module on a practice, the bare fetch the data layer is measured
// against and the programs' common main.
#include "DmFitox.h"
#include "db/Allocator.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

#include <unistd.h>

namespace bench {

[[noreturn]] inline void die(const QString &why)
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(why));
    std::exit(1);
}

class FatalMessages : public MessageService
{
public:
    Answer show(const QString &text, Kind, Buttons) override { die(text); }
    void plain(const QString &text) override { die(text); }
};

inline void runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        die(program + QStringLiteral(" failed"));
}

// The large practice ($FITONEX_LARGE_PRACTICE, default
// /var/tmp/fitonex-large-practice): made on first use by the generator
// (FITONEX_GENERATOR), which does nothing when the folder is complete.
inline QString largePractice()
{
    static const QString dir = [] {
        const QString d = qEnvironmentVariable("FITONEX_LARGE_PRACTICE",
                                               QStringLiteral("/var/tmp/fitonex-large-practice"));
        runProgram(QStringLiteral(FITONEX_GENERATOR), {d});
        return QDir(d).absolutePath();
    }();
    return dir;
}

// The data module on a practice folder's Fitox.ini, with both databases
// open, or the program stops.
inline std::unique_ptr<TDmFitox> dataModule(const QString &practice)
{
    TDmFitox::Environment env;
    env.iniPath = practice + QStringLiteral("/Fitox.ini");
    auto dm = std::make_unique<TDmFitox>(env);
    if (!dm->IB_DbFitox().isOpen() || !dm->IB_Ricettario().isOpen())
        die(QStringLiteral("the data module of %1 did not open both databases").arg(practice));
    return dm;
}

// A bare forward-only fetch of `sql`, every column read by index; with
// `keep` the rows are kept (until the next call) as a dataset keeps them.
inline int bareFetch(const QSqlDatabase &db, const QString &sql,
                     QVector<QVector<QVariant>> *keep = nullptr)
{
    if (keep)
        keep->clear();
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(sql))
        die(q.lastError().text());
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        if (keep) {
            QVector<QVariant> row(columns);
            for (int i = 0; i < columns; ++i)
                row[i] = q.value(i);
            keep->append(std::move(row));
        } else {
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(q.value(i));
        }
        ++rows;
    }
    return rows;
}

// The main of a benchmark program: the allocator tuned as the program tunes
// it, the application (QApplication for windows, offscreen unless
// QT_QPA_PLATFORM says otherwise), every message fatal, the benchmarks
// run; `atEnd` frees what must go before the application does.
template<typename Application>
int runBenchmarks(int argc, char **argv, const char *name,
                  const std::function<void()> &atEnd = {})
{
    tuneAllocatorForDatasets();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    QCoreApplication::setApplicationName(QLatin1String(name));
    FatalMessages messages;
    MessageService::install(&messages);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (atEnd)
        atEnd();
    MessageService::install(nullptr);
    return 0;
}

// The console report (a table when it goes to a file), keeping the median
// of every benchmark by "function/args" for the ratios a program prints at
// the end.
class MedianReporter : public benchmark::ConsoleReporter
{
public:
    MedianReporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median")
                m_medians[QString::fromStdString(r.run_name.function_name + "/"
                                                 + r.run_name.args)] = r.GetAdjustedRealTime();
        }
    }

    double median(const QString &benchmark) const { return m_medians.value(benchmark); }

    // One line: x over y against the target, when both were measured.
    static void printRatio(const char *what, double x, double y, double target)
    {
        if (x > 0 && y > 0)
            std::printf("%-40s %8.2f ms / %8.2f ms = %.2f (target %.1f: %s)\n", what, x, y,
                        x / y, target, x <= target * y ? "met" : "NOT met");
    }

private:
    QMap<QString, double> m_medians;
};

} // namespace bench
