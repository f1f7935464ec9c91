/*
 * Tests the quick patient registry dialog against the demo practice, plus the word capitaliser it
 * uses for names. The fixture points the working folder at the practice and builds the data module
 * from the practice's ini file. It keeps a second connection to the prescription database and
 * routes every question through ScriptedMessages, so answers are queued ahead and each shown
 * message is recorded. Each test opens the dialog and drives its buttons, boxes or focus. It then
 * checks the dataset state, the questions asked, the code handed back and what the second
 * connection reads as committed.
 */
#include "FmGestAnagrCli.h"
#include "FrmRicerca.h"
#include "NameCase.h"

#include "DmFitox.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "db/Dataset.h"
#include "db/Transaction.h"
#include "dbwidgets/DataGrid.h"
#include "dbwidgets/DatasetModel.h"
#include "dbwidgets/DbLineEdit.h"
#include "dbwidgets/IncrementalSearch.h"
#include "ini/IniFile.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

// Lets gtest print QString and QStringList values as readable text when an EXPECT_EQ on them
// fails.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{' << list.join(QLatin1String(", ")).toStdString() << '}';
}

namespace {

using Answer = MessageService::Answer;
using Kind = MessageService::Kind;
using Buttons = MessageService::Buttons;

// Exact question texts the dialog must show; compared whole, so any change to the wording fails
// the tests.
const QString kConfirmSelection = QStringLiteral("Conferma selezione dell'anagrafica?");
const QString kDeleteQuestion = QStringLiteral("Cancellare l'anagrafica selezionata?");
const QString kAbandonQuestion = QStringLiteral("Abbandonare le Modifiche?");
const QString kDuplicate =
    QStringLiteral("Attenzione: Questo cliente è già stato inserito, controllare le operazioni");
// Rows in the demo registry. Tests that insert, delete or abandon a row compare the grid and the
// committed count against it.
const int kDemoPatients = 20;

// The demo practice opened by the data module, a second connection to its
// prescription database that sees only what was committed, and the dialog.
// The working folder is the practice's, where the search dialog keeps its
// placement.
class QuickPatientDialog : public ::testing::Test
{
protected:
    // Steps run in order, and a failed ASSERT ends SetUp early, which makes gtest skip the test
    // body.
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
        previousDir = QDir::currentPath();
        // Changed before the data module and the dialog exist, so anything they write by relative
        // path lands in the practice folder; TearDown restores the old folder.
        QDir::setCurrent(practice.dir.path());
        TDmFitox::Environment env;
        env.iniPath = practice.ini();
        dm = std::make_unique<TDmFitox>(env);
        ASSERT_TRUE(dm->IB_Ricettario().isOpen());
        // Opened on the same file as the data module but as a separate connection, so uncommitted
        // changes made through the dialog stay invisible to it.
        other = practice.dbs.open(practice.dbs.prescriptionsPath());
        ASSERT_TRUE(other.isOpen());
    }
    void TearDown() override
    {
        // The dialog is built from *dm, so it is destroyed first; the folder is restored only
        // after both are gone.
        dialog.reset();
        dm.reset();
        QDir::setCurrent(previousDir);
    }

    // A new dialog, shown (which loads the registry).
    TFmGestAnagrCli &open()
    {
        // Replaces any dialog from an earlier open(), destroying it, so each call starts from a
        // fresh form.
        dialog = std::make_unique<TFmGestAnagrCli>(*dm);
        dialog->show();
        return *dialog;
    }

