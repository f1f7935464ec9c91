// The remedy window on the large practice (5,000 remedies, five RTF texts
// of about 4 KB each): opening it against the bare fetch of its statement,
// a psyche search against the bare fetch of the search's statement, and
// showing a remedy's five texts when the current row changes.
#include "BenchSupport.h"
#include "DmFitox.h"
#include "FmFarmaci.h"
#include "FrmRicerca.h"
#include "RemedyStore.h"
#include "db/Allocator.h"
#include "db/SqlText.h"
#include "dbwidgets/DbRichEdit.h"
#include "rtf/RtfReader.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QFile>
#include <QSqlQuery>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <memory>
#include <unistd.h>

namespace {

using bench::die;

std::unique_ptr<TDmFitox> largeDataModule()
{
    auto dm = bench::dataModule(bench::largePractice());
    dm->setTipoUtente(1);
    return dm;
}

// Resident memory of the process, in megabytes.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// A bare forward-only fetch of a statement with parameters, every value
// kept: the statement the dataset layer sends (its parameters in the same
// places and of the same types), run through QSqlQuery alone.
int bareFetch(const QSqlDatabase &db, const RemedyStore::Search &s,
              QVector<QVector<QVariant>> *keep)
{
    keep->clear();
    const SqlText::Parsed parsed = SqlText::parse(s.sql);
    QVariantList values;
    for (const QString &name : parsed.params)
        values << s.params.value(name);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(SqlText::positional(parsed, values)))
        die(q.lastError().text());
    SqlText::bind(q, values);
    if (!q.exec())
        die(q.lastError().text());
    const int columns = q.record().count();
    int rows = 0;
    while (q.next()) {
        QVector<QVariant> row(columns);
        for (int i = 0; i < row.size(); ++i)
            row[i] = q.value(i);
        keep->append(std::move(row));
        ++rows;
    }
    return rows;
}

void BM_BareFetchRemedies(benchmark::State &state)
{
    const auto dm = largeDataModule();
    QVector<QVector<QVariant>> rows;
    for (auto _ : state)
        benchmark::DoNotOptimize(bench::bareFetch(dm->IB_DbFitox(),
                                                  QStringLiteral("SELECT * FROM FARMACI"), &rows));
    state.counters["rows"] = rows.size();
}
BENCHMARK(BM_BareFetchRemedies)->Unit(benchmark::kMillisecond)->Iterations(5);

// The main window's remedy command: the window made, activated (every remedy
// fetched, the group list filled, the first remedy's texts shown) and painted.
void BM_OpenRemedyWindow(benchmark::State &state)
{
    const auto dm = largeDataModule();
    double kept = 0;
    for (auto _ : state) {
        const double before = residentMb();
        auto window = std::make_unique<TFmFarmaci>(*dm);
        window->resize(1000, 700);
        // Shown, the window is activated once (FormActivate) and painted.
        window->show();
        QApplication::processEvents();
        state.PauseTiming();
        // The first opening shows what the list keeps; later ones reuse the
        // memory the allocator kept.
        kept = qMax(kept, residentMb() - before);
        if (dm->IB_Farmaci()->rowCount() != 5000)
            die(QStringLiteral("%1 remedies listed").arg(dm->IB_Farmaci()->rowCount()));
        window->close();
        window.reset();
        state.ResumeTiming();
    }
    state.counters["kept_MB"] = kept;
}
BENCHMARK(BM_OpenRemedyWindow)->Unit(benchmark::kMillisecond)->Iterations(5);

const QString kPsycheWord = QStringLiteral("escolzia");

void BM_BarePsycheFetch(benchmark::State &state)
{
    const auto dm = largeDataModule();
    const RemedyStore::Search s = RemedyStore::textSearch(QStringLiteral("PSICHE"), kPsycheWord);
    QVector<QVector<QVariant>> rows;
    for (auto _ : state)
        benchmark::DoNotOptimize(bareFetch(dm->IB_DbFitox(), s, &rows));
    state.counters["rows"] = rows.size();
}
BENCHMARK(BM_BarePsycheFetch)->Unit(benchmark::kMillisecond)->Iterations(5);

// Enter in the psyche box: the search dialog runs the statement and fills its
// list (the dialog itself is not shown).
void BM_PsycheSearch(benchmark::State &state)
{
    const auto dm = largeDataModule();
    const RemedyStore::Search s = RemedyStore::textSearch(QStringLiteral("PSICHE"), kPsycheWord);
    int rows = 0;
    for (auto _ : state) {
        TfrmRicerca search(dm->IBTransaction(), dm->Lingua());
        search.KeepSqlCase = true;
        search.setPresentation(dm->IB_Farmaci()->presentation());
        if (!search.openList(s.sql, s.params))
            die(QStringLiteral("nothing found for %1").arg(kPsycheWord));
        rows = search.IB_QryElenco()->rowCount();
    }
    state.counters["rows"] = rows;
}
BENCHMARK(BM_PsycheSearch)->Unit(benchmark::kMillisecond)->Iterations(5);

// Moving to the next remedy in the open window: its five texts read into
// the editors and laid out.
void BM_ShowRemedyTexts(benchmark::State &state)
{
    const auto dm = largeDataModule();
    TFmFarmaci window(*dm);
    window.resize(1000, 700);
    window.show();
    window.FormActivate();
    QApplication::processEvents();
    const QList<DbRichEdit *> editors = window.findChildren<DbRichEdit *>();
    Dataset *remedies = dm->IB_Farmaci();
    int row = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        row = (row + 1) % remedies->rowCount();
        remedies->setCurrentRow(row);
        for (DbRichEdit *e : editors)
            benchmark::DoNotOptimize(e->document()->size());
        state.PauseTiming();
        for (DbRichEdit *e : editors)
            bytes += e->dataset()->text(e->dataField()).size();
        state.ResumeTiming();
    }
    state.counters["text_KB_per_remedy"] = double(bytes) / double(state.iterations()) / 1024.0;
    window.close();
}
BENCHMARK(BM_ShowRemedyTexts)->Unit(benchmark::kMillisecond)->Iterations(50);

// The same with five texts of `range` bytes each (20 KB: 100 KB a remedy).
void BM_ShowFiveTexts(benchmark::State &state)
{
    QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
    while (rtf.size() < state.range(0))
        rtf += "Persona {\\b sensibile} che {\\i incassa i colpi}, difficolt\\u224? di "
               "addormentamento e ansiet\\u224? prima degli esami.\\par ";
    rtf += "}";
    const QString value = QString::fromLatin1(rtf);
    QWidget page;
    QList<DbRichEdit *> editors;
    for (int i = 0; i < 5; ++i) {
        editors << new DbRichEdit(&page);
        editors.back()->setGeometry(0, i * 120, 400, 110);
    }
    page.show();
    for (auto _ : state) {
        for (DbRichEdit *e : editors) {
            RtfReader::setValue(e->document(), value);
            benchmark::DoNotOptimize(e->document()->size());
        }
    }
}
BENCHMARK(BM_ShowFiveTexts)->Arg(4 * 1024)->Arg(20 * 1024)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    return bench::runBenchmarks<QApplication>(argc, argv, "bench_knowledge");
}
