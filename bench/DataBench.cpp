// The data layer against a practice the size of many years of work: the
// data module's start-up, the pathology cache, opening the patient registry
// and the next prescription number.
//
// The large practice lives in $FITONEX_LARGE_PRACTICE (default
// /var/tmp/fitonex-large-practice) and is made by generate_large_practice the
// first time (about a minute); later runs reuse it. A small practice (empty
// databases, 1,000 history rows) is made in a temporary folder for the
// comparison of the prescription number.
#include "CacheQuery.h"
#include "BenchSupport.h"
#include "DmFitox.h"
#include "db/Allocator.h"
#include "db/Dataset.h"
#include "db/SqlText.h"
#include "ui/MessageService.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using bench::die;
using bench::largePractice;
using bench::runProgram;

// Empty databases plus 1,000 history rows over 400 prescription numbers.
QString smallPractice()
{
    static QTemporaryDir temp;
    static const QString dir = [] {
        if (!temp.isValid())
            die(QStringLiteral("no temporary folder"));
        const QString d = temp.filePath(QStringLiteral("practice"));
        runProgram(QStringLiteral(FITONEX_MAKE_PRACTICE), {d});
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"),
                                                        QStringLiteral("small"));
            db.setDatabaseName(d + QStringLiteral("/Dati/DBFxRicette.gdb"));
            db.setUserName(QStringLiteral("SYSDBA"));
            db.setPassword(QStringLiteral("bluecrown"));
            if (!db.open() || !db.transaction())
                die(db.lastError().text());
            QSqlQuery q(db);
            if (!q.prepare(QStringLiteral("INSERT INTO ANAMNESI (IDTERAPIA, IDPAZIENTE, PATOLOGIA,"
                                          " TERAPIA, DATATERAPIA, NR_TERAPIA)"
                                          " VALUES (?, ?, ?, ?, ?, ?)")))
                die(q.lastError().text());
            const QDateTime start(QDate(2020, 1, 7), QTime(9, 0));
            for (int id = 1; id <= 1000; ++id) {
                const int number = 1 + (id - 1) * 2 / 5;
                q.bindValue(0, id);
                q.bindValue(1, 1 + number % 97);
                q.bindValue(2, QStringLiteral("Insonnia"));
                q.bindValue(3, QStringLiteral("Valeriana T.M.: 30 gocce la sera\r\n"
                                              "Passiflora estratto secco: 1 capsula"));
                q.bindValue(4, start.addSecs(qint64(number) * 3600));
                q.bindValue(5, number);
                if (!q.exec())
                    die(q.lastError().text());
            }
            q.clear();
            if (!db.commit())
                die(db.lastError().text());
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("small"));
        return d;
    }();
    return dir;
}

// One module per practice, opened on first use and kept to the end. The
// start-up benchmark runs before any of them exists, so every start-up
// attaches the files afresh, as the program does.
// Both go before the application object does.
std::unique_ptr<TDmFitox> g_large, g_small;

TDmFitox &largeModule()
{
    if (!g_large)
        g_large = bench::dataModule(largePractice());
    return *g_large;
}

TDmFitox &smallModule()
{
    if (!g_small)
        g_small = bench::dataModule(smallPractice());
    return *g_small;
}

// --- a. data module start-up: ini, both connections, the print module's
// connections, the group, disease, pathology and province caches.
void BM_DataModuleStartup(benchmark::State &state)
{
    TDmFitox::Environment env;
    env.iniPath = largePractice() + QStringLiteral("/Fitox.ini");
    int pathologies = 0;
    for (auto _ : state) {
        TDmFitox dm(env);
        pathologies = dm.CQ_Patologie()->Count();
        benchmark::DoNotOptimize(pathologies);
    }
    state.counters["pathologies"] = pathologies;
}
BENCHMARK(BM_DataModuleStartup)->Unit(benchmark::kMillisecond)->Iterations(10);

