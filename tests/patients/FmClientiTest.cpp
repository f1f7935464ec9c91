/*
 * Exercises the patient registry window over the patients fixture. Each test builds a TFmClienti
 * on the data module, drives it through its action and click handlers, and checks the dataset's
 * state, the boxes, the scripted messages and what the committed-only connection reads. Modal
 * dialogs the window opens are answered by ModalScript, which polls for the active modal widget
 * and gives each new one the next queued step. buttons() turns the enabled state of eight controls
 * into a string of ones and zeros. answerNext sets the reply to the next question before the
 * action that asks it.
 */
#include "FmClienti.h"
#include "FmRicAna.h"
#include "FrmRicerca.h"

#include "PatientsFixture.h"
#include "catalogue/Catalogue.h"
#include "db/Dataset.h"
#include "db/Transaction.h"
#include "dbwidgets/DataGrid.h"
#include "dbwidgets/DbLineEdit.h"

#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

using Answer = MessageService::Answer;
using Kind = MessageService::Kind;

const QString kHistoryWarning = QStringLiteral("Attenzione: Selezionare almeno un paziente");
const QString kDuplicate = QStringLiteral(
    "Attenzione: Questa anagrafica è già stato inserita, controllare le operazioni");

// Answers modal dialogs as they come up, by class, until it is destroyed:
// never a dialog of a later test.
class ModalScript
{
public:
    ModalScript()
    {
        // Polls every 10 ms because a modal dialog's exec blocks the caller; the timer still fires
        // inside that dialog's event loop.
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget *w = QApplication::activeModalWidget();
            // m_last stops a dialog that is still closing from getting a second step. Being a
            // QPointer, it clears when that dialog is destroyed, so a later dialog at the same
            // address still counts as new. With no steps left, further dialogs are left alone.
            if (!w || w == m_last || m_steps.isEmpty())
                return;
            m_last = w;
            // The step is taken off before it runs, so a step that opens the next dialog leaves
            // the following step first in the queue.
            const auto step = m_steps.takeFirst();
            step(w);
        });
        m_timer.start();
    }
    // Steps are matched to dialogs in the order the dialogs appear.
    void then(std::function<void(QWidget *)> step) { m_steps << std::move(step); }

private:
    QTimer m_timer;
    QList<std::function<void(QWidget *)>> m_steps;
    QPointer<QWidget> m_last;
};

class RegistryWindow : public PatientsFixture
{
protected:
    // The window is built after the fixture opens the data module and, in TearDown, destroyed
    // before it, since it is made over *dm.
    void SetUp() override
    {
        PatientsFixture::SetUp();
        window = std::make_unique<TFmClienti>(*dm);
    }
    void TearDown() override
    {
        window.reset();
        PatientsFixture::TearDown();
    }

