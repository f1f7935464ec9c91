#include "FmPatologie.h"

#include "DmFitox.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "TestSql.h"
#include "db/DbError.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {


class Composer : public ::testing::Test
{
protected:
    void SetUp() override { start(0); }

    void start(int lingua, const QString &reportDir = QStringLiteral(FITONEX_REPORT_DIR))
    {
        window.reset();
        dm.reset();
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
        QDir().mkpath(practice.dir.filePath("Stampe"));
        TDmFitox::Environment env;
        env.iniPath = practice.ini(
            QStringLiteral("ChekLNG=%1\r\nDirReport=%2\r\nDirStampe=%3\r\n"
                           "[Azienda]\r\nRagSocDitta=Studio Erbe & Salute\r\nRagSocDott=Dott. Verdi\r\n"
                           "[BsSkMemo]\r\nLine1=Lontano dai pasti\r\nLine2=Tel. 051=123\r\n")
                .arg(lingua)
                .arg(reportDir, practice.dir.filePath("Stampe")));
        dm = std::make_unique<TDmFitox>(env);
        window = std::make_unique<TFmPatologie>(*dm);
        window->EPrtRicette().setOpener([this](const QString &path, int show, QString *) {
            opened << path;
            EXPECT_EQ(show, 5);
            return true;
        });
        window->FormActivate();
    }

    template<typename T>
    T *child(const char *name) const
    {
        return window->findChild<T *>(QLatin1String(name));
    }

    // Double-clicks the pathology and ticks the phrases at the given positions.
    void pick(int pathology, const QList<int> &ticks)
    {
        ASSERT_TRUE(dm->IB_Patologie()->locate(QStringLiteral("IDPATOLOGIA"), pathology));
        window->IB_GrPatologieDblClick();
        auto *list = child<QListWidget>("ChkListBoxRicetta");
        for (int t : ticks)
            list->item(t)->setCheckState(Qt::Checked);
    }

    QStringList phrases(int pathology) const
    {
        QStringList out;
        QSqlQuery q(dm->IB_DbFitox());
        q.exec(QStringLiteral("SELECT C.DES_PRESC FROM PATPRES A JOIN PRESCRIZ C ON A.COD_PRE = "
                              "C.COD_PRESC WHERE A.COD_PAT = %1 ORDER BY A.COD_ORD")
                   .arg(pathology));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    QString description(int pathology) const
    {
        return scalar(dm->IB_DbFitox(),
                      QStringLiteral("SELECT DESCRIZIONE FROM PATOLOGIE WHERE IDPATOLOGIA = %1")
                          .arg(pathology))
            .toString();
    }

    int filedRows(int nr) const
    {
        return scalar(dm->IB_Ricettario(),
                      QStringLiteral("SELECT COUNT(*) FROM ANAMNESI WHERE NR_TERAPIA = %1").arg(nr))
            .toInt();
    }

    ScriptedMessages messages;
    TestPractice practice;
    std::unique_ptr<TDmFitox> dm;
    std::unique_ptr<TFmPatologie> window;
    QStringList opened;
};

} // namespace

TEST_F(Composer, DiseaseListFiltersThePathologies)
{
    auto *combo = child<QComboBox>("CmbBoxGruppo");
    ASSERT_GT(combo->count(), 1);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("000 - Tutti"));
    const int all = scalar(dm->IB_DbFitox(), "SELECT COUNT(*) FROM PATOLOGIE").toInt();
    EXPECT_EQ(dm->IB_Patologie()->rowCount(), all);
    combo->setCurrentIndex(1);
    window->CmbBoxGruppoCloseUp();
    const QString code = combo->itemText(1).section('-', 0, 0).trimmed();
    EXPECT_EQ(dm->IB_Patologie()->rowCount(),
              scalar(dm->IB_DbFitox(),
                     "SELECT COUNT(*) FROM PATOLOGIE WHERE IDMALATTIA = " + code).toInt());

    // Opened from a remedy: only the pathologies linked to it, the combo on "all".
    dm->Condivisi().FarmacoCorrente = 3;
    window->FormActivate();
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(dm->IB_Patologie()->rowCount(),
              scalar(dm->IB_DbFitox(), "SELECT COUNT(*) FROM TB_PATFAR WHERE COD_FAR = 3").toInt());
    // The reload guard leaves everything as it is.
    dm->Condivisi().FarmacoCorrente = 0;
    dm->Condivisi().NonRicaricare = true;
    window->FormActivate();
    EXPECT_EQ(dm->IB_Patologie()->rowCount(),
              scalar(dm->IB_DbFitox(), "SELECT COUNT(*) FROM TB_PATFAR WHERE COD_FAR = 3").toInt());
}

