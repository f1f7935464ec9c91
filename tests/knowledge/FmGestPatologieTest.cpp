/*
 * Tests the pathology-management dialog: finding a pathology through the search dialog, creating,
 * abandoning and deleting one, editing its ordered list of prescription phrases, and the rules for
 * closing. The PathologyEditor fixture opens the dialog and offers helpers. find picks a code in
 * the search dialog and runs the find action. shownCodes reads a column of the StrGridTerapie
 * grid. toolbar turns six buttons into a string of 0s and 1s. addPhrase locates a catalogue phrase
 * and double-clicks it with Yes queued. Checks compare committed rows, and storedPhrases' pair of
 * phrase codes and order numbers, against the list on screen, the message texts and kinds, and
 * whether a transaction or pending update is left behind. Parameterized suites cover several list
 * edits and the Yes and No answers to the cascading deletes.
 */
#include "FmGestPatologie.h"
#include "KnowledgeFixture.h"
#include "PageControl.h"

#include "FmPatologie.h"
#include "db/Transaction.h"
#include "dbwidgets/DataGrid.h"
#include "dbwidgets/DbLineEdit.h"

#include <QAbstractButton>
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QTableWidget>

#include <functional>

namespace {

using Answer = MessageService::Answer;
using Kind = MessageService::Kind;

// The question asked before the list on screen replaces the stored one.
const QString kConfirmList = QStringLiteral(
    "Attenzione: Questa operazione aggiorna il Database Terapie per la patologia selezionata. "
    "Procedere?");
// Shown when closing is refused because a row is still being edited.
const QString kCloseRefused = QStringLiteral("Salvare o Abbandonare le Modifiche prima di chiudere!!");

class PathologyEditor : public KnowledgeFixture
{
protected:
    void closeWindows() override { dialog.reset(); }

    TFmGestPatologie &open()
    {
        dialog = std::make_unique<TFmGestPatologie>(*dm);
        dialog->show();
        return *dialog;
    }

    // T defaults to QAbstractButton, the type most lookups need.
    template<typename T = QAbstractButton>
    T *child(const char *name) const
    {
        T *w = dialog->findChild<T *>(QLatin1String(name));
        // A missing child is reported by name.
        EXPECT_NE(w, nullptr) << name;
        return w;
    }

    // Finds a pathology through the search dialog, as the user would.
    void find(int code)
    {
        // The pick by IDPATOLOGIA is set up before the find action opens the search dialog.
        pickInSearch(QStringLiteral("IDPATOLOGIA"), code);
        dialog->ActFindPatExecute();
        // An ASSERT inside a void helper only returns from find; the calling test keeps running.
        ASSERT_EQ(child<DbLineEdit>("IB_EdCodPat")->text(), QString::number(code));
    }

    // A pathology with exactly n phrases in the demo practice.
    int pathologyWithPhrases(int n)
    {
        // FIRST 1 with ORDER BY gives the smallest code that has exactly n rows in PATPRES; with
        // none the result reads as 0.
        const int code = committed(QStringLiteral("SELECT FIRST 1 COD_PAT FROM PATPRES GROUP BY "
                                                  "COD_PAT HAVING COUNT(*) = %1 ORDER BY COD_PAT")
                                       .arg(n))
                             .toInt();
        // Reported so a missing demo pathology is not mistaken for a dialog failure.
        EXPECT_GT(code, 0) << "no demo pathology with " << n << " phrases";
        return code;
    }

    // The codes in the list on screen, and its order column.
    QList<int> shownCodes(int column = 0) const
    {
        // Column 0 holds the phrase codes, column 1 the order numbers.
        auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("StrGridTerapie"));
        QList<int> out;
        for (int r = 0; r < grid->rowCount(); ++r)
            out << grid->item(r, column)->text().toInt();
        return out;
    }

