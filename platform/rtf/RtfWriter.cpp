/*
 * Writes a QTextDocument as RTF. Each block becomes a \pard paragraph and each text fragment a
 * brace group with its own character properties. While the body is written, colours and list
 * styles are numbered into tables, and run() then places those tables in the header in front of
 * the body. Every byte produced is ASCII, because text goes through rtfEscape and font names keep
 * only ASCII characters. The list tables and \listtext groups are written in the form that
 * RtfReader reads back.
 */
#include "RtfWriter.h"

#include "RtfLexer.h"

#include <QColor>
#include <QHash>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextList>

#include <cmath>
#include <vector>

namespace {

// The list formats a word processor knows (\levelnfc), by our list styles.
int nfcOfStyle(QTextListFormat::Style style)
{
    // The inverse of the reader's styleOfNfc for the five numbered styles.
    switch (style) {
    case QTextListFormat::ListDecimal:
        return 0;
    case QTextListFormat::ListUpperRoman:
        return 1;
    case QTextListFormat::ListLowerRoman:
        return 2;
    case QTextListFormat::ListUpperAlpha:
        return 3;
    case QTextListFormat::ListLowerAlpha:
        return 4;
    default:
        // Every other style, such as circle or square, is written as a bullet and reads back as a
        // disc.
        return 23; // a bullet
    }
}

int halfPoints(double points)
{
    // For example, 10.5 points gives 21 half points. The result is clamped to 2 to 3276, and the
    // upper bound is the same cap the reader applies to \fs.
    return qBound(2, int(std::lround(points * 2)), 3276);
}

bool isBold(const QTextCharFormat &f)
{
    // Weights from DemiBold up count as bold, since RTF has only \b.
    return f.fontWeight() >= QFont::DemiBold;
}

// A font name as RTF takes it: without the characters that end or open
// something.
QByteArray fontName(const QString &family)
{
    // For example, "Segoe UI;" becomes "Segoe UI". A family that keeps no letters or digits is
    // written as "Arial".
    QByteArray name;
    for (const QChar c : family) {
        if (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char(' ')
                                   || c == QLatin1Char('-')))
            name += char(c.unicode());
    }
    return name.trimmed().isEmpty() ? QByteArray("Arial") : name.trimmed();
}

class Writer
{
public:
    explicit Writer(const QTextDocument *doc)
        : m_doc(doc)
    {
        // A default font given in pixels has no point size, and 12 points is used then.
        const double size = doc->defaultFont().pointSizeF();
        m_defaultHalfPoints = halfPoints(size > 0 ? size : 12.0);
    }

    QByteArray run();

private:
    int colourIndex(const QColor &c);
    int listIndex(QTextListFormat::Style style);
    void writeBlock(const QTextBlock &block);
    void writeFragment(const QTextFragment &fragment);
    QByteArray charProperties(const QTextCharFormat &f);

    const QTextDocument *m_doc;
    int m_defaultHalfPoints = 24;
    // Colours in the order of first use. Entry k here is written as colour k + 1.
    std::vector<QColor> m_colours;
    // Keyed by rgb(), which always has full alpha, so colours that differ only in alpha share one
    // entry.
    QHash<QRgb, int> m_colourIndex;
    // One list per distinct style, used both as the \listid and as the \ls number.
    std::vector<QTextListFormat::Style> m_listStyles;
    // The body is written first, because the tables in front of it are only complete once the body
    // is done.
    QByteArray m_body;
};

int Writer::colourIndex(const QColor &c)
{
    const QRgb key = c.rgb();
    const auto it = m_colourIndex.constFind(key);
    if (it != m_colourIndex.constEnd())
        return it.value();
    m_colours.push_back(c);
    // Indexes start at 1, because run() writes an empty first entry in the colour table.
    const int index = int(m_colours.size()); // entry 0 is "automatic"
    m_colourIndex.insert(key, index);
    return index;
}