    // Defaults to QPushButton. A missing widget records a non-fatal failure and returns null, so
    // the test carries on.
    template<typename T = QPushButton>
    T *child(const char *name) const
    {
        T *w = dialog->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // The answer to the next question, whatever was queued before.
    void answerNext(Answer answer)
    {
        // Clearing first keeps answers left over from an earlier step from being consumed by this
        // question.
        messages.answers.clear();
        messages.answers.enqueue(answer);
    }

    DbLineEdit *box(const char *name) const { return child<DbLineEdit>(name); }

    // What the other connection reads: committed rows only.
    QVariant committed(const QString &sql)
    {
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        return q.next() ? q.value(0) : QVariant();
    }

    // New, Save, Delete, Edit, Select, town search, print.
    QString buttons() const
    {
        // One character per button in the order above. For example, "1011100" reads: New, Delete,
        // Edit and Select enabled, while Save, town search and print are disabled.
        QString out;
        for (const char *name : {"BtnNewAnag", "BtnConfAnag", "BtnDelAnag", "BtnModif",
                                 "BtnInsAnag"})
            out += child(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        out += child<QToolButton>("BtnFindProv")->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        out += child("BtnPrnProd")->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }

    void moveTo(int code)
    {
        // A fatal assertion inside a helper returns only from the helper, so the calling test
        // keeps running after a failed locate.
        ASSERT_TRUE(dm->IB_Anag()->locate(QStringLiteral("CODANAG"), code)) << code;
    }

    // Types into a bound box as the user would.
    void type(const char *name, const QString &text)
    {
        DbLineEdit *b = box(name);
        // Selecting first makes the keystrokes replace the box's current text instead of being
        // inserted into it.
        b->selectAll();
        QTest::keyClicks(b, text);
    }

    // Members are destroyed in reverse order. Because messages and practice are declared first,
    // they outlive the data module, the second connection and the dialog.
    ScriptedMessages messages;
    TestPractice practice;
    QString previousDir;
    std::unique_ptr<TDmFitox> dm;
    QSqlDatabase other;
    std::unique_ptr<TFmGestAnagrCli> dialog;
};

TEST_F(QuickPatientDialog, OpensOnTheRegistryBySurnameThenOnTheLastPick)
{
    // With no earlier pick, the first opening must show the whole registry.
    EXPECT_EQ(dm->PazienteScelto(), 0);
    TFmGestAnagrCli &d = open();
    Dataset *anag = dm->IB_Anag();
    ASSERT_EQ(anag->rowCount(), kDemoPatients);
    QStringList surnames;
    for (int r = 0; r < anag->rowCount(); ++r)
        surnames << anag->value(r, anag->columnIndex(QStringLiteral("COGNOME"))).toString();
    // std::sort on QString compares UTF-16 code units, so the grid is expected in that plain order
    // of surnames.
    QStringList sorted = surnames;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(surnames, sorted);
    // Browsing a loaded registry: Save, town search and print are off.
    EXPECT_EQ(buttons(), QStringLiteral("1011100"));

    // The search box seeks by surname.
    auto *search = child<IncrementalSearch>("IB_IncRicGen");
    // Lower-case keystrokes still land on "D'Angelo", so the seek ignores case and keeps the
    // apostrophe.
    QTest::keyClicks(search, QStringLiteral("d'a"));
    EXPECT_EQ(anag->text(QStringLiteral("COGNOME")), QStringLiteral("D'Angelo"));
    EXPECT_EQ(box("IB_EdCognome")->text(), QStringLiteral("D'Angelo"));

    messages.answers.enqueue(Answer::Yes);
    d.BtnInsAnagClick();
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.at(0).text, kConfirmSelection);
    EXPECT_EQ(messages.shown.at(0).kind, Kind::Information);
    EXPECT_EQ(messages.shown.at(0).buttons, Buttons::YesNo);
    // Read twice to show that reading the selected code does not clear it.
    EXPECT_EQ(d.CodAnagSelezionato(), QStringLiteral("2"));
    EXPECT_EQ(d.CodAnagSelezionato(), QStringLiteral("2"));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(dm->PazienteScelto(), 2);
    // A confirmed pick closes the registry dataset as well as the dialog.
    EXPECT_EQ(anag->state(), Dataset::State::Inactive);

    // The next opening shows that patient alone, until the search box is
    // entered.
    open();
    // The stored pick of 2 filters the next opening to that single row.
    ASSERT_EQ(anag->rowCount(), 1);
    EXPECT_EQ(anag->value(QStringLiteral("CODANAG")).toInt(), 2);
    dialog->IB_IncRicGenEnter();
    EXPECT_EQ(anag->rowCount(), kDemoPatients);
}

// Three ways of selecting times two answers give six runs, each on a freshly opened dialog.
TEST_F(QuickPatientDialog, EveryWayOfSelectingAsksAndCloses)
{
    const struct
    {
        const char *way;
        std::function<void(TFmGestAnagrCli &)> run;
    } ways[] = {
        {"select button", [](TFmGestAnagrCli &d) { d.BtnInsAnagClick(); }},
        {"double click",
         [this](TFmGestAnagrCli &) {
             // Scrolling first keeps the cell's rectangle inside the viewport, so the double click
             // hits that cell of the current row.
             auto *grid = child<DataGrid>("IB_GrSelezDaQry");
             const int row = dm->IB_Anag()->currentRow();
             const QModelIndex index = grid->model()->index(row, 1);
             grid->scrollTo(index);
             const QRect cell = grid->visualRect(index);
             QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
         }},
        {"save while browsing", [](TFmGestAnagrCli &d) { d.BtnConfAnagClick(); }},
    };
    for (const auto &w : ways) {
        for (const Answer answer : {Answer::No, Answer::Yes}) {
            SCOPED_TRACE(std::string(w.way) + (answer == Answer::Yes ? " / yes" : " / no"));
            // Cleared before opening so the full registry loads and patient 7 can be located.
            dm->setPazienteScelto(0);
            TFmGestAnagrCli &d = open();
            moveTo(7);
            // Set after opening so the "no" runs show that a declined pick leaves the earlier pick
            // untouched.
            dm->setPazienteScelto(5); // what an earlier pick left
            messages.shown.clear();
            answerNext(answer);
            w.run(d);
            EXPECT_EQ(messages.texts(), QStringList{kConfirmSelection});
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(dm->IB_Anag()->state(), Dataset::State::Inactive);
            // Declining still hides the dialog, but with an empty code and a Rejected result.
            EXPECT_EQ(d.CodAnagSelezionato(), answer == Answer::Yes ? "7" : "");
            EXPECT_EQ(dm->PazienteScelto(), answer == Answer::Yes ? 7 : 5);
            EXPECT_EQ(d.result(), answer == Answer::Yes ? QDialog::Accepted : QDialog::Rejected);
        }
    }
}

TEST_F(QuickPatientDialog, ButtonsFollowTheStateOfTheQuery)
{
    const struct
    {
        const char *state;
        std::function<void()> reach;
        const char *expected; // New Save Delete Edit Select TownSearch Print
    } cases[] = {
        {"closed", [] {}, "1001100"},
        {"no row",
         [this] {
             dm->setPazienteScelto(999);
             dialog->FormActivate();
         },
         "1000000"},
        {"rows", [this] { dialog->FormActivate(); }, "1011100"},
        {"edit", [this] { dialog->BtnModifClick(); }, "0110010"},
        {"insert",
         [this] {
             dialog->FormActivate();
             dialog->BtnNewAnagClick();
         },
         "0110010"},
    };
    // The dialog is never shown here, so FormActivate is called directly to load the query. The
    // cases run in order on this one dialog, each starting from the state the previous case left.
    dialog = std::make_unique<TFmGestAnagrCli>(*dm);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.state);
        // Reset before each case, so "rows" reloads the full registry while "no row" overrides it
        // with a code expected to match nothing.
        dm->setPazienteScelto(0);
        c.reach();
        EXPECT_EQ(buttons(), QLatin1String(c.expected));
    }
}

