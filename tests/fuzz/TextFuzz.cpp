// Any bytes as legacy Windows-1252 or as UTF-8 text (settings files, stored
// digests): decoding never faults, Windows-1252 text comes back byte for
// byte, valid UTF-8 too, and the search's upper-casing keeps every
// character but a to z.
#include "text/Cp1252.h"
#include "text/TextRules.h"

#include <QStringDecoder>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));

    const QString ansi = Cp1252::toUnicode(bytes);
    if (ansi.size() != bytes.size() || !Cp1252::canEncode(ansi)
        || Cp1252::fromUnicode(ansi) != bytes)
        std::abort();

    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError() && text.toUtf8() != bytes)
        std::abort();
    // Whatever the text, encoding it gives one byte per UTF-16 unit, with
    // '?' for one whole character outside the page.
    if (Cp1252::fromUnicode(text).size() > text.size())
        std::abort();

    const QString upper = TextRules::upperAZ(text);
    if (upper.size() != text.size())
        std::abort();
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar u = upper.at(i);
        if (c >= u'a' && c <= u'z' ? u != QChar(c.unicode() - 32) : u != c)
            std::abort();
    }
    return 0;
}
