// The prescription templates shipped in install/Report, filled by the engine
// the way the print fills them.

#include "rtf/EkRTF.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// Folder of the shipped templates, fixed when the test is built; every fill reads from here unless
// a caller passes another folder.
const QString reportDir = QStringLiteral(FITONEX_REPORT_DIR);

// One shipped template and what its filled output must show. The table below holds one case per
// file: two paper sizes for each of five languages.
struct TemplateCase
{
    const char *file;
    const char *dateWord; // the print's [data]: empty in Italian
    const char *heading;  // the heading as written in the file
    // True for the A5 files: the source must declare A5 paper size, otherwise A4.
    bool a5;
    // Language index passed to TEkRTF::languageLocale, which sets the locale used to format the
    // date.
    int lingua;
    // Expected bytes of the date in the output; the trailing \cell shows the date ends a table
    // cell.
    const char *dateLine; // as printed, in the RTF
};

// Lets gtest print a failing parameter as its file name rather than as raw struct bytes.
void PrintTo(const TemplateCase &c, std::ostream *os)
{
    *os << c.file;
}

// The date is the same day in every case, but each locale formats it differently: "06/03/2025" in
// Italian, "6/3/2025" in Spanish, "06-03-2025" in Dutch, and French puts a space before the colon.
const TemplateCase templates[] = {
    {"PrtRicettaA4.rtf", "", "PRESCRIZIONE", false, 0, "Data: 06/03/2025\\cell"},
    {"PrtRicettaA5.rtf", "", "PRESCRIZIONE", true, 0, "Data: 06/03/2025\\cell"},
    {"PrtRicettaA4_ENG.rtf", "Date", "PRESCRIPTION", false, 1, "Date: 06/03/2025\\cell"},
    {"PrtRicettaA5_ENG.rtf", "Date", "PRESCRIPTION", true, 1, "Date: 06/03/2025\\cell"},
    {"PrtRicettaA4_FRA.rtf", "Date", "ORDONNANCE", false, 2, "Date : 06/03/2025\\cell"},
    {"PrtRicettaA5_FRA.rtf", "Date", "ORDONNANCE", true, 2, "Date : 06/03/2025\\cell"},
    {"PrtRicettaA4_SPA.rtf", "Fecha", "RECETA", false, 3, "Fecha: 6/3/2025\\cell"},
    {"PrtRicettaA5_SPA.rtf", "Fecha", "RECETA", true, 3, "Fecha: 6/3/2025\\cell"},
    {"PrtRicettaA4_OLA.rtf", "Datum", "RECEPT", false, 4, "Datum: 06-03-2025\\cell"},
    {"PrtRicettaA5_OLA.rtf", "Datum", "RECEPT", true, 4, "Datum: 06-03-2025\\cell"},
};

// Checks that every group opened with '{' is closed, and never closed before it opens. For example
// "{a\{b}" counts 1, skips the escaped brace, then returns to 0, so it returns true. A stray "}"
// makes depth -1 and returns false at once.
bool bracesBalance(const QByteArray &rtf)
{
    // Group nesting depth; it must end at zero.
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        // Skipping the character after a backslash keeps "\{", "\}" and "\\" from counting as
        // groups.
        if (rtf[i] == '\\')
            ++i; // an escaped brace or backslash is text
        else if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    // Any unclosed '{' leaves depth above zero.
    return depth == 0;
}

