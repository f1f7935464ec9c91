// The patient registry on the large practice (100,000 patients, 1,000,000
// history rows) against a small one (1,000 patients, 1,000 history rows):
//
//   - the surname prefix search of the patient search dialog returning about
//     a hundred patients: its list against a bare forward-only fetch of the
//     same rows (target 1.5 times), and against the same search on the small
//     registry (target 2 times: the index on the upper-cased surname);
//   - opening one patient's history, large against small (target 2 times);
//   - the patient list printout of 1,000, 10,000 and 100,000 patients
//     (reported as ms per 1,000 patients: it should stay flat, the engine
//     walking the index on surname and name rather than sorting them all);
//   - deleting a patient with 5,000 history rows (one transaction).
//
// The large practice is the one bench_data uses ($FITONEX_LARGE_PRACTICE);
// run this program under `flock /work/large.lock` where others share it. The
// small practice is made in a temporary folder from rows of the large one.
#include "BenchSupport.h"
#include "DmFitox.h"
#include "DmForPrinter.h"
#include "FmRicAna.h"
#include "FrmRicerca.h"
#include "PatientPrints.h"
#include "PatientRegistry.h"
#include "PatientSearch.h"
#include "SearchAndPick.h"
#include "db/Allocator.h"
#include "db/Dataset.h"
#include "db/SqlText.h"
#include "text/TextRules.h"
#include "ui/SkinLoader.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <unistd.h>

namespace {

using bench::die;

enum Registry { Small = 0, Large = 1 };

std::unique_ptr<TDmFitox> g_large, g_small;
std::unique_ptr<QTemporaryDir> g_smallDir, g_stampe;
QString g_prefix;     // the surname prefix searched
int g_historyPatient; // the patient whose history is opened

void exec(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    QSqlQuery q(db);
    if (!q.prepare(sql))
        die(sql + QStringLiteral(": ") + q.lastError().text());
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        die(sql + QStringLiteral(": ") + q.lastError().text());
}

QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        die(sql + QStringLiteral(": ") + q.lastError().text());
    return q.value(0);
}

std::unique_ptr<TDmFitox> openModule(const QString &practice)
{
    TDmFitox::Environment env;
    env.iniPath = practice + QStringLiteral("/Fitox.ini");
    auto dm = std::make_unique<TDmFitox>(env);
    if (!dm->IB_Ricettario().isOpen() || !dm->DmForPrinter())
        die(QStringLiteral("the prescription database of %1 did not open").arg(practice));
    return dm;
}

// Copies the rows of `select` (every column) from the large practice into
// the same table of the small one.
void copyRows(const QString &table, const QString &select)
{
    QSqlQuery from(g_large->IB_Ricettario());
    from.setForwardOnly(true);
    if (!from.exec(select))
        die(from.lastError().text());
    const int columns = from.record().count();
    QStringList marks;
    for (int i = 0; i < columns; ++i)
        marks << QStringLiteral("?");
    QSqlDatabase small = g_small->IB_Ricettario();
    small.transaction();
    QSqlQuery to(small);
    to.prepare(QStringLiteral("INSERT INTO %1 VALUES (%2)").arg(table, marks.join(u',')));
    while (from.next()) {
        for (int i = 0; i < columns; ++i)
            to.bindValue(i, from.value(i));
        if (!to.exec())
            die(to.lastError().text());
    }
    small.commit();
}

