#include "FmRicAna.h"
#include "FrmRicerca.h"
#include "PatientSearch.h"

#include "PatientsFixture.h"
#include "catalogue/Catalogue.h"
#include "db/Dataset.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

namespace {

const QString kNoRecord = QStringLiteral("Non esiste alcun record.");

class PatientSearchDialog : public PatientsFixture
{
protected:
    void SetUp() override
    {
        PatientsFixture::SetUp();
        // Beside the demo patients: a lower-case surname, wildcards that must
        // match only themselves, a phone that is also the mobile, a patient
        // without surname and one with an empty phone.
        const char *rows[] = {
            "21, 'rossini', 'Pia', '0511', '0511'",
            "22, 'Al_fa', 'Uno', NULL, NULL",
            "23, 'Alxfa', 'Due', NULL, NULL",
            "24, 'Per%ini', 'Tre', NULL, NULL",
            "25, 'Perxini', 'Quattro', NULL, NULL",
            "26, NULL, 'Senza', NULL, NULL",
            "27, 'Vuoto', 'Tel', '', NULL",
        };
        for (const char *r : rows)
            exec(QStringLiteral("INSERT INTO ANAG (CODANAG, COGNOME, NOME, TELEFONO, CELLULARE) "
                                "VALUES (%1)")
                     .arg(QLatin1String(r)));
        dialog = std::make_unique<TFmRicAna>(*dm);
    }
    void TearDown() override
    {
        dialog.reset();
        PatientsFixture::TearDown();
    }

    QLineEdit *text() const { return dialog->findChild<QLineEdit *>(QStringLiteral("Ricerca")); }

    // Runs the search with the button; the list, if shown, is read (codes in
    // list order) and either closed or the row with `pick` chosen.
    QStringList search(int criterion, const QString &typed, const QString &pick = QString())
    {
        dialog->setCriterio(criterion);
        text()->setText(typed);
        QStringList listed;
        // Answers the list while it is shown; stopped when the search ends,
        // so it never answers a later dialog.
        QTimer watch;
        watch.setInterval(10);
        QObject::connect(&watch, &QTimer::timeout, [&watch, &listed, pick] {
            auto *frm = qobject_cast<TfrmRicerca *>(QApplication::activeModalWidget());
            if (!frm)
                return;
            watch.stop();
            Dataset *q = frm->IB_QryElenco();
            for (int r = 0; r < q->rowCount(); ++r)
                listed << q->value(r, q->columnIndex(QStringLiteral("CODANAG"))).toString();
            if (!pick.isEmpty() && q->locate(QStringLiteral("CODANAG"), pick))
                QTest::keyClick(frm, Qt::Key_Return);
            else
                frm->reject();
        });
        watch.start();
        dialog->BtnAttRicercaClick();
        return listed;
    }

