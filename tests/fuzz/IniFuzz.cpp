// Any bytes as Fitox.ini: reading must never fault, and writing one setting
// must keep every other setting the file held, with the value it had.
#include "FuzzFile.h"
#include "ini/IniFile.h"

#include <QList>
#include <QPair>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

// Each input becomes this process's scratch Fitox.ini file, which IniFile reads as its settings
// file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), int(size));
    IniFile ini(fuzzFile("Fitox.ini", input));

    struct Setting
    {
        QString section, key, value;
    };
    // Every setting the reader yields is snapshotted before the write, so any value the write
    // disturbs shows up afterwards.
    QList<Setting> before;
    for (const QString &section : ini.sections()) {
        for (const QString &key : ini.readSection(section))
            before.append({section, key, ini.readString(section, key)});
        // readSectionValues and the first readInteger are called only to exercise them on
        // arbitrary input; their results are not checked.
        ini.readSectionValues(section);
    }
    ini.readInteger(QStringLiteral("Install"), QStringLiteral("ChekLNG"), -1);

    ini.writeInteger(QStringLiteral("Install"), QStringLiteral("ChekLNG"), 3);
    if (ini.readInteger(QStringLiteral("Install"), QStringLiteral("ChekLNG"), -1) != 3)
        std::abort();
    for (const Setting &s : std::as_const(before)) {
        // The written setting is matched case-insensitively, so the same section and key spelled
        // in a different case is also left out of the comparison.
        const bool written = s.section.compare(QLatin1String("Install"), Qt::CaseInsensitive) == 0
                             && s.key.compare(QLatin1String("ChekLNG"), Qt::CaseInsensitive) == 0;
        if (!written && ini.readString(s.section, s.key) != s.value)
            std::abort();
    }
    return 0;
}