    // New, Edit, Delete, Save, Find, disease search.
    QString toolbar() const
    {
        // For example "111010" means New, Edit, Delete and Find are enabled, and Save and the
        // disease search are not.
        QString out;
        for (const char *name :
             {"BtnNewPat", "BtnModifPat", "BtnDelPat", "BtnSvPat", "BtnFind", "BtnFindMal"})
            out += child(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }

    // Adds the catalogue phrase of that code to the end of the list.
    void addPhrase(int code)
    {
        // Makes that phrase the catalogue's current row, which the double-click adds.
        ASSERT_TRUE(dm->IB_Prescr()->locate(QStringLiteral("COD_PRESC"), code)) << code;
        answerNext(Answer::Yes);
        dialog->IB_GrdPrescrCellDblClick();
    }

    std::unique_ptr<TFmGestPatologie> dialog;
};

} // namespace

// The composer offers the phrases in the order confirmed here.
TEST_F(PathologyEditor, MovingTheThirdOfFourUpStoresOrdersZeroToThreeAndTheComposerFollows)
{
    // The first pathology with four phrases; before holds its stored codes and orders.
    const int pathology = pathologyWithPhrases(4);
    const auto before = storedPhrases(pathology);
    open();
    find(pathology);
    EXPECT_EQ(shownCodes(), before.first);

    // Selects the third row (index 2); moving it up makes it index 1.
    dialog->selectTerapia(2);
    dialog->BtnSuTerClick();
    EXPECT_EQ(dialog->selectedTerapia(), 1);
    // Rows 1 and 2 swap: a, b, c, d becomes a, c, b, d.
    const QList<int> moved{before.first[0], before.first[2], before.first[1], before.first[3]};
    EXPECT_EQ(shownCodes(), moved);
    // The order column is only a display: moving renumbers nothing.
    EXPECT_EQ(shownCodes(1), (QList<int>{before.second[0], before.second[2], before.second[1],
                                         before.second[3]}));
    // Nothing is written until the list is confirmed.
    EXPECT_EQ(storedPhrases(pathology), before);

    answerNext(Answer::Yes);
    dialog->BtnSvTerClick();
    // The next-to-last message is the confirmation and the last is the success notice.
    EXPECT_EQ(messages.shown.at(messages.shown.size() - 2).text, kConfirmList);
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Operazione correttamente riuscita"));
    // The stored orders are renumbered 0 to 3 following the new sequence.
    EXPECT_EQ(storedPhrases(pathology), std::make_pair(moved, QList<int>{0, 1, 2, 3}));
    EXPECT_EQ(shownCodes(1), (QList<int>{0, 1, 2, 3}));

    TFmPatologie composer(*dm);
    composer.FormActivate();
    ASSERT_TRUE(dm->IB_Patologie()->locate(QStringLiteral("IDPATOLOGIA"), pathology));
    // Opens the pathology in the composer; its checklist must show the moved phrase second.
    composer.IB_GrPatologieDblClick();
    auto *checks = composer.findChild<QListWidget *>(QStringLiteral("ChkListBoxRicetta"));
    ASSERT_EQ(checks->count(), 4);
    EXPECT_EQ(checks->item(1)->text(),
              committed(QStringLiteral("SELECT DES_PRESC FROM PRESCRIZ WHERE COD_PRESC = %1")
                            .arg(before.first[2]))
                  .toString());
}

// One way of editing a phrase list, with the list that must be stored after confirming it.
struct ListCase
{
    const char *name;
    // Edits the list of a pathology whose stored codes are given.
    std::function<void(TFmGestPatologie &, const QList<int> &stored)> edit;
    // What is stored afterwards, from the codes stored before.
    std::function<QList<int>(const QList<int> &stored)> expected;
};

void PrintTo(const ListCase &c, std::ostream *os)
{
    *os << c.name;
}

// Runs the confirm test once per ListCase.
class PhraseListConfirm : public PathologyEditor, public ::testing::WithParamInterface<ListCase>
{};

