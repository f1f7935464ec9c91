/*
 * Tests TEkRTF, which fills an RTF template's bracketed placeholders and writes the result. A
 * placeholder is a [name] variable, an [X:FIELD] field, or a [SCAN:X]...[ENDSCAN] block repeated
 * for each row; the letter A names the first dataset given, B the second. Output is checked with a
 * small reader of its own, bracesBalance plus visibleText, that reduces RTF to what a word
 * processor would show. The fixture writes each template to Template.rtf and supplies a one-row
 * patient table A and a three-row history table B; fill() renders and reads back. Other tests
 * cover escaping, locale formatting, merged rich-text values, errors that leave no output file,
 * and the opener called after writing.
 */
#include "rtf/EkRTF.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// --- an RTF reader written apart from the engine, to see what a word
// processor would show

bool bracesBalance(const QByteArray &rtf)
{
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i; // an escaped brace or backslash is text
            continue;
        }
        if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// The text a reader shows: paragraph and line marks as '\n', cells as '|',
// hidden destinations skipped, \uN followed by as many fallback characters
// as the \ucN in force says.
QString visibleText(const QByteArray &rtf)
{
    // Destinations whose text a reader never shows; a group that opens with one of these words, or
    // with \*, is skipped whole.
    static const QSet<QByteArray> hidden{"fonttbl", "colortbl", "stylesheet", "info", "pict"};
    QString text;
    int depth = 0;
    // Depth of the group being skipped, or -1 when none; it resets when that group's own closing
    // brace is reached.
    int hiddenDepth = -1;
    int skip = 0;
    QList<int> uc{1};
    // True only for the token right after a '{', since a destination word or \* hides a group only
    // there.
    bool groupStart = false;
    for (int i = 0; i < rtf.size();) {
        const char c = rtf[i];
        const bool atStart = groupStart;
        groupStart = false;
        if (c == '{') {
            ++depth;
            groupStart = true;
            uc.append(uc.last());
            skip = 0;
            ++i;
        } else if (c == '}') {
            if (depth == hiddenDepth)
                hiddenDepth = -1;
            --depth;
            // The base entry is never popped, so a stray '}' can't empty the stack.
            if (uc.size() > 1)
                uc.removeLast();
            skip = 0;
            ++i;
        } else if (c == '\\') {
            ++i;
            QByteArray word;
            // A control word is letters, then an optional signed number, then one optional space
            // that belongs to the word as its delimiter.
            while (i < rtf.size() && std::isalpha(uchar(rtf[i])))
                word += rtf[i++];
            // No letters means a control symbol: \*, \' or an escaped brace or backslash.
            if (word.isEmpty()) {
                const char s = rtf[i++];
                // A \* that opens a group hides that group, like a known destination.
                if (s == '*' && atStart && hiddenDepth < 0)
                    hiddenDepth = depth;
                if (hiddenDepth >= 0)
                    continue;
                QChar ch;
                if (s == '\'') {
                    // \'hh gives one character whose code point is the two hex digits.
                    ch = QChar(rtf.mid(i, 2).toInt(nullptr, 16));
                    i += 2;
                } else if (s == '\\' || s == '{' || s == '}') {
                    ch = QLatin1Char(s);
                }
                if (!ch.isNull()) {
                    if (skip > 0)
                        --skip;
                    else
                        text += ch;
                }
                continue;
            }
            QByteArray num;
            if (i < rtf.size() && (rtf[i] == '-' || std::isdigit(uchar(rtf[i]))))
                num += rtf[i++];
            while (i < rtf.size() && std::isdigit(uchar(rtf[i])))
                num += rtf[i++];
            if (i < rtf.size() && rtf[i] == ' ')
                ++i;
            // A hidden word only counts at the very start of a group, and an already hidden group
            // isn't re-marked deeper.
            if (atStart && hidden.contains(word) && hiddenDepth < 0)
                hiddenDepth = depth;
            if (hiddenDepth >= 0)
                continue;
            if (skip > 0) {
                --skip; // a control word is one fallback character
                continue;
            }
            if (word == "uc")
                uc.last() = num.toInt();
            else if (word == "par" || word == "line")
                text += QLatin1Char('\n');
            else if (word == "cell")
                text += QLatin1Char('|');
            else if (word == "tab")
                text += QLatin1Char('\t');
            else if (word == "u") {
                text += QChar(char16_t(quint16(num.toInt())));
                // The next uc.last() characters or control words are the fallback and are dropped.
                skip = uc.last();
            }
        } else {
            // Raw CR and LF in RTF are formatting only and never text.
            if (c != '\r' && c != '\n' && hiddenDepth < 0) {
                if (skip > 0)
                    --skip;
                else
                    text += QLatin1Char(c);
            }
            ++i;
        }
    }
    return text;
}

QByteArray document(const QByteArray &body)
{
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1 Times;}}"
           "{\\colortbl;\\red0\\green0\\blue0;}\n\\pard "
        + body + "}";
}

class EkRTFTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test works in its own temporary folder, so the output file starts out absent.
        ASSERT_TRUE(m_dir.isValid());
        m_engine.setInFile(m_dir.filePath(QStringLiteral("Template.rtf")));
        m_engine.setOutFile(m_dir.filePath(QStringLiteral("WOut.Doc")));
        // Patient A has one row; history B has three rows, the first two sharing prescription
        // number 1.
        m_patient.appendRow({QStringLiteral("Rossi"), QStringLiteral("Mario"), 7});
        m_history.appendRow({1, QStringLiteral("Cefalea"), QStringLiteral("Melissa")});
        m_history.appendRow({1, QStringLiteral("Insonnia"), QStringLiteral("Valeriana")});
        m_history.appendRow({2, QStringLiteral("Gastrite"), QStringLiteral("Malva")});
    }

    void writeTemplate(const QByteArray &rtf)
    {
        QFile f(m_engine.inFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(rtf);
    }

    // Fills a template body and returns the text a reader sees.
    QString fill(const QByteArray &body, QList<RtfDataSource *> datasets = {})
    {
        writeTemplate(document(body));
        // An empty list means the default pair, so A is the patient table and B the history.
        if (datasets.isEmpty())
            datasets = {&m_patient, &m_history};
        // The raw output is kept for tests that check the RTF itself, not just the visible text.
        m_lastOutput = m_engine.render(datasets);
        EXPECT_TRUE(bracesBalance(m_lastOutput)) << m_lastOutput.toStdString();
        return visibleText(m_lastOutput);
    }

    QTemporaryDir m_dir;
    TEkRTF m_engine;
    RtfTable m_patient{{QStringLiteral("COGNOME"), QStringLiteral("NOME"), QStringLiteral("CODANAG")}};
    RtfTable m_history{
        {QStringLiteral("NR_TERAPIA"), QStringLiteral("PATOLOGIA"), QStringLiteral("TERAPIA")}};
    QByteArray m_lastOutput;
};

struct FillCase
{
    const char *name;
    QByteArray body;
    QString expected; // visible text
};

void PrintTo(const FillCase &c, std::ostream *os)
{
    *os << c.name;
}

class EkRTFFill : public EkRTFTest, public ::testing::WithParamInterface<FillCase>
{};

TEST_P(EkRTFFill, ShowsValues)
{
    m_engine.CreateVar(QStringLiteral("studio"), QStringLiteral("Studio Verdi"));
    // Each CR in note prints as a paragraph break, and data holds an empty value that prints
    // nothing.
    m_engine.CreateVar(QStringLiteral("note"), QStringLiteral("\rX\rY"));
    m_engine.CreateVar(QStringLiteral("data"), QString());
    EXPECT_EQ(fill(GetParam().body), GetParam().expected) << m_lastOutput.toStdString();
}

