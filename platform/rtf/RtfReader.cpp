#include "RtfReader.h"

#include "RtfLexer.h"
#include "text/Cp1252.h"

#include <QColor>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextList>

#include <vector>

namespace {

// Deeper nesting than this is malformed: the groups still pair up, but they
// share the state of the deepest one kept.
constexpr int maxDepth = 512;

// Character properties of a group.
struct CharState
{
    // Only the character state of a group in the body reaches a Run; in the font table the same
    // struct holds the number of the font entry being read.
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strike = false;
    // Kept in half points as \fs gives it; charFormat halves it, so \fs21 becomes 10.5 points.
    int halfPoints = 24; // RTF's default size is 12 points
    int colour = 0;      // index into the colour table; 0 is automatic
    // -1 means no \f has been seen, and currentCodePage then uses the \deff font. Font is not
    // compared below, so runs that differ only in font merge; charFormat does not use the font
    // either.
    int font = -1;

    bool operator==(const CharState &o) const
    {
        return bold == o.bold && italic == o.italic && underline == o.underline
            && strike == o.strike && halfPoints == o.halfPoints && colour == o.colour;
    }
    bool operator!=(const CharState &o) const { return !(*this == o); }
};

// Paragraph properties of a group (\pard resets them).
struct ParaState
{
    Qt::Alignment align = Qt::AlignLeft;
    // Left alignment is not marked explicit, so \ql and a paragraph without alignment both leave
    // the block's alignment unset.
    bool explicitAlign = false;
    int listOverride = 0; // \lsN
    int level = 0;        // \ilvlN, or \pnlvlN - 1
    // A non-zero value is cast back to a style in listStyle. This works because no style this
    // reader chooses has the value 0.
    int pnStyle = 0;      // a QTextListFormat::Style from an old-style \pn group; 0 none
    bool inTable = false;
};

// Where a group's words and text go. A group inherits its parent's destination, and destination()
// changes it only while it is still Body, so every group inside a table stays in that table.
enum class Dest : quint8 {
    Body,              // shown text
    Skip,              // never shown
    FontTable,
    ColourTable,
    ListTable,
    ListOverrideTable,
    ListText,          // the number or bullet a reader without lists shows
    Pn,                // an old-style paragraph numbering group
};

struct Group
{
    CharState ch;
    ParaState para;
    Dest dest = Dest::Body;
    int uc = 1;
};

// A stretch of a paragraph's text whose characters all share one character state.
struct Run
{
    QString text;
    CharState ch;
};

// Maps a \levelnfc value to a list style. Values outside 0 to 4 give a disc, so a bullet level and
// any unknown numbering both show as bullets.
QTextListFormat::Style styleOfNfc(int nfc)
{
    switch (nfc) {
    case 0:
        return QTextListFormat::ListDecimal;
    case 1:
        return QTextListFormat::ListUpperRoman;
    case 2:
        return QTextListFormat::ListLowerRoman;
    case 3:
        return QTextListFormat::ListUpperAlpha;
    case 4:
        return QTextListFormat::ListLowerAlpha;
    default:
        return QTextListFormat::ListDisc;
    }
}

// Maps a font's \fcharset to the code page its bytes are decoded with. A charset not listed gives
// 0, and the font then has no entry of its own, so the \ansicpg code page is used.
int codePageOfCharset(int charset)
{
    switch (charset) {
    case 128: return 932;
    case 129: return 949;
    case 134: return 936;
    case 136: return 950;
    case 161: return 1253;
    case 162: return 1254;
    case 163: return 1258;
    case 177: return 1255;
    case 178: return 1256;
    case 186: return 1257;
    case 204: return 1251;
    case 222: return 874;
    case 238: return 1250;
    default: return 0; // the document's code page
    }
}

QString decodeCodePage(const QByteArray &bytes, int codePage)
{
    // Code page 1252, and 0 or a negative value, go straight to the built-in table at the end.
    if (codePage != 1252 && codePage > 0) {
        const QByteArray name = codePage == 874 || codePage == 932 || codePage == 936
                || codePage == 949 || codePage == 950
            ? "CP" + QByteArray::number(codePage)
            : "windows-" + QByteArray::number(codePage);
        // The names in this group take the "CP" form and the others take the "windows-" form,
        // because those are the names QStringDecoder is asked for here.
        QStringDecoder decoder(name.constData());
        if (decoder.isValid()) {
            const QString text = decoder.decode(bytes);
            // Any byte the decoder cannot map discards the whole result. The bytes are then read
            // as 1252, which gives some text rather than a partial decode.
            if (!decoder.hasError())
                return text;
        }
    }
    return Cp1252::toUnicode(bytes);
}

// Holds the whole state of one read. It is built, run once, and then discarded.
class Reader
{
public:
    Reader(const QByteArray &source, QTextDocument *document)
        : m_source(source)
        , m_doc(document)
        , m_cursor(document)
    {}