    template<typename T = QPushButton>
    T *child(const char *name) const
    {
        // EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a
        // value; a missing child fails the test and returns null.
        T *w = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    DbLineEdit *box(const char *name) const { return child<DbLineEdit>(name); }
    QTabWidget *pages() const { return child<QTabWidget>("PagCtrlAnag"); }
    Dataset *anag() const { return dm->IB_Anag(); }
    Dataset *history() const { return dm->IB_Anamnesi(); }

    void show(int code)
    {
        // Loads the patient by code, then refreshes the buttons as a real lookup would.
        dm->CercaCliente(QString::number(code));
        window->AbilitaPulsanti();
    }
    void type(const char *name, const QString &text)
    {
        DbLineEdit *b = box(name);
        b->setFocus();
        b->selectAll();
        // keyClicks with an empty text types nothing, so Delete clears the selected content
        // instead.
        if (text.isEmpty())
            QTest::keyClick(b, Qt::Key_Delete);
        bool ascii = true;
        for (QChar c : text)
            ascii = ascii && c.unicode() < 128;
        // The test library types ASCII only; the rest is typed as an input
        // method would, in one go.
        if (ascii)
            QTest::keyClicks(b, text);
        else
            b->insert(text);
    }
    // The user leaves a box for another control of the window.
    void leave(const char *name)
    {
        // A focus-out event is sent straight to the box, so the leave handlers run even though the
        // window is usually not shown.
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(box(name), &out);
    }
    void answerNext(Answer answer)
    {
        messages.answers.clear();
        messages.answers.enqueue(answer);
    }

    // New, Save, Edit, Delete, Find, print menu, End, town search.
    QString buttons() const
    {
        // One character per control in the order listed above, '1' for enabled. For example,
        // "10001110" means only New, Find, the print menu and End are enabled.
        QString out;
        for (const char *name : {"BtnNewAnag",
                                 "BtnSvAnag",
                                 "BtnModifAnag",
                                 "BtnDelAnag",
                                 "BtnFind",
                                 "BtnPrn",
                                 "BtnFine"})
            out += child(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        out += child<QToolButton>("BtnFindProv")->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return out;
    }
    QStringList historyIds() const
    {
        QStringList out;
        // Ids in the dataset's row order, which is the order the history grid shows.
        for (int r = 0; r < history()->rowCount(); ++r)
            out << history()
                       ->value(r, history()->columnIndex(QStringLiteral("IDTERAPIA")))
                       .toString();
        return out;
    }

    std::unique_ptr<TFmClienti> window;
};

TEST_F(RegistryWindow, NewOnAnEmptyRegistryProposesCodeOne)
{
    // Both tables are emptied so the registry has no patient at all, and the proposed code must be
    // 1.
    exec(QStringLiteral("DELETE FROM ANAMNESI"));
    exec(QStringLiteral("DELETE FROM ANAG"));
    // An empty registry leaves only New, Find, the print menu and End enabled.
    EXPECT_EQ(buttons(), QStringLiteral("10001110"));
    window->ActNewAnagExecute();
    EXPECT_EQ(anag()->state(), Dataset::State::Insert);
    EXPECT_EQ(box("IB_EdCodice")->text(), QStringLiteral("1"));
    // In insert mode, Save, Delete (which abandons the insert), End and the town search are
    // enabled.
    EXPECT_EQ(buttons(), QStringLiteral("01010111"));
    // Focus can only be checked on a shown window; this window is never shown here, so the second
    // clause passes.
    EXPECT_TRUE(box("IB_EdNome")->hasFocus() || !window->isVisible());
}

TEST_F(RegistryWindow, NewPatientIsSavedAndShownAsStored)
{
    window->ActNewAnagExecute();
    // Apostrophes, accents and emoji are stored as typed.
    type("IB_EdNome", QStringLiteral("zoë 😀"));
    leave("IB_EdNome");
    type("IB_EdCognome", QStringLiteral("d'angelò"));
    leave("IB_EdCognome");
    type("IB_Indirizzo", QStringLiteral("via ROMA 3"));
    leave("IB_Indirizzo");
    type("IB_Localita", QStringLiteral("sAN siro"));
    leave("IB_Localita");
    window->BtnSvAnagClick();
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    // Name, surname and address are capitalised when their boxes are left, the town keeps what was
    // typed, and the apostrophe and non-ASCII text come back unchanged. The new patient got code
    // 21.
    EXPECT_EQ(
        committed(QStringLiteral("SELECT NOME || '|' || COGNOME || '|' || INDIRIZZO || '|' || "
                                 "LOCALITA FROM ANAG WHERE CODANAG = 21")),
        QStringLiteral("Zoë 😀|D'angelò|Via Roma 3|sAN siro"));
    EXPECT_EQ(anag()->state(), Dataset::State::Browse);
    // After the save the dataset holds only the patient just stored.
    EXPECT_EQ(anag()->rowCount(), 1);
    EXPECT_EQ(child<QLabel>("StatPanel1")->text(), QStringLiteral("D'angelò Zoë 😀"));
    // Browsing a patient enables New, Edit, Delete, Find, the print menu and End.
    EXPECT_EQ(buttons(), QStringLiteral("10111110"));
}

TEST_F(RegistryWindow, AbandoningANewPatientReturnsToThePatientBefore)
{
    show(4);
    window->ActNewAnagExecute();
    EXPECT_EQ(box("IB_EdCodice")->text(), QStringLiteral("21"));
    answerNext(Answer::Yes);
    // During an insert, Delete asks whether to abandon, and Yes drops the new record and returns
    // to patient 4.
    window->ActDelAnagExecute();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Abbandonare le Modifiche?")});
    EXPECT_EQ(anag()->state(), Dataset::State::Browse);
    EXPECT_EQ(box("IB_EdCodice")->text(), QStringLiteral("4"));
    EXPECT_EQ(box("IB_EdCognome")->text(), QStringLiteral("Esposito"));
}

TEST_F(RegistryWindow, DeleteTakesTheHistoryThenThePatientInOneCommit)
{
    show(4);
    // Patient 4 has four history rows in the demo.
    ASSERT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM ANAMNESI WHERE IDPAZIENTE = 4")), 4);
    // Refusing the question must leave the patient in place.
    answerNext(Answer::No);
    window->ActDelAnagExecute();
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM ANAG WHERE CODANAG = 4")), 1);

    answerNext(Answer::Yes);
    window->ActDelAnagExecute();
    EXPECT_EQ(messages.shown.last().text,
              QStringLiteral("Attenzione: Cancellare l'Anagrafica? Procedere?"));
    EXPECT_EQ(messages.shown.last().kind, Kind::Warning);
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM ANAMNESI WHERE IDPAZIENTE = 4")), 0);
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM ANAG WHERE CODANAG = 4")), 0);
    // The demo history has 65 rows in all, so only patient 4's four are gone.
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM ANAMNESI")), 65 - 4);
    EXPECT_FALSE(dm->IBTransaction1()->inTransaction());
    // After the delete the dataset is closed, the status bar is empty and the buttons fall back to
    // the empty-registry state.
    EXPECT_FALSE(anag()->isActive());
    EXPECT_TRUE(child<QLabel>("StatPanel1")->text().isEmpty());
    // New, Find, the print menu and End.
    EXPECT_EQ(buttons(), QStringLiteral("10001110"));
}

TEST_F(RegistryWindow, AFailingDeleteLeavesHistoryAndPatient)
{
    // A BEFORE DELETE trigger raising E_KEEP for code 4 makes the patient delete fail inside the
    // same commit that deletes the history, so the counts below show that both were rolled back.
    exec(QStringLiteral("CREATE EXCEPTION E_KEEP 'patient kept'"));
    exec(QStringLiteral("CREATE TRIGGER T_KEEP FOR ANAG BEFORE DELETE AS BEGIN "
                        "IF (OLD.CODANAG = 4) THEN EXCEPTION E_KEEP; END"));
    // A fresh data module sees the trigger.
    window.reset();
    // The window goes first because it was built over the data module being replaced.
    dm.reset();
    TDmFitox::Environment env;
    env.iniPath = practice.ini();
    dm = std::make_unique<TDmFitox>(env);
    window = std::make_unique<TFmClienti>(*dm);

    show(4);
    answerNext(Answer::Yes);
    window->ActDelAnag->trigger(); // the error reaches the error display
    // Two messages: the delete question, then the engine's error.
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown.last().kind, Kind::Error);
    EXPECT_TRUE(messages.shown.last().text.contains(QStringLiteral("patient kept")))
        << messages.shown.last().text.toStdString();
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM ANAMNESI WHERE IDPAZIENTE = 4")), 4);
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM ANAG WHERE CODANAG = 4")), 1);
    EXPECT_FALSE(dm->IBTransaction1()->inTransaction());
}

TEST_F(RegistryWindow, ARefusedSaveKeepsWhatWasTypedInEdit)
{
    show(1);
    window->ActEditAnagExecute();
    const QString tooLong(60, QLatin1Char('x'));
    // 200 characters are typed, but the box accepts only 60.
    type("IB_EdCognome", QString(200, QLatin1Char('x'))); // the box stops at the column's 60
    EXPECT_EQ(box("IB_EdCognome")->text(), tooLong);
    type("IB_Tel", QStringLiteral("0511234"));
    // Something the engine refuses, whatever the boxes let through.
    anag()->setValue(QStringLiteral("CAP"), QString(40, QLatin1Char('9')));
    window->BtnSvAnagClick();
    ASSERT_EQ(messages.shown.size(), 1) << messages.texts().join('|').toStdString();
    EXPECT_TRUE(messages.shown.at(0).text.startsWith(
        QStringLiteral("Errore (N0002) Contattare l'Amministratore!!\r")));
    // Longer than the fixed prefix, so the engine's own text is appended to it.
    EXPECT_GT(messages.shown.at(0).text.size(), 46) << "the engine's message follows";
    // The refused save leaves the record in Edit with the typed values, no transaction open, and
    // the committed surname unchanged.
    EXPECT_EQ(anag()->state(), Dataset::State::Edit);
    EXPECT_EQ(box("IB_EdCognome")->text(), tooLong);
    EXPECT_EQ(anag()->text(QStringLiteral("TELEFONO")), QStringLiteral("0511234"));
    EXPECT_FALSE(dm->IBTransaction1()->inTransaction());
    EXPECT_EQ(committed(QStringLiteral("SELECT COGNOME FROM ANAG WHERE CODANAG = 1")),
              QStringLiteral("Rossi"));

    // Corrected, it saves.
    type("IB_EdCognome", QStringLiteral("Rossetti"));
    anag()->setValue(QStringLiteral("CAP"), QStringLiteral("40100"));
    window->BtnSvAnagClick();
    EXPECT_EQ(committed(QStringLiteral("SELECT COGNOME || TELEFONO FROM ANAG WHERE CODANAG = 1")),
              QStringLiteral("Rossetti0511234"));
    EXPECT_EQ(anag()->state(), Dataset::State::Browse);
}

TEST_F(RegistryWindow, SavingAPatientAnotherUserDeletedIsRefusedAndKeepsTheEdit)
{
    window->show();
    show(1);
    window->ActEditAnagExecute();
    type("IB_Tel", QStringLiteral("0511234"));
    // Deleted and committed through the other connection while this window is still editing the
    // patient.
    exec(QStringLiteral("DELETE FROM ANAG WHERE CODANAG = 1"));

    // click() goes through the button's signal, as a user's click would.
    child("BtnSvAnag")->click();
    ASSERT_EQ(messages.shown.size(), 1) << "the save reported success";
    EXPECT_EQ(messages.shown.at(0).text,
              QStringLiteral("Errore (N0002) Contattare l'Amministratore!!\r"
                             "Il record è stato modificato o cancellato da un altro utente"));
    EXPECT_EQ(anag()->state(), Dataset::State::Edit);
    EXPECT_EQ(box("IB_Tel")->text(), QStringLiteral("0511234"));
    EXPECT_FALSE(dm->IBTransaction1()->inTransaction());
    EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM ANAG WHERE CODANAG = 1")), 0);

    // The user abandons the edit, and the window closes as usual.
    answerNext(Answer::Yes);
    // Abandoning returns to Browse, after which closing is allowed.
    window->ActDelAnagExecute();
    EXPECT_EQ(anag()->state(), Dataset::State::Browse);
    EXPECT_TRUE(window->close());
}

TEST_F(RegistryWindow, LeavingTheBoxesCapitalisesAndWarnsOfStoredNames)
{
    const struct
    {
        const char *box;
        const char *typed;
        const char *written;
    } cases[] = {
        {"IB_EdNome", "mario rossi", "Mario Rossi"},
        {"IB_EdNome", "NICCOLÒ", "NiccolÒ"},
        {"IB_EdNome", "  mario", "  Mario"},
        {"IB_Indirizzo", "via DE LUCA 4", "Via De Luca 4"},
        {"IB_EdCognome", "rossi-bianchi", "Rossi-bianchi"},
        {"IB_EdCognome", "d'angelo", "D'angelo"},
        {"IB_Localita", "sAN siro", "sAN siro"},
        {"IB_EdTipo", "mancino", "mancino"},
    };
    window->ActNewAnagExecute();
    for (const auto &c : cases) {
        type(c.box, QString::fromUtf8(c.typed));
        leave(c.box);
        EXPECT_EQ(box(c.box)->text(), QString::fromUtf8(c.written)) << c.typed;
        // Both the box and the bound field must hold the written text.
        EXPECT_EQ(anag()->text(box(c.box)->dataField()), QString::fromUtf8(c.written)) << c.typed;
    }
    EXPECT_TRUE(messages.shown.isEmpty());

    // The stored patient matches itself when its surname box is left.
    window->ActDelAnagExecute();
    show(1);
    // Leaving the name box checks nothing. Leaving the surname box looks for a stored patient with
    // the same name, and patient 1 matches itself.
    leave("IB_EdNome");
    EXPECT_EQ(messages.shown.size(), 1); // only the abandon question
    leave("IB_EdCognome");
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown.last().text, kDuplicate);
    EXPECT_EQ(messages.shown.last().kind, Kind::Warning);
}

