// The main job's two costs: filing a composed prescription in the therapy
// history of a large practice (1,000,000 rows), and filling the A4 template.
#include "BenchSupport.h"
#include "DmFitox.h"
#include "FmPatologie.h"
#include "db/Allocator.h"
#include "rtf/EkRTF.h"
#include "rtf/RtfDataSource.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using bench::die;
using bench::largePractice;

// Filing ten composed pathologies for one patient, as the print does the
// first time: a new number, ten rows, one commit.
void BM_FileTenPathologies(benchmark::State &state)
{
    TDmFitox::Environment env;
    env.iniPath = largePractice() + QStringLiteral("/Fitox.ini");
    TDmFitox dm(env);
    TFmPatologie window(dm);
    window.FormActivate();
    window.choosePatient(QStringLiteral("1"));
    auto *list = window.findChild<QListWidget *>(QStringLiteral("ChkListBoxRicetta"));
    for (int pathology = 1; pathology <= 10; ++pathology) {
        if (!dm.IB_Patologie()->locate(QStringLiteral("IDPATOLOGIA"), pathology))
            die(QStringLiteral("pathology %1 missing").arg(pathology));
        window.IB_GrPatologieDblClick();
        for (int i = 0; i < list->count() && i < 4; ++i)
            list->item(i)->setCheckState(Qt::Checked);
        window.BtnRicettaClick();
    }
    if (window.ListaPatologie().size() != 10)
        die(QStringLiteral("the composition does not hold ten pathologies"));
    for (auto _ : state)
        window.SalvaTerapia(true);
    state.SetLabel("10 rows into 1,000,000");
}
BENCHMARK(BM_FileTenPathologies)->Unit(benchmark::kMillisecond)->Iterations(20);

// Filling the A4 template: one patient and `rows` filed rows.
void BM_FillA4Template(benchmark::State &state)
{
    const int rows = int(state.range(0));
    RtfTable patient({QStringLiteral("CODANAG"), QStringLiteral("COGNOME"), QStringLiteral("NOME"),
                      QStringLiteral("INDIRIZZO"), QStringLiteral("CAP"),
                      QStringLiteral("LOCALITA"), QStringLiteral("PROVINCIA"),
                      QStringLiteral("DATANASC")},
                     {QMetaType::fromType<int>(), QMetaType::fromType<QString>(),
                      QMetaType::fromType<QString>(), QMetaType::fromType<QString>(),
                      QMetaType::fromType<QString>(), QMetaType::fromType<QString>(),
                      QMetaType::fromType<QString>(), QMetaType::fromType<QDate>()});
    patient.appendRow({1, QStringLiteral("D'Angelo"), QStringLiteral("Niccolò"),
                       QStringLiteral("Via Sant'Anselmo 4"), QStringLiteral("40121"),
                       QStringLiteral("Bologna"), QStringLiteral("BO"), QDate(1970, 3, 4)});
    RtfTable filed({QStringLiteral("IDTERAPIA"), QStringLiteral("PATOLOGIA"),
                    QStringLiteral("TERAPIA"), QStringLiteral("ALTRO"),
                    QStringLiteral("DATATERAPIA"), QStringLiteral("NR_TERAPIA")},
                   {QMetaType::fromType<int>(), QMetaType::fromType<QString>(),
                    QMetaType::fromType<QString>(), QMetaType::fromType<QString>(),
                    QMetaType::fromType<QDateTime>(), QMetaType::fromType<int>()});
    for (int i = 0; i < rows; ++i)
        filed.appendRow({i + 1, QStringLiteral("Insonnia %1").arg(i),
                         QStringLiteral("Valeriana T.M.: 30 gocce la sera\rPassiflora: 1 capsula\r"
                                        "Tisana rilassante: 1 tazza\r"),
                         QStringLiteral("Rivedere tra un mese"),
                         QDateTime(QDate(2026, 12, 12), QTime(10, 0)), 7});
    QTemporaryDir out;
    TEkRTF engine;
    engine.setInFile(QStringLiteral(FITONEX_REPORT_DIR) + QStringLiteral("/PrtRicettaA4.rtf"));
    engine.setOutFile(out.filePath(QStringLiteral("WPrtRicettaA4.Doc")));
    for (auto _ : state) {
        engine.ClearVars();
        engine.CreateVar(QStringLiteral("data"), QString());
        engine.CreateVar(QStringLiteral("studio"), QStringLiteral("Studio di Fitoterapia"));
        engine.CreateVar(QStringLiteral("dottore"), QStringLiteral("Dott.ssa Bianchi"));
        engine.CreateVar(QStringLiteral("note"), QStringLiteral("\rLontano dai pasti"));
        engine.Execute({&patient, &filed});
    }
    state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_FillA4Template)->Arg(10)->Arg(1000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    tuneAllocatorForDatasets();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("bench_prescribing"));
    bench::FatalMessages messages;
    MessageService::install(&messages);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    MessageService::install(nullptr);
    return 0;
}