    void run();

private:
    Group &top() { return m_groups.back(); }
    const Group &top() const { return m_groups.back(); }
    void openGroup();
    void closeGroup();
    void word(const RtfToken &t);
    void symbol(const RtfToken &t);
    void text(const RtfToken &t);
    void hexByte(int byte);
    bool destination(const QByteArray &name);

    void append(const QString &s);
    void appendChar(QChar c) { append(QString(c)); }
    void flushBytes();
    void endParagraph();
    void finish();
    int currentCodePage() const;
    QTextCharFormat charFormat(const CharState &ch) const;
    QTextListFormat::Style listStyle(const ParaState &p) const;

    // A reference: the source must outlive the Reader. read() keeps its argument alive for the
    // duration of run().
    const QByteArray &m_source;
    QTextDocument *m_doc;
    QTextCursor m_cursor;
    std::vector<Group> m_groups;
    // While this is non-zero, braces only count up and down. No group is pushed, so words inside
    // overflowed groups change the deepest stored group.
    int m_overflow = 0;     // groups opened beyond maxDepth and not yet closed
    bool m_groupStart = false; // the next word is the first of its group
    // Cleared only when a group opens. Inside a \* group, a word that is not a known table
    // therefore becomes Skip.
    bool m_starred = false;    // the group started with \*
    bool m_done = false;

    int m_ansiCodePage = 1252;
    int m_defaultFont = 0;
    QHash<int, int> m_fontCodePage;
    std::vector<QColor> m_colours;
    // The components of the colour table entry being read; -1 means not given since the last ';'.
    int m_red = -1, m_green = -1, m_blue = -1;

    // Lists: \listid -> level formats, \ls -> \listid.
    QHash<int, std::vector<int>> m_listLevels;
    // Maps \ls to \listid, filled when each \listoverride group closes.
    QHash<int, int> m_overrides;
    int m_pendingListId = 0;
    // The \levelnfc of each \listlevel closed so far in the current \list. It is stored when
    // \listid follows.
    std::vector<int> m_pendingLevels;
    int m_levelNfc = -1;
    bool m_inListLevel = false;
    // The stack size at which \listlevel was seen, so that only the close of that group ends the
    // level and inner groups such as \leveltext do not.
    int m_listLevelDepth = 0;
    int m_overrideListId = 0;
    int m_overrideLs = 0;
    QString m_listText;

