/*
 * Reads and rewrites a sectioned name=value text file: every public method loads the whole file
 * into a Document of lines and finds sections and keys by scanning them, and each writer edits
 * that list and hands it to save. The Document records the encoding, the line ends and whether the
 * last line ended, so save can reproduce them. A file that exists but could not be fully read
 * makes every writer throw instead of overwriting it.
 */
#include "IniFile.h"

#include "text/Cp1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace {

enum class Encoding {
    Utf8,    // plain UTF-8 (also what new files get)
    Utf8Bom, // UTF-8 behind a byte-order mark
    Ansi,    // legacy single-byte Windows-1252
};

// Returns the name inside the brackets, trimmed: "  [ Main ]" gives "Main". A line that is not a
// header gives an empty string, and so does "[]".
QString sectionName(const QString &line)
{
    const QString t = line.trimmed();
    if (t.size() >= 2 && t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']')))
        return t.mid(1, t.size() - 2).trimmed();
    return QString();
}

bool isSectionLine(const QString &line)
{
    const QString t = line.trimmed();
    return t.startsWith(QLatin1Char('[')) && t.endsWith(QLatin1Char(']'));
}

// Splits "name=value"; false for comments, blanks and lines without '='.
bool splitKey(const QString &line, QString *name, QString *value)
{
    const QString t = line.trimmed();
    if (t.isEmpty() || t.startsWith(QLatin1Char(';')) || t.startsWith(QLatin1Char('#')))
        return false;
    const int eq = t.indexOf(QLatin1Char('='));
    // eq == 0 rejects "=value", a line with no name, and -1 rejects a line with no '='.
    if (eq <= 0)
        return false;
    if (name)
        *name = t.left(eq).trimmed();
    if (value)
        *value = t.mid(eq + 1).trimmed();
    return true;
}

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

struct IniFile::Document
{
    QStringList lines;
    Encoding encoding = Encoding::Utf8;
    // Set when any CRLF appears; save then ends every line with CRLF, so a file mixing LF and CRLF
    // comes back with CRLF throughout.
    bool crlf = false;
    bool finalNewline = true;
    // The file is there but could not be read: writing would replace it
    // with the few lines of this document.
    bool unreadable = false;

    // Index of the section's header line, or -1.
    int findSection(const QString &section) const
    {
        for (int i = 0; i < lines.size(); ++i) {
            if (isSectionLine(lines.at(i)) && sameName(sectionName(lines.at(i)), section))
                return i;
        }
        return -1;
    }

    // One past the section's last line (the next header or the end).
    int sectionEnd(int header) const
    {
        int i = header + 1;
        while (i < lines.size() && !isSectionLine(lines.at(i)))
            ++i;
        return i;
    }

    // Only the lines up to the next header are searched, and the first key of that name wins.
    int findKey(int header, const QString &key) const
    {
        const int end = sectionEnd(header);
        QString name;
        for (int i = header + 1; i < end; ++i) {
            if (splitKey(lines.at(i), &name, nullptr) && sameName(name, key))
                return i;
        }
        return -1;
    }
};

IniFile::IniFile(QString path)
    : m_path(std::move(path))
{}

IniFile::Document IniFile::load() const
{
    Document doc;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A missing or unreadable file reads as empty: every key has its default.
        doc.unreadable = file.exists();
        return doc;
    }
    QByteArray bytes = file.readAll();
    // A read that fails partway also marks the document unreadable, so save refuses rather than
    // writing back a truncated copy.
    if (file.error() != QFileDevice::NoError)
        doc.unreadable = true;
    file.close();

    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        doc.encoding = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.mid(3));
    } else {
        // Stateless, so a file cut inside a character is not read as UTF-8
        // with that character silently dropped (and lost at the next write).
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        text = utf8.decode(bytes);
        // Any invalid byte sequence means the whole file is read as Windows-1252, so one accented
        // byte in a legacy file is not mangled.
        if (utf8.hasError()) {
            doc.encoding = Encoding::Ansi;
            text = Cp1252::toUnicode(bytes);
        }
    }
    doc.crlf = text.contains(QLatin1String("\r\n"));
    doc.finalNewline = text.isEmpty() || text.endsWith(QLatin1Char('\n'));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // A lone CR also counts as a line end; such a file has crlf false and is written back with LF.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    doc.lines = text.split(QLatin1Char('\n'));
    // Splitting "a\nb\n" yields "a", "b" and an empty last piece. Dropping that piece keeps the
    // final newline in finalNewline rather than as a blank line.
    if (text.endsWith(QLatin1Char('\n')))
        doc.lines.removeLast();
    return doc;
}

