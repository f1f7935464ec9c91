// Any bytes as a stored rich-text value: reading must neither fault nor
// hang, and what the writer makes of the result must read back the same.
#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QGuiApplication>
#include <QTextDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // Documents need fonts, fonts need an application.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    QTextDocument doc;
    RtfReader::read(input, &doc);
    const QByteArray written = RtfWriter::write(&doc);
    QTextDocument again;
    RtfReader::read(written, &again);
    if (again.toPlainText() != doc.toPlainText())
        std::abort();
    return 0;
}
