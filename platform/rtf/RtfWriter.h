#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

// Writes a QTextDocument as RTF that word processors open and RtfReader
// reads back to the same document: paragraphs with their alignment, bullet
// and numbered lists with their level, and for each run of text bold,
// italic, underline, strike-out, size and colour. Characters beyond ASCII
// are written as \uN? (so "à" is stored as "\u224?"), line breaks inside a
// paragraph as \line. Font families, pictures and tables are not kept: a
// table's cells become paragraphs.
class RtfWriter
{
public:
    static QByteArray write(const QTextDocument *document);

    // The value to store in a rich-text column: the RTF, or a null string for
    // an empty document.
    static QString toValue(const QTextDocument *document);

    // How a word is spelt inside the RTF this writer produces (characters
    // beyond ASCII escaped), so a text search can find it in stored values.
    static QString escapedSpelling(const QString &word);
};
