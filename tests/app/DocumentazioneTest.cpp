/*
 * Tests how help-page and manual paths are built and opened. An injected opener callback records
 * each URL and decides whether opening succeeds. PaginaDocumentazione and ManualeIstruzioni are
 * checked for each language code, including codes outside the range. ApriDocumentazione and
 * ApriIstruzioni are checked through the URLs they pass to the opener and the std::exception
 * messages they raise. Two more tests read the guides shipped under FITONEX_SOURCE_DIR: one checks
 * the order of steps in each language's sommario.htm, and the other runs the manual-making script
 * and pdftotext over its PDFs.
 */
#include "Documentazione.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <string>

namespace {

// One language case: the code passed as lingua and the two tails expected after the folders.
struct PathCase
{
    int lingua;
    const char *pagina;  // after DirPrg
    const char *manuale; // after DirReport
};

// gtest finds this overload by argument-dependent lookup when it prints a parameter, so a failing
// case is named by its language code only.
void PrintTo(const PathCase &c, std::ostream *os)
{
    *os << "lingua " << c.lingua;
}

class DocumentationPaths : public ::testing::TestWithParam<PathCase>
{};

// Stored folders end with a backslash, as the settings reader leaves them.
const QString DirPrg = QStringLiteral("C:\\Fitonex\\");
const QString DirReport = QStringLiteral("C:\\Fitonex\\Report\\");

} // namespace

// The expected value is the folder followed directly by the tail, so neither builder adds a
// separator; the stored trailing backslash supplies it.
TEST_P(DocumentationPaths, FollowTheLanguage)
{
    const PathCase c = GetParam();
    EXPECT_EQ(PaginaDocumentazione(DirPrg, c.lingua), DirPrg + QString::fromUtf8(c.pagina));
    EXPECT_EQ(ManualeIstruzioni(DirReport, c.lingua), DirReport + QString::fromUtf8(c.manuale));
}

// Codes 0 to 4 give ITA, ENG, FRA, SPA and OLA; -1 and 5, outside that range, both expect the
// Italian page and manual.
INSTANTIATE_TEST_SUITE_P(
    Languages, DocumentationPaths,
    ::testing::Values(
        PathCase{0, "Documentazione\\ITA\\sommario.htm", "istruzioni_ita.pdf"},
        PathCase{1, "Documentazione\\ENG\\sommario.htm", "istruzioni_eng.pdf"},
        PathCase{2, "Documentazione\\FRA\\sommario.htm", "istruzioni_fra.pdf"},
        PathCase{3, "Documentazione\\SPA\\sommario.htm", "istruzioni_spa.pdf"},
        PathCase{4, "Documentazione\\OLA\\sommario.htm", "istruzioni_ola.pdf"},
        PathCase{-1, "Documentazione\\ITA\\sommario.htm", "istruzioni_ita.pdf"},
        PathCase{5, "Documentazione\\ITA\\sommario.htm", "istruzioni_ita.pdf"}),
    [](const ::testing::TestParamInfo<PathCase> &info) {
        // Test names may hold only letters, digits and underscores, so the sign is spelled out: -1
        // becomes "LinguaMinus1" and 4 becomes "Lingua4".
        const int code = info.param.lingua;
        return (code < 0 ? "LinguaMinus" : "Lingua") + std::to_string(code < 0 ? -code : code);
    });

// Every use opens the page, existing or not (the browser reports a missing
// page), as a local file URL with the stored backslashes turned native.
TEST(Documentation, EveryUseOpensThePageAsALocalFile)
{
    QList<QUrl> opened;
    // Records every URL and reports success, so the call never sees a refusal.
    const auto open = [&](const QUrl &url) {
        opened << url;
        return true;
    };
    // Language 2 resolves to the FRA folder; the backslashed folder reappears with forward slashes
    // in the expected URL.
    ApriDocumentazione(QStringLiteral("\\opt\\studio\\"), 2, open);
    ApriDocumentazione(QStringLiteral("\\opt\\studio\\"), 2, open);

    ASSERT_EQ(opened.size(), 2);
    // Two calls give two equal URLs, so nothing from the first call changes or suppresses the
    // second.
    EXPECT_EQ(opened.at(0), opened.at(1));
    EXPECT_EQ(opened.at(0),
              QUrl::fromLocalFile(QStringLiteral("/opt/studio/Documentazione/FRA/sommario.htm")));
}

