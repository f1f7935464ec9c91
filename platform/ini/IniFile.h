#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>

// A Windows-style settings file. Every call opens the file, reads or writes
// it and closes it again, so two windows never hold stale copies.
//
// Section and key names compare without regard to case; the file keeps its
// order, comments and blank lines (nothing is ever sorted: Line10 stays after
// Line2). Reading copes with CRLF or LF line ends, a UTF-8 byte-order mark and
// legacy Windows-1252 text; writing keeps the file's line ends and encoding
// and replaces the file in one step, so a failed write leaves the old file.
class IniFile
{
public:
    class WriteError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    explicit IniFile(QString path);

    const QString &path() const { return m_path; }

    QString readString(const QString &section, const QString &key,
                       const QString &defaultValue = QString()) const;
    // The value read as a decimal (or 0x hexadecimal) integer; the default when
    // the key is absent or does not hold an integer.
    int readInteger(const QString &section, const QString &key, int defaultValue) const;
    bool sectionExists(const QString &section) const;
    bool valueExists(const QString &section, const QString &key) const;
    QStringList sections() const;
    // The key names of a section, in file order.
    QStringList readSection(const QString &section) const;
    // The "name=value" lines of a section, in file order.
    QStringList readSectionValues(const QString &section) const;

    // Writers throw WriteError when the file cannot be written.
    void writeString(const QString &section, const QString &key, const QString &value);
    void writeInteger(const QString &section, const QString &key, int value);
    void eraseSection(const QString &section);
    void deleteKey(const QString &section, const QString &key);

private:
    struct Document;
    Document load() const;
    void save(const Document &doc) const;

    QString m_path;
};