TEST_P(PhraseListConfirm, StoresTheListInItsOrderNumberedFromZero)
{
    const int pathology = pathologyWithPhrases(4);
    const QList<int> stored = storedPhrases(pathology).first;
    open();
    find(pathology);
    // Applies the case's edit to the dialog, based on the codes stored now.
    GetParam().edit(*dialog, stored);
    answerNext(Answer::Yes);
    dialog->BtnSvTerClick();
    const QList<int> expected = GetParam().expected(stored);
    QList<int> orders;
    // Orders must run 0 to n-1 with no gaps, whatever the edit.
    for (int i = 0; i < expected.size(); ++i)
        orders << i;
    EXPECT_EQ(storedPhrases(pathology), std::make_pair(expected, orders));
    EXPECT_EQ(shownCodes(), expected);
    EXPECT_FALSE(dm->IBTransaction()->inTransaction());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PhraseListConfirm,
    ::testing::Values(
        ListCase{"empty_list",
                 [](TFmGestPatologie &d, const QList<int> &stored) {
                     // Deleting row 0 as many times as there are stored phrases empties the list.
                     for (int i = 0; i < stored.size(); ++i) {
                         d.selectTerapia(0);
                         d.DeleteTerapClick();
                     }
                 },
                 [](const QList<int> &) { return QList<int>{}; }},
        ListCase{"remove_last",
                 [](TFmGestPatologie &d, const QList<int> &stored) {
                     // Selects the last row, index size - 1.
                     d.selectTerapia(int(stored.size()) - 1);
                     d.DeleteTerapClick();
                 },
                 [](const QList<int> &stored) { return stored.mid(0, stored.size() - 1); }},
        ListCase{"same_phrase_twice",
                 [](TFmGestPatologie &d, const QList<int> &) {
                     // The catalogue dataset behind the IB_GrdPrescr grid.
                     Dataset *catalogue =
                         d.findChild<DataGrid *>(QStringLiteral("IB_GrdPrescr"))->dataset();
                     for (int i = 0; i < 2; ++i) {
                         // The same catalogue phrase, code 7, is made current and added twice.
                         ASSERT_TRUE(catalogue->locate(QStringLiteral("COD_PRESC"), 7));
                         d.IB_GrdPrescrCellDblClick();
                     }
                 },
                 [](const QList<int> &stored) { return stored + QList<int>{7, 7}; }},
        ListCase{"drag_first_to_last",
                 [](TFmGestPatologie &d, const QList<int> &stored) {
                     // Dragged by its indicator cell (the row header).
                     QHeaderView *indicator =
                         d.findChild<QTableWidget *>(QStringLiteral("StrGridTerapie"))
                             ->verticalHeader();
                     // Moves the first visual row to the last position.
                     indicator->moveSection(0, int(stored.size()) - 1);
                     // Logical index 0 sits at visual 0 again: the move reordered the list and the
                     // header was reset to match it.
                     EXPECT_EQ(indicator->logicalIndex(0), 0); // the grid follows the list
                 },
                 [](const QList<int> &stored) { return stored.mid(1) + stored.mid(0, 1); }}),
    [](const ::testing::TestParamInfo<ListCase> &info) { return std::string(info.param.name); });

TEST_F(PathologyEditor, FindingAPathologyWithoutPhrasesShowsAnEmptyList)
{
    // Pathology 900 has no rows in PATPRES.
    run(QStringLiteral("INSERT INTO PATOLOGIE (IDPATOLOGIA, DESCRIZIONE, IDMALATTIA) "
                       "VALUES (900, 'Senza frasi', 1)"));
    open();
    // A pathology with phrases is found first, so the empty list afterwards shows it was cleared,
    // not just never filled.
    find(pathologyWithPhrases(4));
    EXPECT_EQ(shownCodes().size(), 4);
    find(900);
    EXPECT_TRUE(shownCodes().isEmpty());
    EXPECT_TRUE(dialog->terapie().isEmpty());
    EXPECT_TRUE(dm->IB_VistaPatFar()->isEmpty());
}