int Writer::listIndex(QTextListFormat::Style style)
{
    // A linear search is enough here, since there are at most as many entries as list styles.
    for (int i = 0; i < int(m_listStyles.size()); ++i) {
        if (m_listStyles[i] == style)
            return i + 1;
    }
    m_listStyles.push_back(style);
    return int(m_listStyles.size());
}

QByteArray Writer::charProperties(const QTextCharFormat &f)
{
    // Only properties that are on are written. Each fragment is a new group after \plain, so an
    // absent word means off.
    QByteArray p;
    if (isBold(f))
        p += "\\b";
    if (f.fontItalic())
        p += "\\i";
    if (f.fontUnderline())
        p += "\\ul";
    if (f.fontStrikeOut())
        p += "\\strike";
    const double size = f.fontPointSize();
    // A size is always written, so a fragment with no point size of its own gets the document's
    // default rather than the reader's 12 points.
    p += "\\fs" + QByteArray::number(size > 0 ? halfPoints(size) : m_defaultHalfPoints);
    // A foreground is written only when one is set. Otherwise the text keeps the automatic colour.
    if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
        p += "\\cf" + QByteArray::number(colourIndex(f.foreground().color()));
    return p;
}

void Writer::writeFragment(const QTextFragment &fragment)
{
    const QString text = fragment.text();
    // Each fragment has its own group, so its properties end at the closing brace and do not reach
    // the next fragment.
    m_body += '{';
    m_body += charProperties(fragment.charFormat());
    m_body += ' ';
    int from = 0;
    // The loop runs one past the end, so the last piece is written at the end as well.
    for (int i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        const QChar c = end ? QChar() : text.at(i);
        // Line separators become \line. Object replacement characters and the frame markers
        // U+FDD0/U+FDD1 are left out, because the text is cut at them.
        if (end || c == QChar::LineSeparator || c == QChar::ObjectReplacementCharacter
            || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1) {
            m_body += rtfEscape(text.mid(from, i - from));
            if (c == QChar::LineSeparator)
                m_body += "\\line ";
            from = i + 1;
        }
    }
    m_body += '}';
}

void Writer::writeBlock(const QTextBlock &block)
{
    // Each paragraph starts from reset paragraph and character properties, so nothing carries over
    // from the one before.
    m_body += "\\pard\\plain";
    QTextList *list = block.textList();
    if (list) {
        const QTextListFormat lf = list->format();
        // The indent is stored as level + 1, so indent 1 is level 0. The level is clamped to the
        // nine levels written in the list table.
        const int level = qBound(0, lf.indent() - 1, 8);
        const int ls = listIndex(lf.style());
        // For example, level 1 gets \li1440 with a hanging first line of 360 twips.
        m_body += "\\ls" + QByteArray::number(ls) + "\\ilvl" + QByteArray::number(level)
            + "\\fi-360\\li" + QByteArray::number(720 * (level + 1));
    }
    // Only the horizontal part is kept. A left or unset alignment writes nothing, which the reader
    // treats as its default.
    const Qt::Alignment align = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignHCenter)
        m_body += "\\qc";
    else if (align & Qt::AlignJustify)
        m_body += "\\qj";
    else if (align & Qt::AlignRight)
        m_body += "\\qr";
    // An empty paragraph keeps its size; in any other the runs say it all
    // (properties here would reach into every run's group).
    if (block.length() <= 1)
        m_body += charProperties(block.charFormat());
    m_body += ' ';
    if (list) {
        // What a reader without lists shows before the item.
        m_body += "{\\listtext\\pard\\plain ";
        const int nfc = nfcOfStyle(list->format().style());
        // A bullet is written as U+2022 with '?' as its one fallback character. A numbered item
        // writes the text the list shows, such as "2.".
        m_body += nfc == 23 ? QByteArray("\\u8226?") : rtfEscape(list->itemText(block));
        m_body += "\\tab}";
    }
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (fragment.isValid() && fragment.length() > 0)
            writeFragment(fragment);
    }
    // The newline is for readability only; the reader drops line breaks in text.
    m_body += "\\par\n";
}

