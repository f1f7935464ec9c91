/*
 * Drives one pathology from start to finish: it is built in the editor window, then found in the
 * composer window and printed as a prescription, and the printed text is checked for the phrases
 * and their order. KnowledgeRoad extends the shared fixture in two ways. It creates a print folder
 * before the data module opens, and it appends report and print folders plus a company section to
 * the practice's ini. Checks on stored rows go through the fixture's second connection, so they
 * pass only once the editor has committed. printedText needs the word processor and pdftotext on
 * the path.
 */
#include "FmGestPatologie.h"
#include "KnowledgeFixture.h"
#include "PageControl.h"

#include "FmPatologie.h"
#include "dbwidgets/DbLineEdit.h"

#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

// The demo practice with templates, a print folder and the owner's data.
class KnowledgeRoad : public KnowledgeFixture
{
protected:
    void SetUp() override
    {
        // Made before the base SetUp, which builds the data module, so the folder named by
        // DirStampe already exists when the module starts.
        QDir().mkpath(practice.dir.filePath(QStringLiteral("Stampe")));
        KnowledgeFixture::SetUp();
    }
    QString iniExtra() const override
    {
        // The two folder keys come before the [Azienda] header, so they stay in the section that
        // precedes this text; lines end in CRLF as in the rest of an ini file. The report folder
        // comes from a build-time macro.
        return QStringLiteral("DirReport=%1\r\nDirStampe=%2\r\n[Azienda]\r\n"
                              "RagSocDitta=Studio Erbe & Salute\r\nRagSocDott=Dott. Verdi\r\n")
            .arg(QStringLiteral(FITONEX_REPORT_DIR), practice.dir.filePath(QStringLiteral("Stampe")));
    }
    QString phrase(int code)
    {
        // Reads a phrase's catalogue text on the committed-only connection; the test uses it to
        // build the texts it expects, in stored order.
        return committed(QStringLiteral("SELECT DES_PRESC FROM PRESCRIZ WHERE COD_PRESC = %1").arg(code))
            .toString();
    }
};

// Print to PDF through the word processor and return the text it holds.
QString printedText(const QString &document)
{
    // findExecutable gives an empty string when the tool is not on the path; the EXPECTs report
    // that but do not stop the run, so a missing tool ends in an empty text and failed content
    // checks.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    EXPECT_FALSE(soffice.isEmpty()) << "LibreOffice (soffice) is installed by scripts/setup.sh";
    EXPECT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is installed by scripts/setup.sh";
    // Holds the copied document, the PDF and a private word-processor profile, all removed when
    // the function returns, after the text has been read.
    QTemporaryDir out;
    // The copy's base name fixes the output name: the converter writes ricetta.pdf into --outdir,
    // which is the path pdftotext reads below.
    const QString rtf = out.filePath(QStringLiteral("ricetta.rtf"));
    EXPECT_TRUE(QFile::copy(document, rtf));
    QProcess convert;
    // A user installation inside the temporary folder keeps this run apart from the user's own
    // profile and any instance already running; headless opens no window.
    convert.start(soffice, {"-env:UserInstallation=file://" + out.filePath("profile"), "--headless",
                            "--convert-to", "pdf", "--outdir", out.path(), rtf});
    // Allows up to 120000 ms, two minutes, for the conversion.
    EXPECT_TRUE(convert.waitForFinished(120000));
    QProcess text;
    // -layout keeps the text roughly where it sits on the page, and "-" sends it to standard
    // output, which is read below.
    text.start(pdftotext, {"-layout", out.filePath("ricetta.pdf"), "-"});
    EXPECT_TRUE(text.waitForFinished(30000));
    // simplified turns every run of whitespace, line breaks included, into one space, so a phrase
    // wrapped over lines still matches as one piece.
    return QString::fromUtf8(text.readAllStandardOutput()).simplified();
}

} // namespace