// The manual opens when its file is there; the stored folder may use
// backslashes. A missing manual, and one no program takes, are reported.
TEST(Documentation, ManualOpensWhenItExistsAndFailuresAreReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The temporary path is rewritten with backslashes and a trailing one, in the form of a stored
    // folder, so the file check must cope with that form.
    const QString dirReport = QString(dir.path() + QLatin1Char('/')).replace('/', '\\');
    QList<QUrl> opened;
    bool opens = true;
    // Returns the current value of opens, so the last step can make the opener refuse.
    const auto open = [&](const QUrl &url) {
        opened << url;
        return opens;
    };
    // Language 4 asks for the OLA manual; this is its native path inside the temporary folder.
    const QString dutch = dir.filePath(QStringLiteral("istruzioni_ola.pdf"));
    // Yields the message of whatever ApriIstruzioni throws, or an empty string when it returns
    // normally.
    auto failure = [&] {
        try {
            ApriIstruzioni(dirReport, 4, open);
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };

    EXPECT_EQ(failure(), QStringLiteral("Manuale di istruzioni non trovato: ") + dutch);
    // An Italian manual alone must not answer a request for language 4: there is no fallback to
    // another language's file.
    QFile(dir.filePath(QStringLiteral("istruzioni_ita.pdf"))).open(QIODevice::WriteOnly);
    EXPECT_FALSE(failure().isEmpty()) << "another language's manual was taken";
    // Neither failed attempt reached the opener, so the file is checked before anything is opened.
    EXPECT_TRUE(opened.isEmpty());

    // An empty file is enough: once the requested manual exists, the call succeeds and opens
    // exactly that file.
    QFile(dutch).open(QIODevice::WriteOnly);
    EXPECT_EQ(failure(), QString());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0), QUrl::fromLocalFile(dutch));

    // With the opener refusing, the call still throws, and the message names the manual.
    opens = false;
    EXPECT_TRUE(failure().contains(dutch)) << failure().toStdString();
}

TEST(Documentation, AGuideNoProgramOpensIsReported)
{
    // The page is opened whether or not it exists, so here the opener's false result is the only
    // reason for the runtime_error.
    EXPECT_THROW(ApriDocumentazione(QStringLiteral("/opt/studio/"), 0,
                                    [](const QUrl &) { return false; }),
                 std::runtime_error);
}

namespace {

// FITONEX_SOURCE_DIR is a string literal, so it joins the relative folder at compile time.
const QString guides = QStringLiteral(FITONEX_SOURCE_DIR "/install/Documentazione");

struct GuideCase
{
    const char *tag;
    const char *patient;     // the step that chooses the patient
    const char *doubleClick; // the step that loads a pathology's phrases
    const char *print;       // the step that prints
};

} // namespace

// Choosing the patient empties the composition: every guide has the
// patient chosen before the first pathology is composed, and printing last.
TEST(Documentation, GuidesChooseThePatientBeforeComposing)
{
    // Each row gives one language's folder and a phrase from each of three steps. Only their order
    // in the text is checked.
    const GuideCase cases[] = {
        {"ITA", "scegliete il paziente", "doppio click", "Ricetta A4"},
        {"ENG", "choose the patient", "Double click", "A4 or the A5 prescription"},
        {"FRA", "Choisissez d'abord le patient", "Double-cliquez", "Ordonnance A4"},
        {"SPA", "Elija primero el paciente", "doble clic", "Receta A4"},
        {"OLA", "Kies eerst de patiënt", "Dubbelklik", "Recept A4"},
    };
    for (const GuideCase &c : cases) {
        SCOPED_TRACE(c.tag);
        QFile file(guides + QLatin1Char('/') + QLatin1String(c.tag) + "/sommario.htm");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // simplified folds line breaks and runs of spaces into single spaces, so a phrase wrapped
        // across lines in the HTML still matches.
        const QString html = QString::fromUtf8(file.readAll()).simplified();
        // indexOf gives -1 for a missing phrase; the ASSERT_GE checks stop the case there, before
        // any positions are compared.
        const qsizetype patient = html.indexOf(QString::fromUtf8(c.patient));
        const qsizetype doubleClick = html.indexOf(QString::fromUtf8(c.doubleClick));
        const qsizetype print = html.indexOf(QString::fromUtf8(c.print));
        ASSERT_GE(patient, 0);
        ASSERT_GE(doubleClick, 0);
        ASSERT_GE(print, 0);
        EXPECT_LT(patient, doubleClick);
        EXPECT_LT(doubleClick, print);
    }
}

// A new practice gets the five manuals, written from the guides by the word
// processor.
TEST(Documentation, ManualsAreWrittenFromTheGuides)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess make;
    // The script takes the guides folder and the output folder; the wait allows up to 300000 ms,
    // which is five minutes.
    make.start(QStringLiteral(FITONEX_SOURCE_DIR "/scripts/make-manuals.sh"), {guides, dir.path()});
    ASSERT_TRUE(make.waitForFinished(300000));
    ASSERT_EQ(make.exitCode(), 0) << make.readAllStandardError().toStdString();
    const struct
    {
        int lingua;
        const char *text;
    } cases[] = {{0, "Comporre una ricetta"}, {1, "Composing a prescription"},
                 {2, "Rédiger une ordonnance"}, {3, "Redactar una receta"},
                 {4, "Een recept opstellen"}};
    for (const auto &c : cases) {
        // Names come from ManualeIstruzioni, so the script must write the same file names that the
        // program looks for.
        const QString manual = ManualeIstruzioni(dir.path() + QLatin1Char('/'), c.lingua);
        SCOPED_TRACE(manual.toStdString());
        QProcess text;
        // With "-" as its output, pdftotext writes the extracted text to standard output.
        text.start(QStringLiteral("pdftotext"), {manual, QStringLiteral("-")});
        ASSERT_TRUE(text.waitForFinished(60000));
        const QString shown = QString::fromUtf8(text.readAllStandardOutput()).simplified();
        // Each manual's text must begin with the program name, as well as contain its language's
        // heading.
        EXPECT_TRUE(shown.startsWith(QLatin1String("Fitonex"))) << shown.left(200).toStdString();
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.text))) << shown.left(400).toStdString();
    }
}
