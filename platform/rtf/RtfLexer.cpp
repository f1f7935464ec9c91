/*
 * Splits RTF bytes into tokens: group braces, control words with optional numeric parameters,
 * control symbols and plain text runs. Each token keeps its byte span in the source. Fixed sets of
 * control-word names are matched against token words, and plain text is escaped into RTF for
 * output.
 */
#include "RtfLexer.h"

#include <QSet>

namespace {

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

int hexValue(char c)
{
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

QVector<RtfToken> tokenizeRtf(const QByteArray &source)
{
    QVector<RtfToken> tokens;
    tokens.reserve(source.size() / 4 + 16);
    const char *s = source.constData();
    const int n = int(source.size());
    int i = 0;
    while (i < n) {
        RtfToken t;
        // Every token records its half-open byte range [start, end) in the source, so tokens tile
        // the input without gaps.
        t.start = i;
        const char c = s[i];
        if (c == '{' || c == '}') {
            t.type = c == '{' ? RtfToken::GroupOpen : RtfToken::GroupClose;
            t.end = ++i;
        } else if (c == '\\') {
            ++i;
            // A backslash followed by a letter starts a control word; any other following byte
            // makes a one-character control symbol.
            if (i < n && isLetter(s[i])) {
                t.type = RtfToken::Word;
                const int nameStart = i;
                while (i < n && isLetter(s[i]))
                    ++i;
                t.word = QByteArray(s + nameStart, i - nameStart);
                const int paramStart = i;
                // A minus counts as a sign only when a digit follows: "\li-720" gives word li with
                // parameter -720, while "\b-x" gives word b with no parameter and leaves "-x" as
                // text.
                if (i < n && s[i] == '-' && i + 1 < n && isDigit(s[i + 1]))
                    ++i;
                while (i < n && isDigit(s[i]))
                    ++i;
                if (i > paramStart) {
                    t.hasParam = true;
                    // Overlong numbers are malformed; clamp rather than wrap.
                    bool ok = false;
                    const qlonglong v = QByteArray(s + paramStart, i - paramStart).toLongLong(&ok);
                    // A value that cannot be parsed becomes 0; "\fs99999999999" parses and is
                    // clamped to 2147483647.
                    t.param = int(qBound<qlonglong>(-2147483647LL, ok ? v : 0, 2147483647LL));
                }
                // One space after a control word is its delimiter, so it belongs to the token and
                // not to the next text run.
                if (i < n && s[i] == ' ')
                    ++i;
                // For \binN the next N bytes are taken into the token unread, so braces or
                // backslashes in binary data do not split it; qMin stops at the end of the source.
                // For example, "\bin3 {}x" is one token.
                if (t.word == "bin" && t.param > 0)
                    i = qMin(n, i + t.param);
            } else if (i < n) {
                t.type = RtfToken::Symbol;
                t.word = QByteArray(1, s[i]);
                ++i;
                // Only when two hex digits follow does \' carry a byte parameter, e.g. "\'e9"
                // gives 233; otherwise the symbol is a bare "'" and the following bytes become
                // text.
                if (t.word == "'" && i + 1 < n && hexValue(s[i]) >= 0 && hexValue(s[i + 1]) >= 0) {
                    t.param = hexValue(s[i]) * 16 + hexValue(s[i + 1]);
                    t.hasParam = true;
                    i += 2;
                }
            } else {
                // A backslash as the last byte becomes a symbol with an empty word.
                t.type = RtfToken::Symbol;
            }
            t.end = i;
        } else {
            t.type = RtfToken::Text;
            // A text run ends only at a brace or a backslash, so spaces and line breaks stay
            // inside it.
            while (i < n && s[i] != '{' && s[i] != '}' && s[i] != '\\')
                ++i;
            t.end = i;
        }
        tokens.append(std::move(t));
    }
    return tokens;
}

// Exact, case-sensitive test of a control-word name, given without the backslash, against the
// listed set.
bool isRtfCharacterWord(const QByteArray &word)
{
    static const QSet<QByteArray> words{
        "par",     "line",      "tab",       "cell",      "row",       "nestcell",
        "nestrow", "sect",      "page",      "column",    "u",         "emdash",
        "endash",  "emspace",   "enspace",   "qmspace",   "bullet",    "lquote",
        "rquote",  "ldblquote", "rdblquote", "zwj",       "zwnj",      "zwbo",
        "zwnbo",   "ltrmark",   "rtlmark",   "chdate",    "chdpl",     "chdpa",
        "chtime",  "chpgn",     "sectnum",   "chftn",     "chatn",     "chftnsep",
        "bin",     "softline",  "softpage",  "softcol",   "lbr",       "nonshppict",
    };
    return words.contains(word);
}

// Exact, case-sensitive test of a destination word against the listed set.
bool isRtfHiddenDestination(const QByteArray &word)
{
    static const QSet<QByteArray> words{
        "fonttbl",    "colortbl",          "stylesheet",  "info",      "pict",
        "object",     "listtable",         "listoverridetable",        "rsidtbl",
        "generator",  "xmlnstbl",          "themedata",   "colorschememapping",
        "latentstyles",                    "datastore",   "filetbl",   "revtbl",
        "pgdsctbl",   "fldinst",           "operator",    "author",    "title",
        "subject",    "keywords",          "comment",     "doccomm",   "nonshppict",
    };
    return words.contains(word);
}

QByteArray rtfEscape(const QString &text)
{
    QByteArray out;
    out.reserve(text.size() + 8);
    const QChar *p = text.constData();
    const int n = int(text.size());
    for (int i = 0; i < n; ++i) {
        const char16_t u = p[i].unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\r') {
            // CR, LF and CRLF each become a single \par; skipping the LF after a CR keeps CRLF
            // from giving two paragraphs.
            out += "\\par ";
            if (i + 1 < n && p[i + 1] == QLatin1Char('\n'))
                ++i;
        } else if (u == '\n') {
            out += "\\par ";
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20 || u == 0x7f) {
            // Other control characters have no place in a document.
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u";
            out += QByteArray::number(int(qint16(u)));
            out += '?';
        }
    }
    return out;
}
