// RTF <-> QTextDocument: what the reader makes of each construct, what the
// writer's output reads back as, and what a word processor does with it.
#include "RichTextDump.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

#include <gtest/gtest.h>

namespace {

// Reads RTF into a fresh document and returns its richTextDump, in the notation the expected
// strings use: "|" between paragraphs, "<b,10pt:...>" for formatted runs, "[c]" for alignment,
// "(disc1)" for list items.
std::string readDump(const QByteArray &rtf)
{
    QTextDocument doc;
    RtfReader::read(rtf, &doc);
    return richTextDump(doc).toStdString();
}

// Reads the RTF, writes the document back out with RtfWriter and reads that output again. Anything
// the writer drops or changes therefore shows up as a dump that differs from readDump's.
std::string rewriteDump(const QByteArray &rtf)
{
    QTextDocument doc;
    RtfReader::read(rtf, &doc);
    return readDump(RtfWriter::write(&doc));
}

// For documents built with a cursor or read directly, where there is no RTF source to pass in.
std::string dump(const QTextDocument &doc)
{
    return richTextDump(doc).toStdString();
}

struct ReadCase
{
    // Becomes the test's name suffix, so it must be unique and use only letters, digits and
    // underscores.
    const char *name;
    const char *rtf;
    const char *expected; // richTextDump of what the reader makes of it
};

// Sizes are shown when they differ from 12 points, RTF's default.
const ReadCase readCases[] = {
    {"Paragraphs", "{\\rtf1 One\\par Two\\par\\par Four\\par}", "One|Two||Four"},
    {"LastParagraphWithoutPar", "{\\rtf1 One\\par Two}", "One|Two"},
    {"EmptyDocument", "{\\rtf1}", ""},
    {"Bold", "{\\rtf1 a {\\b bold} \\b on\\b0  off\\par}", "a <b:bold> <b:on> off"},
    {"ItalicUnderlineStrike", "{\\rtf1 {\\i it}{\\ul un}{\\uld dot}{\\strike st}\\ul x\\ulnone y}",
     "<i:it><u:undot><s:st><u:x>y"},
    {"PlainResets", "{\\rtf1\\b\\i\\fs40 a\\plain b}", "<b,i,20pt:a>b"},
    {"FontSize", "{\\rtf1\\fs20 small {\\fs36 big}\\fs17 odd}", "<10pt:small ><18pt:big><8.5pt:odd>"},
    {"Colour",
     "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;\\red0\\green128\\blue0;}"
     "\\cf1 red \\cf2 green\\cf0  auto \\cf9 unknown}",
     "<#ff0000:red ><#008000:green> auto unknown"},
    {"Alignment", "{\\rtf1\\pard\\qc C\\par\\pard\\qr R\\par\\pard\\qj J\\par\\pard\\ql L\\par P}",
     "[c]C|[r]R|[j]J|L|P"},
    {"AlignmentEndsWithItsGroup", "{\\rtf1{\\pard\\qc C\\par}P\\par}", "[c]C|P"},
    {"BulletList",
     "{\\rtf1{\\*\\listtable{\\list{\\listlevel\\levelnfc23{\\leveltext\\'01\\u8226 ?;}"
     "{\\levelnumbers;}}{\\listlevel\\levelnfc0{\\leveltext\\'02\\'01.;}{\\levelnumbers\\'01;}}"
     "\\listid7}}{\\*\\listoverridetable{\\listoverride\\listid7\\listoverridecount0\\ls1}}"
     "\\pard Intro\\par"
     "\\pard\\ls1\\ilvl0{\\listtext\\'b7\\tab}one\\par"
     "\\pard\\ls1\\ilvl1{\\listtext 1.\\tab}sub\\par"
     "\\pard\\ls1\\ilvl0{\\listtext\\'b7\\tab}two\\par\\pard After\\par}",
     "Intro|(disc1)one|(decimal2)sub|(disc1)two|After"},
    {"ListWithoutTableAsShown",
     "{\\rtf1\\pard\\ls3{\\listtext 1.\\tab}uno\\par\\pard\\ls3{\\listtext 2.\\tab}due\\par"
     "\\pard\\ls4{\\listtext\\u8226 ?\\tab}x\\par}",
     "(decimal1)uno|(decimal1)due|(disc1)x"},
    {"OldStyleNumbering",
     "{\\rtf1{\\pntext\\'b7\\tab}\\pard{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'b7}}"
     "a\\par{\\pntext 1.\\tab}\\pard{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}b\\par\\pard c\\par}",
     "(disc1)a|(decimal1)b|c"},
    {"UnicodeEscapes", "{\\rtf1\\uc1 citt\\u224?, \\u-10179?\\u-8704? \\uc2\\u8364\\'80\\'80!}",
     "città, \xF0\x9F\x98\x80 \xE2\x82\xAC!"},
    {"UnicodeFallbackSkippedWithinGroupOnly", "{\\rtf1{\\u233}b}", "éb"},
    {"HexCharactersInCodePage", "{\\rtf1\\ansi\\ansicpg1252 caf\\'e9 \\'80 \\'93q\\'94}",
     "café € “q”"},
    {"HexCharactersInFontCharset",
     "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}{\\f1\\fcharset204 Arial Cyr;}}"
     "\\f1\\'cf\\'f0\\'e8\\f0\\'e9}",
     "При\xC3\xA9"},
    {"EscapedSymbols", "{\\rtf1 a\\{b\\}c\\\\d\\~e\\-f\\_g\\emdash\\endash\\bullet"
                       "\\lquote\\rquote\\ldblquote\\rdblquote}",
     "a{b}c\\d\xC2\xA0" "ef\xE2\x80\x91g\xE2\x80\x94\xE2\x80\x93\xE2\x80\xA2\xE2\x80\x98"
     "\xE2\x80\x99\xE2\x80\x9C\xE2\x80\x9D"},
    {"LineBreakAndTab", "{\\rtf1 a\\line b\\tab c\r\nd}", "a\xE2\x80\xA8" "b\tcd"},
    {"TableAsText",
     "{\\rtf1\\trowd\\cellx1000\\cellx2000\\pard\\intbl a\\cell b\\cell\\row"
     "\\trowd\\cellx1000\\cellx2000\\pard\\intbl c\\cell {\\b d}\\cell\\row\\pard after\\par}",
     "a\tb|c\t<b:d>|after"},
    {"HiddenDestinationsSkipped",
     "{\\rtf1{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}{\\author A}}"
     "{\\*\\generator G;}{\\*\\unknownthing secret{\\b more}}{\\header H\\par}{\\footer F\\par}"
     "{\\pict\\pngblip 89504e47}{\\*\\bkmkstart b}shown}",
     "shown"},
    {"FieldShowsItsResult",
     "{\\rtf1 see {\\field{\\*\\fldinst HYPERLINK \"http://x\"}{\\fldrslt {\\ul link}}} now}",
     "see <u:link> now"},
    {"BinaryDataSkipped", "{\\rtf1 a{\\*\\blob\\bin4 {}\\x}b}", "ab"},
    {"ContentAfterTheEndIgnored", "{\\rtf1 a}b{\\rtf1 c}", "a"},
    {"DemoContent",
     "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 {\\b Insonnia} da tensione, "
     "difficolt\\u224? di addormentamento.\\par Evitare {\\i in gravidanza}.\\par}",
     "<b,10pt:Insonnia><10pt: da tensione, difficoltà di addormentamento.>|"
     "<10pt:Evitare ><i,10pt:in gravidanza><10pt:.>"},
};

class RtfReadTest : public ::testing::TestWithParam<ReadCase>
{};

// Each row is checked twice: the reader against the table, and the writer against the reader.
// Lossy readings such as "TableAsText" (cells joined by tabs) only need their flattened form to
// survive the writer.
TEST_P(RtfReadTest, ReadsAndRoundTrips)
{
    const ReadCase &c = GetParam();
    // The round trip is compared with this actual reading, not with the table, so a wrong expected
    // string fails only the first check.
    const std::string read = readDump(c.rtf);
    EXPECT_EQ(read, c.expected);
    // What the writer makes of the document reads back the same.
    EXPECT_EQ(rewriteDump(c.rtf), read);
}

// Names each instance after its row, e.g. Constructs/RtfReadTest.ReadsAndRoundTrips/Bold.
INSTANTIATE_TEST_SUITE_P(Constructs, RtfReadTest, ::testing::ValuesIn(readCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Broken and truncated documents show what they hold up to the fault.
struct BrokenCase
{
    const char *name;
    const char *rtf;
    const char *expected;
};

// These rows are only read, never written back. Traced from the table: "\'4" with a single hex
// digit keeps "4" as text, "\'zz" keeps "zz", a negative \fs leaves the size unset, and the huge
// one comes out as 1638pt.
const BrokenCase brokenCases[] = {
    {"TruncatedInGroup", "{\\rtf1 Hello {\\b wor", "Hello <b:wor>"},
    {"TruncatedInWord", "{\\rtf1 Hello\\par Wo\\pa", "Hello|Wo"},
    {"TruncatedInHex", "{\\rtf1 ab\\'4", "ab4"},
    {"TruncatedInUnicode", "{\\rtf1 ab\\u", "ab"},
    {"TruncatedInColourTable", "{\\rtf1{\\colortbl;\\red255", ""},
    {"StrayBackslash", "{\\rtf1 ab\\", "ab"},
    {"TooManyClosingBraces", "{\\rtf1{\\b a}}}}}b", "<b:a>"},
    {"NegativeAndHugeParameters",
     "{\\rtf1\\fs-5 a\\fs99999999999 b\\cf-3 c\\ls-1 d\\ilvl99 e\\uc-4\\u99999 f\\'zz}",
     "a<1638pt:bcdefzz>"},
    {"ListOverrideMissing", "{\\rtf1\\pard\\ls99\\ilvl0 item\\par}", "(disc1)item"},
    {"NoClosingBraceAtAll", "{\\rtf1 {\\i a\\par b", "<i:a>|<i:b>"},
    {"NotEvenAGroup", "\\rtf1 plain", "plain"},
};

class RtfBrokenTest : public ::testing::TestWithParam<BrokenCase>
{};

TEST_P(RtfBrokenTest, ShowsAsFarAsItReads)
{
    // Only the reader is checked here; nothing is written back for these rows.
    EXPECT_EQ(readDump(GetParam().rtf), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Broken, RtfBrokenTest, ::testing::ValuesIn(brokenCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Each row's "{\rtf1" (6 bytes) and closing "}" are cut off and the bodies are joined with \par,
// e.g. "{\rtf1 One\par Two}" gives " One\par Two" and "{\rtf1}" gives nothing.
TEST(RtfReaderTest, EveryPrefixOfARichDocumentReads)
{
    // Cut at every byte, a document must read without fault and show no more
    // than the whole one does.
    QByteArray whole;
    for (const ReadCase &c : readCases)
        whole += QByteArray(c.rtf).mid(6).chopped(1) + "\\par ";
    // One outer group around all the bodies, so the prefixes below cut through every kind of
    // construct.
    whole = "{\\rtf1 " + whole + "}";
    QTextDocument full;
    RtfReader::read(whole, &full);
    // characterCount counts the final paragraph separator as well, so an empty document has 1.
    const int fullLength = full.characterCount();
    // n runs from 0 up to the full size, so both the empty input and the whole document are read.
    for (int n = 0; n <= whole.size(); ++n) {
        QTextDocument doc;
        RtfReader::read(whole.left(n), &doc);
        // Allows at most one character more than the whole document. ASSERT stops at the first
        // prefix that fails, and << n reports where the cut was.
        ASSERT_LE(doc.characterCount(), fullLength + 1) << n;
    }
}

TEST(RtfReaderTest, DeepNestingReads)
{
    // Bold is set inside 100000 nested groups and the text after them is plain, so "<b:x> y" shows
    // that the groups are counted and closed at full depth.
    const QByteArray deep = "{\\rtf1 " + QByteArray(100000, '{') + "\\b x" + QByteArray(100000, '}')
        + " y}";
    EXPECT_EQ(readDump(deep), "<b:x> y");
}

// A stored value that is not RTF shows as it is.
TEST(RtfReaderTest, PlainTextValueShowsAsPlainText)
{
    // None of these start with "{\rtf": plain text with braces, a newline and a backslash, "{rtf"
    // without the backslash, and "{\rtX" after a space. setValue must keep each one character for
    // character.
    const QString cases[] = {QStringLiteral("Testo {semplice}\nseconda riga \\b"),
                             QStringLiteral("{rtf senza barra"), QStringLiteral(" {\\rtX")};
    for (const QString &value : cases) {
        QTextDocument doc;
        RtfReader::setValue(&doc, value);
        EXPECT_EQ(doc.toPlainText().toStdString(), value.toStdString());
    }
    // Whitespace before "{\rtf", including CR LF, still counts as RTF, and so does the same prefix
    // for setValue below.
    EXPECT_TRUE(RtfReader::isRtf(QStringLiteral("  \r\n{\\rtf1 x}")));
    EXPECT_FALSE(RtfReader::isRtf(QString()));
    QTextDocument doc;
    RtfReader::setValue(&doc, QStringLiteral("\n {\\rtf1\\ansi {\\b a}}"));
    EXPECT_EQ(dump(doc), "<b:a>");
}

// A document put together the way the editor does (formats set by hand,
// sizes left to the document's font) survives the writer.
TEST(RtfWriterTest, EditedDocumentRoundTrips)
{
    QTextDocument doc;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10);
    // Runs that have no size of their own follow this 10 pt font; after the round trip they read
    // back with an explicit "10pt", as the expected dump shows.
    doc.setDefaultFont(font);
    QTextCursor c(&doc);
    // Braces, a backslash, % and à, each of which the writer must escape or encode.
    c.insertText(QStringLiteral("Città {1} \\ 100% "));
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    c.insertText(QStringLiteral("grassetto"), bold);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 10));
    // QColor(200, 0, 10) is #c8000a in the dump, and the run's own 14 pt wins over the default 10
    // pt.
    red.setFontPointSize(14);
    c.insertText(QStringLiteral(" rosso"), red);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred, QTextCharFormat());
    // The line separator stays inside the paragraph and shows as U+2028 in the dump, not as "|".
    c.insertText(QStringLiteral("centrato") + QChar(QChar::LineSeparator) + QStringLiteral("a capo"));
    c.insertBlock(QTextBlockFormat(), QTextCharFormat());
    QTextListFormat numbered;
    numbered.setStyle(QTextListFormat::ListDecimal);
    // createList makes the current block the first item, and the insertBlock below adds the next
    // one to the same list, which is why the third block's list counts 2 at 246.
    c.createList(numbered);
    c.insertText(QStringLiteral("primo"));
    c.insertBlock();
    c.insertText(QStringLiteral("secondo"));

    const QByteArray rtf = RtfWriter::write(&doc);
    EXPECT_TRUE(rtf.contains("Citt\\u224?")) << rtf.constData();
    // Every byte must be below 0x80, since anything outside ASCII is escaped.
    for (const char b : rtf)
        ASSERT_LT(uchar(b), 0x80) << "the writer writes ASCII only";
    QTextDocument back;
    RtfReader::read(rtf, &back);
    EXPECT_EQ(dump(back),
              "<10pt:Città {1} \\ 100% ><b,10pt:grassetto><14pt,#c8000a: rosso>|"
              "[c]<10pt:centrato\u2028a capo>|(decimal1)<10pt:primo>|(decimal1)<10pt:secondo>");
    EXPECT_EQ(back.begin().next().next().textList()->count(), 2);
    // For a non-empty document, toValue is the writer's output as text; an empty document gives a
    // null QString.
    EXPECT_EQ(RtfWriter::toValue(&back).toLatin1(), RtfWriter::write(&back));
    QTextDocument empty;
    EXPECT_TRUE(RtfWriter::toValue(&empty).isNull());
    // À is code point 192, escaped the same way; % and the spaces stay as written.
    EXPECT_EQ(RtfWriter::escapedSpelling(QStringLiteral("ANSIETÀ 50%")).toStdString(),
              "ANSIET\\u192? 50%");
}

// What the writer produces opens in a word processor; what the word processor
// saves again reads back as the same document.
TEST(RtfWriterTest, WordProcessorKeepsWhatWeWrite)
{
    // The test fails, it does not skip, when the soffice executable cannot be found.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice (soffice) is installed by scripts/setup.sh";
    // The outer \fs20 and the \plain\fs20 after each row reset sizes, so that alignment, lists and
    // formats from one row do not leak into the next.
    QByteArray source = "{\\rtf1\\fs20 ";
    for (const char *name : {"Paragraphs", "Bold", "ItalicUnderlineStrike", "FontSize", "Colour",
                             "Alignment", "BulletList", "UnicodeEscapes", "HexCharactersInCodePage",
                             "LineBreakAndTab", "DemoContent"}) {
        // Looks up each named row in readCases, in the order of the list above, and adds its body
        // inside its own group.
        for (const ReadCase &c : readCases) {
            if (qstrcmp(c.name, name) == 0)
                source += "{" + QByteArray(c.rtf).mid(6).chopped(1) + "}\\par\\pard\\plain\\fs20 ";
        }
    }
    source += "}";
    QTextDocument doc;
    RtfReader::read(source, &doc);

    QTemporaryDir dir;
    QFile out(dir.filePath(QStringLiteral("ours.rtf")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(RtfWriter::write(&doc));
    out.close();
    QProcess convert;
    // The profile is placed inside the temporary directory, and the file is converted RTF to RTF,
    // so the output in lo-out has the same name.
    convert.start(soffice, {QStringLiteral("--headless"),
                            QStringLiteral("-env:UserInstallation=file://") + dir.filePath("lo"),
                            QStringLiteral("--convert-to"), QStringLiteral("rtf:Rich Text Format"),
                            QStringLiteral("--outdir"), dir.filePath(QStringLiteral("lo-out")),
                            out.fileName()});
    // Waits up to 120000 ms, that is two minutes, for the conversion to finish.
    ASSERT_TRUE(convert.waitForFinished(120000));
    QFile saved(dir.filePath(QStringLiteral("lo-out/ours.rtf")));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly)) << convert.readAllStandardError().toStdString();
    QTextDocument back;
    RtfReader::read(saved.readAll(), &back);
    // The document saved by the word processor is compared with the one that was written, not with
    // the source RTF.
    EXPECT_EQ(dump(back), dump(doc));
}

} // namespace