void setUp()
{
    g_large = openModule(bench::largePractice());
    QSqlDatabase large = g_large->IB_Ricettario();
    // A practice made before an index existed gets it now.
    const struct
    {
        const char *name;
        const char *definition;
    } indexes[] = {
        {"IX_ANAG_UPPER_COGNOME", "ANAG COMPUTED BY (UPPER(COGNOME))"},
        {"IX_ANAG_COGNOME_NOME", "ANAG (COGNOME, NOME)"},
    };
    for (const auto &ix : indexes) {
        const QString name = QLatin1String(ix.name);
        if (scalar(large,
                   QStringLiteral("SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = '%1'")
                       .arg(name))
                .toInt()
            == 0)
            exec(large,
                 QStringLiteral("CREATE INDEX %1 ON %2").arg(name, QLatin1String(ix.definition)));
    }

    // The "surname + first letter of a second surname" prefix closest to a
    // hundred patients.
    int best = -1;
    QSqlQuery q(large);
    q.exec(
        QStringLiteral("SELECT UPPER(SUBSTRING(COGNOME FROM 1 FOR POSITION(' ' IN COGNOME) + 1)),"
                       " COUNT(*) FROM ANAG WHERE POSITION(' ' IN COGNOME) > 0"
                       " GROUP BY 1"));
    while (q.next()) {
        const int n = q.value(1).toInt();
        if (best < 0 || qAbs(n - 100) < qAbs(best - 100)) {
            best = n;
            g_prefix = q.value(0).toString();
        }
    }
    if (g_prefix.isEmpty())
        die(QStringLiteral("no surname prefix"));
    g_historyPatient
        = scalar(large,
                 QStringLiteral("SELECT FIRST 1 IDPAZIENTE FROM ANAMNESI GROUP BY IDPAZIENTE "
                                "HAVING COUNT(*) BETWEEN 8 AND 12"))
              .toInt();

    // The small practice: the matching patients and enough others for
    // 1,000; the history patient's rows and others for 1,000 history rows.
    g_smallDir = std::make_unique<QTemporaryDir>();
    bench::runProgram(QStringLiteral(FITONEX_MAKE_PRACTICE), {g_smallDir->filePath("p")});
    g_small = openModule(g_smallDir->filePath("p"));
    const QString quoted = QString(g_prefix).replace(u'\'', QStringLiteral("''"));
    copyRows(QStringLiteral("ANAG"),
             QStringLiteral("SELECT * FROM ANAG WHERE UPPER(COGNOME) STARTING WITH '%1' "
                            "OR CODANAG = %2")
                 .arg(quoted)
                 .arg(g_historyPatient));
    const int have
        = scalar(g_small->IB_Ricettario(), QStringLiteral("SELECT COUNT(*) FROM ANAG")).toInt();
    copyRows(
        QStringLiteral("ANAG"),
        QStringLiteral("SELECT FIRST %1 * FROM ANAG WHERE NOT UPPER(COGNOME) STARTING WITH '%2' "
                       "AND CODANAG <> %3")
            .arg(1000 - have)
            .arg(quoted)
            .arg(g_historyPatient));
    copyRows(QStringLiteral("ANAMNESI"),
             QStringLiteral("SELECT * FROM ANAMNESI WHERE IDPAZIENTE = %1").arg(g_historyPatient));
    const int rows
        = scalar(g_small->IB_Ricettario(), QStringLiteral("SELECT COUNT(*) FROM ANAMNESI")).toInt();
    copyRows(QStringLiteral("ANAMNESI"),
             QStringLiteral("SELECT FIRST %1 * FROM ANAMNESI WHERE IDPAZIENTE <> %2")
                 .arg(1000 - rows)
                 .arg(g_historyPatient));

    g_stampe = std::make_unique<QTemporaryDir>();
    for (TDmFitox *dm : {g_large.get(), g_small.get()}) {
        dm->setDirReport(QStringLiteral(FITONEX_REPORT_DIR "/"));
        dm->setDirStampe(g_stampe->path() + QLatin1Char('/'));
    }
    std::printf("prefix \"%s\": %d patients; history of patient %d\n",
                qPrintable(g_prefix),
                best,
                g_historyPatient);
}

TDmFitox &module(int which)
{
    return which == Large ? *g_large : *g_small;
}