// A doubled [[ prints a literal [, and the innermost bracket pair is tried first. In nestedBlocks
// the inner A block runs once per B row, so Mario prints three times. Groups, bookmarks and
// control words that an editor drops inside a placeholder are ignored when its name is read.
INSTANTIATE_TEST_SUITE_P(
    Placeholders, EkRTFFill,
    ::testing::Values(
        // variables
        FillCase{"variable", "[studio]", "Studio Verdi"},
        FillCase{"variableIgnoresCase", "[STUDIO]/[Studio]", "Studio Verdi/Studio Verdi"},
        FillCase{"carriageReturnsAreParagraphs", "N:[note]", "N:\nX\nY"},
        FillCase{"emptyVariable", "<[data]>", "<>"},
        FillCase{"bracketTextThatIsNoPlaceholder", "[see below] [1-2] []", "[see below] [1-2] []"},
        FillCase{"innermostBracketWins", "[see [studio]]", "[see Studio Verdi]"},
        FillCase{"doubledBracketIsABracket", "[[Nota] [[studio] [[[studio]]",
                 "[Nota] [studio] [Studio Verdi]"},
        FillCase{"doubledBracketSplitByAnEditor",
                 "{\\b [}{[}A:NOME] [{\\*\\bkmkstart x}[B:X]", "[A:NOME] [B:X]"},
        // fields
        FillCase{"fieldColon", "[A:COGNOME] [A:NOME]", "Rossi Mario"},
        FillCase{"fieldDot", "[A.COGNOME]", "Rossi"},
        FillCase{"fieldIgnoresCase", "[a:cognome]", "Rossi"},
        FillCase{"integerField", "[A:CODANAG]", "7"},
        FillCase{"outsideABlockTheFirstRow", "[B:PATOLOGIA]", "Cefalea"},
        // blocks
        FillCase{"block", "[SCAN:B][B:PATOLOGIA];[ENDSCAN]", "Cefalea;Insonnia;Gastrite;"},
        FillCase{"blockBesideFields", "[A:NOME]:[SCAN:B] [B:TERAPIA][ENDSCAN].",
                 "Mario: Melissa Valeriana Malva."},
        FillCase{"nestedBlocks", "[SCAN:B][B:NR_TERAPIA]([SCAN:A][A:NOME][ENDSCAN])[ENDSCAN]",
                 "1(Mario)1(Mario)2(Mario)"},
        FillCase{"tableRows",
                 "[SCAN:B]\\trowd\\cellx2000\\cellx4000 [B:PATOLOGIA]\\cell [B:TERAPIA]\\cell"
                 "\\row [ENDSCAN]",
                 "Cefalea|Melissa|Insonnia|Valeriana|Gastrite|Malva|"},
        // placeholders an editor has split
        FillCase{"letterInItsOwnGroup", "[{\\rtlch B}:PATOLOGIA]", "Cefalea"},
        FillCase{"nameEndsInAGroup", "[B:PAT{\\b0 OLOGIA}]", "Cefalea"},
        FillCase{"bracketInAGroup", "{\\f1 [}studio] after", "Studio Verdi after"},
        FillCase{"closingBracketInAGroup", "[stu{\\b dio]} after", "Studio Verdi after"},
        FillCase{"controlWordInside", "[B:PAT\\b0 OLOGIA] after", "Cefalea after"},
        FillCase{"bookmarksInside", "[{\\*\\bkmkstart x}studio{\\*\\bkmkend x}]", "Studio Verdi"},
        FillCase{"undelimitedWordBefore", "\\b[studio]x", "Studio Verdix"},
        FillCase{"blockMarkersInRunGroups",
                 "{\\rtlch\\b [SCAN:B]}[B:PATOLOGIA]{\\i ;}{\\rtlch [ENDSCAN]}!",
                 "Cefalea;Insonnia;Gastrite;!"},
        FillCase{"blockOpensInAGroupClosesOutside", "{\\b [SCAN:B]}[B:PATOLOGIA],[ENDSCAN]!",
                 "Cefalea,Insonnia,Gastrite,!"},
        FillCase{"blockOpensOutsideClosesInAGroup", "[SCAN:B][B:PATOLOGIA]{\\i ,[ENDSCAN]}!",
                 "Cefalea,Insonnia,Gastrite,!"},
        // a marker alone in its paragraph takes the paragraph with it
        FillCase{"blockMarkersOnLinesOfTheirOwn",
                 "\\pard [SCAN:B]\\par \\pard\\b [B:PATOLOGIA]\\b0\\par \\pard [ENDSCAN]\\par "
                 "\\pard end\\par",
                 "Cefalea\nInsonnia\nGastrite\nend\n"},
        FillCase{"blockMarkersOnLinesAsAWordProcessorSavesThem",
                 "\\pard\\plain {\\rtlch\\f0 [SCAN:B]}\\par\n\\pard {\\b [B:PATOLOGIA]}\\par\n"
                 "\\pard\\plain {\\rtlch [END}{SCAN]  }\\\n\\pard end",
                 "Cefalea\nInsonnia\nGastrite\nend"},
        FillCase{"blockMarkersBesideTextKeepTheirParagraph",
                 "[SCAN:B]x [B:PATOLOGIA]\\par [ENDSCAN] !\\par [SCAN:B][[\\par [ENDSCAN]",
                 "x Cefalea\nx Insonnia\nx Gastrite\n !\n[\n[\n[\n"},
        FillCase{"hiddenDestinationsAreNotFilled", "{\\*\\comment [nothing]}[studio]",
                 "Studio Verdi"}),
    [](const ::testing::TestParamInfo<FillCase> &info) { return std::string(info.param.name); });

TEST_F(EkRTFTest, SplitPlaceholderKeepsTheFormattingAroundIt)
{
    m_engine.CreateVar(QStringLiteral("studio"), QStringLiteral("S"));
    fill("{\\b [stu{\\i dio] italic} bold} plain [B:PAT\\b0 OLOGIA]after");
    // The group opened inside the placeholder stays open, with its words, for
    // the text after it; a word inside the placeholder still applies after it.
    EXPECT_NE(m_lastOutput.indexOf("{\\b S{\\i  italic} bold}"), -1) << m_lastOutput.toStdString();
    // The \b0 inside [B:PAT\b0 OLOGIA] is moved after the value, so the text after Cefalea prints
    // plain.
    EXPECT_NE(m_lastOutput.indexOf("Cefalea\\b0 after"), -1) << m_lastOutput.toStdString();
}

TEST_F(EkRTFTest, DotCountsAsColonOnlyWhenAsked)
{
    // With dot-as-colon off, [A.COGNOME] is no placeholder and stays as text, while the colon form
    // still fills.
    m_engine.setDotAsColon(false);
    EXPECT_EQ(fill("[A.COGNOME] [A:COGNOME]"), QStringLiteral("[A.COGNOME] Rossi"));
}