// A pathology made in the editor (two remedies, three phrases put in order)
// is at once in the composer under its disease, with its phrases in that
// order, and on the printed prescription.
TEST_F(KnowledgeRoad, APathologyMadeInTheEditorIsComposedAndPrinted)
{
    const QString name = QStringLiteral("Cefalea muscolotensiva");
    const QString massage = QStringLiteral("Massaggio delle tempie con olio di lavanda, la sera.");
    int code = 0;
    {
        // Scoped so the editor is destroyed before the committed checks and the composer, which
        // shows that the result does not depend on the editor being open.
        TFmGestPatologie editor(*dm);
        editor.show();
        const auto box = [&editor](const char *n) {
            return editor.findChild<DbLineEdit *>(QLatin1String(n));
        };
        editor.ActNewPatExecute();
        QTest::keyClicks(box("IB_EdDesPat"), name);
        // Queued before the button opens the modal search. It picks disease 2, which the composer
        // later finds by its "2 - " entry.
        pickInSearch(QStringLiteral("COD_MAL"), 2);
        editor.BtnFindMalClick();
        editor.BtnSvPatClick();
        // The code is read back from its box after saving, since the new pathology has no code
        // until it is saved.
        code = box("IB_EdCodPat")->text().toInt();
        ASSERT_GT(code, 0);

        // Two remedies: one typed, one picked in the search.
        editor.BtnFarm_NwClick();
        // Remedy 5 is typed and remedy 12 is picked in the search, so the committed list below
        // covers both ways of adding one.
        QTest::keyClicks(box("IB_ECodFarm"), QStringLiteral("5"));
        editor.BtnFarm_SvClick();
        editor.BtnFarm_NwClick();
        pickInSearch(QStringLiteral("IDFARMACO"), 12);
        editor.BtnFindFarmClick();
        editor.BtnFarm_SvClick();

        // A new phrase in the catalogue, then three phrases put in order.
        ASSERT_TRUE(editor.findChild<PageControl *>(QStringLiteral("PgCtrlPatol"))->requestPage(1));
        editor.BtnPresc_NwClick();
        QTest::keyClicks(box("IB_EdPrescr"), massage);
        editor.BtnPresc_SvClick();
        // After its save the phrase dataset stands on the new phrase, so this is the code just
        // assigned to it.
        const int newPhrase = dm->IB_Prescr()->value(QStringLiteral("COD_PRESC")).toInt();
        // Each double click adds the phrase under the cursor to the pathology, giving 2, new, 6 in
        // that order.
        for (int p : {2, newPhrase, 6}) {
            ASSERT_TRUE(dm->IB_Prescr()->locate(QStringLiteral("COD_PRESC"), p));
            editor.IB_GrdPrescrCellDblClick();
        }
        // Selecting the third row (phrase 6) and moving it up once gives 2, 6, new, which is the
        // order the stored list must hold.
        editor.selectTerapia(2);
        editor.BtnSuTerClick();
        // Once saved, the order is visible to the second connection, which shows it was committed.
        editor.BtnSvTerClick();
        EXPECT_EQ(storedPhrases(code).first, (QList<int>{2, 6, newPhrase}));
        // true means the editor has nothing left unsaved that would stop it from closing.
        EXPECT_TRUE(editor.FormCloseQuery());
        editor.AcEndExecute();
    }
    // The engine's LIST aggregate joins the values with commas; the inner ORDER BY sorts the two
    // remedy codes, giving "5,12".
    EXPECT_EQ(committed(QStringLiteral("SELECT LIST(COD_FAR) FROM (SELECT COD_FAR FROM TB_PATFAR "
                                       "WHERE COD_PAT = %1 ORDER BY COD_FAR)")
                            .arg(code))
                  .toString(),
              QStringLiteral("5,12"));
    // The order the composer must offer: phrase 2, phrase 6, then the new massage phrase, as in
    // COD_ORD.
    const QStringList ordered{phrase(2), phrase(6), massage};

    // The composer, without a restart, under the pathology's disease.
    TFmPatologie composer(*dm);
    QStringList opened;
    // Stands in for opening the printed file: it records the path and reports success, so nothing
    // is launched.
    composer.EPrtRicette().setOpener([&opened](const QString &path, int, QString *) {
        opened << path;
        return true;
    });
    // Loads the window's lists as activation would; it runs in the same process, so the new
    // pathology must show up without a restart.
    composer.FormActivate();
    // The patient first: choosing one empties the composition.
    composer.choosePatient(QStringLiteral("3"));
    auto *diseases = composer.findChild<QComboBox *>(QStringLiteral("CmbBoxGruppo"));
    // Entries read "code - description"; "2 - " with MatchStartsWith finds disease 2 but not, say,
    // "12 - ".
    const int entry = diseases->findText(QStringLiteral("2 - "), Qt::MatchStartsWith);
    ASSERT_GE(entry, 0);
    diseases->setCurrentIndex(entry);
    // Called by hand because setCurrentIndex does not act out the user closing the list.
    composer.CmbBoxGruppoCloseUp();
    // Moves the shared pathology cursor to the new code, so the double click below opens this
    // pathology.
    ASSERT_TRUE(dm->IB_Patologie()->locate(QStringLiteral("IDPATOLOGIA"), code));
    EXPECT_EQ(dm->IB_Patologie()->text(QStringLiteral("DESCRIZIONE")), name);
    composer.IB_GrPatologieDblClick();
    auto *checks = composer.findChild<QListWidget *>(QStringLiteral("ChkListBoxRicetta"));
    QStringList offered;
    // Every offered phrase is checked, so all three reach the prescription.
    for (int i = 0; i < checks->count(); ++i) {
        offered << checks->item(i)->text();
        checks->item(i)->setCheckState(Qt::Checked);
    }
    EXPECT_EQ(offered, ordered);
    composer.BtnRicettaClick();
    composer.StpRicA4Click(true);
    // Exactly one printed document must have reached the opener.
    ASSERT_EQ(opened.size(), 1);

    const QString printed = printedText(opened.at(0));
    EXPECT_TRUE(printed.contains(name)) << printed.toStdString();
    int at = -1;
    for (const QString &p : ordered) {
        // Only the first 30 characters, simplified like the printed text, are searched, so a long
        // phrase cut by the layout still matches. Each must lie after the previous one: at starts
        // at -1, so a phrase that is missing (-1) fails at once.
        const int found = int(printed.indexOf(p.left(30).simplified()));
        EXPECT_GT(found, at) << p.toStdString() << "\n" << printed.toStdString();
        at = found;
    }
}