QByteArray Writer::run()
{
    // A guess at the body's size, to avoid repeated growth on large documents.
    m_body.reserve(m_doc->characterCount() * 2 + 256);
    for (QTextBlock b = m_doc->begin(); b.isValid(); b = b.next())
        writeBlock(b);

    QByteArray out;
    out.reserve(m_body.size() + 1024);
    out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n";
    // Font 0 is the only font. Every paragraph uses it through \plain and \deff0.
    out += "{\\fonttbl{\\f0\\fswiss\\fcharset0 " + fontName(m_doc->defaultFont().family())
        + ";}}\n";
    if (!m_colours.empty()) {
        out += "{\\colortbl;";
        for (const QColor &c : m_colours) {
            out += "\\red" + QByteArray::number(c.red()) + "\\green"
                + QByteArray::number(c.green()) + "\\blue" + QByteArray::number(c.blue())
                + ';';
        }
        out += "}\n";
    }
    if (!m_listStyles.empty()) {
        // Marked with \*, so a reader without lists skips the table and shows the \listtext
        // instead.
        out += "{\\*\\listtable\n";
        for (int i = 0; i < int(m_listStyles.size()); ++i) {
            const int nfc = nfcOfStyle(m_listStyles[i]);
            out += "{\\list\\listtemplateid" + QByteArray::number(i + 1) + "\\listhybrid\n";
            // Each list gets nine levels of the same style. The reader then finds a format for any
            // \ilvl from 0 to 8.
            for (int level = 0; level < 9; ++level) {
                out += "{\\listlevel\\levelnfc" + QByteArray::number(nfc) + "\\levelnfcn"
                    + QByteArray::number(nfc)
                    + "\\leveljc0\\leveljcn0\\levelfollow0\\levelstartat1\\levelspace0"
                      "\\levelindent0";
                if (nfc == 23) {
                    out += "{\\leveltext\\'01\\u8226 ?;}{\\levelnumbers;}";
                } else {
                    // A level is at most 8 here, so one hex digit after \'0 is enough.
                    out += "{\\leveltext\\'02\\'0" + QByteArray::number(level) + ".;}"
                        + "{\\levelnumbers\\'01;}";
                }
                out += "\\fi-360\\li" + QByteArray::number(720 * (level + 1)) + "\\lin"
                    + QByteArray::number(720 * (level + 1)) + "}\n";
            }
            // \listid comes after the list's levels, which is the order the reader needs in order
            // to store them.
            out += "{\\listname ;}\\listid" + QByteArray::number(i + 1) + "}\n";
        }
        // Each override maps \ls i to \listid i, with no overriding levels.
        out += "}\n{\\*\\listoverridetable";
        for (int i = 0; i < int(m_listStyles.size()); ++i) {
            out += "{\\listoverride\\listid" + QByteArray::number(i + 1)
                + "\\listoverridecount0\\ls" + QByteArray::number(i + 1) + "}";
        }
        out += "}\n";
    }
    // Sets the base font and size that the body's \plain groups start from.
    out += "\\viewkind4\\f0\\fs" + QByteArray::number(m_defaultHalfPoints) + "\n";
    out += m_body;
    out += "}";
    return out;
}

} // namespace

QByteArray RtfWriter::write(const QTextDocument *document)
{
    // Each call uses a fresh Writer, so the colour and list numbering starts over.
    return Writer(document).run();
}

QString RtfWriter::toValue(const QTextDocument *document)
{
    // An empty document gives a null string rather than an RTF document with no text.
    if (document->isEmpty())
        return QString();
    // Latin-1 conversion keeps every byte, since the output holds only ASCII.
    return QString::fromLatin1(write(document));
}

QString RtfWriter::escapedSpelling(const QString &word)
{
    // Escapes a single word the same way as body text, so it can be placed inside RTF.
    return QString::fromLatin1(rtfEscape(word));
}