// The patient and a prescription of two pathologies, with every column the
// print's queries return, so a template naming any other field fails.
class PrescriptionPrint : public ::testing::Test
{
protected:
    // Builds one patient and two prescription rows before each test; tests may change them
    // afterwards.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // With FITONEX_KEEP_PRINTS set, the temporary folder outlives the test so its filled
        // documents and PDFs can be inspected.
        if (qEnvironmentVariableIsSet("FITONEX_KEEP_PRINTS")) {
            m_dir.setAutoRemove(false);
            std::cout << "prints kept in " << m_dir.path().toStdString() << std::endl;
        }
        // Eighteen values in the order of m_patient's columns. Index 6 is PROVINCIA, which the
        // fill test later clears. The accented names and apostrophes exercise escaping in the
        // output.
        m_patient.appendRow({20,
                             QStringLiteral("D'Angelo"),
                             QStringLiteral("Noè"),
                             QStringLiteral("Via dell'Industria 3"),
                             QStringLiteral("22063"),
                             QStringLiteral("Cantù"),
                             QStringLiteral("CO"),
                             QStringLiteral("031 714 5590"),
                             QVariant(),
                             QVariant(),
                             QStringLiteral("noe.dangelo@example.com"),
                             QDate(1970, 2, 11),
                             QStringLiteral("Vegetariano."),
                             QVariant(),
                             QVariant(),
                             QStringLiteral("DNGNOE70B11B639M"),
                             QStringLiteral("Dott. Serra"),
                             QStringLiteral("Passaparola")});
        // Both rows share these notes, so the fill test can check that notes repeated across rows
        // print only once.
        const QString notes = QStringLiteral("Evitare caffè e alcolici durante la cura.");
        const QDateTime when(QDate(2025, 3, 6), QTime(18, 0));
        // Within TERAPIA, each \r ends a line of the prescription; the checks on the PDFs expect
        // each of these lines to start a new line.
        m_rows.appendRow({41,
                          20,
                          QStringLiteral("Cefalea"),
                          QStringLiteral("Salice corteccia: 1 compressa al bisogno\r"
                                         "Partenio estratto secco: 1 capsula al giorno\r"),
                          notes,
                          when,
                          12});
        // The second row adds a non-Latin-1 character (an emoji outside the 16-bit range) so the
        // output must write it as a surrogate pair.
        m_rows.appendRow({42,
                          20,
                          QStringLiteral("Insonnia e irritabilità"),
                          QStringLiteral("Melissa tisana: 1 tazza la sera 🌙\r"
                                         "Escolzia T.M.: 30 gocce nell'acqua prima di coricarsi\r"
                                         "Valeriana radice: 1 capsula alle 21\r"),
                          notes,
                          when,
                          12});
    }

    // Fills the template into the temporary folder and returns the output.
    QByteArray fill(const TemplateCase &c, const QString &outName, const QString &from = reportDir)
    {
        // The output goes into the temporary folder, so repeated fills with the same outName
        // overwrite each other.
        m_engine.setInFile(QDir(from).filePath(QLatin1String(c.file)));
        m_engine.setOutFile(m_dir.filePath(outName));
        // The locale must be set before Execute; it decides the date format checked through
        // dateLine.
        m_engine.setLocale(TEkRTF::languageLocale(c.lingua));
        // ClearVars runs first so variables from an earlier fill in the same test never leak into
        // this one.
        m_engine.ClearVars();
        m_engine.CreateVar(QStringLiteral("data"), QLatin1String(c.dateWord));
        m_engine.CreateVar(QStringLiteral("studio"),
                           QStringLiteral("Studio Naturopatico Il Tiglio"));
        m_engine.CreateVar(QStringLiteral("dottore"), QStringLiteral("Dott.ssa Elena Neri"));
        // The leading \r and the one in the middle become paragraph breaks; the fill test looks
        // for "\par" between the two lines.
        m_engine.CreateVar(QStringLiteral("note"),
                           QStringLiteral("\rRiceve su appuntamento\rTel. 031 555 0101"));
        // An engine error is turned into a test failure and an empty result, so callers only need
        // to assert the result is non-empty.
        try {
            // The patient source is read through m_patientSource, so a test can repoint it at
            // another table before calling fill.
            m_engine.Execute({m_patientSource, &m_rows});
        } catch (const RtfError &e) {
            ADD_FAILURE() << c.file << ": " << e.what();
            return {};
        }
        // If the output cannot be opened, the failure is recorded and readAll returns an empty
        // array.
        QFile f(m_engine.outFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Converts documents with one run of LibreOffice into a folder (the
    // temporary folder when none is given); false (with a failure) when a
    // converted file is missing.
    bool convert(const QStringList &files, const QString &format, const QString &suffix,
                 const QString &outDir = QString())
    {
        // Outputs are named after each input's complete base name plus suffix, e.g.
        // "PrtRicettaA5_18.rtf" with ".pdf" gives "PrtRicettaA5_18.pdf".
        const QString target = outDir.isEmpty() ? m_dir.path() : outDir;
        // A single process converts the whole list. The -env option gives LibreOffice a profile
        // inside the temporary folder, so it does not use the user's own.
        QProcess convert;
        convert.start(soffice(),
                      QStringList{QStringLiteral("--headless"),
                                  QStringLiteral("-env:UserInstallation=file://")
                                      + m_dir.filePath("lo"),
                                  QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                                  target}
                          + files);
        // Up to ten minutes for the whole batch. A timeout is only recorded; the loop below still
        // checks which outputs exist.
        EXPECT_TRUE(convert.waitForFinished(600000));
        // Success is judged by the files that exist, not by the exit code. The first missing file
        // stops the check and shows LibreOffice's error output.
        for (const QString &f : files) {
            const QString out = QDir(target).filePath(QFileInfo(f).completeBaseName() + suffix);
            if (!QFile::exists(out)) {
                ADD_FAILURE() << "not converted: " << out.toStdString() << "\n"
                              << convert.readAllStandardError().toStdString();
                return false;
            }
        }
        return true;
    }

    // Empty when soffice is not on the PATH; tests assert on that before converting.
    static QString soffice() { return QStandardPaths::findExecutable(QStringLiteral("soffice")); }

    // Converts a filled document to PDF with LibreOffice; the PDF's path, or
    // an empty string (with a failure) when the conversion did not happen.
    QString toPdf(const QString &soffice, const QString &rtfPath)
    {
        // Same profile folder as convert; one document, with a three-minute limit.
        QProcess convert;
        convert.start(soffice,
                      {QStringLiteral("--headless"),
                       QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath("lo"),
                       QStringLiteral("--convert-to"),
                       QStringLiteral("pdf"),
                       QStringLiteral("--outdir"),
                       m_dir.path(),
                       rtfPath});
        // A timeout is recorded here; whether a PDF was produced is checked below.
        EXPECT_TRUE(convert.waitForFinished(180000));
        const QString pdf = m_dir.filePath(QFileInfo(rtfPath).completeBaseName() + ".pdf");
        if (!QFile::exists(pdf)) {
            ADD_FAILURE() << "no PDF: " << convert.readAllStandardError().toStdString();
            return {};
        }
        return pdf;
    }

    // Runs a tool and returns its standard output as UTF-8, or an empty string when it does not
    // finish within a minute.
    static QString run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // Holds every filled document, PDF and the LibreOffice profile; it is removed after the test
    // unless FITONEX_KEEP_PRINTS is set.
    QTemporaryDir m_dir;
    TEkRTF m_engine;
    // Defaults to the fixture's patient table; tests repoint it to print a different patient.
    RtfDataSource *m_patientSource = &m_patient;
    // The patient columns that fill supplies to the templates. A placeholder naming any other
    // column makes Execute fail.
    RtfTable m_patient{{"CODANAG",
                        "COGNOME",
                        "NOME",
                        "INDIRIZZO",
                        "CAP",
                        "LOCALITA",
                        "PROVINCIA",
                        "TELEFONO",
                        "CELLULARE",
                        "FAX",
                        "E_MAIL",
                        "DATANASC",
                        "NOTE",
                        "COMPL",
                        "PARTICOLARE",
                        "CODFISC",
                        "TERAPISTA",
                        "COMECONO"}};
    // The prescription columns. Each row prints as its own block in the template.
    RtfTable m_rows{
        {"IDTERAPIA", "IDPAZIENTE", "PATOLOGIA", "TERAPIA", "ALTRO", "DATATERAPIA", "NR_TERAPIA"}};
};

// Runs the fixture once for each entry of templates.
class PrescriptionTemplates : public PrescriptionPrint,
                              public ::testing::WithParamInterface<TemplateCase>
{
};

} // namespace

// Checks the shipped file itself, then fills it twice: once with the full patient, once with no
// province.
TEST_P(PrescriptionTemplates, FillWithEveryPlaceholderKnown)
{
    // Reference to the current parameter case.
    const TemplateCase &c = GetParam();
    QFile source(QDir(reportDir).filePath(QLatin1String(c.file)));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << source.fileName().toStdString();
    // Raw bytes of the template as shipped, before filling.
    const QByteArray rtf = source.readAll();
    // Plain 7-bit RTF: every other character is written as \uN?.
    for (char ch : rtf)
        ASSERT_EQ(ch & 0x80, 0) << c.file;
    // Every template must be an RTF document.
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    // The page size is given in twips: 8391 by 11906 for A5 and 11906 by 16838 for A4.
    EXPECT_TRUE(rtf.contains(c.a5 ? "\\paperw8391\\paperh11906" : "\\paperw11906\\paperh16838"));
    // The heading is compared as written in the source, so it must appear there in plain 7-bit
    // text.
    EXPECT_TRUE(rtf.contains(c.heading)) << c.file;

    // The fill must produce output, and that output must be well-formed.
    const QByteArray out = fill(c, QStringLiteral("WPrtRicetta.Doc"));
    // An empty result means the fill failed; the failure is already recorded.
    ASSERT_FALSE(out.isEmpty());
    // Unbalanced braces would leave the document unreadable by a word processor.
    EXPECT_TRUE(bracesBalance(out)) << c.file;
    // Nothing of the template language is left over.
    EXPECT_FALSE(out.contains('[')) << out.toStdString();
    // Each variable and patient field set in SetUp and fill must appear in the output.
    EXPECT_TRUE(out.contains("Studio Naturopatico Il Tiglio"));
    EXPECT_TRUE(out.contains("Dott.ssa Elena Neri"));
    EXPECT_TRUE(out.contains("Riceve su appuntamento\\par Tel. 031 555 0101"));
    EXPECT_TRUE(out.contains("D'Angelo"));
    EXPECT_TRUE(out.contains("22063 Cant\\u249? CO"));
    // The day of the prescription, labelled, without the time of filing.
    EXPECT_TRUE(out.contains(c.dateLine)) << out.toStdString();
    // One block per row, in row order, each pathology printed once.
    EXPECT_EQ(out.count("Cefalea"), 1);
    // à is code 224, written the same way as ù.
    EXPECT_EQ(out.count("Insonnia e irritabilit\\u224?"), 1);
    // The first row's last therapy line comes before the second row starts, so the rows do not
    // interleave.
    EXPECT_LT(out.indexOf("Cefalea"), out.indexOf("Insonnia"));
    EXPECT_LT(out.indexOf("Partenio"), out.indexOf("Insonnia"));
    // U+1F319 splits into D83C and DF19, written as signed 16-bit numbers: 55356 - 65536 = -10180
    // and 57113 - 65536 = -8423.
    EXPECT_TRUE(out.contains("\\u-10180?\\u-8423?")); // the emoji, as a surrogate pair
    // The prescription's notes, the same in both rows, are printed once,
    // after the pathologies.
    EXPECT_EQ(out.count("Evitare caff\\u232? e alcolici"), 1);
    // Valeriana is the last therapy line of the last row, so the notes follow all the rows.
    EXPECT_GT(out.indexOf("Evitare caff"), out.indexOf("Valeriana"));
    // Only the non-Italian cases pass a date word; the Italian ones pass an empty string.
    if (*c.dateWord) {
        EXPECT_TRUE(out.contains(c.dateWord)) << c.file;
    }

    // A patient without a province leaves no trace of it.
    RtfTable patient(m_patient.columnNames());
    // Copy of the patient row with column 6 (PROVINCIA) set to null and every other value kept.
    QVariantList row;
    for (int column = 0; column < m_patient.columnNames().size(); ++column)
        row << (column == 6 ? QVariant() : m_patient.value(0, column));
    patient.appendRow(row);
    // Points at a table local to this test; it stays alive through the fill below.
    m_patientSource = &patient;
    const QByteArray noProvince = fill(c, QStringLiteral("WPrtRicetta.Doc"));
    // The locality is followed by its space and then the end of the cell, with no province between
    // them.
    EXPECT_TRUE(noProvince.contains("22063 Cant\\u249? \\cell")) << noProvince.toStdString();
    // No empty pair of parentheses is left where the province would have been.
    EXPECT_FALSE(noProvince.contains("()"));
}

INSTANTIATE_TEST_SUITE_P(
    Report,
    PrescriptionTemplates,
    ::testing::ValuesIn(templates),
    [](const ::testing::TestParamInfo<TemplateCase> &info) {
        // Test names are the file names up to the first dot, e.g. "PrtRicettaA4_ENG.rtf" becomes
        // "PrtRicettaA4_ENG".
        return QString::fromLatin1(info.param.file).section(QLatin1Char('.'), 0, 0).toStdString();
    });

// A word processor lays out the filled A4 and A5 prescriptions on one page
// of the right size, with every part readable.
TEST_F(PrescriptionPrint, WordProcessorPrintsOnePageOfTheRightSize)
{
    // The tools are required, not optional: the test fails rather than skipping when any of them
    // is missing.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    ASSERT_FALSE(soffice.isEmpty() || pdftotext.isEmpty() || pdfinfo.isEmpty())
        << "LibreOffice and poppler-utils are installed by scripts/setup.sh";

    // One A4 case (Italian) and one A5 case (English), with the expected page size in points.
    const struct
    {
        TemplateCase page;
        double width, height; // points
        const char *heading;
    } cases[] = {
        {templates[0], 595, 842, "PRESCRIZIONE"},
        {templates[3], 420, 595, "PRESCRIPTION"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page.file);
        // The output name is picked from the paper size, and toPdf names the PDF after it.
        ASSERT_FALSE(fill(c.page, c.page.a5 ? "WPrtRicettaA5.Doc" : "WPrtRicettaA4.Doc").isEmpty());
        const QString pdf = toPdf(soffice, m_engine.outFile());
        ASSERT_FALSE(pdf.isEmpty());

        // "-" sends the text to standard output; -layout keeps the lines as they are laid out on
        // the page.
        const QString text = run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // Each phrase must come out as readable text, accents included.
        for (const QString &expected :
             {QStringLiteral("Studio Naturopatico Il Tiglio"),
              QStringLiteral("Dott.ssa Elena Neri"),
              QStringLiteral("Riceve su appuntamento"),
              QStringLiteral("D'Angelo"),
              QStringLiteral("Cantù"),
              QString::fromLatin1(c.heading),
              QStringLiteral("Cefalea"),
              QStringLiteral("Insonnia e irritabilità"),
              QStringLiteral("Escolzia T.M.: 30 gocce nell'acqua prima di coricarsi"),
              QStringLiteral("Evitare caffè e alcolici")})
            EXPECT_TRUE(text.contains(expected)) << expected.toStdString() << "\n"
                                                 << text.toStdString();
        // Each phrase is a line of its own.
        EXPECT_TRUE(text.contains(QRegularExpression(
            QStringLiteral("Salice corteccia: 1 compressa al bisogno *\\n *Partenio"))))
            << text.toStdString();

        // pdfinfo prints the page size as "W x H pts" and the page count on a "Pages:" line.
        const QString info = run(pdfinfo, {pdf});
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                  .match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        // A tolerance of one point allows for rounding in pdfinfo's output.
        EXPECT_NEAR(size.captured(1).toDouble(), c.width, 1.0) << info.toStdString();
        EXPECT_NEAR(size.captured(2).toDouble(), c.height, 1.0) << info.toStdString();
        // The "\n" keeps a count such as 12 from matching "1".
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
            << info.toStdString();
    }
}

namespace {

// A line of a PDF page as pdftotext lays it out: its words and where it
// starts.
struct PdfLine
{
    // One-based number of the page the line is on, as counted by pdfLines.
    int page = 0;
    // The line's left edge (xMin), in points.
    double x = 0;
    // The line's words joined by single spaces; XML entities are left as pdftotext wrote them.
    QString text;
};

// Reads pdftotext's bounding-box output and returns its lines in document order. The page count is
// written to *pages, and it is 0 when the tool produces no output.
QList<PdfLine> pdfLines(const QString &pdf, int *pages)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")),
            {QStringLiteral("-bbox-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    const QString xml = QString::fromUtf8(p.readAllStandardOutput());
    QList<PdfLine> lines;
    *pages = 0;
    // Matches page, line and word tags in document order. A line tag is matched only when xMin is
    // its first attribute.
    static const QRegularExpression tag(QStringLiteral(
        "<page |<line xMin=\"([0-9.]+)\"|<word [^>]*>([^<]*)</word>"));
    for (auto it = tag.globalMatch(xml); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++*pages;
        } else if (m.captured(0).startsWith(QLatin1String("<line"))) {
            // A new line belongs to the page most recently opened.
            lines.append({*pages, m.captured(1).toDouble(), QString()});
        } else if (!lines.isEmpty()) {
            PdfLine &line = lines.last();
            line.text += (line.text.isEmpty() ? QString() : QStringLiteral(" ")) + m.captured(2);
        }
    }
    return lines;
}

} // namespace

// A long note on an A5 prescription may need a second page, never a blank
// one: the end of the document must not spill over on its own.
TEST_F(PrescriptionPrint, LongNoteOnA5LeavesNoBlankPage)
{
    // Fails rather than skips when LibreOffice is missing.
    ASSERT_FALSE(soffice().isEmpty()) << "LibreOffice is installed by scripts/setup.sh";
    QStringList documents;
    // Two A5 templates: the Italian one and the English one.
    for (const TemplateCase &c : {templates[1], templates[3]}) {
        // Notes from half a page to more than the page holds, a sentence at a
        // time, so one of them ends right at the foot of the page.
        for (int sentences = 18; sentences <= 44; ++sentences) {
            // The rows are rebuilt for each length, so the notes of earlier lengths do not pile
            // up.
            m_rows = RtfTable(m_rows.columnNames());
            const QString note = QStringList(sentences, QStringLiteral("Evitare caffè e alcolici "
                                                                       "durante la cura."))
                                     .join(QLatin1Char(' '));
            for (int r = 0; r < 2; ++r) {
                // Both rows get the same long note; only one copy is expected to print, as the
                // fill test shows.
                m_rows.appendRow({41 + r, 20, QStringLiteral("Cefalea %1").arg(r),
                                  QStringLiteral("Salice corteccia: 1 compressa al bisogno\r"
                                                 "Partenio estratto secco: 1 capsula al giorno\r"),
                                  note, QDateTime(QDate(2025, 3, 6), QTime(18, 0)), 12});
            }
            // E.g. "PrtRicettaA5_18.rtf". Each length gets its own file, so no output overwrites
            // another before the batch conversion.
            const QString name = QStringLiteral("%1_%2.rtf")
                                     .arg(QFileInfo(QLatin1String(c.file)).completeBaseName())
                                     .arg(sentences);
            ASSERT_FALSE(fill(c, name).isEmpty());
            documents << m_dir.filePath(name);
        }
    }
    // One LibreOffice run for all documents, since each start of the program is slow.
    ASSERT_TRUE(convert(documents, QStringLiteral("pdf"), QStringLiteral(".pdf")));
    int twoPages = 0;
    for (const QString &rtf : documents) {
        // Swaps ".rtf" for ".pdf", matching the names convert produces.
        const QString pdf = rtf.chopped(4) + QStringLiteral(".pdf");
        int pages = 0;
        const QList<PdfLine> lines = pdfLines(pdf, &pages);
        // Counts the documents that needed a second page.
        twoPages += pages > 1;
        // A page with no line of text at all counts as blank.
        for (int page = 1; page <= pages; ++page) {
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                    [page](const PdfLine &l) { return l.page == page; }))
                << QFileInfo(pdf).fileName().toStdString() << ": page " << page << " is blank";
        }
    }
    // Without a two-page document, the range of lengths never reached the foot of the page, and
    // the blank-page check proved nothing.
    EXPECT_GT(twoPages, 0) << "no note was long enough to reach the foot of the page";
}