TEST_F(QuickPatientDialog, NewPatientIsCapitalisedSavedAndOffered)
{
    TFmGestAnagrCli &d = open();
    // The next code is worked out from committed rows before the dialog assigns its own. For
    // example, a committed maximum of 20 gives 21.
    const int next = committed("SELECT MAX(CODANAG) FROM ANAG").toInt() + 1;
    d.BtnNewAnagClick();
    ASSERT_EQ(dm->IB_Anag()->state(), Dataset::State::Insert);
    EXPECT_EQ(box("IB_EdCodice")->text(), QString::number(next));
    EXPECT_TRUE(box("IB_EdCodice")->isReadOnly());

    type("IB_EdCognome", QStringLiteral("de luca"));
    // The exit handler capitalises the box it is given and checks for a stored duplicate; none is
    // expected for this new name.
    d.DbEdCognExit(box("IB_EdCognome"));
    type("IB_EdNome", QStringLiteral("MARIO"));
    d.DbEdCognExit(box("IB_EdNome"));
    type("IB_EdTelef", QStringLiteral("02 123"));
    EXPECT_EQ(box("IB_EdCognome")->text(), QStringLiteral("De Luca"));
    EXPECT_EQ(dm->IB_Anag()->text(QStringLiteral("NOME")), QStringLiteral("Mario"));
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();

    answerNext(Answer::Yes);
    d.BtnConfAnagClick();
    EXPECT_EQ(messages.texts(), QStringList{kConfirmSelection});
    EXPECT_EQ(d.CodAnagSelezionato(), QString::number(next));
    EXPECT_EQ(dm->PazienteScelto(), next);
    // Saving ends the transaction, and the second connection then sees all three fields written.
    EXPECT_FALSE(dm->IBTransaction1()->inTransaction());
    EXPECT_EQ(committed(QStringLiteral("SELECT COGNOME || '/' || NOME || '/' || TELEFONO FROM ANAG "
                                       "WHERE CODANAG = %1")
                            .arg(next))
                  .toString(),
              QStringLiteral("De Luca/Mario/02 123"));
}