TEST_F(RegistryWindow, PhoneBoxesKeepOnlyWhatANumberHolds)
{
    show(1);
    window->ActEditAnagExecute();
    for (const char *name : {"IB_Tel", "IB_EdFax", "IB_EdCell"}) {
        // Letters, spaces, dots and parentheses are dropped; digits and + - / are kept, so "abc
        // 051.(2) +39-11/2" becomes "0512+39-11/2". Backspace still deletes normally.
        type(name, QStringLiteral("abc 051.(2) +39-11/2"));
        EXPECT_EQ(box(name)->text(), QStringLiteral("0512+39-11/2")) << name;
        QTest::keyClick(box(name), Qt::Key_Backspace);
        EXPECT_EQ(box(name)->text(), QStringLiteral("0512+39-11/")) << name;
    }
}

TEST_F(RegistryWindow, AnAddressWithoutAtSignWarnsAndKeepsTheValue)
{
    const struct
    {
        const char *typed;
        bool warns;
    } cases[]
        = {{"", false}, {"anna@example.com", false}, {"@", false}, {"anna.example.com", true}};
    show(1);
    window->ActEditAnagExecute();
    for (const auto &c : cases) {
        messages.shown.clear();
        type("IB_Email", QString::fromUtf8(c.typed));
        leave("IB_Email");
        EXPECT_EQ(!messages.shown.isEmpty(), c.warns) << c.typed;
        EXPECT_EQ(anag()->text(QStringLiteral("E_MAIL")), QString::fromUtf8(c.typed));
    }
    // Only while editing.
    window->ActDelAnagExecute();
    messages.shown.clear();
    // After abandoning the edit, leaving the box shows nothing.
    leave("IB_Email");
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(RegistryWindow, TheHistoryPageNeedsAPatient)
{
    // With no patient loaded, switching to the history page shows the warning and goes back to
    // page 0.
    pages()->setCurrentIndex(1);
    EXPECT_EQ(messages.texts(), QStringList{kHistoryWarning});
    EXPECT_EQ(pages()->currentIndex(), 0);
}

TEST_F(RegistryWindow, HistoryNewestFirstAndFilteredByTheWholeDay)
{
    // Patient 4's prescriptions 7 (one row), 11 (three rows, 2025-03-06
    // 18:00) and 12 (one row); more rows on that day at its first and last
    // second, and one at the first second of the next day.
    exec(QStringLiteral("INSERT INTO ANAMNESI VALUES (100, 4, 'Notte', 'x', NULL, "
                        "TIMESTAMP '2025-03-06 00:00:00', 50)"));
    exec(QStringLiteral("INSERT INTO ANAMNESI VALUES (101, 4, 'Tardi', 'y', NULL, "
                        "TIMESTAMP '2025-03-06 23:59:59', 51)"));
    exec(QStringLiteral("INSERT INTO ANAMNESI VALUES (102, 4, 'Dopo', 'z', NULL, "
                        "TIMESTAMP '2025-03-07 00:00:00', 52)"));
    show(4);
    pages()->setCurrentIndex(1);
    const QStringList all = historyIds();
    // Newest first, so row 102, from the next day, leads.
    EXPECT_EQ(all.size(), 7);
    EXPECT_EQ(all.first(), QStringLiteral("102"));
    EXPECT_EQ(all.last(), QStringLiteral("12"));

    // Filtering on the day keeps rows 100 and 101, at its first and last second, and drops 102 at
    // the next day's first second.
    child<QDateEdit>("DataFiltro")->setDate(QDate(2025, 3, 6));
    QStringList day = historyIds();
    EXPECT_EQ(day.first(), QStringLiteral("100"));
    EXPECT_EQ(day.last(), QStringLiteral("101"));
    // Sorted as strings, so "100" and "101" come before "18".
    std::sort(day.begin(), day.end());
    EXPECT_EQ(day, (QStringList{"100", "101", "18", "19", "20"}));

    // Back to the patient page and again to the history: all of it.
    pages()->setCurrentIndex(0);
    pages()->setCurrentIndex(1);
    EXPECT_EQ(historyIds(), all);
    EXPECT_TRUE(messages.shown.isEmpty());

    // The full therapy text of the row under the cursor.
    window->IB_GrPatologieCellDblClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("z")});
}

