#pragma once

#include "ini/IniFile.h"

#include <QString>

// Every key of Fitox.ini that the program reads, next to its default. Windows
// read and write through these entries rather than spelling names again.
struct IniKey
{
    const char *section;
    const char *key;
    const char *defaultValue;

    QString read(const IniFile &ini) const;
    int readInt(const IniFile &ini) const;
};

namespace Config {

inline constexpr IniKey DirPrg{"Install", "DirPrg", "Error"};
inline constexpr IniKey DirData{"Install", "DirData", "Error"};
inline constexpr IniKey DirReport{"Install", "DirReport", ""};
inline constexpr IniKey DirStampe{"Install", "DirStampe", ""};
inline constexpr IniKey DirSfondi{"Install", "DirSfondi", ""};
inline constexpr IniKey NomeLogo{"Install", "NomeLogo", ""};
inline constexpr IniKey Server{"Install", "Server", ""};
inline constexpr IniKey FileGdb{"Install", "FileGdb", ""};
inline constexpr IniKey FileGdbRic{"Install", "FileGdbRic", ""};
inline constexpr IniKey Sfondo{"Install", "Sfondo", ""};
inline constexpr IniKey Skin{"Install", "Skin", ""};
inline constexpr IniKey ChekLNG{"Install", "ChekLNG", "-1"};
inline constexpr IniKey GGAppunt{"Install", "GGAppunt", "6"};
inline constexpr IniKey IntervMin{"Install", "IntervMin", "3"};
// The database account. It used to be built into the program; it is a
// setting now, with the old values as defaults.
inline constexpr IniKey DbUser{"Install", "DbUser", "SYSDBA"};
inline constexpr IniKey DbPassword{"Install", "DbPassword", "bluecrown"};

inline constexpr IniKey RagSocDitta{"Azienda", "RagSocDitta", ""};
inline constexpr IniKey RagSocDott{"Azienda", "RagSocDott", ""};
inline constexpr IniKey CodUte{"Utente", "CodUte", ""};

inline constexpr const char *BsSkMemoSection = "BsSkMemo";

// Fitox.ini in the current working folder, built afresh at each use.
QString iniPath();

// A folder setting as stored, followed by the Windows separator the stored
// paths are composed with (turned native at the file-system boundary).
QString withSeparator(const QString &folder);

} // namespace Config