    // The paragraph being read.
    std::vector<Run> m_runs;
    QByteArray m_bytes; // \'hh bytes not yet decoded
    // Cleared at every brace and every paragraph end, so a fallback never reaches past its group.
    int m_skip = 0;     // fallback characters still to skip after \uN
    int m_blocks = 0;   // paragraphs written
    // Indexed by level. Entries deeper than the current item are dropped, and a paragraph that is
    // not in a list clears them all.
    std::vector<QTextList *> m_lists; // per level, the list the previous paragraph continued
};

void Reader::run()
{
    // The base group stands for the document's own outer group, so the stack is never empty while
    // tokens are read.
    m_groups.reserve(64);
    m_groups.push_back(Group());
    m_doc->setUndoRedoEnabled(false);
    // One change for the editor showing the document, not one per run.
    m_cursor.beginEditBlock();
    // Tokens are all produced first. A token after the document's closing brace is never looked
    // at, because m_done stops the loop.
    const QVector<RtfToken> tokens = tokenizeRtf(m_source);
    bool started = false;
    for (const RtfToken &t : tokens) {
        if (m_done)
            break;
        switch (t.type) {
        case RtfToken::GroupOpen:
            // The base group is already pushed, so the first brace only marks the start and does
            // not push a second copy.
            if (!started) {
                started = true; // the document's own group is the base state
                m_groupStart = true;
                break;
            }
            openGroup();
            break;
        case RtfToken::GroupClose:
            // Only the brace that matches the document's own brace ends the read. A surplus
            // closing brace in malformed input is consumed here and does not pop the base group.
            if (m_groups.size() == 1 && m_overflow == 0)
                m_done = true; // the document ends here
            else
                closeGroup();
            break;
        case RtfToken::Word:
            word(t);
            m_groupStart = false;
            break;
        case RtfToken::Symbol:
            symbol(t);
            break;
        case RtfToken::Text:
            // Blanks before the document's group are not part of it.
            if (!started && m_source.mid(t.start, t.end - t.start).trimmed().isEmpty())
                break;
            text(t);
            m_groupStart = false;
            break;
        }
    }
    finish();
}

void Reader::openGroup()
{
    flushBytes();
    m_skip = 0;
    // Example: with maxDepth 512 and 512 groups on the stack, a 513th brace increments m_overflow,
    // and its matching close decrements it again.
    if (m_groups.size() >= maxDepth) {
        ++m_overflow;
    } else {
        // The copy is made before push_back, because push_back can reallocate the vector and
        // invalidate the reference that top() returns.
        Group g = top();
        m_groups.push_back(g);
    }
    m_groupStart = true;
    m_starred = false;
}

void Reader::closeGroup()
{
    flushBytes();
    m_skip = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    const Dest dest = top().dest;
    // closeGroup runs only while more than one group is on the stack or m_overflow is positive,
    // and the overflow case returns above, so index size-2 exists.
    const Dest parent = m_groups[m_groups.size() - 2].dest;
    if (dest == Dest::ListTable && parent == Dest::ListTable) {
        // The end of a \list or \listlevel group inside the table.
        if (m_inListLevel && int(m_groups.size()) == m_listLevelDepth) {
            m_pendingLevels.push_back(m_levelNfc);
            m_inListLevel = false;
            m_levelNfc = -1;
        }
    }
    // The close of each \listoverride group stores the pair once both \ls and \listid have been
    // seen, and then resets the pair for the next entry.
    if (dest == Dest::ListOverrideTable && m_overrideLs > 0 && m_overrideListId != 0) {
        m_overrides.insert(m_overrideLs, m_overrideListId);
        m_overrideLs = 0;
        m_overrideListId = 0;
    }
    // Only the outermost \pn group hands its style up; nested \pn groups copy into a parent that
    // is itself inside the \pn group.
    if (dest == Dest::Pn && parent != Dest::Pn) {
        // The numbering belongs to the paragraph of the enclosing group.
        m_groups[m_groups.size() - 2].para.pnStyle = top().para.pnStyle;
        m_groups[m_groups.size() - 2].para.level = top().para.level;
    }
    m_groups.pop_back();
    m_groupStart = false;
}

bool Reader::destination(const QByteArray &name)
{
    Group &g = top();
    if (g.dest != Dest::Body)
        return false; // inside a table every group belongs to the table
    if (name == "fonttbl")
        g.dest = Dest::FontTable;
    else if (name == "colortbl")
        g.dest = Dest::ColourTable;
    else if (name == "listtable")
        g.dest = Dest::ListTable;
    else if (name == "listoverridetable")
        g.dest = Dest::ListOverrideTable;
    else if (name == "listtext" || name == "pntext")
        g.dest = Dest::ListText;
    else if (name == "pn")
        g.dest = Dest::Pn;
    else if (isRtfHiddenDestination(name) || m_starred) {
        g.dest = Dest::Skip;
    } else {
        static const QSet<QByteArray> hidden{
            "header",   "headerl",  "headerr",  "headerf", "footer",    "footerl",
            "footerr",  "footerf",  "footnote", "shp",     "shpinst",   "shprslt",
            "bkmkstart", "bkmkend", "xe",       "tc",      "txe",       "private",
            "ftnsep",   "ftnsepc",  "ftncn",    "aftnsep", "aftnsepc",  "aftncn",
            "fldinst",  "objdata",  "result",   "listpicture", "mmathPr", "docvar",
        };
        if (!hidden.contains(name))
            return false;
        g.dest = Dest::Skip;
    }
    return true;
}

void Reader::word(const RtfToken &t)
{
    const QByteArray &w = t.word;
    Group &g = top();
    // Only the first word of a group can name a destination. \fonttbl in the middle of a group is
    // then just an unknown word.
    if (m_groupStart && destination(w))
        return;

    // Words that produce a character also count as the fallback of \uN.
    if (w == "u") {
        if (g.dest != Dest::Body && g.dest != Dest::ListText)
            return;
        flushBytes();
        const int unit = t.param < 0 ? t.param + 65536 : t.param;
        if (unit > 0 && unit <= 0xFFFF)
            appendChar(QChar(char16_t(unit)));
        // The fallback characters are consumed by the next character words, symbols, \'hh bytes or
        // text characters.
        m_skip = qMax(0, g.uc);
        return;
    }
    if (m_skip > 0 && isRtfCharacterWord(w)) {
        --m_skip; // the fallback of the \uN before
        return;
    }

    switch (g.dest) {
    case Dest::Skip:
        return;
    case Dest::FontTable:
        // Each font entry is its own group, so the font number set here is local to that entry,
        // and \fcharset or \cpg later in the entry refer to it.
        if (w == "f")
            g.ch.font = t.param;
        else if (w == "fcharset") {
            const int cp = codePageOfCharset(t.param);
            if (cp > 0)
                m_fontCodePage.insert(g.ch.font, cp);
        } else if (w == "cpg" && t.param > 0) {
            m_fontCodePage.insert(g.ch.font, t.param);
        }
        return;
    case Dest::ColourTable:
        // Values are clamped into 0 to 255. An omitted component is filled with 0 when the ';' is
        // reached.
        if (w == "red")
            m_red = qBound(0, t.param, 255);
        else if (w == "green")
            m_green = qBound(0, t.param, 255);
        else if (w == "blue")
            m_blue = qBound(0, t.param, 255);
        return;
    case Dest::ListTable:
        // A new level starts with no format. If it closes without \levelnfc, -1 is stored and
        // later maps to a disc.
        if (w == "listlevel") {
            m_inListLevel = true;
            m_listLevelDepth = int(m_groups.size());
            m_levelNfc = -1;
        } else if (w == "list") {
            m_pendingLevels.clear();
            m_pendingListId = 0;
        } else if ((w == "levelnfc" || w == "levelnfcn") && m_inListLevel) {
            // \levelnfc wins over \levelnfcn whatever their order. For example,
            // \levelnfcn4\levelnfc0 gives 0, while \levelnfc0\levelnfcn4 keeps 0.
            if (m_levelNfc < 0 || w == "levelnfc")
                m_levelNfc = t.param;
        } else if (w == "listid" && !m_inListLevel) {
            // \listid stores the levels collected so far, so it needs to follow the list's
            // \listlevel groups, as RtfWriter writes it.
            m_pendingListId = t.param;
            m_listLevels.insert(m_pendingListId, m_pendingLevels);
        }
        return;
    case Dest::ListOverrideTable:
        if (w == "listid")
            m_overrideListId = t.param;
        else if (w == "ls")
            m_overrideLs = t.param;
        return;
    case Dest::Pn:
        // \pnlvlbody only gives a default: with \pnlvlbody\pnucrm the result is upper Roman, and
        // an earlier style is kept.
        if (w == "pnlvlblt")
            g.para.pnStyle = QTextListFormat::ListDisc;
        else if (w == "pnlvlbody" && g.para.pnStyle == 0)
            g.para.pnStyle = QTextListFormat::ListDecimal;
        else if (w == "pnlvl")
            g.para.level = qBound(0, t.param - 1, 8);
        else if (w == "pndec")
            g.para.pnStyle = QTextListFormat::ListDecimal;
        else if (w == "pnlcltr")
            g.para.pnStyle = QTextListFormat::ListLowerAlpha;
        else if (w == "pnucltr")
            g.para.pnStyle = QTextListFormat::ListUpperAlpha;
        else if (w == "pnlcrm")
            g.para.pnStyle = QTextListFormat::ListLowerRoman;
        else if (w == "pnucrm")
            g.para.pnStyle = QTextListFormat::ListUpperRoman;
        return;
    case Dest::ListText:
        // In list text the tab only separates the number from the item, so dropping it leaves "1."
        // rather than "1.\t".
        if (w == "tab")
            return;
        break;
    case Dest::Body:
        break;
    }

    // Document settings.
    if (w == "ansicpg") {
        // A missing or non-positive \ansicpg keeps 1252.
        if (t.param > 0)
            m_ansiCodePage = t.param;
        return;
    }
    if (w == "deff") {
        m_defaultFont = t.param;
        return;
    }
    if (w == "uc") {
        g.uc = qBound(0, t.param, 16);
        return;
    }

    // Characters.
    if (isRtfCharacterWord(w)) {
        // These words all end a paragraph. In list text they are dropped, so the number cannot
        // split its paragraph.
        if (w == "par" || w == "sect" || w == "page" || w == "row" || w == "nestrow") {
            if (g.dest != Dest::Body)
                return;
            // \cell and \nestcell give a tab, so "a\cell b\cell\row" collects "a\tb\t" and leaves
            // as the row "a\tb".
            if (w == "row" || w == "nestrow") {
                // The tab after a row's last cell has nothing after it.
                if (!m_runs.empty() && m_runs.back().text.endsWith(QLatin1Char('\t')))
                    m_runs.back().text.chop(1);
            }
            // The paragraph is written with the paragraph state of the group in which \par is
            // read, so \qc inside a brace pair still applies.
            endParagraph();
        } else if (w == "line" || w == "lbr") {
            appendChar(QChar::LineSeparator);
        } else if (w == "tab" || w == "cell" || w == "nestcell") {
            appendChar(QLatin1Char('\t'));
        } else if (w == "emdash") {
            appendChar(QChar(0x2014));
        } else if (w == "endash") {
            appendChar(QChar(0x2013));
        } else if (w == "emspace" || w == "enspace" || w == "qmspace") {
            appendChar(QLatin1Char(' '));
        } else if (w == "bullet") {
            appendChar(QChar(0x2022));
        } else if (w == "lquote") {
            appendChar(QChar(0x2018));
        } else if (w == "rquote") {
            appendChar(QChar(0x2019));
        } else if (w == "ldblquote") {
            appendChar(QChar(0x201C));
        } else if (w == "rdblquote") {
            appendChar(QChar(0x201D));
        }
        return;
    }

    // Character properties.
    const bool on = !t.hasParam || t.param != 0;
    // A word with no parameter, or with a non-zero one, turns the property on: \b and \b1 set
    // bold, and \b0 clears it.
    if (w == "plain") {
        const int font = g.ch.font;
        // \plain resets the character properties but keeps the font, so the code page that decodes
        // later \'hh bytes stays the same.
        g.ch = CharState();
        g.ch.font = font;
    } else if (w == "b") {
        g.ch.bold = on;
    } else if (w == "i") {
        g.ch.italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "ulwave"
               || w == "uldash" || w == "uldashd" || w == "uldashdd" || w == "ulth"
               || w == "ulhwave" || w == "ululdbwave" || w == "ulthd" || w == "ulthdash"
               || w == "ulldash" || w == "ulthldash" || w == "ulthdashd"
               || w == "ulthdashdd") {
        g.ch.underline = on;
    } else if (w == "ulnone") {
        g.ch.underline = false;
    } else if (w == "strike" || w == "striked") {
        g.ch.strike = on;
    } else if (w == "fs") {
        // A missing, zero or negative size falls back to 12 points. Larger sizes are capped at
        // 3276 half points.
        g.ch.halfPoints = t.hasParam && t.param > 0 ? qMin(t.param, 3276) : 24;
    } else if (w == "cf") {
        // A negative index is stored as 0 (automatic). An index beyond the colour table is kept
        // and ignored by charFormat.
        g.ch.colour = qMax(0, t.param);
    } else if (w == "f") {
        // Bytes that are still pending belong to the old font, so they are decoded with its code
        // page before the font changes.
        flushBytes();
        g.ch.font = t.param;
    }
    // Paragraph properties.
    else if (w == "pard") {
        g.para = ParaState();
    } else if (w == "ql") {
        // \ql counts as the default, so the block format does not set left alignment.
        g.para.align = Qt::AlignLeft;
        g.para.explicitAlign = false;
    } else if (w == "qc") {
        g.para.align = Qt::AlignHCenter;
        g.para.explicitAlign = true;
    } else if (w == "qr") {
        g.para.align = Qt::AlignRight;
        g.para.explicitAlign = true;
    } else if (w == "qj") {
        g.para.align = Qt::AlignJustify;
        g.para.explicitAlign = true;
    } else if (w == "ls") {
        // A negative \ls is stored as 0, which means no list.
        g.para.listOverride = qMax(0, t.param);
    } else if (w == "ilvl") {
        g.para.level = qBound(0, t.param, 8);
    } else if (w == "intbl") {
        g.para.inTable = true;
    }
}

void Reader::symbol(const RtfToken &t)
{
    if (t.word.isEmpty())
        return;
    // For \'hh the token's word holds the quote character and its parameter holds the byte.
    const char c = t.word.at(0);
    // m_groupStart is left set, so the word after \* is still the first one and destination() sees
    // it together with m_starred.
    if (c == '*') {
        m_starred = true;
        // A \* group whose word we do not know is skipped; one we know is
        // read by destination() as the next word arrives.
        return;
    }
    m_groupStart = false;
    // A \'hh with no parameter is dropped without using up a fallback.
    if (c == '\'') {
        if (t.hasParam)
            hexByte(t.param);
        return;
    }
    // Escaped characters such as \{ and \~ count as one fallback character each.
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    const Dest dest = top().dest;
    if (dest != Dest::Body && dest != Dest::ListText)
        return;
    switch (c) {
    case '\\':
    case '{':
    case '}':
        appendChar(QLatin1Char(c));
        break;
    case '~':
        appendChar(QChar(0x00A0));
        break;
    case '_':
        appendChar(QChar(0x2011));
        break;
    case '\n':
    case '\r':
        // A backslash before a line break ends the paragraph in the body; in list text it is
        // dropped.
        if (dest == Dest::Body)
            endParagraph();
        break;
    default:
        break; // \- optional hyphen, \: index entry, \| formula...
    }
}

void Reader::hexByte(int byte)
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    const Dest dest = top().dest;
    if (dest != Dest::Body && dest != Dest::ListText && dest != Dest::FontTable)
        return;
    // Font names may carry \'hh bytes; here they are dropped rather than collected for the body.
    if (dest == Dest::FontTable)
        return; // a font's name in another script: not needed
    // Bytes are collected rather than decoded one at a time, so a double-byte character such as
    // one in 932 decodes from both of its bytes at flush.
    m_bytes.append(char(byte));
}