double elapsedMs(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// One run takes a few milliseconds and single runs scatter widely on a
// shared machine (a transaction's start waits for the disk): the median of
// 45 keeps the ratios steady where 15 still swung by a third.
void runs(benchmark::internal::Benchmark *b)
{
    b->ArgName("large")
        ->Arg(Small)
        ->Arg(Large)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(45)
        ->DisplayAggregatesOnly(true);
}

// --- the patient search: the dialog's list as the search dialog fills it,
// the dialog set up as the patient search sets it up
std::unique_ptr<TfrmRicerca> makeDialog(TDmFitox &dm, PatientSearch::Statement *s)
{
    auto dialog = std::make_unique<TfrmRicerca>(dm.IBTransaction(), 0);
    Presentation lists;
    const SearchRequest request
        = TFmRicAna::searchRequest(dm, PatientSearch::Cognome, g_prefix.toLower(), lists);
    prepareSearch(*dialog, request);
    s->sql = request.sql;
    s->params = request.params;
    return dialog;
}

// The ORDER BY the dialog's list runs with, read from a list once filled: the
// bare fetches below send the same statement.
QString listOrder(TDmFitox &dm)
{
    PatientSearch::Statement s;
    auto dialog = makeDialog(dm, &s);
    if (!dialog->openList(s.sql, s.params))
        die(QStringLiteral("no rows"));
    const Presentation &p = dialog->IB_QryElenco()->presentation();
    return p.orderingExpression(p.orderingItemNo);
}

// The search's statement with the surname prefix written in `value`.
QString searchStatement(TDmFitox &dm, const QString &value)
{
    return QStringLiteral("SELECT * FROM ANAG WHERE UPPER(COGNOME) STARTING WITH %1 ORDER BY %2")
        .arg(value, listOrder(dm));
}

// One search as the dialog runs it: the dialog made and set up (not timed),
// its list filled (timed, in ms), the dialog freed.
double timedSearch(TDmFitox &dm, int *rows)
{
    PatientSearch::Statement s;
    auto dialog = makeDialog(dm, &s);
    QElapsedTimer t;
    t.start();
    if (!dialog->openList(s.sql, s.params))
        die(QStringLiteral("no rows"));
    const double ms = elapsedMs(t);
    *rows = dialog->IB_QryElenco()->rowCount();
    // The program frees the dialog and goes back to its event loop, which
    // delivers what the dialog left posted (deferred deletions among them):
    // so does the benchmark, outside the timing.
    dialog.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return ms;
}

// The search's statement with the prefix written in, for the bare fetches.
QString bareStatement(TDmFitox &dm)
{
    return searchStatement(
        dm, QStringLiteral("'%1'").arg(QString(g_prefix).replace(u'\'', QStringLiteral("''"))));
}

void BM_SurnamePrefixSearch(benchmark::State &state)
{
    TDmFitox &dm = module(int(state.range(0)));
    int rows = 0;
    for (auto _ : state)
        state.SetIterationTime(timedSearch(dm, &rows) / 1000.0);
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SurnamePrefixSearch)->Apply(runs);

// The same rows through a bare forward-only query of the same statement:
// every column, as the dialog fetches them (its grid shows 12 of the 18,
// but a pick reads the row by position, so the statement stays SELECT *).
void BM_SurnamePrefixBareFetch(benchmark::State &state)
{
    TDmFitox &dm = module(int(state.range(0)));
    const QString sql = bareStatement(dm);
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        rows = bench::bareFetch(dm.IB_Ricettario(), sql);
        state.SetIterationTime(elapsedMs(t) / 1000.0);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SurnamePrefixBareFetch)->Apply(runs);

// The search and the bare fetch on the large registry in pairs, one just
// after the other, taking turns at going first. A shared machine's speed
// drifts over seconds, which moves the two benchmarks above apart when they
// run a few seconds from each other; pairs see the same machine. Reports
// the median of each and their ratio.
void BM_SurnamePrefixPaired(benchmark::State &state)
{
    TDmFitox &dm = *g_large;
    const QString sql = bareStatement(dm);
    std::vector<double> search, bare;
    int rows = 0, bareRows = 0;
    for (auto _ : state) {
        const bool searchFirst = search.size() % 2 == 0;
        if (searchFirst)
            search.push_back(timedSearch(dm, &rows));
        QElapsedTimer t;
        t.start();
        bareRows = bench::bareFetch(dm.IB_Ricettario(), sql);
        bare.push_back(elapsedMs(t));
        if (!searchFirst)
            search.push_back(timedSearch(dm, &rows));
        state.SetIterationTime(search.back() / 1000.0);
    }
    if (bareRows != rows)
        die(QStringLiteral("the search and the bare fetch found different rows"));
    const auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double s = median(search), b = median(bare);
    state.counters["search_ms"] = s;
    state.counters["bare_ms"] = b;
    state.counters["ratio"] = b > 0 ? s / b : 0;
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SurnamePrefixPaired)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(61)
    ->Repetitions(1);

// The statement as the data layer sends it (the text bound as a cast
// parameter), fetched bare: what the engine costs apart from the layer.
void BM_SurnamePrefixBareBound(benchmark::State &state)
{
    TDmFitox &dm = module(int(state.range(0)));
    const QString sql = searchStatement(dm, QStringLiteral("CAST(? AS VARCHAR(8191))"));
    int rows = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        QSqlQuery q(dm.IB_Ricettario());
        q.setForwardOnly(true);
        q.prepare(sql);
        q.addBindValue(g_prefix);
        if (!q.exec())
            die(q.lastError().text());
        const int columns = q.record().count();
        rows = 0;
        while (q.next()) {
            for (int i = 0; i < columns; ++i)
                benchmark::DoNotOptimize(q.value(i));
            ++rows;
        }
        state.SetIterationTime(elapsedMs(t) / 1000.0);
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_SurnamePrefixBareBound)->Apply(runs);

// The data layer alone: the dataset opened with the statement, its
// parameter and the list's order, without the search dialog around it.
void BM_SurnamePrefixDataset(benchmark::State &state)
{
    TDmFitox &dm = module(int(state.range(0)));
    const PatientSearch::Statement s = PatientSearch::statement(PatientSearch::Cognome, g_prefix);
    Dataset rows(QStringLiteral("bench"), dm.IBTransaction1());
    rows.setSql(SqlText::withoutOrderBy(s.sql) + QStringLiteral("\nORDER BY ") + listOrder(dm));
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
        rows.setParam(it.key(), it.value());
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        rows.close();
        rows.open();
        state.SetIterationTime(elapsedMs(t) / 1000.0);
    }
    state.counters["rows"] = rows.rowCount();
}
BENCHMARK(BM_SurnamePrefixDataset)->Apply(runs);

