#pragma once

#include <QByteArray>
#include <QString>
#include <QVector>

// The pieces an RTF stream is made of. Positions are byte offsets into the
// source; a control word's range includes the space that delimits it (and
// the data of \binN), so copying ranges back reproduces the source exactly.
struct RtfToken
{
    enum Type : quint8 {
        GroupOpen,  // {
        GroupClose, // }
        Word,       // \name or \nameN
        Symbol,     // \ followed by one non-letter; \'hh carries the byte in param
        Text,       // a run of bytes other than { } and backslash
    };

    Type type = Text;
    bool hasParam = false;
    int start = 0;
    int end = 0;
    int param = 0;
    QByteArray word; // Word: the name; Symbol: the character after the backslash
};

// Splits RTF into tokens. Never fails: a stray backslash at the end becomes
// a Symbol with an empty word, braces need not balance.
QVector<RtfToken> tokenizeRtf(const QByteArray &source);

// Words that produce content (a paragraph mark, a tab, a Unicode character,
// a dash...) rather than setting a property.
bool isRtfCharacterWord(const QByteArray &word);

// Destinations whose text is never shown (tables of fonts and colours, the
// document information, pictures...). A group starting with \* is one too.
bool isRtfHiddenDestination(const QByteArray &word);

// Plain text as RTF: \ { } escaped, characters beyond ASCII as \uN? (N the
// signed 16-bit UTF-16 unit, so characters beyond the BMP become a surrogate
// pair), CR, LF and CR LF as \par, tab as \tab; other control characters are
// dropped.
QByteArray rtfEscape(const QString &text);
