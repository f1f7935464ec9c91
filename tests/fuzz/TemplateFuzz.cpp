// Any bytes as a print template, filled with a small fixed set of variables,
// a patient (A) and a two-row history (B): filling must end either with a
// document or with the engine's own error, never a fault or a hang.
#include "FuzzFile.h"
#include "rtf/EkRTF.h"

#include <QDateTime>

#include <cstddef>
#include <cstdint>

namespace {

RtfTable &patient()
{
    static RtfTable t = [] {
        RtfTable t({"CODANAG", "COGNOME", "NOME", "DATANASC", "PROVINCIA", "ATTIVO"},
                   {QMetaType(QMetaType::Int), QMetaType(QMetaType::QString),
                    QMetaType(QMetaType::QString), QMetaType(QMetaType::QDate),
                    QMetaType(QMetaType::QString), QMetaType(QMetaType::Bool)});
        t.appendRow({2, QStringLiteral("D'Angelo {\\}"), QStringLiteral("Zoë \U0001F33F"),
                     QDate(1965, 11, 2), QVariant(), true});
        return t;
    }();
    return t;
}

RtfTable &history()
{
    static RtfTable t = [] {
        RtfTable t({"NR_TERAPIA", "PATOLOGIA", "TERAPIA", "DATATERAPIA", "PREZZO"},
                   {QMetaType(QMetaType::Int), QMetaType(QMetaType::QString),
                    QMetaType(QMetaType::QString), QMetaType(QMetaType::QDateTime),
                    QMetaType(QMetaType::Double)});
        t.appendRow({7, QStringLiteral("Insonnia"), QStringLiteral("Valeriana\r20 gocce\r"),
                     QDateTime(QDate(2024, 2, 29), QTime(23, 59)), 19.99});
        t.appendRow({7, QStringLiteral("Ansia"),
                     QStringLiteral("{\\rtf1\\ansi{\\colortbl;\\red255\\green0\\blue0;}"
                                    "\\cf1 Melissa\\par\\b tintura\\}"),
                     QVariant(), -0.5});
        return t;
    }();
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    TEkRTF engine;
    engine.setInFile(fuzzFile("template.rtf", input));
    engine.CreateVar(QStringLiteral("data"), QStringLiteral("29/02/2024"));
    engine.CreateVar(QStringLiteral("studio"), QStringLiteral("Studio Erbe & Salute"));
    engine.CreateVar(QStringLiteral("dottore"), QStringLiteral("Dott. [Verdi]"));
    engine.CreateVar(QStringLiteral("note"), QStringLiteral("\rLontano dai pasti\r{\\b}"));
    int rows = 0;
    engine.OnScanRecord = [&](int, int) {
        engine.VarByName(QStringLiteral("data")).setValue(QString::number(++rows));
    };
    try {
        engine.render({&patient(), &history()});
    } catch (const RtfError &) {
        // a template the engine refuses, with its reason
    }
    return 0;
}
