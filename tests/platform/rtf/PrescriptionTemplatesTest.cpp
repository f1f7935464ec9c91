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

const QString reportDir = QStringLiteral(FITONEX_REPORT_DIR);

struct TemplateCase
{
    const char *file;
    const char *dateWord; // the print's [data]: empty in Italian
    const char *heading;  // the heading as written in the file
    bool a5;
};

void PrintTo(const TemplateCase &c, std::ostream *os)
{
    *os << c.file;
}

const TemplateCase templates[] = {
    {"PrtRicettaA4.rtf", "", "PRESCRIZIONE", false},
    {"PrtRicettaA5.rtf", "", "PRESCRIZIONE", true},
    {"PrtRicettaA4_ENG.rtf", "Date", "PRESCRIPTION", false},
    {"PrtRicettaA5_ENG.rtf", "Date", "PRESCRIPTION", true},
    {"PrtRicettaA4_FRA.rtf", "Date", "ORDONNANCE", false},
    {"PrtRicettaA5_FRA.rtf", "Date", "ORDONNANCE", true},
    {"PrtRicettaA4_SPA.rtf", "Fecha", "RECETA", false},
    {"PrtRicettaA5_SPA.rtf", "Fecha", "RECETA", true},
    {"PrtRicettaA4_OLA.rtf", "Datum", "RECEPT", false},
    {"PrtRicettaA5_OLA.rtf", "Datum", "RECEPT", true},
};

bool bracesBalance(const QByteArray &rtf)
{
    int depth = 0;
    for (int i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\')
            ++i; // an escaped brace or backslash is text
        else if (rtf[i] == '{')
            ++depth;
        else if (rtf[i] == '}' && --depth < 0)
            return false;
    }
    return depth == 0;
}

// The patient and a prescription of two pathologies, with every column the
// print's queries return, so a template naming any other field fails.
class PrescriptionPrint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        if (qEnvironmentVariableIsSet("FITONEX_KEEP_PRINTS")) {
            m_dir.setAutoRemove(false);
            std::cout << "prints kept in " << m_dir.path().toStdString() << std::endl;
        }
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
        const QString notes = QStringLiteral("Evitare caffè e alcolici durante la cura.");
        const QDateTime when(QDate(2025, 3, 6), QTime(18, 0));
        m_rows.appendRow({41,
                          20,
                          QStringLiteral("Cefalea"),
                          QStringLiteral("Salice corteccia: 1 compressa al bisogno\r"
                                         "Partenio estratto secco: 1 capsula al giorno\r"),
                          notes,
                          when,
                          12});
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
    QByteArray fill(const TemplateCase &c, const QString &outName)
    {
        m_engine.setInFile(QDir(reportDir).filePath(QLatin1String(c.file)));
        m_engine.setOutFile(m_dir.filePath(outName));
        m_engine.ClearVars();
        m_engine.CreateVar(QStringLiteral("data"), QLatin1String(c.dateWord));
        m_engine.CreateVar(QStringLiteral("studio"),
                           QStringLiteral("Studio Naturopatico Il Tiglio"));
        m_engine.CreateVar(QStringLiteral("dottore"), QStringLiteral("Dott.ssa Elena Neri"));
        m_engine.CreateVar(QStringLiteral("note"),
                           QStringLiteral("\rRiceve su appuntamento\rTel. 031 555 0101"));
        try {
            m_engine.Execute({&m_patient, &m_rows});
        } catch (const RtfError &e) {
            ADD_FAILURE() << c.file << ": " << e.what();
            return {};
        }
        QFile f(m_engine.outFile());
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return f.readAll();
    }

    // Converts a filled document to PDF with LibreOffice; the PDF's path, or
    // an empty string (with a failure) when the conversion did not happen.
    QString toPdf(const QString &soffice, const QString &rtfPath)
    {
        QProcess convert;
        convert.start(soffice,
                      {QStringLiteral("--headless"),
                       QStringLiteral("-env:UserInstallation=file://") + m_dir.filePath("lo"),
                       QStringLiteral("--convert-to"),
                       QStringLiteral("pdf"),
                       QStringLiteral("--outdir"),
                       m_dir.path(),
                       rtfPath});
        EXPECT_TRUE(convert.waitForFinished(180000));
        const QString pdf = m_dir.filePath(QFileInfo(rtfPath).completeBaseName() + ".pdf");
        if (!QFile::exists(pdf)) {
            ADD_FAILURE() << "no PDF: " << convert.readAllStandardError().toStdString();
            return {};
        }
        return pdf;
    }

    static QString run(const QString &program, const QStringList &args)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(60000))
            return {};
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    QTemporaryDir m_dir;
    TEkRTF m_engine;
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
    RtfTable m_rows{
        {"IDTERAPIA", "IDPAZIENTE", "PATOLOGIA", "TERAPIA", "ALTRO", "DATATERAPIA", "NR_TERAPIA"}};
};

