/*
 * Reads typed values for the ini key table by turning its Latin-1 section, key and default into Qt
 * strings, and builds the settings path and separator-terminated folders used in paths.
 */
#include "Configuration.h"

#include <QDir>

QString IniKey::read(const IniFile &ini) const
{
    return ini.readString(QLatin1String(section), QLatin1String(key),
                          QString::fromLatin1(defaultValue));
}

int IniKey::readInt(const IniFile &ini) const
{
    return ini.readInteger(QLatin1String(section), QLatin1String(key),
                           QString::fromLatin1(defaultValue).toInt());
}

namespace Config {

QString iniPath()
{
    return QDir::currentPath() + QLatin1String("/Fitox.ini");
}

QString withSeparator(const QString &folder)
{
    // A stored "C:\Fitox" becomes "C:\Fitox\"; a folder already ending in one gets a second, which
    // nativePath collapses off Windows.
    return folder + QLatin1Char('\\');
}

} // namespace Config