// --- one patient's history, newest first
void BM_OpenHistory(benchmark::State &state)
{
    TDmFitox &dm = module(int(state.range(0)));
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        PatientRegistry::apriStorico(dm, g_historyPatient);
        state.SetIterationTime(elapsedMs(t) / 1000.0);
    }
    state.counters["rows"] = dm.IB_Anamnesi()->rowCount();
    dm.IB_Anamnesi()->close();
}
BENCHMARK(BM_OpenHistory)->Apply(runs);

// --- the patient list printout of the first N patients by surname and
// name, filled and written (not opened)
void BM_PatientListPrint(benchmark::State &state)
{
    TDmFitox &dm = *g_large;
    const int n = int(state.range(0));
    PatientPrints prints(dm);
    prints.EPrtAnag().setOpener([](const QString &, int, QString *) { return true; });
    Dataset *all = dm.DmForPrinter()->IBOAnagAll;
    all->setSql(QStringLiteral("SELECT FIRST %1 * FROM ANAG ORDER BY COGNOME, NOME").arg(n));
    double ms = 0;
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        prints.StampaLista();
        ms = elapsedMs(t);
        state.SetIterationTime(ms / 1000.0);
    }
    state.counters["ms_per_1000"] = ms / (n / 1000.0);
    all->setSql(QStringLiteral("SELECT * FROM ANAG ORDER BY COGNOME, NOME"));
}
BENCHMARK(BM_PatientListPrint)
    ->ArgName("patients")
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->DisplayAggregatesOnly(true);