TEST_F(PathologyEditor, AFailedSearchLeavesOnlyNewAndNoPage)
{
    open();
    find(1);
    EXPECT_EQ(toolbar(), QStringLiteral("111010"));
    // The pathology disappears between the list and the pick.
    whenModalOf<TfrmRicerca>([this](TfrmRicerca *search) {
        ASSERT_TRUE(search->IB_QryElenco()->locate(QStringLiteral("IDPATOLOGIA"), 2));
        run(QStringLiteral("DELETE FROM PATOLOGIE WHERE IDPATOLOGIA = 2"));
        QTest::keyClick(search, Qt::Key_Return);
    });
    dialog->ActFindPatExecute();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Attenzione: Patologia non trovata!! 2"));
    // After the failed search only New stays enabled.
    EXPECT_EQ(toolbar(), QStringLiteral("100000"));
    EXPECT_TRUE(dialog->terapie().isEmpty());
    auto *pages = child<PageControl>("PgCtrlPatol");
    // The second page is refused while no pathology is loaded.
    EXPECT_FALSE(pages->requestPage(1));
    EXPECT_EQ(pages->currentIndex(), 0);
}

// A new pathology is saved with the next code; its pages then belong to it,
// not to the pathology shown before.
TEST_F(PathologyEditor, ANewPathologyGetsTheNextCodeAndEmptyPagesOfItsOwn)
{
    // The new pathology must get the largest stored code plus one.
    const int next = committed(QStringLiteral("SELECT MAX(IDPATOLOGIA) FROM PATOLOGIE")).toInt() + 1;
    open();
    find(1);
    ASSERT_FALSE(dm->IB_VistaPatFar()->isEmpty());
    dialog->ActNewPatExecute();
    EXPECT_EQ(child<DbLineEdit>("IB_EdCodPat")->text(), QString::number(next));
    // While inserting, Delete (abandon), Save and the disease search are enabled.
    EXPECT_EQ(toolbar(), QStringLiteral("001101"));
    auto *pages = child<PageControl>("PgCtrlPatol");
    // The pages stay disabled until the new pathology is saved.
    EXPECT_FALSE(pages->isEnabled());
    EXPECT_FALSE(dialog->FormCloseQuery());
    EXPECT_EQ(messages.texts().last(), kCloseRefused);

    QTest::keyClicks(child<DbLineEdit>("IB_EdDesPat"), QStringLiteral("Cefalea tensiva"));
    // Picks disease 2 in the search that BtnFindMalClick opens.
    pickInSearch(QStringLiteral("COD_MAL"), 2);
    dialog->BtnFindMalClick();
    EXPECT_EQ(child<QLabel>("LbDescMalattia")->text(), QStringLiteral("Sistema nervoso e sonno"));
    dialog->BtnSvPatClick();
    EXPECT_EQ(committed(QStringLiteral("SELECT DESCRIZIONE || '/' || IDMALATTIA FROM PATOLOGIE "
                                       "WHERE IDPATOLOGIA = %1")
                            .arg(next))
                  .toString(),
              QStringLiteral("Cefalea tensiva/2"));
    // The cache knows it at once: filing it would not write an empty name.
    EXPECT_EQ(dm->DescrPatologia(QString::number(next)).value(0), QStringLiteral("Cefalea tensiva"));
    // The links of the pathology shown before are no longer displayed.
    EXPECT_TRUE(dm->IB_VistaPatFar()->isEmpty());
    EXPECT_TRUE(dialog->terapie().isEmpty());
    EXPECT_TRUE(pages->isEnabled());

    // A link made now is the new pathology's.
    EXPECT_TRUE(pages->requestPage(0));
    // Adds a link to remedy 5, which must be stored under the new code.
    dialog->BtnFarm_NwClick();
    QTest::keyClicks(child<DbLineEdit>("IB_ECodFarm"), QStringLiteral("5"));
    dialog->BtnFarm_SvClick();
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM TB_PATFAR WHERE COD_PAT = %1 AND "
                                       "COD_FAR = 5")
                            .arg(next))
                  .toInt(),
              1);
    EXPECT_EQ(dm->IB_VistaPatFar()->rowCount(), 1);
    // Read again: the remedy's name is there.
    EXPECT_FALSE(dm->IB_VistaPatFar()->text(QStringLiteral("DESCRIZIONE")).isEmpty());
}