void Reader::text(const RtfToken &t)
{
    const Dest dest = top().dest;
    if (dest == Dest::Skip || dest == Dest::FontTable || dest == Dest::ListTable
        || dest == Dest::ListOverrideTable || dest == Dest::Pn)
        return;
    if (dest == Dest::ColourTable) {
        // Every ';' closes one entry; one with no components is "automatic".
        for (int i = t.start; i < t.end; ++i) {
            // Each ';' closes one entry. The leading ';' of a table therefore yields the invalid
            // QColor at index 0, and indexes then match the numbers that \cfN uses.
            if (m_source.at(i) == ';') {
                // An entry with all three components -1 gives an invalid colour, which charFormat
                // does not apply. An entry with at least one component fills the rest with 0.
                m_colours.push_back(m_red < 0 && m_green < 0 && m_blue < 0
                                        ? QColor()
                                        : QColor(qMax(0, m_red), qMax(0, m_green),
                                                 qMax(0, m_blue)));
                m_red = m_green = m_blue = -1;
            }
        }
        return;
    }
    // Line breaks in the source are not content.
    QByteArray bytes;
    bytes.reserve(t.end - t.start);
    // Line breaks in the source are formatting only, so a text run wrapped across lines loses its
    // CR and LF bytes. A paragraph needs \par or an escaped line break.
    for (int i = t.start; i < t.end; ++i) {
        const char c = m_source.at(i);
        if (c != '\r' && c != '\n')
            bytes.append(c);
    }
    if (bytes.isEmpty())
        return;
    // A stored value is UTF-8; a file may hold bytes of its code page.
    bool ascii = true;
    // Pure ASCII decodes the same in every code page handled here, so Latin-1 decoding is enough
    // for it.
    for (const char c : std::as_const(bytes))
        ascii = ascii && uchar(c) < 0x80;
    QString s;
    if (ascii) {
        s = QString::fromLatin1(bytes);
    } else {
        // A UTF-8 decode is tried first for values stored through setValue. Bytes that are not
        // valid UTF-8 fall back to the current font's code page.
        QStringDecoder utf8(QStringDecoder::Utf8);
        s = utf8.decode(bytes);
        if (utf8.hasError())
            s = decodeCodePage(bytes, currentCodePage());
    }
    if (m_skip > 0) {
        const int n = qMin(m_skip, int(s.size()));
        s.remove(0, n);
        m_skip -= n;
    }
    if (!s.isEmpty())
        append(s);
}