TEST_F(EkRTFTest, RowEventAssignsVariablesForEachRow)
{
    // The prescription book prints a prescription's date on its first row only.
    RtfVariable &date = m_engine.CreateVar(QStringLiteral("dataterapia"));
    QList<QPair<int, int>> events;
    int last = 0;
    // Called before each row of a block prints, with the dataset index (1 is B) and the row, so a
    // variable set here is what that row's placeholders see.
    m_engine.OnScanRecord = [&](int dataset, int row) {
        events.append({dataset, row});
        const int number = m_history.value(row, 0).toInt();
        // Empty when the row repeats the previous prescription number: rows 0 and 1 both have 1,
        // so row 1 prints <>, and row 2 has 2, so it prints T2.
        date.setValue(last != 0 && last == number ? QString() : QStringLiteral("T%1").arg(number));
        last = number;
    };
    EXPECT_EQ(fill("[SCAN:B]<[dataterapia]>[B:PATOLOGIA]\\par [ENDSCAN]"),
              QStringLiteral("<T1>Cefalea\n<>Insonnia\n<T2>Gastrite\n"));
    EXPECT_EQ(events, (QList<QPair<int, int>>{{1, 0}, {1, 1}, {1, 2}}));
}

TEST_F(EkRTFTest, EmptyDatasetsPrintNothing)
{
    // Same columns as the fixture's tables, but no rows.
    RtfTable noPatient(m_patient.columnNames());
    RtfTable noRows(m_history.columnNames());
    int events = 0;
    m_engine.OnScanRecord = [&](int, int) { ++events; };
    // A field of an empty dataset prints nothing rather than failing, and a block over no rows
    // prints nothing and raises no row event.
    EXPECT_EQ(fill("<[A:NOME]>{\\b [SCAN:B]}[B:PATOLOGIA]{\\i [ENDSCAN]}end", {&noPatient, &noRows}),
              QStringLiteral("<>end"));
    // The marker-only paragraphs go as usual, and the block's paragraph never prints, leaving only
    // a and b.
    EXPECT_EQ(fill("a\\par [SCAN:B]\\par [B:PATOLOGIA]\\par [ENDSCAN]\\par b", {&noPatient, &noRows}),
              QStringLiteral("a\nb"));
    EXPECT_EQ(events, 0);
}

struct EscapeCase
{
    const char *name;
    QString value;
    QByteArray rtf; // expected in the output
    QString shown;
};

void PrintTo(const EscapeCase &c, std::ostream *os)
{
    *os << c.name;
}

class EkRTFEscape : public EkRTFTest, public ::testing::WithParamInterface<EscapeCase>
{};

TEST_P(EkRTFEscape, ValuesAreEscaped)
{
    RtfTable table({QStringLiteral("V")});
    table.appendRow({GetParam().value});
    m_engine.CreateVar(QStringLiteral("v"), GetParam().value);
    // The value goes through both a variable and a field, which must show it the same way; the
    // next check looks for the escaped form in the raw RTF.
    EXPECT_EQ(fill("<[v]|[A:V]>", {&table}), QStringLiteral("<%1|%1>").arg(GetParam().shown));
    EXPECT_NE(m_lastOutput.indexOf("<" + GetParam().rtf + "|"), -1) << m_lastOutput.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Values, EkRTFEscape,
    ::testing::Values(
        EscapeCase{"backslashAndBraces", QStringLiteral("a\\b {c}"), "a\\\\b \\{c\\}",
                   QStringLiteral("a\\b {c}")},
        EscapeCase{"accents", QStringLiteral("Località è"), "Localit\\u224? \\u232?",
                   QStringLiteral("Località è")},
        EscapeCase{"emojiAsSurrogatePair", QStringLiteral("ok 😀"), "ok \\u-10179?\\u-8704?",
                   QStringLiteral("ok 😀")},
        EscapeCase{"carriageReturn", QStringLiteral("a\rb"), "a\\par b", QStringLiteral("a\nb")},
        EscapeCase{"crLfIsOneParagraph", QStringLiteral("a\r\nb"), "a\\par b",
                   QStringLiteral("a\nb")},
        EscapeCase{"lineFeed", QStringLiteral("a\nb"), "a\\par b", QStringLiteral("a\nb")},
        EscapeCase{"bracketsStayText", QStringLiteral("[studio]"), "[studio]",
                   QStringLiteral("[studio]")},
        EscapeCase{"notAnRtfDocument", QStringLiteral("{\\rt"), "\\{\\\\rt",
                   QStringLiteral("{\\rt")}),
    [](const ::testing::TestParamInfo<EscapeCase> &info) { return std::string(info.param.name); });

