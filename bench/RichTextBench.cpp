// Reading a rich-text value must grow with its length: a 200 KB text may
// take ten times what a 20 KB one takes, not a hundred.
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <benchmark/benchmark.h>

namespace {

// A remedy text of about `bytes` bytes the way practitioners write them:
// paragraphs with bold and italic words, accented letters, a bullet list.
QByteArray remedyText(int bytes)
{
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0 Arial;}}"
                     "{\\colortbl;\\red200\\green0\\blue0;}"
                     "{\\*\\listtable{\\list{\\listlevel\\levelnfc23}\\listid1}}"
                     "{\\*\\listoverridetable{\\listoverride\\listid1\\ls1}}\\f0\\fs20 ";
    for (int i = 0; rtf.size() < bytes; ++i) {
        rtf += "\\pard Persona {\\b sensibile} che {\\i incassa i colpi}, difficolt\\u224? "
               "di addormentamento e {\\cf1 ansiet\\u224?} prima degli esami.\\par ";
        if (i % 5 == 4)
            rtf += "\\pard\\ls1\\ilvl0{\\listtext\\'b7\\tab}Tintura madre, 30 gocce\\par ";
    }
    return rtf + "}";
}

void BM_ReadRtf(benchmark::State &state)
{
    const QByteArray rtf = remedyText(int(state.range(0)));
    for (auto _ : state) {
        QTextDocument doc;
        RtfReader::read(rtf, &doc);
        benchmark::DoNotOptimize(doc.blockCount());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * rtf.size());
}
BENCHMARK(BM_ReadRtf)->Arg(20 * 1024)->Arg(200 * 1024)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

void BM_WriteRtf(benchmark::State &state)
{
    QTextDocument doc;
    RtfReader::read(remedyText(int(state.range(0))), &doc);
    for (auto _ : state)
        benchmark::DoNotOptimize(RtfWriter::write(&doc));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteRtf)->Arg(20 * 1024)->Arg(200 * 1024)->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen"
                                                                    : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