int Reader::currentCodePage() const
{
    // Text with no \f uses the \deff font. A font with no code page of its own uses \ansicpg.
    const auto it = m_fontCodePage.constFind(top().ch.font < 0 ? m_defaultFont : top().ch.font);
    return it == m_fontCodePage.constEnd() ? m_ansiCodePage : it.value();
}

void Reader::flushBytes()
{
    if (m_bytes.isEmpty())
        return;
    // m_bytes is cleared before append, so the flush that append() starts when bytes are pending
    // does not run again on the same bytes.
    const QByteArray bytes = m_bytes;
    m_bytes.clear();
    append(decodeCodePage(bytes, currentCodePage()));
}

// Control characters and the document's own markers are no content (and
// a writer could not give them back).
bool isNoContent(char16_t u)
{
    // U+FFFC and U+FDD0/U+FDD1 are also the characters RtfWriter leaves out, so text that is read
    // back cannot contain them.
    return (u < 0x20 && u != '\t') || u == 0x7f || u == 0xFFFC || u == 0xFDD0 || u == 0xFDD1
        || u == 0xFEFF;
}

void Reader::append(const QString &text)
{
    // Pending bytes come before this text in the stream, so they are decoded and added first to
    // keep the order.
    if (!m_bytes.isEmpty() && !text.isEmpty())
        flushBytes();
    QString s = text;
    // The string is copied and filtered only when some character needs to be removed.
    for (const QChar c : text) {
        if (isNoContent(c.unicode())) {
            s.removeIf([](QChar x) { return isNoContent(x.unicode()); });
            break;
        }
    }
    if (s.isEmpty())
        return;
    const Group &g = top();
    if (g.dest == Dest::ListText) {
        m_listText += s;
        return;
    }
    if (g.dest != Dest::Body)
        return;
    // Runs merge when their character state compares equal, so a paragraph that switches bold on
    // and off yields three runs.
    if (!m_runs.empty() && m_runs.back().ch == g.ch)
        m_runs.back().text += s;
    else
        m_runs.push_back(Run{s, g.ch});
}