TEST_F(EkRTFTest, BooleansDatesNumbersAndNull)
{
    const QDate day(2024, 3, 5);
    const QDateTime stamp(day, QTime(14, 30));
    RtfTable table({QStringLiteral("YES"), QStringLiteral("NO"), QStringLiteral("FLAG"),
                    QStringLiteral("DAY"), QStringLiteral("STAMP"), QStringLiteral("PRICE"),
                    QStringLiteral("EMPTY")},
                   {QMetaType(), QMetaType(), QMetaType::fromType<bool>()});
    table.appendRow({true, false, 1, day, stamp, 1234.5, QVariant()});
    // Italian unless told otherwise, whatever the system's language; the
    // moment of filing prints as its day.
    EXPECT_EQ(fill("[A:YES] [A:NO] [A:FLAG] [A:DAY] [A:STAMP] [A:PRICE] <[A:EMPTY]>", {&table}),
              QStringLiteral("Si No Si 05/03/2024 05/03/2024 1234,5 <>"));

    // The new words replace Si and No for later renders by this engine.
    m_engine.setTrueValue(QStringLiteral("Yes"));
    m_engine.setFalseValue(QStringLiteral("Nope"));
    EXPECT_EQ(fill("[A:YES] [A:NO]", {&table}), QStringLiteral("Yes Nope"));
}

struct DateCase
{
    int lingua;
    QString expected;
};

void PrintTo(const DateCase &c, std::ostream *os)
{
    *os << "language " << c.lingua;
}

class EkRTFDates : public EkRTFTest, public ::testing::WithParamInterface<DateCase>
{};

// Dates in the program's language, four-digit years, a format of the
// template's own (month names in the language too), date-times as dates.
TEST_P(EkRTFDates, PrintInTheProgramsLanguage)
{
    RtfTable table({QStringLiteral("DAY"), QStringLiteral("STAMP"), QStringLiteral("PRICE")});
    table.appendRow({QDate(2024, 3, 5), QDateTime(QDate(2025, 11, 6), QTime(9, 5)), 19.99});
    // languageLocale maps the program's language number to a locale; a |format after the field
    // applies to dates, and numbers ignore it, as the |x case shows.
    m_engine.setLocale(TEkRTF::languageLocale(GetParam().lingua));
    EXPECT_EQ(fill("[A:DAY]|[A:STAMP]|[A:DAY|d MMMM yyyy]|[A.STAMP|dd/MM/yyyy HH:mm]|[A:PRICE]"
                   "|[A:PRICE|x]",
                   {&table}),
              GetParam().expected);
}

// Language 9 gives the same output as language 0.
INSTANTIATE_TEST_SUITE_P(
    Languages, EkRTFDates,
    // day | moment | day in words | moment with its time | number | number, format ignored
    ::testing::Values(
        DateCase{0,
                 QStringLiteral("05/03/2024|06/11/2025|5 marzo 2024|06/11/2025 09:05|19,99|19,99")},
        DateCase{1,
                 QStringLiteral("05/03/2024|06/11/2025|5 March 2024|06/11/2025 09:05|19.99|19.99")},
        DateCase{2,
                 QStringLiteral("05/03/2024|06/11/2025|5 mars 2024|06/11/2025 09:05|19,99|19,99")},
        DateCase{3,
                 QStringLiteral("5/3/2024|6/11/2025|5 marzo 2024|06/11/2025 09:05|19,99|19,99")},
        DateCase{4,
                 QStringLiteral("05-03-2024|06-11-2025|5 maart 2024|06/11/2025 09:05|19,99|19,99")},
        DateCase{9,
                 QStringLiteral("05/03/2024|06/11/2025|5 marzo 2024|06/11/2025 09:05|19,99|19,99")}));

// A value's characters beyond ASCII print the same whatever number of
// fallback characters the template declares (\uc0: none, \uc2: two), in
// plain and in rich text values.
TEST_F(EkRTFTest, UnicodeIndependentOfTheTemplatesFallbackCount)
{
    RtfTable table({QStringLiteral("V"), QStringLiteral("RICH")});
    table.appendRow({QStringLiteral("Cantù è"),
                     QStringLiteral("{\\rtf1\\uc2 Citt\\u224 xx \\uc0\\u8364 !\\par}")});
    for (const QByteArray uc : {"\\uc0", "\\uc1", "\\uc2"}) {
        SCOPED_TRACE(uc.toStdString());
        writeTemplate("{\\rtf1\\ansi" + uc
                      + "{\\fonttbl{\\f0 Arial;}}\\pard <[A:V]>ab<[A:RICH]>ab\\par}");
        m_lastOutput = m_engine.render({&table});
        EXPECT_TRUE(bracesBalance(m_lastOutput)) << m_lastOutput.toStdString();
        EXPECT_EQ(visibleText(m_lastOutput), QStringLiteral("<Cantù è>ab<Città €!>ab\n"))
            << m_lastOutput.toStdString();
    }
}

// A rich text cut at its column's length may end anywhere: after a
// backslash, inside \'hh, inside a group. The output stays balanced and
// the text before the cut prints.
TEST_F(EkRTFTest, TruncatedRtfValueLeavesTheOutputBalanced)
{
    // Each value ends mid-escape or with groups still open; the engine must close what the value
    // opened, so the rest of the document survives.
    for (const QString &value :
         {QStringLiteral("{\\rtf1\\ansi abc\\"), QStringLiteral("{\\rtf1 {\\b abc\\"),
          QStringLiteral("{\\rtf1 abc\\'e"), QStringLiteral("{\\rtf1 abc\\'"),
          QStringLiteral("{\\rtf1 {\\i {\\b abc"), QStringLiteral("{\\rtf1 abc\\\\")}) {
        SCOPED_TRACE(value.toStdString());
        RtfTable table({QStringLiteral("NOTE")});
        table.appendRow({value});
        const QString shown = fill("<[A:NOTE]>after\\par", {&table});
        EXPECT_TRUE(shown.startsWith(QLatin1String("<abc"))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(QLatin1String(">after\n"))) << shown.toStdString();
    }
}