TEST_F(QuickPatientDialog, EditedPatientIsCommittedBySave)
{
    TFmGestAnagrCli &d = open();
    moveTo(3);
    d.BtnModifClick();
    ASSERT_EQ(dm->IB_Anag()->state(), Dataset::State::Edit);
    type("IB_EdCell", QStringLiteral("333 000 1111"));
    // Declining the pick after an edit still commits the edit; only the selection is refused.
    answerNext(Answer::No);
    d.BtnConfAnagClick();
    EXPECT_EQ(committed("SELECT CELLULARE FROM ANAG WHERE CODANAG = 3").toString(),
              QStringLiteral("333 000 1111"));
    EXPECT_EQ(d.CodAnagSelezionato(), QString());
    EXPECT_FALSE(d.isVisible());
}

TEST_F(QuickPatientDialog, FailedSaveIsReportedDroppedAndStillOffersSelection)
{
    TFmGestAnagrCli &d = open();
    moveTo(4);
    d.BtnNewAnagClick();
    // Taken after New, so it is the code this failing insert would have used.
    const int next = dm->MaxCodCli() + 1;
    // One character more than the column holds, so the insert fails in the database when saved.
    type("IB_EdCognome", QString(61, QLatin1Char('x'))); // the column holds 60
    answerNext(Answer::Yes);
    d.BtnConfAnagClick();
    // Two messages in order: the failure report first, then the usual confirmation question.
    ASSERT_EQ(messages.shown.size(), 2) << messages.texts().join('|').toStdString();
    const QString failure = messages.shown.at(0).text;
    EXPECT_TRUE(failure.startsWith(QStringLiteral("Errore (N0003) Contattare l'Amministratore!!\r")))
        << failure.toStdString();
    EXPECT_GT(failure.size(), 46) << "the engine's own message follows";
    EXPECT_EQ(messages.shown.at(0).kind, Kind::Information);
    EXPECT_EQ(messages.shown.at(1).text, kConfirmSelection);
    // Nothing is left pending; the row offered is the one the grid was on.
    EXPECT_FALSE(dm->IBTransaction1()->inTransaction());
    // No row comes back, so the failed insert left nothing committed.
    EXPECT_FALSE(committed(QStringLiteral("SELECT 1 FROM ANAG WHERE CODANAG = %1").arg(next)).isValid());
    // After the failure the dialog offers the row the grid was on (4), not the new code.
    EXPECT_EQ(d.CodAnagSelezionato(), QStringLiteral("4"));
    EXPECT_FALSE(d.isVisible());
}

TEST_F(QuickPatientDialog, DeleteIsCommittedAtOnceAndKeepsTheHistory)
{
    // Picks a patient who has history rows, so the test can check those rows survive the deletion.
    const int patient =
        committed("SELECT FIRST 1 IDPAZIENTE FROM ANAMNESI GROUP BY IDPAZIENTE").toInt();
    const QString historySql =
        QStringLiteral("SELECT COUNT(*) FROM ANAMNESI WHERE IDPAZIENTE = %1").arg(patient);
    const int history = committed(historySql).toInt();
    ASSERT_GT(history, 0);

    TFmGestAnagrCli &d = open();
    moveTo(patient);
    // Declining leaves the row count unchanged.
    answerNext(Answer::No);
    d.BtnDelAnagClick();
    EXPECT_EQ(dm->IB_Anag()->rowCount(), kDemoPatients);

    answerNext(Answer::Yes);
    d.BtnDelAnagClick();
    ASSERT_EQ(messages.shown.size(), 2);
    for (const auto &m : messages.shown) {
        EXPECT_EQ(m.text, kDeleteQuestion);
        EXPECT_EQ(m.kind, Kind::Confirmation);
        EXPECT_EQ(m.buttons, Buttons::YesNo);
    }
    EXPECT_EQ(dm->IB_Anag()->rowCount(), kDemoPatients - 1);
    EXPECT_FALSE(dm->IBTransaction1()->inTransaction());
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ANAG").toInt(), kDemoPatients - 1);
    // The history count is unchanged, so deleting the patient does not remove their history rows.
    EXPECT_EQ(committed(historySql).toInt(), history);
    EXPECT_EQ(buttons(), QStringLiteral("1011100"));
}

