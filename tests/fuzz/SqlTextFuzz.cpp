// Any text as a statement with named parameters: the parser must never
// fault, find as many parameters as it marks, and the positional statement
// must carry exactly one placeholder per parameter and nothing of the marks.
#include "db/SqlText.h"

#include <QString>
#include <QVariantList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString sql = QString::fromUtf8(reinterpret_cast<const char *>(data), int(size));
    const SqlText::Parsed parsed = SqlText::parse(sql);
    SqlText::paramNames(sql);
    const QString bare = SqlText::withoutOrderBy(sql);
    if (!sql.startsWith(bare))
        std::abort();
    if (sql.contains(QChar(u'\x01')))
        return 0; // the mark itself typed: counts below do not apply
    if (parsed.text.count(QChar(u'\x01')) != parsed.params.size())
        std::abort();
    QVariantList values;
    for (int i = 0; i < parsed.params.size(); ++i) {
        switch (i % 4) {
        case 0: values << QStringLiteral("D'Angelo"); break;
        case 1: values << 42; break;
        case 2: values << QString(9000, QLatin1Char('x')); break;
        default: values << QVariant(); break;
        }
    }
    const QString positional = SqlText::positional(parsed, values);
    if (positional.contains(QChar(u'\x01')))
        std::abort();
    if (positional.count(QLatin1Char('?')) - parsed.text.count(QLatin1Char('?'))
        != parsed.params.size())
        std::abort();
    return 0;
}