TEST_F(EkRTFTest, RtfValueIsInsertedAsRtf)
{
    // A rich text column: red text, bold, two paragraphs, its own font table.
    RtfTable table({QStringLiteral("PSICHE")});
    table.appendRow({QStringLiteral(
        "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Courier;}}"
        "{\\colortbl;\\red255\\green0\\blue0;}\n"
        "\\pard\\f0\\fs20\\cf1 Rosso \\b grassetto\\b0\\par Citt\\'e0 \\u8364?\\par\n}")});
    const QString shown = fill("\\trowd\\cellx3000\\intbl <[A:PSICHE]>\\cell\\row", {&table});
    // The value's two paragraphs show as one line break inside the cell, and its final \par is
    // dropped.
    EXPECT_EQ(shown, QStringLiteral("<Rosso grassetto\nCittà €>|"));
    const QByteArray &out = m_lastOutput;
    // The colour joins the template's table and the text refers to it.
    EXPECT_NE(out.indexOf("{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;}"), -1)
        << out.toStdString();
    EXPECT_NE(out.indexOf("\\cf2 Rosso"), -1) << out.toStdString();
    // Its header, font choice and paragraph reset stay out (the cell stays a cell).
    EXPECT_EQ(out.count("fonttbl"), 1);
    EXPECT_EQ(out.count("\\pard"), 1);
    EXPECT_EQ(out.indexOf("\\f0\\fs20"), -1);
    EXPECT_NE(out.indexOf("\\b grassetto"), -1);
}

TEST_F(EkRTFTest, RtfValueAddsAColourTableWhenTheTemplateHasNone)
{
    RtfTable table({QStringLiteral("NOTE")});
    table.appendRow({QStringLiteral("{\\rtf1{\\colortbl;\\red0\\green0\\blue255;}\\cf1 Blu\\par}")});
    writeTemplate("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard [A:NOTE]\\par}");
    // With no colour table in the template, the value's table is inserted right after the font
    // table, and the value keeps \cf1 inside a group of its own.
    const QByteArray out = m_engine.render({&table});
    EXPECT_TRUE(bracesBalance(out)) << out.toStdString();
    EXPECT_NE(out.indexOf("{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue255;}"), -1)
        << out.toStdString();
    EXPECT_NE(out.indexOf("{\\cf1 Blu}"), -1) << out.toStdString();
}

TEST_F(EkRTFTest, ExecuteWritesTheOutputFile)
{
    m_engine.CreateVar(QStringLiteral("studio"), QStringLiteral("Studio"));
    writeTemplate(document("[studio]"));
    // Execute writes outFile; afterwards only the template and the output are in the folder.
    m_engine.Execute({});
    QFile out(m_engine.outFile());
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    EXPECT_EQ(visibleText(out.readAll()), QStringLiteral("Studio"));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 2); // no temporary left
}

TEST_F(EkRTFTest, CreatingAVariableTwiceFails)
{
    m_engine.CreateVar(QStringLiteral("note"), QStringLiteral("a"));
    try {
        // Names compare ignoring case, so NOTE clashes with note, and the first value is kept.
        m_engine.CreateVar(QStringLiteral("NOTE"), QStringLiteral("b"));
        FAIL() << "no error";
    } catch (const RtfError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Can't add report variable NOTE - variable already exists"));
    }
    EXPECT_EQ(m_engine.VarByName(QStringLiteral("Note")).value(), QStringLiteral("a"));
    // ClearVars empties the list, so the same name can be created again.
    m_engine.ClearVars();
    EXPECT_EQ(m_engine.varCount(), 0);
    EXPECT_THROW(m_engine.VarByName(QStringLiteral("note")), RtfError);
    EXPECT_NO_THROW(m_engine.CreateVar(QStringLiteral("note")));
}

TEST_F(EkRTFTest, VariableAssignedThroughItsHandle)
{
    // The prescription print builds its notes line by line.
    m_engine.CreateVar(QStringLiteral("note"));
    for (const QString &line : {QStringLiteral("X"), QStringLiteral("Y")}) {
        // VarByName returns a reference, so setValue changes the stored variable in place.
        RtfVariable &note = m_engine.VarByName(QStringLiteral("note"));
        note.setValue(note.value() + QLatin1Char('\r') + line);
    }
    // The leading CR gives a paragraph break before X.
    EXPECT_EQ(fill("[note]"), QStringLiteral("\nX\nY"));
}

struct ErrorCase
{
    const char *name;
    QByteArray body;
    QString message; // the error text contains this
};