TEST_F(PathologyEditor, AbandoningANewPathologyBringsBackTheOneShown)
{
    open();
    find(1);
    dialog->ActNewPatExecute();
    // No keeps the new row in insert.
    answerNext(Answer::No);
    dialog->ActDelPatExecute();
    EXPECT_TRUE(dm->IB_Patologie()->isEditing());
    answerNext(Answer::Yes);
    dialog->ActDelPatExecute();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Abbandonare le Modifiche?"));
    // Abandoning brings back pathology 1 with its full phrase list.
    EXPECT_EQ(child<DbLineEdit>("IB_EdCodPat")->text(), QStringLiteral("1"));
    EXPECT_EQ(dialog->terapie().count(), storedPhrases(1).first.size());
    // With nothing pending, closing is allowed.
    EXPECT_TRUE(dialog->FormCloseQuery());
}

TEST_F(PathologyEditor, ASaveTheDatabaseRefusesKeepsTheRowInEditAndNothingPending)
{
    open();
    dialog->ActNewPatExecute();
    const QString code = child<DbLineEdit>("IB_EdCodPat")->text();
    // Longer than the column takes.
    QTest::keyClicks(child<DbLineEdit>("IB_EdDesPat"), QString(240, QLatin1Char('x')));
    dialog->BtnSvPatClick();
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_TRUE(messages.shown.last().text.startsWith(
        QStringLiteral("Errore (N0005) Contattare l'Amministratore!!\r")));
    EXPECT_EQ(messages.shown.last().kind, Kind::Information);
    // The failed save leaves the row in insert with its code unchanged, so the corrected save
    // below stores it under the same code.
    EXPECT_EQ(dm->IB_Patologie()->state(), Dataset::State::Insert);
    EXPECT_EQ(dm->IB_Patologie()->text(QStringLiteral("DESCRIZIONE")).size(), 240);
    EXPECT_EQ(child<DbLineEdit>("IB_EdCodPat")->text(), code);
    EXPECT_FALSE(dm->IBTransaction()->inTransaction());
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM PATOLOGIE WHERE IDPATOLOGIA = %1")
                            .arg(code))
                  .toInt(),
              0);
    // Corrected, it saves.
    child<DbLineEdit>("IB_EdDesPat")->clear();
    QTest::keyClicks(child<DbLineEdit>("IB_EdDesPat"), QStringLiteral("Breve"));
    dialog->BtnSvPatClick();
    EXPECT_EQ(committed(QStringLiteral("SELECT DESCRIZIONE FROM PATOLOGIE WHERE IDPATOLOGIA = %1")
                            .arg(code))
                  .toString(),
              QStringLiteral("Breve"));
}

// The reply to queue for the delete question, and whether the rows must be gone afterwards.
struct CascadeCase
{
    const char *name;
    Answer answer;
    bool deleted;
};

void PrintTo(const CascadeCase &c, std::ostream *os)
{
    *os << c.name;
}

class Cascades : public PathologyEditor, public ::testing::WithParamInterface<CascadeCase>
{};