class PrescriptionTemplates : public PrescriptionPrint,
                              public ::testing::WithParamInterface<TemplateCase>
{
};

} // namespace

TEST_P(PrescriptionTemplates, FillWithEveryPlaceholderKnown)
{
    const TemplateCase &c = GetParam();
    QFile source(QDir(reportDir).filePath(QLatin1String(c.file)));
    ASSERT_TRUE(source.open(QIODevice::ReadOnly)) << source.fileName().toStdString();
    const QByteArray rtf = source.readAll();
    // Plain 7-bit RTF: every other character is written as \uN?.
    for (char ch : rtf)
        ASSERT_EQ(ch & 0x80, 0) << c.file;
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_TRUE(rtf.contains(c.a5 ? "\\paperw8391\\paperh11906" : "\\paperw11906\\paperh16838"));
    EXPECT_TRUE(rtf.contains(c.heading)) << c.file;

    const QByteArray out = fill(c, QStringLiteral("WPrtRicetta.Doc"));
    ASSERT_FALSE(out.isEmpty());
    EXPECT_TRUE(bracesBalance(out)) << c.file;
    // Nothing of the template language is left over.
    EXPECT_FALSE(out.contains('[')) << out.toStdString();
    EXPECT_TRUE(out.contains("Studio Naturopatico Il Tiglio"));
    EXPECT_TRUE(out.contains("Dott.ssa Elena Neri"));
    EXPECT_TRUE(out.contains("Riceve su appuntamento\\par Tel. 031 555 0101"));
    EXPECT_TRUE(out.contains("D'Angelo"));
    EXPECT_TRUE(out.contains("Cant\\u249?"));
    // One block per row, in row order, each pathology printed once.
    EXPECT_EQ(out.count("Cefalea"), 1);
    EXPECT_EQ(out.count("Insonnia e irritabilit\\u224?"), 1);
    EXPECT_LT(out.indexOf("Cefalea"), out.indexOf("Insonnia"));
    EXPECT_LT(out.indexOf("Partenio"), out.indexOf("Insonnia"));
    EXPECT_TRUE(out.contains("\\u-10180?\\u-8423?")); // the emoji, as a surrogate pair
    // The prescription's notes, the same in both rows, are printed once,
    // after the pathologies.
    EXPECT_EQ(out.count("Evitare caff\\u232? e alcolici"), 1);
    EXPECT_GT(out.indexOf("Evitare caff"), out.indexOf("Valeriana"));
    if (*c.dateWord) {
        EXPECT_TRUE(out.contains(c.dateWord)) << c.file;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Report,
    PrescriptionTemplates,
    ::testing::ValuesIn(templates),
    [](const ::testing::TestParamInfo<TemplateCase> &info) {
        return QString::fromLatin1(info.param.file).section(QLatin1Char('.'), 0, 0).toStdString();
    });

// A word processor lays out the filled A4 and A5 prescriptions on one page
// of the right size, with every part readable.
TEST_F(PrescriptionPrint, WordProcessorPrintsOnePageOfTheRightSize)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
    ASSERT_FALSE(soffice.isEmpty() || pdftotext.isEmpty() || pdfinfo.isEmpty())
        << "LibreOffice and poppler-utils are installed by scripts/setup.sh";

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
        ASSERT_FALSE(fill(c.page, c.page.a5 ? "WPrtRicettaA5.Doc" : "WPrtRicettaA4.Doc").isEmpty());
        const QString pdf = toPdf(soffice, m_engine.outFile());
        ASSERT_FALSE(pdf.isEmpty());

        const QString text = run(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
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

        const QString info = run(pdfinfo, {pdf});
        const QRegularExpressionMatch size
            = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts"))
                  .match(info);
        ASSERT_TRUE(size.hasMatch()) << info.toStdString();
        EXPECT_NEAR(size.captured(1).toDouble(), c.width, 1.0) << info.toStdString();
        EXPECT_NEAR(size.captured(2).toDouble(), c.height, 1.0) << info.toStdString();
        EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+1\\n"))))
            << info.toStdString();
    }
}