// Practices open the templates in a word processor (to add a logo) and save
// them. Every shipped template, saved again by LibreOffice as RTF, fills to
// the same document: the same lines of text starting at the same place, on
// the same number of pages.
TEST_F(PrescriptionPrint, TemplatesSavedByAWordProcessorFillTheSame)
{
    // Fails rather than skips when LibreOffice is missing.
    ASSERT_FALSE(soffice().isEmpty()) << "LibreOffice is installed by scripts/setup.sh";
    // A subfolder of its own, because the resaved files keep the shipped file names.
    const QString saved = m_dir.filePath(QStringLiteral("saved"));
    ASSERT_TRUE(QDir().mkpath(saved));
    QStringList sources;
    for (const TemplateCase &c : templates)
        sources << QDir(reportDir).filePath(QLatin1String(c.file));
    // LibreOffice rewrites each shipped template as RTF into the saved folder.
    ASSERT_TRUE(convert(sources, QStringLiteral("rtf"), QStringLiteral(".rtf"), saved));

    QStringList documents;
    for (const TemplateCase &c : templates) {
        const QString base = QFileInfo(QLatin1String(c.file)).completeBaseName();
        // Both versions of each template are filled with the same data, under distinct names, and
        // converted to PDF together.
        ASSERT_FALSE(fill(c, base + QStringLiteral("_shipped.rtf")).isEmpty());
        ASSERT_FALSE(fill(c, base + QStringLiteral("_saved.rtf"), saved).isEmpty());
        documents << m_dir.filePath(base + QStringLiteral("_shipped.rtf"))
                  << m_dir.filePath(base + QStringLiteral("_saved.rtf"));
    }
    ASSERT_TRUE(convert(documents, QStringLiteral("pdf"), QStringLiteral(".pdf")));

    for (const TemplateCase &c : templates) {
        SCOPED_TRACE(c.file);
        const QString base = m_dir.filePath(QFileInfo(QLatin1String(c.file)).completeBaseName());
        int shippedPages = 0;
        int savedPages = 0;
        const QList<PdfLine> shipped = pdfLines(base + QStringLiteral("_shipped.pdf"), &shippedPages);
        const QList<PdfLine> again = pdfLines(base + QStringLiteral("_saved.pdf"), &savedPages);
        // The shipped prescription must fit on one page, and the resaved one must fit the same
        // way.
        EXPECT_EQ(shippedPages, 1);
        EXPECT_EQ(savedPages, shippedPages);
        // Differing line counts stop the test, since the lines could not then be paired by index.
        ASSERT_EQ(again.size(), shipped.size());
        for (int i = 0; i < shipped.size(); ++i) {
            EXPECT_EQ(again[i].text, shipped[i].text);
            EXPECT_EQ(again[i].page, shipped[i].page) << shipped[i].text.toStdString();
            // Each line must start within one point of the shipped line's left edge.
            EXPECT_NEAR(again[i].x, shipped[i].x, 1.0) << shipped[i].text.toStdString();
        }
    }
}