// A pathology goes with its remedy links and its phrase list, a phrase with
// every list that names it; No deletes nothing.
TEST_P(Cascades, DeletingAPathologyTakesItsLinksAndPhrases)
{
    const int pathology = 1;
    // Reads a committed COUNT(*) as an int.
    const auto count = [this](const char *sql) {
        return committed(QLatin1String(sql)).toInt();
    };
    ASSERT_GT(count("SELECT COUNT(*) FROM TB_PATFAR WHERE COD_PAT = 1"), 0);
    ASSERT_GT(count("SELECT COUNT(*) FROM PATPRES WHERE COD_PAT = 1"), 0);
    open();
    find(pathology);
    answerNext(GetParam().answer);
    dialog->ActDelPatExecute();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Attenzione: Cancellare la Patologia, procedere?"));
    // One row of the pathology is left after No, none after Yes.
    const int left = GetParam().deleted ? 0 : 1;
    EXPECT_EQ(count("SELECT COUNT(*) FROM PATOLOGIE WHERE IDPATOLOGIA = 1"), left);
    // The remedy links and phrase list go or stay together with the pathology.
    EXPECT_EQ(count("SELECT COUNT(*) FROM TB_PATFAR WHERE COD_PAT = 1") > 0, bool(left));
    EXPECT_EQ(count("SELECT COUNT(*) FROM PATPRES WHERE COD_PAT = 1") > 0, bool(left));
    // After a delete the description lookup forgets the pathology.
    EXPECT_EQ(dm->DescrPatologia(QStringLiteral("1")).value(0).isEmpty(), GetParam().deleted);
    // The pages follow: nothing of the deleted pathology stays on screen.
    EXPECT_EQ(dialog->terapie().isEmpty(), GetParam().deleted);
}

TEST_P(Cascades, DeletingAPhraseTakesItFromEveryList)
{
    // The second phrase stored for pathology 1.
    const int phrase = storedPhrases(1).first.value(1);
    const int lists = committed(QStringLiteral("SELECT COUNT(*) FROM PATPRES WHERE COD_PRE = %1")
                                    .arg(phrase))
                          .toInt();
    ASSERT_GT(lists, 0);
    open();
    find(1);
    ASSERT_TRUE(dm->IB_Prescr()->locate(QStringLiteral("COD_PRESC"), phrase));
    answerNext(GetParam().answer);
    dialog->BtnPresc_DelClick();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Attenzione: Cancellare la Prescrizione"));
    const int left = GetParam().deleted ? 0 : 1;
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM PRESCRIZ WHERE COD_PRESC = %1")
                            .arg(phrase))
                  .toInt(),
              left);
    // Yes removes every list's link to the phrase; No leaves all of them.
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM PATPRES WHERE COD_PRE = %1")
                            .arg(phrase))
                  .toInt(),
              left * lists);
    EXPECT_EQ(shownCodes().contains(phrase), !GetParam().deleted);
}

INSTANTIATE_TEST_SUITE_P(Answers, Cascades,
                         ::testing::Values(CascadeCase{"yes", Answer::Yes, true},
                                           CascadeCase{"no", Answer::No, false}),
                         [](const ::testing::TestParamInfo<CascadeCase> &info) {
                             return std::string(info.param.name);
                         });

// The engine refuses the third new row: the old list stays stored whole, the
// error is shown, and the list on screen keeps the user's work.
TEST_F(PathologyEditor, AConfirmThatFailsMidwayLeavesTheStoredListWhole)
{
    // The trigger raises E_REFUSED for any PATPRES insert of phrase 9.
    run(QStringLiteral("CREATE EXCEPTION E_REFUSED 'phrase refused'"));
    run(QStringLiteral("CREATE TRIGGER T_REFUSE FOR PATPRES BEFORE INSERT AS BEGIN "
                       "IF (NEW.COD_PRE = 9) THEN EXCEPTION E_REFUSED; END"));
    const int pathology = pathologyWithPhrases(4);
    const auto before = storedPhrases(pathology);
    ASSERT_FALSE(before.first.contains(9));
    open();
    find(pathology);
    // Phrase 9 is appended at index 4, then moved to index 2, so it becomes the third row written.
    addPhrase(9);
    dialog->moveTerapia(4, 2);
    const QList<int> onScreen = shownCodes();
    answerNext(Answer::Yes);
    child("BtnSvTer")->click();
    EXPECT_EQ(messages.shown.last().kind, Kind::Error);
    EXPECT_TRUE(messages.texts().last().contains(QStringLiteral("phrase refused")))
        << messages.texts().last().toStdString();
    EXPECT_FALSE(messages.texts().contains(QStringLiteral("Operazione correttamente riuscita")));
    // The stored list is unchanged: the rows written before the refusal were not kept.
    EXPECT_EQ(storedPhrases(pathology), before);
    EXPECT_EQ(shownCodes(), onScreen);
    EXPECT_FALSE(dm->IBTransaction()->inTransaction());
    // No cached update on PATPRES is left waiting.
    EXPECT_FALSE(dm->IB_PatPres()->hasPendingUpdates());
}

