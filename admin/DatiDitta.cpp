/*
 * Reads and writes the company data kept in the ini file: the fields named in Keys, a multi-line
 * note stored as Line1, Line2 and so on, and two Config integers. leggi fills a Dati from the
 * file. scrivi writes a whole Dati into a temporary copy, then replaces the file in one commit,
 * throwing IniFile::WriteError when it cannot.
 */
#include "DatiDitta.h"

#include "Configuration.h"
#include "ini/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

// The order here is the order of Dati::campi, since scrivi writes field i under Keys[i]. A campi
// list shorter than FieldCount writes empty values for the remaining keys.
const char *const DatiDitta::Keys[FieldCount] = {
    "RagSocDitta",
    "RagSocDott",
    "CodFisc",
    "Indirizzo",
    "CAP",
    "Citta",
    "Provincia",
    "PIVA",
    "Pref",
    "Tel",
    "Fax",
    "Cellulare",
    "EMail",
    "SitoInternet",
};

QStringList DatiDitta::IniReadMemo(const IniFile &ini)
{
    QStringList lines = ini.readSectionValues(QLatin1String(MemoSection));
    for (int i = 0; i < lines.size(); ++i) {
        // Each entry is "LineN=text", so the key length plus one for '=' is cut off. For i = 0,
        // "Line1" has 5 characters and the text starts at 6. Entries are taken to come in Line1,
        // Line2 order, as IniWriteMemo writes them.
        const int n = int(QStringLiteral("Line%1").arg(i + 1).size());
        lines[i] = lines.at(i).mid(n + 1);
    }
    return lines;
}

void DatiDitta::IniWriteMemo(IniFile &ini, const QStringList &lines)
{
    // An empty list leaves the section as it is, old lines included.
    if (lines.isEmpty())
        return;
    const QString section = QLatin1String(MemoSection);
    // The section is erased first so that a shorter note leaves no higher LineN keys behind.
    ini.eraseSection(section);
    for (int i = 0; i < lines.size(); ++i)
        ini.writeString(section, QStringLiteral("Line%1").arg(i + 1), lines.at(i));
}

DatiDitta::Dati DatiDitta::leggi(const QString &iniPath)
{
    const IniFile ini(iniPath);
    Dati d;
    for (const char *key : Keys)
        d.campi << ini.readString(
            QLatin1String(Section), QLatin1String(key), QLatin1String(MissingKey));
    d.note = IniReadMemo(ini);
    d.ggAppunt = Config::GGAppunt.readInt(ini);
    d.intervMin = Config::IntervMin.readInt(ini);
    return d;
}

void DatiDitta::scrivi(const QString &iniPath, const Dati &dati)
{
    // Every key goes into a copy of the file first; the copy replaces the
    // file in one step, so a failure half way leaves the old settings.
    QTemporaryDir work(QFileInfo(iniPath).absolutePath() + QStringLiteral("/.ini-XXXXXX"));
    // The working folder sits beside the ini file, so the final write stays on its volume.
    // QTemporaryDir removes the folder and its contents when work goes out of scope.
    if (!work.isValid())
        throw IniFile::WriteError("cannot write beside " + iniPath.toStdString());
    const QString copy = work.filePath(QStringLiteral("Fitox.ini"));
    // When no ini file exists yet, nothing is copied and the keys are written starting from no
    // file.
    if (QFileInfo::exists(iniPath) && !QFile::copy(iniPath, copy))
        throw IniFile::WriteError("cannot read " + iniPath.toStdString());

    IniFile ini(copy);
    const QString section = QLatin1String(Section);
    for (int i = 0; i < FieldCount; ++i)
        ini.writeString(section, QLatin1String(Keys[i]), dati.campi.value(i));
    IniWriteMemo(ini, dati.note);
    ini.writeInteger(QLatin1String(Config::GGAppunt.section),
                     QLatin1String(Config::GGAppunt.key),
                     dati.ggAppunt);
    ini.writeInteger(QLatin1String(Config::IntervMin.section),
                     QLatin1String(Config::IntervMin.key),
                     dati.intervMin);

    QFile in(copy);
    QSaveFile out(iniPath);
    // QSaveFile writes to a temporary file that commit swaps in, so the ini file is never left
    // half written.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly))
        throw IniFile::WriteError("cannot write " + iniPath.toStdString());
    const QByteArray bytes = in.readAll();
    if (out.write(bytes) != bytes.size() || !out.commit())
        throw IniFile::WriteError("cannot write " + iniPath.toStdString() + ": "
                                  + out.errorString().toStdString());
}