// --- deleting a patient with 5,000 history rows: made outside the timing,
// shown as the registry shows it, then deleted with its history in one
// transaction
void BM_DeletePatientWith5000Rows(benchmark::State &state)
{
    TDmFitox &dm = *g_large;
    QSqlDatabase db = dm.IB_Ricettario();
    const int code = scalar(db, QStringLiteral("SELECT MAX(CODANAG) FROM ANAG")).toInt() + 1;
    for (auto _ : state) {
        state.PauseTiming();
        const int firstRow
            = scalar(db, QStringLiteral("SELECT COALESCE(MAX(IDTERAPIA), 0) FROM ANAMNESI")).toInt()
              + 1;
        const int firstNr
            = scalar(db, QStringLiteral("SELECT COALESCE(MAX(NR_TERAPIA), 0) FROM ANAMNESI"))
                  .toInt()
              + 1;
        db.transaction();
        exec(db,
             QStringLiteral("INSERT INTO ANAG (CODANAG, COGNOME, NOME) VALUES (?, ?, ?)"),
             {code, QStringLiteral("Benchmark"), QStringLiteral("Paziente")});
        QSqlQuery ins(db);
        ins.prepare(QStringLiteral("INSERT INTO ANAMNESI VALUES (?, ?, ?, ?, NULL, ?, ?)"));
        const QDateTime when(QDate(2024, 1, 1), QTime(10, 0));
        for (int i = 0; i < 5000; ++i) {
            ins.bindValue(0, firstRow + i);
            ins.bindValue(1, code);
            ins.bindValue(2, QStringLiteral("Patologia %1").arg(i % 7));
            ins.bindValue(3, QStringLiteral("Terapia della riga %1").arg(i));
            ins.bindValue(4, when.addDays(i / 3));
            ins.bindValue(5, firstNr + i / 3);
            if (!ins.exec())
                die(ins.lastError().text());
        }
        db.commit();
        ins.clear();
        dm.CercaCliente(QString::number(code));
        state.ResumeTiming();
        QElapsedTimer t;
        t.start();
        PatientRegistry::cancellaAnagrafica(dm);
        state.SetIterationTime(elapsedMs(t) / 1000.0);
    }
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM ANAMNESI WHERE IDPAZIENTE = %1").arg(code))
            .toInt()
        != 0)
        die(QStringLiteral("history rows left behind"));
}
BENCHMARK(BM_DeletePatientWith5000Rows)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// The console report, then the ratios against their targets.
class RatioReporter : public bench::MedianReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        MedianReporter::ReportRuns(runs);
        for (const Run &r : runs) {
            if (r.run_name.function_name == "BM_SurnamePrefixPaired") {
                for (const char *c : {"search_ms", "bare_ms"}) {
                    const auto it = r.counters.find(c);
                    if (it != r.counters.end())
                        m_paired[QLatin1String(c)] = it->second.value;
                }
            }
        }
    }
    void Finalize() override
    {
        MedianReporter::Finalize();
        const auto ratio = [this](const char *what, const char *a, const char *b, double target) {
            printRatio(what, median(QLatin1String(a)), median(QLatin1String(b)), target);
        };
        ratio("search vs bare fetch (large)",
              "BM_SurnamePrefixSearch/large:1",
              "BM_SurnamePrefixBareFetch/large:1",
              1.5);
        printRatio("search vs bare fetch, paired (large)",
                   m_paired.value(QStringLiteral("search_ms")),
                   m_paired.value(QStringLiteral("bare_ms")),
                   1.5);
        ratio("data layer vs bare bound fetch (large)",
              "BM_SurnamePrefixDataset/large:1",
              "BM_SurnamePrefixBareBound/large:1",
              1.5);
        ratio("search large vs small registry",
              "BM_SurnamePrefixSearch/large:1",
              "BM_SurnamePrefixSearch/large:0",
              2.0);
        ratio("history large vs small table",
              "BM_OpenHistory/large:1",
              "BM_OpenHistory/large:0",
              2.0);
    }

private:
    QMap<QString, double> m_paired;
};

} // namespace

int main(int argc, char **argv)
{
    tuneAllocatorForDatasets();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_patients"));
    // The search dialog is measured with the look the program gives it: the
    // default skin over the whole application, as at start-up.
    // FITONEX_BENCH_NO_SKIN=1 measures it bare, for comparison.
    if (!qEnvironmentVariableIsSet("FITONEX_BENCH_NO_SKIN"))
        SkinLoader::applyDefault();
    QTemporaryDir cwd;
    if (!cwd.isValid() || !QDir::setCurrent(cwd.path()))
        die(QStringLiteral("no temporary folder"));
    bench::FatalMessages messages;
    MessageService::install(&messages);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    setUp();
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    g_small.reset();
    g_large.reset();
    MessageService::install(nullptr);
    return 0;
}
