/*
 * Maps language codes to catalogue blocks and to file tags. Codes 1 to 4 read the compiled-in
 * tables at block code minus 1, and every other code falls back to Italian.
 */
#include "catalogue/Catalogue.h"

#include "catalogue/CatalogueData.h"

namespace Catalogue {

bool isTranslated(int lingua)
{
    return lingua >= 1 && lingua <= detail::BlockCount;
}

QString entry(int lingua, int number)
{
    if (!isTranslated(lingua))
        return {};
    // Spanish (3) reads block 2; an out-of-range number gives nullptr and so an empty string.
    const char *text = detail::text(lingua - 1, number);
    return text ? QString::fromUtf8(text) : QString();
}

QString traduci(int lingua, const QString &italian, int number)
{
    // A translated language with a missing entry yields an empty string, not the Italian text.
    return isTranslated(lingua) ? entry(lingua, number) : italian;
}

QString tag(int lingua)
{
    switch (lingua) {
    case 1:
        return QStringLiteral("ENG");
    case 2:
        return QStringLiteral("FRA");
    case 3:
        return QStringLiteral("SPA");
    case 4:
        return QStringLiteral("OLA");
    default:
        // Italian, and any code that is not a language, use the Italian files.
        return QStringLiteral("ITA");
    }
}

} // namespace Catalogue
