// The search dialog on the large practice: how long it takes to fill its
// list with every Italian town and with 100,000 patients, against a bare
// forward-only fetch of the same final statement, and how long the user
// waits from the start of the search to the first grid row on the screen.
//
// The practice is the one bench_data uses ($FITONEX_LARGE_PRACTICE, default
// /var/tmp/fitonex-large-practice), made by generate_large_practice when it
// is missing. Windows are drawn offscreen unless QT_QPA_PLATFORM says
// otherwise. The medians are compared at the end of the run (the list is
// meant to cost at most 1.5 times the bare fetch).
//
// With --screenshot=FILE.png the program instead shows the dialog filled
// with the towns, saves a picture of it and ends (run it under a display,
// e.g. xvfb-run with QT_QPA_PLATFORM=xcb, to see the real window).
#include "BenchSupport.h"
#include "DmFitox.h"
#include "FrmRicerca.h"
#include "db/Allocator.h"
#include "db/Dataset.h"
#include "db/SqlText.h"
#include "dbwidgets/DataGrid.h"
#include "dbwidgets/DatasetModel.h"
#include "text/TextRules.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <unistd.h>

namespace {

using bench::die;
using bench::largePractice;

// Goes before the application object does.
std::unique_ptr<TDmFitox> g_module;

TDmFitox &module()
{
    if (!g_module) {
        TDmFitox::Environment env;
        env.iniPath = largePractice() + QStringLiteral("/Fitox.ini");
        g_module = std::make_unique<TDmFitox>(env);
        if (!g_module->IB_DbFitox().isOpen() || !g_module->IB_Ricettario().isOpen())
            die(QStringLiteral("the data module did not open both databases"));
    }
    return *g_module;
}

// The offscreen platform warns about every dialog it shows.
void quietOffscreen(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (text.contains(QLatin1String("propagateSizeHints")))
        return;
    std::fprintf(stderr, "%s%s\n", type == QtDebugMsg ? "" : "warning: ", qPrintable(text));
}

// --- the two searches: the statement a window hands the dialog and the
// data-module query whose presentation it uses.
struct Search
{
    const char *label;
    QString sql;
    Dataset *(TDmFitox::*source)() const;
};

const Search &search(int which)
{
    static const Search searches[] = {
        {"towns", QStringLiteral("SELECT * FROM V_PROVCOMU"), &TDmFitox::IB_VistaComu},
        {"patients", QStringLiteral("SELECT * FROM ANAG"), &TDmFitox::IB_Anag},
    };
    return searches[which];
}

std::unique_ptr<TfrmRicerca> makeDialog(int which)
{
    TDmFitox &dm = module();
    auto dialog = std::make_unique<TfrmRicerca>(dm.IBTransaction(), 0);
    dialog->setPresentation((dm.*search(which).source)()->presentation());
    dialog->setTransaction(dm.IBTransaction1());
    return dialog;
}

// The statement the dialog's list really sends: upper-cased as Execute does,
// with the ORDER BY of the ordering item in force.
QString finalStatement(int which)
{
    const Presentation &p = (module().*search(which).source)()->presentation();
    const QString order = p.orderingExpression(p.orderingItemNo);
    if (order.isEmpty())
        die(QStringLiteral("%1: no ordering item in force").arg(search(which).label));
    return SqlText::withoutOrderBy(TextRules::upperAZ(search(which).sql))
           + QStringLiteral("\nORDER BY ") + order;
}

// With `keep` the rows are kept until the next call, as a list keeps them.
int bareFetch(int which, QVector<QVector<QVariant>> *keep = nullptr)
{
    return bench::bareFetch(module().IB_Ricettario(), finalStatement(which), keep);
}

// How many rows the dialog lists; checked against the bare fetch once, so
// both sides are known to read the same statement's rows.
int listedRows(int which)
{
    static int counts[2] = {-1, -1};
    if (counts[which] < 0) {
        auto dialog = makeDialog(which);
        if (!dialog->openList(search(which).sql))
            die(QStringLiteral("no rows"));
        counts[which] = dialog->IB_QryElenco()->rowCount();
        const int bare = bareFetch(which);
        if (counts[which] != bare || bare == 0)
            die(QStringLiteral("%1: the dialog lists %2 rows, the bare fetch %3")
                    .arg(search(which).label)
                    .arg(counts[which])
                    .arg(bare));
    }
    return counts[which];
}

double elapsedMs(const QElapsedTimer &t)
{
    return double(t.nsecsElapsed()) / 1e6;
}

// Every search benchmark: towns (0) and patients (1), timed by hand, one
// search per repetition, medians of seven.
void searchRuns(benchmark::internal::Benchmark *b)
{
    b->ArgName("patients")
        ->Arg(0)
        ->Arg(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(7)
        ->DisplayAggregatesOnly(true);
}

// --- 1 and 2. The dialog's list, as Execute fills it before exec(): a
// dialog made afresh for every search (made and destroyed outside the
// timing), the statement upper-cased, the presentation applied, every row
// fetched and the grid told.
void BM_DialogOpenList(benchmark::State &state)
{
    const int which = int(state.range(0));
    const int rows = listedRows(which); // also the untimed first pass
    for (auto _ : state) {
        auto dialog = makeDialog(which);
        QElapsedTimer t;
        t.start();
        if (!dialog->openList(search(which).sql))
            die(QStringLiteral("no rows"));
        state.SetIterationTime(elapsedMs(t) / 1000.0);
    }
    state.counters["rows"] = rows;
    state.SetLabel(search(which).label);
}
BENCHMARK(BM_DialogOpenList)->Apply(searchRuns);

// The same final statement through a bare forward-only query, every column
// read by position and dropped.
void BM_BareFetch(benchmark::State &state)
{
    const int which = int(state.range(0));
    const int rows = listedRows(which);
    for (auto _ : state) {
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(bareFetch(which));
        state.SetIterationTime(elapsedMs(t) / 1000.0);
    }
    state.counters["rows"] = rows;
    state.SetLabel(search(which).label);
}
BENCHMARK(BM_BareFetch)->Apply(searchRuns);

// The bare fetch keeping the rows: what any list of these rows pays for
// holding them, whatever the dialog does on top (not part of the target).
void BM_BareFetchKeepRows(benchmark::State &state)
{
    const int which = int(state.range(0));
    const int rows = listedRows(which);
    for (auto _ : state) {
        QVector<QVector<QVariant>> kept;
        QElapsedTimer t;
        t.start();
        benchmark::DoNotOptimize(bareFetch(which, &kept));
        state.SetIterationTime(elapsedMs(t) / 1000.0);
    }
    state.counters["rows"] = rows;
    state.SetLabel(search(which).label);
}
BENCHMARK(BM_BareFetchKeepRows)->Apply(searchRuns);

// --- 3. From the start of the search to the first paint of the grid's
// viewport with rows in the model: the list filled, the dialog shown (not
// modally, at a fixed size) and events processed until that paint is done.
class FirstRowPaint : public QObject
{
public:
    explicit FirstRowPaint(DataGrid *grid)
        : m_grid(grid)
    {
        grid->viewport()->installEventFilter(this);
    }
    bool painted() const { return m_painted; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The paint itself runs right after this, inside the same event
        // delivery, so the caller stops the clock once the delivery returns.
        if (event->type() == QEvent::Paint && watched == m_grid->viewport() && m_grid->model()
            && m_grid->model()->rowCount() > 0)
            m_painted = true;
        return false;
    }

private:
    DataGrid *m_grid;
    bool m_painted = false;
};

const QSize kDialogSize(710, 440);

DataGrid *gridOf(TfrmRicerca &dialog)
{
    auto *grid = dialog.findChild<DataGrid *>(QStringLiteral("IB_GrSelezDaQry"));
    if (!grid)
        die(QStringLiteral("the dialog has no IB_GrSelezDaQry"));
    return grid;
}

// Shows the dialog with its list already filled and returns once the grid
// has painted rows.
void showUntilRowsPainted(TfrmRicerca &dialog, FirstRowPaint &watch)
{
    QElapsedTimer limit;
    limit.start();
    dialog.show();
    while (!watch.painted()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        if (limit.elapsed() > 30000)
            die(QStringLiteral("the grid painted no rows within 30 s"));
    }
}

void BM_FirstRowPainted(benchmark::State &state)
{
    const int which = int(state.range(0));
    const int rows = listedRows(which);
    for (auto _ : state) {
        auto dialog = makeDialog(which);
        dialog->resize(kDialogSize);
        FirstRowPaint watch(gridOf(*dialog));
        QElapsedTimer t;
        t.start();
        if (!dialog->openList(search(which).sql))
            die(QStringLiteral("no rows"));
        showUntilRowsPainted(*dialog, watch);
        state.SetIterationTime(elapsedMs(t) / 1000.0);
        dialog->hide();
        QCoreApplication::processEvents();
    }
    state.counters["rows"] = rows;
    state.SetLabel(search(which).label);
}
BENCHMARK(BM_FirstRowPainted)->Apply(searchRuns);

// The console report, then the dialog's median over the bare fetch's.
class RatioReporter : public bench::MedianReporter
{
public:
    void Finalize() override
    {
        MedianReporter::Finalize();
        for (int which : {0, 1}) {
            const QString suffix = QStringLiteral("/patients:%1").arg(which);
            const double list = median(QStringLiteral("BM_DialogOpenList") + suffix);
            const double bare = median(QStringLiteral("BM_BareFetch") + suffix);
            const double kept =
                median(QStringLiteral("BM_BareFetchKeepRows") + suffix);
            if (list <= 0 || bare <= 0)
                continue;
            std::printf("%-9s list %7.1f ms, bare %7.1f ms: %.2f times (target 1.50: %s)",
                        search(which).label, list, bare, list / bare,
                        list <= 1.5 * bare ? "met" : "NOT met");
            if (kept > 0)
                std::printf("; bare keeping the rows %7.1f ms", kept);
            std::printf("\n");
        }
    }
};

// Shows the dialog filled with the towns and saves a picture of it.
int screenshot(const QString &file)
{
    auto dialog = makeDialog(0);
    dialog->resize(kDialogSize);
    FirstRowPaint watch(gridOf(*dialog));
    if (!dialog->openList(search(0).sql))
        die(QStringLiteral("no rows"));
    showUntilRowsPainted(*dialog, watch);
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 500)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!dialog->grab().save(file))
        die(QStringLiteral("cannot write %1").arg(file));
    std::printf("%s\n", qPrintable(file));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    tuneAllocatorForDatasets(); // as the program does
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QString screenshotFile;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--screenshot=", 13) == 0)
            screenshotFile = QString::fromLocal8Bit(argv[i] + 13);
    }
    qInstallMessageHandler(quietOffscreen);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_search"));
    if (!screenshotFile.isEmpty())
        screenshotFile = QFileInfo(screenshotFile).absoluteFilePath();
    // The dialog keeps its placement in the ini file of the current folder:
    // keep that away from the caller's folder and the practice.
    QTemporaryDir cwd;
    if (!cwd.isValid() || !QDir::setCurrent(cwd.path()))
        die(QStringLiteral("no temporary folder"));
    bench::FatalMessages messages;
    MessageService::install(&messages);
    int rc = 0;
    if (!screenshotFile.isEmpty()) {
        rc = screenshot(screenshotFile);
    } else {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
    }
    g_module.reset();
    MessageService::install(nullptr);
    return rc;
}
