// The main job's costs: filing a composed prescription in the therapy history
// of a large practice (1,000,000 rows), first and again, printing it through
// the print service, and filling the A4 template alone.
#include "BenchSupport.h"
#include "DmFitox.h"
#include "Composition.h"
#include "PrescriptionFiling.h"
#include "PrescriptionPrint.h"
#include "db/Allocator.h"
#include "rtf/EkRTF.h"
#include "rtf/RtfDataSource.h"
#include "ui/MessageService.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using bench::die;
using bench::largePractice;

// A composition of ten pathologies of the knowledge base, four phrases each
// at most, for the first patient.
Composition tenPathologies(TDmFitox &dm)
{
    Composition c;
    c.choosePatient(QStringLiteral("1"));
    Dataset *phrases = dm.IB_VistaPrescriz();
    for (int pathology = 1; pathology <= 10; ++pathology) {
        phrases->close();
        phrases->setParam(QStringLiteral("CodPatol"), QString::number(pathology));
        phrases->open();
        QStringList ticked;
        const int text = phrases->columnIndex(QStringLiteral("DES_PRESC"));
        for (int r = 0; r < phrases->rowCount() && r < 4; ++r)
            ticked << phrases->value(r, text).toString();
        if (!c.add(QString::number(pathology), ticked))
            die(QStringLiteral("pathology %1 has no phrases").arg(pathology));
    }
    phrases->close();
    return c;
}

std::unique_ptr<TDmFitox> largeDataModule()
{
    return bench::dataModule(largePractice());
}

// Filing ten composed pathologies for one patient, as the first print does:
// a new number, ten rows, one commit.
void BM_FileTenPathologies(benchmark::State &state)
{
    const auto dm = largeDataModule();
    Composition composition = tenPathologies(*dm);
    PrescriptionFiling filing(*dm);
    for (auto _ : state)
        filing.SalvaTerapia(composition, true);
    state.SetLabel("10 rows into 1,000,000");
}
BENCHMARK(BM_FileTenPathologies)->Unit(benchmark::kMillisecond)->Iterations(20);

// Filing a changed composition again under its number, as a print after an
// added pathology or an emptied composition does: the ten rows filed under it
// deleted and written again, in one transaction.
void BM_RefileTenPathologies(benchmark::State &state)
{
    const auto dm = largeDataModule();
    Composition composition = tenPathologies(*dm);
    PrescriptionFiling filing(*dm);
    filing.SalvaTerapia(composition, true);
    for (auto _ : state)
        filing.SalvaTerapia(composition, false);
    state.SetLabel("10 rows replaced among 1,000,000");
}
BENCHMARK(BM_RefileTenPathologies)->Unit(benchmark::kMillisecond)->Iterations(20);

// The print of a filed prescription of ten pathologies through the print
// service: reading the patient and the rows, filling the A4 template of the
// program's language and writing the document (the desktop's program is not
// started).
void BM_PrintA4(benchmark::State &state)
{
    const auto dm = largeDataModule();
    QTemporaryDir out;
    dm->setDirReport(QStringLiteral(FITONEX_REPORT_DIR "/"));
    dm->setDirStampe(out.path() + QLatin1Char('/'));
    Composition composition = tenPathologies(*dm);
    PrescriptionFiling(*dm).SalvaTerapia(composition, true);
    PrescriptionPrint print(*dm);
    print.engine().setOpener([](const QString &, int, QString *) { return true; });
    for (auto _ : state) {
        if (!print.Stampa(composition, PrescriptionPrint::Page::A4))
            die(QStringLiteral("no print module"));
    }
    state.SetLabel("10 rows, history of 1,000,000");
}
BENCHMARK(BM_PrintA4)->Unit(benchmark::kMillisecond)->Iterations(20);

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
    return bench::runBenchmarks<QApplication>(argc, argv, "bench_prescribing");
}
