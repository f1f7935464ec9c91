// A prescription book fills one template row per filed pathology: the time
// must grow with the rows, not with their square.
#include "rtf/EkRTF.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

// The part between [SCAN:B] and [ENDSCAN] is the block filled once per row of the second table,
// and [dataterapia] inside it is a plain variable rather than a field.
static const char templateText[] =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
    "{\\colortbl;\\red0\\green0\\blue0;}\n"
    "\\pard\\b [studio]\\b0\\par [dottore]\\par\n"
    "Paziente: [A:COGNOME] [A:NOME]\\par\n"
    "[SCAN:B]\\trowd\\cellx3000\\cellx9000\n"
    "{\\rtlch [dataterapia]}\\cell [B:PATOLOGIA]\\line {\\i [B:TERAPIA]}\\cell\\row\n"
    "[ENDSCAN]\\pard\\par [note]\\par}";

static void BM_FillRepeatedBlock(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("PrtLstRicette.rtf"));
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(templateText);
    }
    RtfTable patient({QStringLiteral("COGNOME"), QStringLiteral("NOME")});
    patient.appendRow({QStringLiteral("Rossi"), QStringLiteral("Mario")});
    RtfTable rows({QStringLiteral("NR_TERAPIA"), QStringLiteral("PATOLOGIA"),
                   QStringLiteral("TERAPIA"), QStringLiteral("DATATERAPIA")});
    const int count = int(state.range(0));
    // NR_TERAPIA is i / 3, so three consecutive rows share a number (rows 0 to 2 get 0, row 3 gets
    // 1), and TERAPIA carries a line break and braces, both characters that RTF gives meaning to.
    for (int i = 0; i < count; ++i)
        rows.appendRow({i / 3, QStringLiteral("Cefalea tensiva n. %1").arg(i),
                        QStringLiteral("Tisana di melissa\r\nDue volte al giorno, {acqua}"),
                        QDate(2024, 1, 1).addDays(i)});

    TEkRTF engine;
    engine.setInFile(path);
    engine.CreateVar(QStringLiteral("studio"), QStringLiteral("Studio Naturopatico"));
    engine.CreateVar(QStringLiteral("dottore"), QStringLiteral("Dott. Bianchi"));
    engine.CreateVar(QStringLiteral("note"), QStringLiteral("\rOrari: 9-13"));
    // The reference stays valid for the engine's lifetime, and the handler sets it before each
    // row, from column 3 (DATATERAPIA): row 0 gives "01/01/2024".
    RtfVariable &date = engine.CreateVar(QStringLiteral("dataterapia"));
    engine.OnScanRecord = [&](int, int row) {
        date.setValue(rows.value(row, 3).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.render({&patient, &rows}));
    // Three sizes, each ten times the last, let the library fit the times to the oN curve named
    // below.
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FillRepeatedBlock)->Arg(100)->Arg(1000)->Arg(10000)->Complexity(benchmark::oN);

BENCHMARK_MAIN();