void PrintTo(const ErrorCase &c, std::ostream *os)
{
    *os << c.name;
}

class EkRTFError : public EkRTFTest, public ::testing::WithParamInterface<ErrorCase>
{};

TEST_P(EkRTFError, FailsAndWritesNothing)
{
    m_engine.CreateVar(QStringLiteral("studio"), QStringLiteral("S"));
    writeTemplate(document(GetParam().body));
    try {
        m_engine.Execute({&m_patient, &m_history});
        FAIL() << "no error";
    } catch (const RtfError &e) {
        EXPECT_TRUE(e.message().contains(GetParam().message)) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(m_engine.inFile())) << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QLatin1String("line 2"))) << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(m_engine.outFile()));
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files).size(), 1); // the template only
}

// unknownFieldSplit reports the name with the editor's markup removed; in nestedBlockNotClosed the
// [ENDSCAN] closes the inner block, so the outer [SCAN:B] is the one reported.
INSTANTIATE_TEST_SUITE_P(
    Template, EkRTFError,
    ::testing::Values(
        ErrorCase{"unknownVariable", "[studio] [dottore]", "Unknown report variable dottore in [dottore]"},
        ErrorCase{"unknownField", "[A:COGNOME] [A:PATOLOGIA]",
                  "Unknown field PATOLOGIA of dataset A in [A:PATOLOGIA]"},
        ErrorCase{"unknownFieldSplit", "[A:PAT{\\b XX}]", "in [A:PATXX]"},
        ErrorCase{"unknownDatasetLetter", "[C:NOME]", "Unknown dataset letter C (2 dataset(s) given)"},
        ErrorCase{"unknownBlockLetter", "[SCAN:D][ENDSCAN]", "Unknown dataset letter D"},
        ErrorCase{"unknownFieldInAnEmptyBlock", "[SCAN:B][B:NOPE][ENDSCAN]", "Unknown field NOPE"},
        ErrorCase{"blockNotClosed", "[SCAN:B][B:PATOLOGIA]", "[SCAN] without a matching [ENDSCAN] in [SCAN:B]"},
        ErrorCase{"blockNotOpened", "[B:PATOLOGIA][ENDSCAN]", "[ENDSCAN] without a matching [SCAN]"},
        ErrorCase{"nestedBlockNotClosed", "[SCAN:B][SCAN:A][ENDSCAN]", "in [SCAN:B]"}),
    [](const ::testing::TestParamInfo<ErrorCase> &info) { return std::string(info.param.name); });

// Blocks nest a hundred deep; deeper is a fault of the template, reported
// with its file, never a crash however deep it goes.
TEST_F(EkRTFTest, BlocksNestUpToAHundredDeep)
{
    auto nested = [](int depth) {
        return QByteArray("[SCAN:A]").repeated(depth) + "[A:NOME]"
            + QByteArray("[ENDSCAN]").repeated(depth);
    };
    // MaxBlockDepth is the deepest nesting accepted; one level past it and a far deeper template
    // must both raise RtfError and leave no output.
    EXPECT_EQ(fill(nested(TEkRTF::MaxBlockDepth)), QStringLiteral("Mario"));
    for (const int depth : {TEkRTF::MaxBlockDepth + 1, 300000}) {
        writeTemplate(document(nested(depth)));
        try {
            m_engine.Execute({&m_patient});
            ADD_FAILURE() << "no error at depth " << depth;
        } catch (const RtfError &e) {
            EXPECT_TRUE(e.message().startsWith(QStringLiteral("Blocks nested more than 100 deep")))
                << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(m_engine.inFile())) << e.message().toStdString();
        }
        EXPECT_FALSE(QFile::exists(m_engine.outFile()));
    }
}

TEST_F(EkRTFTest, FailureLeavesTheOldOutputAlone)
{
    {
        // An earlier output must stay byte for byte when the next render fails.
        QFile old(m_engine.outFile());
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("previous print");
    }
    writeTemplate(document("[missing]"));
    EXPECT_THROW(m_engine.Execute({}), RtfError);
    QFile old(m_engine.outFile());
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("previous print"));
}

TEST_F(EkRTFTest, MissingTemplateFails)
{
    m_engine.setInFile(m_dir.filePath(QStringLiteral("PrtAnag_ENG.rtf")));
    try {
        m_engine.ExecuteOpen({}, 5);
        FAIL() << "no error";
    } catch (const RtfError &e) {
        // The message starts with a fixed text followed by the template path that couldn't be
        // opened.
        EXPECT_TRUE(e.message().startsWith(QStringLiteral("Can't open report template ")
                                           + m_engine.inFile()))
            << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(m_engine.outFile()));
}

TEST_F(EkRTFTest, OutputThatCannotBeWrittenFails)
{
    writeTemplate(document("x"));
    // The output folder doesn't exist, so writing the document fails with RtfError.
    m_engine.setOutFile(m_dir.filePath(QStringLiteral("NoSuchFolder/WPrtAnag.Doc")));
    EXPECT_THROW(m_engine.Execute({}), RtfError);
}