TEST_F(Composer, ComposingCollectsTheTickedPhrasesInOrder)
{
    pick(2, {});
    EXPECT_EQ(child<QLineEdit>("EdCodPatol")->text(), QStringLiteral("2"));
    EXPECT_EQ(dm->Condivisi().PatologiaCorrente, 2);
    auto *list = child<QListWidget>("ChkListBoxRicetta");
    const QStringList expected = phrases(2);
    ASSERT_EQ(list->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(list->item(i)->text(), expected.at(i));

    // Nothing ticked: the lists stay empty, the memo too.
    window->BtnRicettaClick();
    EXPECT_TRUE(window->ListaPatologie().isEmpty());
    list->item(0)->setCheckState(Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked);
    window->BtnRicettaClick();
    EXPECT_EQ(window->ListaPatologie(), QStringList({"2"}));
    EXPECT_EQ(window->ListaTerapie(),
              QStringList({expected.at(0) + '\r' + expected.at(2) + '\r'}));
    // A second press adds a second entry, separated in the memo by an empty line.
    window->BtnRicettaClick();
    EXPECT_EQ(window->ListaPatologie().size(), 2);
    EXPECT_EQ(child<QPlainTextEdit>("MemRicetta")->toPlainText(),
              expected.at(0) + '\n' + expected.at(2) + "\n\n" + expected.at(0) + '\n' + expected.at(2));
    window->BtnSvuotaClick();
    EXPECT_TRUE(window->ListaPatologie().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>("MemRicetta")->toPlainText().isEmpty());
}

TEST_F(Composer, FilingTwoPathologiesGivesTwoRowsOfOnePrescription)
{
    window->choosePatient(QStringLiteral("4"));
    EXPECT_FALSE(child<QLabel>("LbPaziente")->text().isEmpty());
    pick(1, {0, 1});
    window->BtnRicettaClick();
    pick(7, {1});
    window->BtnRicettaClick();
    child<QPlainTextEdit>("MemoNote")->setPlainText(QStringLiteral("Rivedere tra un mese, dott.ssa D'Amico"));
    const int expectedNr = dm->NuovoNrTerapia();

    window->StpRicA4Click(true);
    EXPECT_EQ(window->NrTerapia(), expectedNr);
    EXPECT_TRUE(window->TerapiaSalvata());
    QSqlQuery q(dm->IB_Ricettario());
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT IDPAZIENTE, PATOLOGIA, TERAPIA, ALTRO, DATATERAPIA "
                                      "FROM ANAMNESI WHERE NR_TERAPIA = %1 ORDER BY IDTERAPIA")
                           .arg(expectedNr)));
    QStringList pathologies;
    while (q.next()) {
        EXPECT_EQ(q.value(0).toInt(), 4);
        pathologies << q.value(1).toString();
        EXPECT_EQ(q.value(3).toString(), QStringLiteral("Rivedere tra un mese, dott.ssa D'Amico"));
        EXPECT_TRUE(q.value(4).toDateTime().isValid());
    }
    EXPECT_EQ(pathologies, QStringList({description(1), description(7)}));

    // A5 right after: printed, not filed again.
    window->StpRicA4Click(false);
    EXPECT_EQ(filedRows(expectedNr), 2);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_TRUE(opened.at(0).endsWith(QLatin1String("WPrtRicettaA4.Doc")));
    EXPECT_TRUE(opened.at(1).endsWith(QLatin1String("WPrtRicettaA5.Doc")));

    // Emptied and composed again: the same number, the old rows replaced.
    window->BtnSvuotaClick();
    pick(3, {0});
    window->BtnRicettaClick();
    window->StpRicA4Click(true);
    EXPECT_EQ(window->NrTerapia(), expectedNr);
    EXPECT_EQ(filedRows(expectedNr), 1);
    EXPECT_EQ(scalar(dm->IB_Ricettario(),
                     QStringLiteral("SELECT PATOLOGIA FROM ANAMNESI WHERE NR_TERAPIA = %1").arg(expectedNr))
                  .toString(),
              description(3));
}