TEST_F(QuickPatientDialog, DeleteWhileEditingAbandonsTheChanges)
{
    TFmGestAnagrCli &d = open();
    moveTo(5);
    d.BtnModifClick();
    type("IB_EdNome", QStringLiteral("Changed"));
    d.BtnNewAnagClick(); // refused while editing
    EXPECT_EQ(dm->IB_Anag()->state(), Dataset::State::Edit);

    // Declining to abandon keeps the edit going.
    answerNext(Answer::No);
    d.BtnDelAnagClick();
    EXPECT_EQ(dm->IB_Anag()->state(), Dataset::State::Edit);
    answerNext(Answer::Yes);
    d.BtnDelAnagClick();
    // While editing, Delete asks whether to abandon the changes instead of asking to delete.
    EXPECT_EQ(messages.texts(), (QStringList{kAbandonQuestion, kAbandonQuestion}));
    EXPECT_EQ(dm->IB_Anag()->state(), Dataset::State::Browse);
    // Abandoning restores the stored name of patient 5.
    EXPECT_EQ(box("IB_EdNome")->text(), QStringLiteral("Andrea"));
    EXPECT_EQ(buttons(), QStringLiteral("1011100"));

    // A new row abandoned leaves no trace.
    d.BtnNewAnagClick();
    type("IB_EdCognome", QStringLiteral("Nessuno"));
    d.BtnDelAnagClick();
    // The abandoned new row appears neither in the grid nor in the committed table, and no
    // transaction is left open.
    EXPECT_EQ(dm->IB_Anag()->rowCount(), kDemoPatients);
    EXPECT_EQ(committed("SELECT COUNT(*) FROM ANAG").toInt(), kDemoPatients);
    EXPECT_FALSE(dm->IBTransaction1()->inTransaction());
}

TEST_F(QuickPatientDialog, LeavingTheNameBoxWarnsOfAStoredPatient)
{
    TFmGestAnagrCli &d = open();
    d.BtnNewAnagClick();
    type("IB_EdCognome", QStringLiteral("D'Angelo"));
    // The surname and name typed match a stored patient, so leaving the name box must warn once.
    type("IB_EdNome", QStringLiteral("marco"));
    d.DbEdCognExit(box("IB_EdNome"));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.at(0).text, kDuplicate);
    EXPECT_EQ(messages.shown.at(0).kind, Kind::Warning);
    EXPECT_EQ(messages.shown.at(0).buttons, Buttons::Ok);
    EXPECT_EQ(dm->IB_Anag()->state(), Dataset::State::Insert); // nothing is blocked

    // The surname box only capitalises, and an exact comparison no longer
    // finds "D'Angelo" once it reads "D'angelo".
    d.DbEdCognExit(box("IB_EdCognome"));
    EXPECT_EQ(dm->IB_Anag()->text(QStringLiteral("COGNOME")), QStringLiteral("D'angelo"));
    d.DbEdCognExit(box("IB_EdNome"));
    EXPECT_EQ(messages.shown.size(), 1);
}

