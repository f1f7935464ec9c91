#pragma once

#include <QByteArray>
#include <QString>

class QTextCursor;
class QTextDocument;

// Reads RTF into a QTextDocument: paragraphs, bold, italic, underline,
// strike-out, font size, text colour, alignment, bullet and numbered lists
// (nested by level), \uN and \'hh characters (code page from \ansicpg, \cpg
// or the font's \fcharset), tables as text (a tab between cells, a paragraph
// per row) and fields as their shown result. Destinations marked \* and
// those that never show (font and colour tables, document information,
// pictures, headers and footers...) are skipped.
//
// Reading never fails: broken or truncated RTF is shown as far as it reads;
// anything after the document's closing brace is ignored.
class RtfReader
{
public:
    // True when text is an RTF document ("{\rtf", leading blanks allowed).
    static bool isRtf(const QString &text);

    // Replaces the document's content with what the RTF holds.
    static void read(const QByteArray &rtf, QTextDocument *document);

    // Inserts the RTF's content at the cursor (a paste).
    static void insert(const QByteArray &rtf, QTextCursor &cursor);

    // Shows a stored value of a rich-text column: an RTF document is read,
    // any other text is shown as plain text, NULL or empty as nothing.
    static void setValue(QTextDocument *document, const QString &value);
};