void IniFile::save(const Document &doc) const
{
    if (doc.unreadable)
        throw WriteError(
            QStringLiteral("Cannot read %1: it is left as it is").arg(m_path).toStdString());
    // A file the user made read-only stays so, whoever runs the program (the
    // replacement below would otherwise go round the file's own permissions).
    const QFileInfo existing(m_path);
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup
                              | QFileDevice::WriteOther;
    if (existing.exists() && !(existing.permissions() & anyWrite))
        throw WriteError(
            QStringLiteral("Cannot write %1: the file is read-only").arg(m_path).toStdString());
    const QString eol = doc.crlf ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = doc.lines.join(eol);
    // An empty document is written as an empty file, with no line end.
    if (!doc.lines.isEmpty() && doc.finalNewline)
        text += eol;

    QByteArray bytes;
    // A legacy file stays Windows-1252 only while every character fits. Otherwise it is written as
    // UTF-8 without a mark and loads as UTF-8 from then on.
    if (doc.encoding == Encoding::Ansi && Cp1252::canEncode(text)) {
        bytes = Cp1252::fromUnicode(text);
    } else {
        if (doc.encoding == Encoding::Utf8Bom)
            bytes = "\xEF\xBB\xBF";
        bytes += text.toUtf8();
    }

    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw WriteError(QStringLiteral("Cannot write %1: %2")
                             .arg(m_path, file.errorString())
                             .toStdString());
}

QString IniFile::readString(const QString &section, const QString &key,
                            const QString &defaultValue) const
{
    const Document doc = load();
    const int header = doc.findSection(section);
    if (header < 0)
        return defaultValue;
    const int line = doc.findKey(header, key);
    if (line < 0)
        return defaultValue;
    QString value;
    splitKey(doc.lines.at(line), nullptr, &value);
    return value;
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const
{
    const QString text = readString(section, key);
    bool ok = false;
    int value = 0;
    // "0x1F" gives 31 and "42" gives 42. A missing key reads as empty, which fails both
    // conversions and returns the default, as does "12abc".
    if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
        value = text.mid(2).toInt(&ok, 16);
    else
        value = text.toInt(&ok, 10);
    return ok ? value : defaultValue;
}

bool IniFile::sectionExists(const QString &section) const
{
    return load().findSection(section) >= 0;
}

bool IniFile::valueExists(const QString &section, const QString &key) const
{
    const Document doc = load();
    const int header = doc.findSection(section);
    return header >= 0 && doc.findKey(header, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const QString &line : load().lines) {
        if (isSectionLine(line))
            out.append(sectionName(line));
    }
    return out;
}

QStringList IniFile::readSection(const QString &section) const
{
    QStringList out;
    const Document doc = load();
    const int header = doc.findSection(section);
    if (header < 0)
        return out;
    QString name;
    // Comments, blank lines and lines without '=' are skipped; a key repeated in the section is
    // listed each time.
    for (int i = header + 1, end = doc.sectionEnd(header); i < end; ++i) {
        if (splitKey(doc.lines.at(i), &name, nullptr))
            out.append(name);
    }
    return out;
}

QStringList IniFile::readSectionValues(const QString &section) const
{
    QStringList out;
    const Document doc = load();
    const int header = doc.findSection(section);
    if (header < 0)
        return out;
    QString name, value;
    for (int i = header + 1, end = doc.sectionEnd(header); i < end; ++i) {
        if (splitKey(doc.lines.at(i), &name, &value))
            out.append(name + QLatin1Char('=') + value);
    }
    return out;
}

void IniFile::writeString(const QString &section, const QString &key, const QString &value)
{
    Document doc = load();
    const QString line = key + QLatin1Char('=') + value;
    int header = doc.findSection(section);
    if (header < 0) {
        // A new section is appended at the end, after one blank line unless the file already ends
        // in one or is empty.
        if (!doc.lines.isEmpty() && !doc.lines.last().trimmed().isEmpty())
            doc.lines.append(QString());
        doc.lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        doc.lines.append(line);
    } else if (const int at = doc.findKey(header, key); at >= 0) {
        // The whole line is replaced, so the key takes the caller's spelling and any spacing
        // around '=' is lost.
        doc.lines[at] = line;
    } else {
        // After the section's last non-blank line, so a blank separator stays.
        int insertAt = doc.sectionEnd(header);
        // For "[A]", "x=1", "", "[B]", sectionEnd is 3; stepping back over the blank gives 2, so
        // "y=2" lands after "x=1" and the blank still separates the sections.
        while (insertAt > header + 1 && doc.lines.at(insertAt - 1).trimmed().isEmpty())
            --insertAt;
        doc.lines.insert(insertAt, line);
    }
    save(doc);
}

void IniFile::writeInteger(const QString &section, const QString &key, int value)
{
    // The value is written in decimal, which readInteger reads back.
    writeString(section, key, QString::number(value));
}

void IniFile::eraseSection(const QString &section)
{
    Document doc = load();
    const int header = doc.findSection(section);
    if (header < 0)
        return;
    // Removes the header and every line up to the next header, comments and blank lines included;
    // a later section of the same name stays.
    doc.lines.erase(doc.lines.begin() + header, doc.lines.begin() + doc.sectionEnd(header));
    save(doc);
}

void IniFile::deleteKey(const QString &section, const QString &key)
{
    Document doc = load();
    const int header = doc.findSection(section);
    if (header < 0)
        return;
    const int at = doc.findKey(header, key);
    if (at < 0)
        return;
    // Only the first line with that key is removed; a repeated key then becomes the one that is
    // found.
    doc.lines.removeAt(at);
    save(doc);
}