// --- b. pathology cache: the key loaded first and the one loaded last.
// The cache loads in the order of IB_Patologie, so opening that query gives
// the same first and last rows.
QString loadedKey(bool last)
{
    TDmFitox &dm = largeModule();
    Dataset *d = dm.IB_Patologie();
    d->close();
    d->open();
    const int column = d->columnIndex(QStringLiteral("IDPATOLOGIA"));
    const int description = d->columnIndex(QStringLiteral("DESCRIZIONE"));
    const int row = last ? d->rowCount() - 1 : 0;
    const QString key = d->value(row, column).toString();
    const QString expected = d->value(row, description).toString();
    d->close();
    if (dm.CQ_Patologie()->Count() != 3000 || dm.CQ_Patologie()->GetValues(key).value(0) != expected)
        die(QStringLiteral("the pathology cache does not hold key %1 as loaded").arg(key));
    return key;
}

void BM_CachePatologieGetValues(benchmark::State &state)
{
    const bool last = state.range(0) != 0;
    const QString key = loadedKey(last);
    const TCacheQuery &cache = *largeModule().CQ_Patologie();
    for (auto _ : state)
        benchmark::DoNotOptimize(cache.GetValues(key));
    state.SetLabel(last ? "last loaded key" : "first loaded key");
}
BENCHMARK(BM_CachePatologieGetValues)->ArgName("last")->Arg(0)->Arg(1);

// --- c. opening the patient registry (100,000 rows) through the dataset,
// against a bare forward-only fetch of the same final statement.
const QString kAnagFinalSql = QStringLiteral("SELECT *\nFROM ANAG\nORDER BY COGNOME");

void BM_OpenAnagDataset(benchmark::State &state)
{
    Dataset *d = largeModule().IB_Anag();
    // The statement the dataset really sends: its own plus the initial ordering.
    const Presentation &p = d->presentation();
    const QString sent = SqlText::withoutOrderBy(d->sql()) + QStringLiteral("\nORDER BY ")
                         + p.orderingExpression(p.orderingItemNo);
    if (sent != kAnagFinalSql)
        die(QStringLiteral("IB_Anag sends %1, not the statement of the bare fetch").arg(sent));
    // One untimed pass, so the first timed one does not pay for reading
    // the table into the engine's cache.
    d->close();
    d->open();
    int rows = 0;
    for (auto _ : state) {
        d->close();
        d->open();
        rows = d->rowCount();
    }
    d->close();
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenAnagDataset)->Unit(benchmark::kMillisecond)->Iterations(5);

// The final statement through a bare forward-only query, every column read
// by position; with `keep` the rows stay in memory until the next call, as
// in a dataset.
int bareFetch(const QSqlDatabase &db, QVector<QVector<QVariant>> *keep)
{
    return bench::bareFetch(db, kAnagFinalSql, keep);
}

void BM_OpenAnagBareQuery(benchmark::State &state)
{
    const QSqlDatabase db = largeModule().IB_Ricettario();
    bareFetch(db, nullptr); // untimed, as for the dataset
    int rows = 0;
    for (auto _ : state)
        rows = bareFetch(db, nullptr);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_OpenAnagBareQuery)->Unit(benchmark::kMillisecond)->Iterations(5);

// The bare fetch keeping the rows: the share of the dataset's time that any
// store of 100,000 rows pays (allocating them, and freeing the previous ones
// on the next open), whatever the dataset does on top.
void BM_OpenAnagBareKeepRows(benchmark::State &state)
{
    const QSqlDatabase db = largeModule().IB_Ricettario();
    QVector<QVector<QVariant>> rows;
    bareFetch(db, &rows);
    for (auto _ : state)
        bareFetch(db, &rows);
    state.counters["rows"] = int(rows.size());
}
BENCHMARK(BM_OpenAnagBareKeepRows)->Unit(benchmark::kMillisecond)->Iterations(5);

// --- d. the next prescription number: max over 1,000,000 history rows
// against 1,000.
void BM_NuovoNrTerapia(benchmark::State &state)
{
    const bool large = state.range(0) != 0;
    TDmFitox &dm = large ? largeModule() : smallModule();
    int number = 0;
    for (auto _ : state) {
        number = dm.NuovoNrTerapia();
        benchmark::DoNotOptimize(number);
    }
    state.counters["next"] = number;
    state.SetLabel(large ? "1,000,000 rows" : "1,000 rows");
}
BENCHMARK(BM_NuovoNrTerapia)->ArgName("large")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks<QCoreApplication>(argc, argv, "bench_data", [] {
        g_large.reset();
        g_small.reset();
    });
}