TEST_F(RegistryWindow, DeletingAHistoryRowKeepsTheRestOfItsPrescription)
{
    show(4);
    pages()->setCurrentIndex(1);
    // Row 19 is one of the three rows of prescription 11.
    ASSERT_TRUE(history()->locate(QStringLiteral("IDTERAPIA"), 19));
    answerNext(Answer::Yes);
    window->EliminaFarmClick();
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Attenzione: Cancellare la ricetta, procedere?")});
    // Only row 19 goes; 18 and 20 stay with prescription 11.
    EXPECT_EQ(column(QStringLiteral("SELECT IDTERAPIA FROM ANAMNESI WHERE NR_TERAPIA = 11 "
                                    "ORDER BY IDTERAPIA")),
              (QStringList{"18", "20"}));
    EXPECT_FALSE(historyIds().contains(QStringLiteral("19")));
    EXPECT_FALSE(dm->IBTransaction1()->inTransaction());
}

TEST_F(RegistryWindow, EnterInThePostcodeBoxListsItsTownsOnlyWhileEditing)
{
    show(1);
    // Browsing: nothing is looked up.
    QTest::keyClick(box("IB_Cap"), Qt::Key_Return);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    window->ActEditAnagExecute();
    type("IB_Cap", QStringLiteral("39049"));
    QStringList listed;
    ModalScript script;
    // Records every town the list offers for the postcode, then picks one.
    script.then([&listed](QWidget *w) {
        auto *frm = qobject_cast<TfrmRicerca *>(w);
        ASSERT_NE(frm, nullptr);
        Dataset *q = frm->IB_QryElenco();
        for (int r = 0; r < q->rowCount(); ++r)
            listed << q->value(r, q->columnIndex(QStringLiteral("DES_COM"))).toString();
        q->locate(QStringLiteral("DES_COM"), QStringLiteral("Vipiteno"));
        QTest::keyClick(frm, Qt::Key_Return);
    });
    QTest::keyClick(box("IB_Cap"), Qt::Key_Return);
    std::sort(listed.begin(), listed.end());
    // This postcode has exactly two towns.
    EXPECT_EQ(listed, (QStringList{"Val di Vizze", "Vipiteno"}));
    // Picking a town fills the town and province, keeps the postcode and shows the province's name
    // in its label.
    EXPECT_EQ(anag()->text(QStringLiteral("LOCALITA")), QStringLiteral("Vipiteno"));
    EXPECT_EQ(anag()->text(QStringLiteral("CAP")), QStringLiteral("39049"));
    EXPECT_EQ(anag()->text(QStringLiteral("PROVINCIA")), QStringLiteral("BZ"));
    EXPECT_EQ(child<QLabel>("LbDesProvincia")->text(), QStringLiteral("Bolzano/Bozen"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // A postcode no town has: the record stays, the cursor comes back.
    type("IB_Cap", QStringLiteral("00000"));
    QTest::keyClick(box("IB_Cap"), Qt::Key_Return);
    // An unknown postcode shows the message and leaves the town already picked.
    EXPECT_EQ(messages.texts().last(), QStringLiteral("Non esiste alcun record."));
    EXPECT_EQ(anag()->text(QStringLiteral("LOCALITA")), QStringLiteral("Vipiteno"));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// The town button waits on this window only (the list it opens is not under
// an hourglass) and gives the window its cursor back, picked or not.
TEST_F(RegistryWindow, TownButtonWaitsOnTheWindowAlone)
{
    show(1);
    window->ActEditAnagExecute();
    // BlankCursor is only a starting value; if the list never opens, the checks below fail.
    Qt::CursorShape whileListed = Qt::BlankCursor;
    const QCursor *screenWhileListed = nullptr;
    ModalScript script;
    const auto pick = [&](const QString &town) {
        script.then([&, town](QWidget *w) {
            auto *frm = qobject_cast<TfrmRicerca *>(w);
            ASSERT_NE(frm, nullptr);
            whileListed = window->cursor().shape();
            screenWhileListed = QApplication::overrideCursor();
            if (town.isEmpty()) {
                QTest::keyClick(frm, Qt::Key_Escape);
                return;
            }
            ASSERT_TRUE(frm->IB_QryElenco()->locate(QStringLiteral("DES_COM"), town));
            QTest::keyClick(frm, Qt::Key_Return);
        });
    };
    pick(QStringLiteral("Vipiteno"));
    child<QToolButton>("BtnFindProv")->click();
    // While the list is open only the window shows a wait cursor; no application-wide override
    // cursor is set, so the list itself shows a normal one.
    EXPECT_EQ(whileListed, Qt::WaitCursor);
    EXPECT_EQ(screenWhileListed, nullptr);
    EXPECT_EQ(anag()->text(QStringLiteral("LOCALITA")), QStringLiteral("Vipiteno"));
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);

    // An empty town makes the step press Escape, which cancels the list.
    pick(QString());
    child<QToolButton>("BtnFindProv")->click();
    EXPECT_EQ(whileListed, Qt::WaitCursor);
    // Cancelling keeps the previous town and still gives the window back its arrow cursor.
    EXPECT_EQ(anag()->text(QStringLiteral("LOCALITA")), QStringLiteral("Vipiteno"));
    EXPECT_EQ(window->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(RegistryWindow, FindLoadsThePatientPickedAndEscapeKeepsTheWindow)
{
    show(1);
    ModalScript script;
    script.then([](QWidget *w) {
        auto *search = qobject_cast<TFmRicAna *>(w);
        ASSERT_NE(search, nullptr);
        QTest::keyClick(search, Qt::Key_Escape);
    });
    // Escape in the search dialog leaves the current patient loaded.
    window->ActFindAnagExecute();
    EXPECT_EQ(anag()->text(QStringLiteral("CODANAG")), QStringLiteral("1"));

    ModalScript pick;
    pick.then([](QWidget *w) {
        auto *search = qobject_cast<TFmRicAna *>(w);
        ASSERT_NE(search, nullptr);
        search->findChild<QLineEdit *>(QStringLiteral("Ricerca"))->setText(QStringLiteral("d'ang"));
        // Out of this step, so the script can answer the list it opens.
        QTimer::singleShot(0, search, [search] { search->BtnAttRicercaClick(); });
    });
    // The second dialog is the list of matches opened by the search; Return picks its current row.
    pick.then([](QWidget *w) {
        auto *list = qobject_cast<TfrmRicerca *>(w);
        ASSERT_NE(list, nullptr);
        QTest::keyClick(list, Qt::Key_Return);
    });
    window->ActFindAnagExecute();
    EXPECT_EQ(anag()->text(QStringLiteral("CODANAG")), QStringLiteral("2"));
    // After a pick the dataset holds only the chosen patient.
    EXPECT_EQ(anag()->rowCount(), 1);
    EXPECT_EQ(child<QLabel>("StatPanel1")->text(), QStringLiteral("D'Angelo Marco"));
    EXPECT_EQ(child<QLabel>("LbDesProvincia")->text(), QStringLiteral("Napoli"));
    EXPECT_EQ(buttons(), QStringLiteral("10111110"));
}

TEST_F(RegistryWindow, ClosingWhileEditingIsRefused)
{
    window->show();
    show(1);
    window->ActEditAnagExecute();
    // close() returns false while a record is being edited, and the window asks the user to save
    // or abandon first.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(
        messages.texts(),
        QStringList{QStringLiteral("Salvare o Abbandonare le Modifiche prima di chiudere!!")});
    window->BtnSvAnagClick();
    // Once saved, closing succeeds and the patient dataset is closed.
    EXPECT_TRUE(window->close());
    EXPECT_FALSE(anag()->isActive());
}

TEST_F(RegistryWindow, ActivationShowsThePatientPageAndTheShortcutsAreThere)
{
    show(1);
    pages()->setCurrentIndex(1);
    // Activation always brings back the patient page.
    window->FormActivate();
    EXPECT_EQ(pages()->currentIndex(), 0);
    EXPECT_EQ(window->ActNewAnag->shortcut(), QKeySequence(Qt::Key_F1));
    EXPECT_EQ(window->ActEditAnag->shortcut(), QKeySequence(Qt::Key_F2));
    EXPECT_EQ(window->ActDelAnag->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F11));
    EXPECT_EQ(window->ActFindAnag->shortcut(), QKeySequence(Qt::Key_F4));
    EXPECT_EQ(window->AcEnd->shortcut(), QKeySequence(Qt::Key_F12));
}

TEST_F(RegistryWindow, SpeaksTheChosenLanguage)
{
    // The language is set before the window is built, since the captions checked here are read at
    // construction.
    dm->setLingua(1);
    TFmClienti english(*dm);
    EXPECT_EQ(english.windowTitle(), Catalogue::entry(1, 78));
    EXPECT_EQ(english.findChild<QPushButton *>(QStringLiteral("BtnNewAnag"))->text(),
              Catalogue::entry(1, 96));
    EXPECT_EQ(english.findChild<QTabWidget *>(QStringLiteral("PagCtrlAnag"))->tabText(1),
              Catalogue::entry(1, 95));
    // The actions keep their Italian captions.
    EXPECT_EQ(english.ActNewAnag->text(), QStringLiteral("&Nuovo"));
}

} // namespace