TEST_F(Composer, NothingFiledWithoutPatientOrWithoutPhrases)
{
    const int before = scalar(dm->IB_Ricettario(), "SELECT COUNT(*) FROM ANAMNESI").toInt();
    pick(1, {0});
    window->BtnRicettaClick();
    window->StpRicA4Click(true);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.at(0).text, QStringLiteral("Attenzione: Selezionare almeno un paziente"));
    EXPECT_EQ(messages.shown.at(0).kind, MessageService::Kind::Warning);
    EXPECT_TRUE(opened.isEmpty());

    // Choosing a patient empties the composition; nothing ticked files no
    // row but takes a number.
    window->choosePatient(QStringLiteral("2"));
    EXPECT_TRUE(window->ListaPatologie().isEmpty());
    const int expectedNr = dm->NuovoNrTerapia();
    window->StpRicA4Click(true);
    EXPECT_EQ(window->NrTerapia(), expectedNr);
    EXPECT_EQ(scalar(dm->IB_Ricettario(), "SELECT COUNT(*) FROM ANAMNESI").toInt(), before);
    EXPECT_EQ(opened.size(), 1);

    // A code with no patient: no name, no message.
    messages.shown.clear();
    window->choosePatient(QStringLiteral("9999"));
    EXPECT_TRUE(child<QLabel>("LbPaziente")->text().isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Composer, AFailedFilingLeavesTheFiledPrescriptionWhole)
{
    window->choosePatient(QStringLiteral("5"));
    pick(1, {0});
    window->BtnRicettaClick();
    window->StpRicA4Click(true);
    const int nr = window->NrTerapia();
    ASSERT_EQ(filedRows(nr), 1);

    // The history refuses one pathology's text, so the second row of the new
    // filing fails after the old rows were deleted and the first row posted.
    Dataset::execute(dm->IB_DbFitox(),
                     "UPDATE PATOLOGIE SET DESCRIZIONE = 'Rifiutata' WHERE IDPATOLOGIA = 9");
    Dataset::execute(dm->IB_Ricettario(),
                     "ALTER TABLE ANAMNESI ADD CONSTRAINT CK_NOT_THIS CHECK (PATOLOGIA <> 'Rifiutata')");
    dm->RicaricaCache();
    window->BtnSvuotaClick();
    pick(2, {0});
    window->BtnRicettaClick();
    pick(9, {0});
    window->BtnRicettaClick();
    EXPECT_THROW(window->SalvaTerapia(false), DbError);
    // The first filing is still there, untouched.
    EXPECT_EQ(filedRows(nr), 1);
    EXPECT_EQ(scalar(dm->IB_Ricettario(),
                     QStringLiteral("SELECT PATOLOGIA FROM ANAMNESI WHERE NR_TERAPIA = %1").arg(nr))
                  .toString(),
              description(1));
    EXPECT_FALSE(dm->IBTransaction1()->inTransaction());
}

