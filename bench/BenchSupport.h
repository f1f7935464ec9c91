#pragma once

// What the benchmark programs share: stopping with a reason, refusing to go
// on after any message (the numbers would mean nothing), the large practice
// and the bare fetch the data layer is measured against.
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>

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

} // namespace bench
