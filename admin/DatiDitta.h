#pragma once

#include <QString>
#include <QStringList>

class IniFile;

// The practice's own data as Fitox.ini keeps it: fourteen keys of section
// Azienda, the notes in section BsSkMemo (one key per line, Line1, Line2, ...)
// and two settings of section Install that only the company data dialog
// carries.
namespace DatiDitta {

inline constexpr int FieldCount = 14;
// The Azienda keys, in the order they are read and written.
extern const char *const Keys[FieldCount];
inline constexpr const char *Section = "Azienda";
inline constexpr const char *MissingKey = "Error";
inline constexpr const char *MemoSection = "BsSkMemo";

struct Dati
{
    QStringList campi; // FieldCount values, "Error" for a missing key
    QStringList note;  // the memo's lines
    int ggAppunt = 6;
    int intervMin = 3; // 0..3: 15, 20, 30, 60 minutes
};

// The memo lines of section BsSkMemo: each "key=value" line of the section,
// in file order, without the characters of "Line" + its number and the
// equals sign. An absent section gives no lines.
QStringList IniReadMemo(const IniFile &ini);
// No lines: nothing written or erased. Otherwise the section is rewritten
// with Line1..LineN.
void IniWriteMemo(IniFile &ini, const QStringList &lines);

Dati leggi(const QString &iniPath);
// Writes everything in one replacement of the file: a failure (IniFile::WriteError)
// leaves the file exactly as it was.
void scrivi(const QString &iniPath, const Dati &dati);

} // namespace DatiDitta