TEST_F(QuickPatientDialog, FocusMovesRunTheEnterAndExitHandlers)
{
    // A stored pick of 1 makes the opening load that patient alone.
    dm->setPazienteScelto(1);
    TFmGestAnagrCli &d = open();
    d.activateWindow();
    // Focus changes only produce focus events once the window is active, hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    EXPECT_EQ(dm->IB_Anag()->rowCount(), 1);
    // Had the search box started with focus, its enter handler would already have widened the
    // list.
    EXPECT_FALSE(child<IncrementalSearch>("IB_IncRicGen")->hasFocus());

    // Giving focus to the search box runs its enter handler, which reloads the full registry.
    child<IncrementalSearch>("IB_IncRicGen")->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(dm->IB_Anag()->rowCount(), kDemoPatients);

    d.BtnNewAnagClick();
    EXPECT_TRUE(box("IB_EdCognome")->hasFocus());
    QTest::keyClicks(box("IB_EdCognome"), QStringLiteral("rossi bianchi"));
    // Tab moves focus out of the box, which runs its exit handler and capitalises the surname.
    QTest::keyClick(box("IB_EdCognome"), Qt::Key_Tab);
    EXPECT_EQ(dm->IB_Anag()->text(QStringLiteral("COGNOME")), QStringLiteral("Rossi Bianchi"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(QuickPatientDialog, TownSearchFillsPostcodeTownAndProvince)
{
    TFmGestAnagrCli &d = open();
    d.BtnNewAnagClick();

    // Closed without a choice: nothing changes.
    QString sqlSeen;
    // The handler acts on the town search while it is shown modally; rejecting it models closing
    // without a choice.
    whenModalOf<TfrmRicerca>([&sqlSeen](TfrmRicerca *search) {
        ASSERT_NE(search, nullptr);
        sqlSeen = search->sqlText();
        search->reject();
    });
    d.BtnFindProvClick();
    EXPECT_EQ(sqlSeen, QStringLiteral("SELECT * FROM V_PROVCOMU"));
    // CAP stays null, so a cancelled search writes nothing into the new row.
    EXPECT_FALSE(dm->IB_Anag()->value(QStringLiteral("CAP")).isValid());

    whenModalOf<TfrmRicerca>([](TfrmRicerca *search) {
        ASSERT_NE(search, nullptr);
        ASSERT_TRUE(search->IB_QryElenco()->locate(QStringLiteral("DES_COM"),
                                                   QStringLiteral("Abbiategrasso")));
        // Return accepts the located town, which fills postcode, town and province into the bound
        // boxes and the dataset.
        QTest::keyClick(search, Qt::Key_Return);
    });
    d.BtnFindProvClick();
    EXPECT_EQ(box("IB_Cap")->text(), QStringLiteral("20081"));
    EXPECT_EQ(box("IB_Localita")->text(), QStringLiteral("Abbiategrasso"));
    EXPECT_EQ(box("IB_Prov")->text(), QStringLiteral("MI"));
    EXPECT_EQ(dm->IB_Anag()->text(QStringLiteral("PROVINCIA")), QStringLiteral("MI"));
    // No modal window may remain once the search has returned.
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(QuickPatientDialog, SpeaksTheChosenLanguageAndKeepsItsPlace)
{
    // Language 1 switches the dialog's texts to English, while the tooltip checked below keeps its
    // Italian text.
    dm->setLingua(1);
    TFmGestAnagrCli &d = open();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Database utilities"));
    EXPECT_EQ(child("BtnNewAnag")->text(), QStringLiteral("New"));
    EXPECT_EQ(child<QLabel>("LbCognNom")->text(), QStringLiteral("Surname Name"));
    EXPECT_EQ(child("BtnInsAnag")->toolTip(),
              QStringLiteral("Inserisce nella scheda l'anagrafica selezionata"));

    answerNext(Answer::No);
    // The question comes in the chosen language; declining it changes nothing.
    d.BtnDelAnagClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Quit data selected?")});

    // Moving and then closing stores the placement under the GestAnagrafCli section of the
    // practice's ini file, and closing also closes the dataset.
    d.move(40, 30);
    d.BtnChiudiClick();
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(dm->IB_Anag()->state(), Dataset::State::Inactive);
    EXPECT_FALSE(IniFile(dm->iniPath()).readString("GestAnagrafCli", "Width", "").isEmpty());
}

// Only a space starts a new word, so the letter after an apostrophe, a hyphen or a slash is
// lowered. Runs of spaces, leading spaces, digits and accented letters are kept as typed, apart
// from the case changes, and empty input stays empty.
TEST(NameCase, CapitalisesWordsSeparatedBySpaces)
{
    const struct
    {
        const char *typed;
        const char *written;
    } cases[] = {
        {"de luca", "De Luca"},         {"DE LUCA", "De Luca"},
        {"d'angelo", "D'angelo"},       {"rossi-bianchi", "Rossi-bianchi"},
        {"  mario", "  Mario"},         {"ÀNGELO élia", "Àngelo élia"},
        {"via  ROMA 12/b", "Via  Roma 12/b"}, {"", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NameCase::capitalizeWords(QString::fromUtf8(c.typed)), QString::fromUtf8(c.written))
            << c.typed;
}

} // namespace
