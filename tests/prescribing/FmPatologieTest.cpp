/*
 * Drives the pathology composer window against the demo practice. Tests pick pathologies from the
 * grid, tick phrases, compose entries, choose patients and trigger the print actions, then check
 * the widgets, the composition, the filed history rows and the messages shown. An opener that only
 * records paths collects the printed documents. The filing rule under test: a print files the
 * composition for its patient, a later print with no change does not file again, and a change or
 * an emptying files again under the same number until another patient is chosen.
 */
#include "FmPatologie.h"

#include "ComposerPractice.h"
#include "Pickers.h"
#include "catalogue/Catalogue.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>

namespace {

class Composer : public ComposerPractice
{
protected:
    void SetUp() override { start(0); }

    // The old window is destroyed before the data module it refers to is reopened, and then a new
    // window is built on the new module.
    void start(int lingua, const QString &reportDir = QStringLiteral(FITONEX_REPORT_DIR))
    {
        window.reset();
        openDataModule(lingua, reportDir);
        window = std::make_unique<TFmPatologie>(*dm);
        // The opener records each produced document path and reports success, so opened lists the
        // printouts in order.
        window->EPrtRicette().setOpener([this](const QString &path, int, QString *) {
            opened << path;
            return true;
        });
        // Activation fills the group combo and the pathology grid that the tests read.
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
        // locate moves the grid's current row to the pathology. The double-click handler then
        // loads that pathology's phrases into the check list, all unticked.
        ASSERT_TRUE(dm->IB_Patologie()->locate(QStringLiteral("IDPATOLOGIA"), pathology));
        window->IB_GrPatologieDblClick();
        auto *list = child<QListWidget>("ChkListBoxRicetta");
        for (int t : ticks)
            list->item(t)->setCheckState(Qt::Checked);
    }

    // Triggers the menu action just as a user click would.
    void print(const char *item) { child<QAction>(item)->trigger(); }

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
    // Setting the index only changes the combo; CmbBoxGruppoCloseUp is what applies the filter.
    // The group code is the text before the first '-', so an item "003 - …" gives 003.
    combo->setCurrentIndex(1);
    window->CmbBoxGruppoCloseUp();
    const QString code = combo->itemText(1).section('-', 0, 0).trimmed();
    EXPECT_EQ(dm->IB_Patologie()->rowCount(),
              scalar(dm->IB_DbFitox(), "SELECT COUNT(*) FROM PATOLOGIE WHERE IDMALATTIA = " + code)
                  .toInt());