    std::unique_ptr<TFmRicAna> dialog;
};

TEST_F(PatientSearchDialog, EachCriterionListsItsMatchesBySurname)
{
    const struct
    {
        int criterion;
        const char *typed;
        QStringList codes; // in list order; empty: "Non esiste alcun record."
    } cases[] = {
        // prefix, any mix of case
        {PatientSearch::Cognome, "ros", {"1", "21"}},
        {PatientSearch::Cognome, "ROSSI", {"1", "21"}},
        // an apostrophe is part of the name
        {PatientSearch::Cognome, "d'a", {"2"}},
        // % and _ are characters, not wildcards
        {PatientSearch::Cognome, "al_", {"22"}},
        {PatientSearch::Cognome, "per%", {"24"}},
        {PatientSearch::Cognome, "ssi", {}},
        {PatientSearch::Localita, "MIL", {"1"}},
        {PatientSearch::Localita, "sant'a", {"13"}},
        {PatientSearch::Nome, "nicc", {"3"}},
        // the whole number as stored, phone or mobile; once per patient
        {PatientSearch::Telefono, "02 3456 7812", {"1"}},
        {PatientSearch::Telefono, "347 112 8834", {"1"}},
        {PatientSearch::Telefono, "0511", {"21"}},
        {PatientSearch::Telefono, "3456", {}},
        // empty text: a phone stored as an empty text
        {PatientSearch::Telefono, "", {"27"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = int(messages.shown.size());
        EXPECT_EQ(search(c.criterion, QString::fromUtf8(c.typed)), c.codes);
        EXPECT_EQ(messages.texts().mid(before).contains(kNoRecord), c.codes.isEmpty());
        EXPECT_TRUE(text()->text().isEmpty()); // cleared after every search
        EXPECT_NE(dialog->result(), QDialog::Accepted);
    }
}

TEST_F(PatientSearchDialog, EmptySurnameListsEveryPatientWithASurname)
{
    const QStringList listed = search(PatientSearch::Cognome, QString());
    EXPECT_EQ(listed.size(), kDemoPatients + 6);
    EXPECT_FALSE(listed.contains(QStringLiteral("26")));
}

// The list of a search is sorted once its matches are found (no walk of the
// registry along the surname index); the order must stay the engine's order
// of the surname, capitals and accents included.
TEST_F(PatientSearchDialog, MatchesComeInTheEnginesSurnameOrder)
{
    const char *rows[] = {"31, 'de Luca'", "32, 'De Luca'", "33, 'DE LUCA'",
                          "34, 'Dà Ponte'", "35, 'Da Ponte'", "36, 'D''Amico'"};
    for (const char *r : rows)
        exec(QStringLiteral("INSERT INTO ANAG (CODANAG, COGNOME) VALUES (%1)")
                 .arg(QString::fromUtf8(r)));
    const auto ours = [](QStringList codes) {
        codes.removeIf([](const QString &c) { return c.toInt() < 31; });
        return codes;
    };
    const QStringList engine = ours(column(QStringLiteral(
        "SELECT CODANAG FROM ANAG WHERE UPPER(COGNOME) STARTING WITH 'D' ORDER BY COGNOME")));
    ASSERT_EQ(engine.size(), 6);
    EXPECT_EQ(ours(search(PatientSearch::Cognome, QStringLiteral("d"))), engine);
}

TEST_F(PatientSearchDialog, APickEndsTheDialogWithTheCode)
{
    search(PatientSearch::Cognome, QStringLiteral("d'"), QStringLiteral("2"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->CodiceTrovato, QStringLiteral("2"));
}

TEST_F(PatientSearchDialog, EnterSearchesOnlyWithTextAndEscapeCloses)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    auto *criterion = dialog->findChild<QRadioButton *>(QStringLiteral("LMDRGNome"));
    criterion->setFocus();

    // Enter with an empty box: nothing at all.
    QTest::keyClick(criterion, Qt::Key_Return);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_TRUE(dialog->isVisible());

    // Enter from the radio group searches with the text typed.
    criterion->setChecked(true);
    text()->setText(QStringLiteral("zzz"));
    QTest::keyClick(criterion, Qt::Key_Return);
    EXPECT_EQ(messages.texts(), QStringList{kNoRecord});
    EXPECT_TRUE(dialog->isVisible()); // stays open for another try

    QTest::keyClick(text(), Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_TRUE(dialog->CodiceTrovato.isEmpty());
}

TEST_F(PatientSearchDialog, TranslatesKeepingEachCriterionInItsPlace)
{
    dm->setLingua(1);
    TFmRicAna english(*dm);
    auto label = [&english](const char *name) {
        return english.findChild<QRadioButton *>(QLatin1String(name))->text();
    };
    EXPECT_EQ(english.windowTitle(), Catalogue::entry(1, 62));
    EXPECT_EQ(english.findChild<QLabel *>(QStringLiteral("LbRagSocAz"))->text(),
              Catalogue::entry(1, 63));
    EXPECT_EQ(english.findChild<QGroupBox *>(QStringLiteral("LMDRG"))->title(),
              Catalogue::entry(1, 64));
    EXPECT_EQ(label("LMDRGCognome"), Catalogue::entry(1, 66));
    EXPECT_EQ(label("LMDRGLocalita"), Catalogue::entry(1, 67));
    EXPECT_EQ(label("LMDRGNome"), Catalogue::entry(1, 65));
    EXPECT_EQ(label("LMDRGTelefono"), Catalogue::entry(1, 68));
    EXPECT_EQ(english.criterio(), PatientSearch::Cognome);
}

} // namespace