TEST_F(PathologyEditor, AddingAndRemovingAsk)
{
    open();
    find(1);
    const int rows = dialog->terapie().count();
    ASSERT_TRUE(dm->IB_Prescr()->locate(QStringLiteral("COD_PRESC"), 7));
    answerNext(Answer::No);
    dialog->IB_GrdPrescrCellDblClick();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Aggiungere la prescrizione selezionata?"));
    EXPECT_EQ(dialog->terapie().count(), rows);
    answerNext(Answer::Yes);
    dialog->IB_GrdPrescrCellDblClick();
    ASSERT_EQ(dialog->terapie().count(), rows + 1);
    // An added row shows its position at the moment of adding.
    EXPECT_EQ(shownCodes(1).last(), rows);

    dialog->selectTerapia(0);
    answerNext(Answer::No);
    dialog->DeleteTerapClick();
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Cancellare la terapia selezionata?"));
    EXPECT_EQ(dialog->terapie().count(), rows + 1);
    // A list not confirmed is nothing pending: closing is allowed.
    EXPECT_TRUE(dialog->FormCloseQuery());
}

TEST_F(PathologyEditor, AnUnsavedLinkOrPhraseKeepsTheDialogOpen)
{
    open();
    find(1);
    // Starts a new catalogue phrase, which counts as pending.
    dialog->BtnPresc_NwClick();
    EXPECT_FALSE(dialog->FormCloseQuery());
    EXPECT_EQ(messages.texts().last(), kCloseRefused);
    dialog->reject();
    EXPECT_TRUE(dialog->isVisible());
    answerNext(Answer::Yes);
    dialog->BtnPresc_DelClick();
    EXPECT_TRUE(dialog->FormCloseQuery());
    // With nothing pending, the close command hides the dialog.
    dialog->AcEndExecute();
    EXPECT_FALSE(dialog->isVisible());
}

// The toolbar's keys, on the dialog in front; its place is kept on closing.
TEST_F(PathologyEditor, FunctionKeysRunTheToolbarCommands)
{
    open();
    find(1);
    dialog->activateWindow();
    // The keys reach the dialog only while it is the active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
    Dataset *pat = dm->IB_Patologie();
    // F2 edits, Shift+F11 abandons with the queued Yes, F1 starts a new row and F12 closes.
    QTest::keyClick(dialog.get(), Qt::Key_F2);
    EXPECT_EQ(pat->state(), Dataset::State::Edit);
    answerNext(Answer::Yes);
    QTest::keyClick(dialog.get(), Qt::Key_F11, Qt::ShiftModifier);
    EXPECT_EQ(pat->state(), Dataset::State::Browse);
    QTest::keyClick(dialog.get(), Qt::Key_F1);
    EXPECT_EQ(pat->state(), Dataset::State::Insert);
    // Closing waits for the new row to be saved or abandoned.
    QTest::keyClick(dialog.get(), Qt::Key_F12);
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClick(dialog.get(), Qt::Key_F11, Qt::ShiftModifier);
    QTest::keyClick(dialog.get(), Qt::Key_F12);
    EXPECT_FALSE(dialog->isVisible());
    QFile ini(practice.dir.filePath(QStringLiteral("Fitox.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Closing writes the dialog's section into Fitox.ini.
    EXPECT_TRUE(ini.readAll().contains("[GestPatSection]"));
}