    // Opened from a remedy: only the pathologies linked to it, the combo on "all".
    dm->Condivisi().FarmacoCorrente = 3;
    window->FormActivate();
    EXPECT_EQ(combo->currentIndex(), 0);
    EXPECT_EQ(dm->IB_Patologie()->rowCount(),
              scalar(dm->IB_DbFitox(), "SELECT COUNT(*) FROM TB_PATFAR WHERE COD_FAR = 3").toInt());
    // The reload guard leaves everything as it is.
    dm->Condivisi().FarmacoCorrente = 0;
    // With NonRicaricare set, activation keeps the remedy filter even though FarmacoCorrente is
    // back to 0.
    dm->Condivisi().NonRicaricare = true;
    window->FormActivate();
    EXPECT_EQ(dm->IB_Patologie()->rowCount(),
              scalar(dm->IB_DbFitox(), "SELECT COUNT(*) FROM TB_PATFAR WHERE COD_FAR = 3").toInt());
}

TEST_F(Composer, ComposingCollectsTheTickedPhrasesInOrder)
{
    pick(2, {});
    // The double click also records the pathology in the shared state.
    EXPECT_EQ(child<QLineEdit>("EdCodPatol")->text(), QStringLiteral("2"));
    EXPECT_EQ(dm->Condivisi().PatologiaCorrente, 2);
    auto *list = child<QListWidget>("ChkListBoxRicetta");
    const QStringList expected = phrases(2);
    ASSERT_EQ(list->count(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ(list->item(i)->text(), expected.at(i));

    // Nothing ticked: the composition stays empty, the memo too.
    window->BtnRicettaClick();
    EXPECT_TRUE(window->composition().isEmpty());
    list->item(0)->setCheckState(Qt::Checked);
    list->item(2)->setCheckState(Qt::Checked);
    window->BtnRicettaClick();
    EXPECT_EQ(window->composition().ListaPatologie(), QStringList({"2"}));
    // One press makes one entry holding ticked phrases 0 and 2 in list order, each followed by a
    // CR.
    EXPECT_EQ(window->composition().ListaTerapie(),
              QStringList({expected.at(0) + '\r' + expected.at(2) + '\r'}));
    // A second press adds a second entry, separated in the memo by an empty line.
    window->BtnRicettaClick();
    EXPECT_EQ(window->composition().entries().size(), 2);
    // In the memo, each CR shows as a line break, and entries are separated by a blank line.
    EXPECT_EQ(child<QPlainTextEdit>("MemRicetta")->toPlainText(),
              expected.at(0) + '\n' + expected.at(2) + "\n\n" + expected.at(0) + '\n'
                  + expected.at(2));
    child<QPlainTextEdit>("MemoNote")->setPlainText(QStringLiteral("Lontano dai pasti"));
    // Notes are read from MemoNote, so typing there changes the composition.
    EXPECT_EQ(window->composition().notes(), QStringLiteral("Lontano dai pasti"));
    window->BtnSvuotaClick();
    EXPECT_TRUE(window->composition().isEmpty());
    EXPECT_TRUE(window->composition().notes().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>("MemRicetta")->toPlainText().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>("MemoNote")->toPlainText().isEmpty());
}

TEST_F(Composer, ChoosingAPatientStartsANewComposition)
{
    pick(1, {0});
    window->BtnRicettaClick();
    child<QPlainTextEdit>("MemoNote")->setPlainText(QStringLiteral("Note"));
    // Choosing a patient fills the code field, and the label gets the name from ANAG as surname,
    // two spaces, then name. It also starts a new composition, dropping entries, notes and both
    // memos.
    window->choosePatient(QStringLiteral("4"));
    EXPECT_EQ(child<QLineEdit>("EdCodAnag")->text(), QStringLiteral("4"));
    EXPECT_EQ(window->composition().patient(), QStringLiteral("4"));
    EXPECT_EQ(
        child<QLabel>("LbPaziente")->text(),
        scalar(dm->IB_Ricettario(), "SELECT COGNOME || '  ' || NOME FROM ANAG WHERE CODANAG = 4")
            .toString());
    EXPECT_TRUE(window->composition().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>("MemoNote")->toPlainText().isEmpty());
    EXPECT_TRUE(child<QPlainTextEdit>("MemRicetta")->toPlainText().isEmpty());

    // A code with no patient: no name, no message.
    window->choosePatient(QStringLiteral("9999"));
    EXPECT_TRUE(child<QLabel>("LbPaziente")->text().isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Composer, PrintMenuFilesOnceAndPrintsEachPage)
{
    // With no patient chosen, a print only warns; nothing is filed and nothing is opened.
    print("StpRicA4");
    ASSERT_EQ(messages.texts(), QStringList({"Attenzione: Selezionare almeno un paziente"}));
    EXPECT_EQ(messages.shown.at(0).kind, MessageService::Kind::Warning);
    EXPECT_TRUE(opened.isEmpty());

    window->choosePatient(QStringLiteral("4"));
    pick(1, {0, 1});
    window->BtnRicettaClick();
    pick(7, {1});
    window->BtnRicettaClick();
    // The first print is expected to file under exactly the number NuovoNrTerapia reports here.
    const int expectedNr = dm->NuovoNrTerapia();
    print("StpRicA4");
    EXPECT_EQ(window->NrTerapia(), expectedNr);
    EXPECT_TRUE(window->TerapiaSalvata());
    // Each entry becomes one row in entry order, holding the pathology's description rather than
    // its code.
    EXPECT_EQ(filedPathologies(expectedNr), QStringList({description(1), description(7)}));
    const int history = historyRows();
    // A5 right after: printed, not filed again.
    print("StpRicA5");
    EXPECT_EQ(historyRows(), history);
    ASSERT_EQ(opened.size(), 2);
    // The A4 and A5 actions produce different documents.
    EXPECT_TRUE(opened.at(0).endsWith(QLatin1String("WPrtRicettaA4.Doc")));
    EXPECT_TRUE(opened.at(1).endsWith(QLatin1String("WPrtRicettaA5.Doc")));

    // Emptied and composed again: filed under the same number.
    window->BtnSvuotaClick();
    pick(3, {0});
    window->BtnRicettaClick();
    // After emptying, the same number is kept and its old rows replaced, leaving only pathology 3.
    print("StpRicA4");
    EXPECT_EQ(window->NrTerapia(), expectedNr);
    EXPECT_EQ(filedPathologies(expectedNr), QStringList({description(3)}));
    // Across the whole test, only the first, patient-less print showed a message.
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(Composer, AMissingTemplateIsShownAndThePrescriptionFiledOnce)
{
    // An empty folder as the template folder means no print template is found.
    QTemporaryDir emptyReports;
    start(0, emptyReports.path());
    window->choosePatient(QStringLiteral("6"));
    pick(1, {0});
    window->BtnRicettaClick();
    // The print menu's handler runs through the error display, as a click does.
    for (int i = 0; i < 2; ++i)
        print("StpRicA4");
    // Both attempts show a message, the first an error naming the A4 template. The prescription is
    // still filed just once, and no document is opened.
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown.at(0).kind, MessageService::Kind::Error);
    EXPECT_TRUE(messages.shown.at(0).text.contains(QLatin1String("PrtRicettaA4.rtf")))
        << messages.shown.at(0).text.toStdString();
    EXPECT_EQ(filedRows(window->NrTerapia()), 1);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Composer, TranslatedCaptions)
{
    start(1);
    // With language 1, captions come from the catalogue for that language, and the combo's "all"
    // item keeps its "000 - " prefix.
    EXPECT_EQ(window->windowTitle(), Catalogue::entry(1, 38));
    EXPECT_EQ(child<QAction>("StpRicA5")->text(), Catalogue::entry(1, 51));
    EXPECT_EQ(child<QComboBox>("CmbBoxGruppo")->itemText(0),
              QStringLiteral("000 - ") + Catalogue::entry(1, 58));
}

TEST_F(Composer, PrintingWithoutAPatientWarnsEveryTime)
{
    pick(1, {0});
    window->BtnRicettaClick();
    print("StpRicA4");
    print("StpRicA5");
    // Each print without a patient warns again, and nothing gets filed.
    EXPECT_EQ(messages.texts(),
              QStringList(2, QStringLiteral("Attenzione: Selezionare almeno un paziente")));
    EXPECT_FALSE(window->TerapiaSalvata());
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(Composer, TheRecipeMemoIsOnlyAView)
{
    EXPECT_TRUE(child<QPlainTextEdit>("MemRicetta")->isReadOnly());
    EXPECT_FALSE(child<QPlainTextEdit>("MemoNote")->isReadOnly());
}

TEST_F(Composer, PhrasesGoToThePathologyDoubleClickedWhereverTheCursorIs)
{
    pick(1, {0});
    // The grid cursor moves on (arrow keys, the search box) without a double click.
    ASSERT_TRUE(dm->IB_Patologie()->locate(QStringLiteral("IDPATOLOGIA"), 7));
    // The entry goes to the pathology last double-clicked (1), not to the grid's current row (7).
    window->BtnRicettaClick();
    EXPECT_EQ(window->composition().ListaPatologie(), QStringList({"1"}));
    EXPECT_EQ(window->composition().ListaTerapie(), QStringList({phrases(1).at(0) + '\r'}));
}

TEST_F(Composer, AChangedFiledCompositionIsFiledAgainUnderItsNumber)
{
    window->choosePatient(QStringLiteral("4"));
    pick(1, {0});
    window->BtnRicettaClick();
    print("StpRicA4");
    const int nr = window->NrTerapia();
    const QString firstFiling
        = QStringLiteral("SELECT LIST(IDTERAPIA) FROM ANAMNESI WHERE NR_TERAPIA = %1").arg(nr);
    const QVariant ids = scalar(dm->IB_Ricettario(), firstFiling);
    // A5 with no change in between: not filed again (the same rows).
    print("StpRicA5");
    EXPECT_EQ(scalar(dm->IB_Ricettario(), firstFiling), ids);

    // A pathology added after the print is in the next printout and history.
    pick(7, {1});
    window->BtnRicettaClick();
    // Adding an entry after filing clears the filed flag.
    EXPECT_FALSE(window->TerapiaSalvata());
    print("StpRicA5");
    EXPECT_EQ(window->NrTerapia(), nr);
    EXPECT_TRUE(window->TerapiaSalvata());
    EXPECT_EQ(filedPathologies(nr), QStringList({description(1), description(7)}));
    // So is a note changed after the print: the rows carry it.
    child<QPlainTextEdit>("MemoNote")->setPlainText(QStringLiteral("Rivedere tra un mese"));
    // The changed note makes this print file again: both rows now carry the new ALTRO.
    print("StpRicA4");
    EXPECT_EQ(scalar(dm->IB_Ricettario(),
                     QStringLiteral("SELECT COUNT(*) FROM ANAMNESI WHERE NR_TERAPIA = %1 "
                                    "AND ALTRO = 'Rivedere tra un mese'")
                         .arg(nr))
                  .toInt(),
              2);
    // Four prints, four documents, and no message along the way.
    EXPECT_EQ(opened.size(), 4);
    EXPECT_TRUE(messages.shown.isEmpty());
}

namespace {

// The quick patient dialog as the composer sees it: closed at once with the
// given pick (empty: cancelled).
// Answers with the code it holds; empty: the user chose nobody.
class ScriptedPatientPicker : public PatientPicker
{
public:
    explicit ScriptedPatientPicker(const QString &code)
        : pick(code)
    {}
    std::optional<int> pickPatient(QWidget *) override
    {
        // An empty pick gives nullopt; otherwise toInt, which yields 0 for text that is not a
        // number.
        return pick.isEmpty() ? std::nullopt : std::optional<int>(pick.toInt());
    }
    // Public so the test can change the answer through a reference between clicks.
    QString pick;
};

} // namespace

TEST_F(Composer, CancellingThePatientDialogChangesNothing)
{
    auto picker = std::make_shared<ScriptedPatientPicker>(QStringLiteral("4"));
    QString &answer = picker->pick;
    // Registered on the shared registry, where BtnAnagClick finds it through the PatientPicker
    // interface; the clear at the end removes it for later tests.
    WindowRegistry::instance().registerPicker<PatientPicker>(picker);
    window->BtnAnagClick();
    const QString name = child<QLabel>("LbPaziente")->text();
    ASSERT_FALSE(name.isEmpty());
    pick(1, {0});
    window->BtnRicettaClick();
    print("StpRicA4");
    const int nr = window->NrTerapia();
    ASSERT_NE(nr, 0);

    // An empty answer is a cancelled dialog: code, label, number, filed flag and entries all stay.
    answer.clear();
    window->BtnAnagClick();
    EXPECT_EQ(child<QLineEdit>("EdCodAnag")->text(), QStringLiteral("4"));
    EXPECT_EQ(child<QLabel>("LbPaziente")->text(), name);
    EXPECT_EQ(window->NrTerapia(), nr);
    EXPECT_TRUE(window->TerapiaSalvata());
    EXPECT_EQ(window->composition().ListaPatologie(), QStringList({"1"}));
    EXPECT_FALSE(child<QPlainTextEdit>("MemRicetta")->toPlainText().isEmpty());
    // The next print prints the filed prescription, not an empty one.
    const int history = historyRows();
    // This print uses the filed prescription: no new rows, one more document, same number.
    print("StpRicA5");
    EXPECT_EQ(historyRows(), history);
    EXPECT_EQ(opened.size(), 2);
    EXPECT_EQ(window->NrTerapia(), nr);

    // Another patient picked: a new prescription.
    answer = QStringLiteral("5");
    // Choosing a different patient resets the number to 0 and empties the composition.
    window->BtnAnagClick();
    EXPECT_EQ(child<QLineEdit>("EdCodAnag")->text(), QStringLiteral("5"));
    EXPECT_EQ(window->NrTerapia(), 0);
    EXPECT_TRUE(window->composition().isEmpty());
    WindowRegistry::instance().clear();
}

TEST_F(Composer, ClosingWithACompositionNotFiledAsksFirst)
{
    const QString question = QStringLiteral(
        "Attenzione: la ricetta composta non è stata stampata né salvata e andrà persa. "
        "Chiudere comunque?");
    // Nothing composed: closes without a question.
    window->show();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(messages.shown.isEmpty());

    window->show();
    window->choosePatient(QStringLiteral("4"));
    pick(1, {0});
    window->BtnRicettaClick();
    // The queued No answers the confirmation, so close is refused and the window keeps its entry.
    messages.answers.enqueue(MessageService::Answer::No);
    EXPECT_FALSE(window->close());
    ASSERT_EQ(messages.texts(), QStringList({question}));
    EXPECT_EQ(messages.shown.at(0).kind, MessageService::Kind::Confirmation);
    EXPECT_EQ(messages.shown.at(0).buttons, MessageService::Buttons::YesNo);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->composition().entries().size(), 1);

    // Printed (so filed): closes without a question; changed since: asks again.
    print("StpRicA4");
    // Cleared so that only questions from the closes below are counted.
    messages.shown.clear();
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(messages.shown.isEmpty());
    window->show();
    pick(7, {0});
    window->BtnRicettaClick();
    // Yes lets the window close even though the change was never filed.
    messages.answers.enqueue(MessageService::Answer::Yes);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(messages.texts(), QStringList({question}));
}

TEST_F(Composer, TheCloseQuestionSpeaksEveryLanguage)
{
    const char *const expected[] = {
        "Attenzione: la ricetta composta non è stata stampata né salvata e andrà persa. "
        "Chiudere comunque?",
        "Warning: the prescription composed has been neither printed nor saved and will be lost. "
        "Close anyway?",
        "Attention : l'ordonnance composée n'a été ni imprimée ni enregistrée et sera perdue. "
        "Fermer quand même ?",
        "Atención: la receta compuesta no se ha impreso ni guardado y se perderá. "
        "¿Cerrar de todos modos?",
        "Let op: het samengestelde recept is niet afgedrukt of opgeslagen en gaat verloren. "
        "Toch sluiten?",
    };
    // Each language index 0 to 4 restarts the data module and window with that ChekLNG value and
    // expects the question in that language.
    for (int lingua = 0; lingua <= 4; ++lingua) {
        start(lingua);
        pick(1, {0});
        window->BtnRicettaClick();
        // Cleared on each pass, so texts holds only this language's question.
        messages.shown.clear();
        messages.answers.enqueue(MessageService::Answer::No);
        EXPECT_FALSE(window->close());
        EXPECT_EQ(messages.texts(), QStringList({QString::fromUtf8(expected[lingua])}))
            << "language " << lingua;
    }
}
