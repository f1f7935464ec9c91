/*
 * Tests the prescription print service. Each test files a composition through PrescriptionFiling,
 * then calls Stampa with a page size and checks three things: the engine's template path, its
 * variables, and the document written under the practice's Stampe folder. The Print fixture swaps
 * the engine's opener for a lambda that records the path in `opened`, so no program is launched
 * and a test can count the documents handed over. The data module comes from ComposerPractice: the
 * template test reopens it once per language, and the missing-template test points it at an empty
 * reports folder. The last test renders the output with soffice and pdftotext and looks for the
 * filed texts.
 */
#include "PrescriptionPrint.h"

#include "ComposerPractice.h"
#include "Composition.h"
#include "PrescriptionFiling.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// Fixture adding filing and a recording print service to ComposerPractice; `opened` keeps growing
// across calls within one test, so a test that loops must clear it itself.
class Print : public ComposerPractice
{
protected:
    // A prescription filed for the patient with the first phrase of each
    // pathology.
    Composition filed(const QString &patient, const QList<int> &pathologies)
    {
        Composition c;
        c.choosePatient(patient);
        // mid(0, 1) keeps at most the first phrase of each pathology; a pathology with no phrases
        // is added with an empty list.
        for (int p : pathologies)
            c.add(QString::number(p), phrases(p).mid(0, 1));
        // Filed under a new number; EXPECT rather than ASSERT, because a fatal assertion cannot
        // return from a helper that yields a value.
        EXPECT_TRUE(PrescriptionFiling(*dm).SalvaTerapia(c, true));
        return c;
    }

    // A print service whose documents are noted instead of opened.
    std::unique_ptr<PrescriptionPrint> service()
    {
        auto print = std::make_unique<PrescriptionPrint>(*dm);
        // The opener gets the path, a show value and a reason pointer, and returning true reports
        // success; here it also checks that the service passes 5.
        print->engine().setOpener([this](const QString &path, int show, QString *) {
            opened << path;
            EXPECT_EQ(show, 5);
            return true;
        });
        return print;
    }

    QStringList opened;
};

} // namespace

// Each "LineN=value" contributes "\r" followed by everything after the first '=', so "Line1=Tel.
// 051=123" gives "\rTel. 051=123"; no lines give an empty note, and an empty value still gives a
// lone "\r".
TEST(PrintNotes, OwnerNotesBecomeLinesOfTheNote)
{
    const struct
    {
        QStringList lines;
        QString note;
    } cases[] = {
        {{}, QString()},
        {{"Line1=X", "Line2=Y"}, "\rX\rY"},
        {{"Line1=Tel. 051=123"}, "\rTel. 051=123"},
        {{"Line1="}, "\r"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrescriptionPrint::NoteStampa(c.lines), c.note)
            << c.lines.join('|').toStdString();
}

// Language 0 takes the template without a suffix and an empty "data" variable, while 1 and 2 take
// the _ENG and _FRA templates and "Date". The output file name depends only on the page size.
TEST_F(Print, TemplateAndTextsOfTheLanguage)
{
    const struct
    {
        int lingua;
        PrescriptionPrint::Page page;
        const char *templateName;
        const char *output;
        const char *data;
    } cases[] = {
        {0, PrescriptionPrint::Page::A5, "/PrtRicettaA5.rtf", "/WPrtRicettaA5.Doc", ""},
        {2, PrescriptionPrint::Page::A5, "/PrtRicettaA5_FRA.rtf", "/WPrtRicettaA5.Doc", "Date"},
        {1, PrescriptionPrint::Page::A4, "/PrtRicettaA4_ENG.rtf", "/WPrtRicettaA4.Doc", "Date"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.templateName);
        // Reopened for each case so the language setting and the practice's owner details come
        // from this language's settings.
        openDataModule(c.lingua);
        // The fixture outlives the loop, so documents from the previous case must not count here.
        opened.clear();
        const Composition composition = filed(QStringLiteral("1"), {1});
        auto print = service();
        ASSERT_TRUE(print->Stampa(composition, c.page));
        EXPECT_TRUE(print->engine().inFile().endsWith(QLatin1String(c.templateName)));
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.at(0), practice.dir.filePath("Stampe") + QLatin1String(c.output));
        EXPECT_EQ(print->engine().VarByName("data").value(), QLatin1String(c.data));
        EXPECT_EQ(print->engine().VarByName("studio").value(),
                  QStringLiteral("Studio Erbe & Salute"));
        EXPECT_EQ(print->engine().VarByName("dottore").value(), QStringLiteral("Dott. Verdi"));
        // The owner's two note lines, joined the same way NoteStampa joins them.
        EXPECT_EQ(print->engine().VarByName("note").value(),
                  QStringLiteral("\rLontano dai pasti\rTel. 051=123"));
        // The day of filing in the language's form, without its time.
        EXPECT_EQ(print->engine().locale(), TEkRTF::languageLocale(c.lingua));
        QFile document(opened.at(0));
        ASSERT_TRUE(document.open(QIODevice::ReadOnly));
        // The RTF is read as Latin-1 so each byte becomes one character whatever the document's
        // encoding.
        const QString rtf = QString::fromLatin1(document.readAll());
        // The date is looked for as dd/MM/yyyy in every language case.
        const QString today = QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"));
        EXPECT_TRUE(rtf.contains(today)) << rtf.toStdString();
        // Rejects the date followed by an optional comma, spaces and a time such as "10:30" or
        // "10.30".
        EXPECT_FALSE(rtf.contains(QRegularExpression(today + QStringLiteral(",? *\\d+[:.]\\d"))))
            << rtf.toStdString();
    }
}