TEST_F(Composer, AMissingTemplateIsNamedAndThePrescriptionFiledOnce)
{
    QTemporaryDir emptyReports;
    start(0, emptyReports.path());
    window->choosePatient(QStringLiteral("6"));
    pick(1, {0});
    window->BtnRicettaClick();
    // The print menu's handler runs through the error display, as a click does.
    for (int i = 0; i < 2; ++i)
        window->findChild<QAction *>(QStringLiteral("StpRicA4"))->trigger();
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown.at(0).kind, MessageService::Kind::Error);
    EXPECT_TRUE(messages.shown.at(0).text.contains(QLatin1String("PrtRicettaA4.rtf")))
        << messages.shown.at(0).text.toStdString();
    EXPECT_EQ(filedRows(window->NrTerapia()), 1);
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(QFile::exists(practice.dir.filePath("Stampe/WPrtRicettaA4.Doc")));
}

TEST(ComposerNotes, OwnerNotesBecomeLinesOfTheNote)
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
        EXPECT_EQ(TFmPatologie::NoteStampa(c.lines), c.note) << c.lines.join('|').toStdString();
}

TEST_F(Composer, PrintUsesTheTemplateOfTheLanguage)
{
    start(2);
    window->choosePatient(QStringLiteral("1"));
    pick(1, {0});
    window->BtnRicettaClick();
    window->StpRicA4Click(false);
    EXPECT_TRUE(window->EPrtRicette().inFile().endsWith(QLatin1String("PrtRicettaA5_FRA.rtf")));
    EXPECT_EQ(window->EPrtRicette().VarByName("data").value(), QStringLiteral("Date"));
    start(0);
    window->choosePatient(QStringLiteral("1"));
    window->StpRicA4Click(false);
    EXPECT_TRUE(window->EPrtRicette().inFile().endsWith(QLatin1String("/PrtRicettaA5.rtf")));
    EXPECT_EQ(window->EPrtRicette().VarByName("data").value(), QString());
    EXPECT_EQ(window->EPrtRicette().VarByName("note").value(),
              QStringLiteral("\rLontano dai pasti\rTel. 051=123"));
}

// The whole road on the demo practice: compose two pathologies for a patient,
// print A4, and read the printed document back through a word processor.
TEST_F(Composer, PrintedPrescriptionReadsBackThroughAWordProcessor)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice (soffice) is installed by scripts/setup.sh";
    ASSERT_FALSE(pdftotext.isEmpty()) << "pdftotext (poppler-utils) is installed by scripts/setup.sh";

    window->choosePatient(QStringLiteral("3"));
    pick(4, {0, 1});
    window->BtnRicettaClick();
    pick(12, {0});
    window->BtnRicettaClick();
    window->StpRicA4Click(true);
    ASSERT_EQ(opened.size(), 1);

    QTemporaryDir out;
    // The output keeps its fixed name; the word processor reads it as RTF.
    const QString rtf = out.filePath(QStringLiteral("ricetta.rtf"));
    ASSERT_TRUE(QFile::copy(opened.at(0), rtf));
    QProcess convert;
    convert.start(soffice, {"-env:UserInstallation=file://" + out.filePath("profile"), "--headless",
                            "--convert-to", "pdf", "--outdir", out.path(), rtf});
    ASSERT_TRUE(convert.waitForFinished(120000));
    QProcess text;
    text.start(pdftotext, {"-layout", out.filePath("ricetta.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput()).simplified();

    const QString surname = scalar(dm->IB_Ricettario(), "SELECT COGNOME FROM ANAG WHERE CODANAG = 3").toString();
    for (const QString &expected : {surname, description(4), description(12),
                                    phrases(4).value(0).left(30), phrases(12).value(0).left(30),
                                    QStringLiteral("Studio Erbe & Salute")})
        EXPECT_TRUE(printed.contains(expected.simplified())) << expected.toStdString() << "\n"
                                                             << printed.toStdString();
}