TEST_F(EkRTFTest, OpensTheWrittenDocument)
{
    writeTemplate(document("x"));
    QString openedPath;
    int openedShow = 0;
    // The opener gets the written path and the show value passed to ExecuteOpen; the file already
    // exists when it is called.
    m_engine.setOpener([&](const QString &path, int show, QString *) {
        openedPath = path;
        openedShow = show;
        EXPECT_TRUE(QFile::exists(path));
        return true;
    });
    m_engine.ExecuteOpen({}, 5);
    EXPECT_EQ(openedPath, m_engine.outFile());
    EXPECT_EQ(openedShow, 5);
}

TEST_F(EkRTFTest, OpenerFailureIsReported)
{
    writeTemplate(document("x"));
    // A false return with a reason becomes an RtfError that quotes the reason after a fixed
    // prefix, while the written document stays.
    m_engine.setOpener([](const QString &, int, QString *reason) {
        *reason = QStringLiteral("No application is associated with the specified file");
        return false;
    });
    try {
        m_engine.ExecuteOpen({}, 5);
        FAIL() << "no error";
    } catch (const RtfError &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Failed to open report results. Error message: "
                                              "No application is associated with the specified file"));
    }
    EXPECT_TRUE(QFile::exists(m_engine.outFile())); // the document itself was written
}

TEST_F(EkRTFTest, DefaultOpenerIsUsedWhenNoneIsSet)
{
    writeTemplate(document("x"));
    // The default opener is process-wide state, so it is saved here and restored below. With none
    // set ExecuteOpen throws; once one is set, an engine without its own opener uses it.
    const TEkRTF::Opener saved = TEkRTF::defaultOpener();
    TEkRTF::setDefaultOpener(nullptr);
    EXPECT_THROW(m_engine.ExecuteOpen({}, 5), RtfError);
    int calls = 0;
    // Counts each call and returns true.
    TEkRTF::setDefaultOpener([&](const QString &, int, QString *) { return ++calls > 0; });
    EXPECT_NO_THROW(m_engine.ExecuteOpen({}, 5));
    TEkRTF::setDefaultOpener(saved);
    EXPECT_EQ(calls, 1);
}

// A real word processor reads the filled document and shows the values.
TEST_F(EkRTFTest, WordProcessorReadsTheResult)
{
    // Needs the soffice executable on the path; the test fails rather than skips without it.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice (soffice) is installed by scripts/setup.sh";
    m_engine.CreateVar(QStringLiteral("studio"), QStringLiteral("Studio {Verdi} è"));
    RtfTable rich({QStringLiteral("PSICHE")});
    rich.appendRow({QStringLiteral("{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 Ansia\\par}")});
    writeTemplate(document("[stu{\\b dio]}\\par {\\b [SCAN:B]}[B:PATOLOGIA]\\par [ENDSCAN]"
                           "[SCAN:B]\\trowd\\cellx3000\\cellx6000\\pard\\intbl [B:TERAPIA]\\cell "
                           "[C:PSICHE]\\cell\\row [ENDSCAN]\\pard [A:NOME]\\par"));
    m_engine.setOutFile(m_dir.filePath(QStringLiteral("WPrtTest.rtf")));
    m_engine.Execute({&m_patient, &m_history, &rich});

    QProcess convert;
    convert.setWorkingDirectory(m_dir.path());
    // Converts the output headless to UTF-8 text, with a profile folder inside the temporary
    // folder, so no user profile is used.
    convert.start(soffice, {QStringLiteral("--headless"),
                            QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath("lo"),
                            QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                            QStringLiteral("--outdir"), m_dir.path(), m_engine.outFile()});
    ASSERT_TRUE(convert.waitForFinished(120000));
    QFile text(m_dir.filePath(QStringLiteral("WPrtTest.txt")));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << convert.readAllStandardError().toStdString();
    const QString shown = QString::fromUtf8(text.readAll());
    for (const QString &expected : {QStringLiteral("Studio {Verdi} è"), QStringLiteral("Cefalea"),
                                    QStringLiteral("Insonnia"), QStringLiteral("Gastrite"),
                                    QStringLiteral("Valeriana"), QStringLiteral("Ansia"),
                                    QStringLiteral("Mario")})
        EXPECT_TRUE(shown.contains(expected)) << shown.toStdString();
    // No '[' anywhere means every placeholder, split or not, was filled.
    EXPECT_FALSE(shown.contains(QLatin1Char('['))) << shown.toStdString();
    // [C:PSICHE] sits inside a B block, so it repeats once for each of B's three rows.
    EXPECT_EQ(shown.count(QStringLiteral("Ansia")), 3) << shown.toStdString();
    // Malva is the last TERAPIA, so the table rows end before the closing NOME paragraph.
    EXPECT_LT(shown.indexOf(QStringLiteral("Malva")), shown.indexOf(QStringLiteral("Mario")));
}

} // namespace