QTextCharFormat Reader::charFormat(const CharState &ch) const
{
    QTextCharFormat f;
    // Every property is set explicitly, even when it is off, so a run does not take bold or size
    // from the block's character format.
    f.setFontWeight(ch.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(ch.italic);
    f.setFontUnderline(ch.underline);
    f.setFontStrikeOut(ch.strike);
    f.setFontPointSize(ch.halfPoints / 2.0);
    // Index 0, an index outside the table and an automatic entry all leave the foreground unset,
    // so the editor's default text colour shows.
    if (ch.colour > 0 && ch.colour < int(m_colours.size()) && m_colours[ch.colour].isValid())
        f.setForeground(m_colours[ch.colour]);
    return f;
}

QTextListFormat::Style Reader::listStyle(const ParaState &p) const
{
    // A paragraph with \ls is a list item. Its style comes from the override, the list it names
    // and the entry for its level, in that order.
    if (p.listOverride > 0) {
        const auto o = m_overrides.constFind(p.listOverride);
        if (o != m_overrides.constEnd()) {
            // A level beyond the list's stored levels, for example \ilvl3 in a list with one
            // level, falls through to the guess from the list text.
            const auto l = m_listLevels.constFind(o.value());
            if (l != m_listLevels.constEnd() && p.level < int(l.value().size()))
                return styleOfNfc(l.value()[p.level]);
        }
        // No table to ask: the text shown before the item tells.
        const QString shown = m_listText.trimmed();
        // "1." gives decimal and "b)" gives lower alpha. A lone letter such as "o" is treated as a
        // bullet, because a letter only counts when more text follows.
        if (!shown.isEmpty()) {
            const QChar c = shown.at(0);
            if (c.isDigit())
                return QTextListFormat::ListDecimal;
            if (shown.size() > 1 && c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                return QTextListFormat::ListLowerAlpha;
            if (shown.size() > 1 && c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                return QTextListFormat::ListUpperAlpha;
        }
        return QTextListFormat::ListDisc;
    }
    // An old-style \pn paragraph is a list item only if its \pn group gave a style.
    if (p.pnStyle != 0)
        return QTextListFormat::Style(p.pnStyle);
    return QTextListFormat::ListStyleUndefined;
}

void Reader::endParagraph()
{
    flushBytes();
    m_skip = 0;
    const ParaState &p = top().para;
    // The document already holds one empty block, so the first paragraph fills it and each later
    // one opens a new block.
    if (m_blocks > 0)
        m_cursor.insertBlock();
    ++m_blocks;

    // A fresh block format on every paragraph keeps alignment from carrying into the next block
    // through the cursor.
    QTextBlockFormat bf;
    if (p.explicitAlign)
        bf.setAlignment(p.align);
    m_cursor.setBlockFormat(bf);
    // The block's character format is the one of its first run, or of the group for an empty
    // paragraph, so an empty line keeps its font size.
    CharState blockChar = top().ch;
    if (!m_runs.empty())
        blockChar = m_runs.front().ch;
    m_cursor.setBlockCharFormat(charFormat(blockChar));

    // ListText has already been collected into m_listText by now, so the guess in listStyle can
    // use it.
    const QTextListFormat::Style style = listStyle(p);
    if (style == QTextListFormat::ListStyleUndefined) {
        m_lists.clear();
    } else {
        const int level = p.level;
        // Coming back from a deeper level forgets the deeper lists, so the next deeper item starts
        // a new list and its numbering restarts.
        if (int(m_lists.size()) > level + 1)
            m_lists.resize(level + 1);
        QTextList *list = level < int(m_lists.size()) ? m_lists[level] : nullptr;
        // Consecutive items at one level with the same style join a single list. A change of style
        // at that level starts a new list.
        if (list && list->format().style() == style) {
            list->add(m_cursor.block());
        } else {
            QTextListFormat lf;
            lf.setStyle(style);
            // The indent is level + 1, and RtfWriter reads it back as \ilvl = indent - 1.
            lf.setIndent(level + 1);
            list = m_cursor.createList(lf);
            if (int(m_lists.size()) <= level)
                m_lists.resize(level + 1, nullptr);
            m_lists[level] = list;
        }
    }

    // Runs that are empty after filtering are not inserted, so they cannot leave empty fragments.
    for (const Run &r : m_runs) {
        if (!r.text.isEmpty())
            m_cursor.insertText(r.text, charFormat(r.ch));
    }
    m_runs.clear();
    // The list text belongs only to the paragraph that has just been written.
    m_listText.clear();
}

void Reader::finish()
{
    flushBytes();
    // A paragraph without its closing \par (the last one of many writers,
    // or a truncated document) still shows.
    bool content = false;
    // A trailing run counts only when it holds text. A document whose last paragraph ends with
    // \par therefore gets no extra empty block.
    for (const Run &r : m_runs)
        content = content || !r.text.isEmpty();
    // A document with no paragraph at all still runs endParagraph once, so the single block gets
    // the base formats.
    if (content || m_blocks == 0)
        endParagraph();
    m_cursor.endEditBlock();
    m_doc->setUndoRedoEnabled(true);
    // The document is marked unmodified, so the content just loaded does not count as an edit.
    m_doc->setModified(false);
}

} // namespace

bool RtfReader::isRtf(const QString &text)
{
    // Leading whitespace is skipped. For example, "\n  {\rtf1..." is RTF, and "x{\rtf1" is not.
    int i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    // mid returns a shorter string near the end of the text, so text shorter than five characters
    // never matches.
    return text.mid(i, 5) == QLatin1String("{\\rtf");
}

void RtfReader::read(const QByteArray &rtf, QTextDocument *document)
{
    // Clearing first leaves one empty block, which endParagraph fills with the first paragraph.
    document->clear();
    Reader reader(rtf, document);
    reader.run();
}

void RtfReader::insert(const QByteArray &rtf, QTextCursor &cursor)
{
    // The RTF is read into a separate document and its content then goes in at the cursor as one
    // fragment, so the target document's own undo history records the paste.
    QTextDocument pasted;
    read(rtf, &pasted);
    cursor.insertFragment(QTextDocumentFragment(&pasted));
}

void RtfReader::setValue(QTextDocument *document, const QString &value)
{
    if (isRtf(value)) {
        // The value is passed on as UTF-8 bytes. Non-ASCII text that it holds literally is then
        // decoded as UTF-8 by text().
        read(value.toUtf8(), document);
    } else {
        // Undo is off while the value is set, and the modified flag is cleared, so showing a
        // stored value matches what read() does for RTF.
        document->setUndoRedoEnabled(false);
        document->setPlainText(value);
        document->setUndoRedoEnabled(true);
        document->setModified(false);
    }
}