// With an empty reports folder, Stampa must throw an std::exception that names the A4 template,
// and must neither open nor write a document.
TEST_F(Print, AMissingTemplateIsNamedAndNothingIsWritten)
{
    QTemporaryDir emptyReports;
    openDataModule(0, emptyReports.path());
    const Composition composition = filed(QStringLiteral("6"), {1});
    auto print = service();
    try {
        // A normal return reaches ADD_FAILURE; an exception not derived from std::exception would
        // escape the test.
        print->Stampa(composition, PrescriptionPrint::Page::A4);
        ADD_FAILURE() << "printed without a template";
    } catch (const std::exception &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QLatin1String("PrtRicettaA4.rtf")))
            << e.what();
    }
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(practice.dir.filePath("Stampe/WPrtRicettaA4.Doc")));
}

// A desktop with no program for the document: the message says the
// prescription is filed and where its document is.
TEST_F(Print, ADocumentNoProgramOpensIsFiledAndFound)
{
    // Two pathologies, so the history must end with two rows under this number.
    const Composition composition = filed(QStringLiteral("2"), {1, 7});
    // Built directly rather than through service(), because this opener must fail.
    PrescriptionPrint print(*dm);
    print.engine().setOpener([](const QString &path, int, QString *reason) {
        *reason = QStringLiteral("no program could open %1").arg(path);
        return false;
    });
    const QString document = practice.dir.filePath(QStringLiteral("Stampe/WPrtRicettaA5.Doc"));
    try {
        print.Stampa(composition, PrescriptionPrint::Page::A5);
        ADD_FAILURE() << "no error";
    } catch (const RtfError &e) {
        const QString text = e.message();
        EXPECT_TRUE(text.startsWith(QStringLiteral("Failed to open report results. Error message: "
                                                   "no program could open ")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("The prescription was filed (number %1)")
                                      .arg(composition.nrTerapia())))
            << text.toStdString();
        // The path in the message uses the platform's native separators.
        EXPECT_TRUE(text.contains(QStringLiteral("written to ") + QDir::toNativeSeparators(document)))
            << text.toStdString();
    }
    // Opening comes last, so its failure leaves both the written document and the filed rows in
    // place.
    EXPECT_TRUE(QFile::exists(document));
    EXPECT_EQ(filedRows(composition.nrTerapia()), 2);
}

// The whole road on the demo practice: two pathologies filed for a patient,
// printed A4, and the document read back through a word processor.
TEST_F(Print, PrintedPrescriptionReadsBackThroughAWordProcessor)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    // Both tools are looked up on PATH; without either, the test fails here instead of skipping.
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice (soffice) is installed by scripts/setup.sh";
    ASSERT_FALSE(pdftotext.isEmpty())
        << "pdftotext (poppler-utils) is installed by scripts/setup.sh";

    Composition composition;
    composition.choosePatient(QStringLiteral("3"));
    // First two phrases of pathology 4 and the first of pathology 12, all expected in the printed
    // text.
    composition.add(QStringLiteral("4"), phrases(4).mid(0, 2));
    composition.add(QStringLiteral("12"), phrases(12).mid(0, 1));
    ASSERT_TRUE(PrescriptionFiling(*dm).SalvaTerapia(composition, true));
    ASSERT_TRUE(service()->Stampa(composition, PrescriptionPrint::Page::A4));
    ASSERT_EQ(opened.size(), 1);

    QTemporaryDir out;
    // The output keeps its fixed name; the word processor reads it as RTF.
    const QString rtf = out.filePath(QStringLiteral("ricetta.rtf"));
    // Copied to a .rtf name because the service's output keeps its .Doc name.
    ASSERT_TRUE(QFile::copy(opened.at(0), rtf));
    QProcess convert;
    // The -env:UserInstallation option gives soffice a profile inside the temporary directory.
    convert.start(soffice,
                  {"-env:UserInstallation=file://" + out.filePath("profile"),
                   "--headless",
                   "--convert-to",
                   "pdf",
                   "--outdir",
                   out.path(),
                   rtf});
    ASSERT_TRUE(convert.waitForFinished(120000));
    QProcess text;
    text.start(pdftotext, {"-layout", out.filePath("ricetta.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    // simplified() collapses line breaks and runs of spaces from the -layout output, so wrapped
    // text still matches.
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();

    const QString surname
        = scalar(dm->IB_Ricettario(), "SELECT COGNOME FROM ANAG WHERE CODANAG = 3").toString();
    // Each phrase is compared only by its first 30 characters, and every expected text is
    // simplified the same way as the output.
    for (const QString &expected : {surname,
                                    description(4),
                                    description(12),
                                    phrases(4).value(0).left(30),
                                    phrases(12).value(0).left(30),
                                    QStringLiteral("Studio Erbe & Salute")})
        EXPECT_TRUE(printed.contains(expected.simplified())) << expected.toStdString() << "\n"
                                                             << printed.toStdString();
}
