/*
 * Tests the remedy window TFmFarmaci against a fixture database in which the remedy table starts
 * with 60 committed rows. The RemedyWindow fixture builds the window through open(), which sets
 * the user type on dm, constructs and shows the window, flushes events and only then calls
 * FormActivate. Helpers look up named children, type into bound edits the way a user does, and
 * read the list straight from the IB_Farmaci dataset. Tests drive commands by calling the window's
 * Execute methods, queue answers to confirmation prompts with answerNext, and check the recorded
 * messages, the dataset state and what is committed to the database. A subclass adds ChekLNG=1 to
 * the settings so the same window runs in English.
 */
#include "FmFarmaci.h"
#include "KnowledgeFixture.h"
#include "RemedyStore.h"
#include "RichTextDump.h"

#include "DmForPrinter.h"
#include "catalogue/Catalogue.h"
#include "db/Transaction.h"
#include "dbwidgets/DbLineEdit.h"
#include "dbwidgets/DbRichEdit.h"
#include "rtf/RtfReader.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTabWidget>
#include <QToolButton>

namespace {

using Answer = MessageService::Answer;
using State = Dataset::State;

// Exact prompt texts; tests compare messages.texts() against them, so a change in wording fails
// these tests.
const QString kAbandon = QStringLiteral("Abbandonare le Modifiche?");
const QString kDelete = QStringLiteral("Attenzione: Cancellare il Farmaco, procedere?");

class RemedyWindow : public KnowledgeFixture
{
protected:
    // Both values end in a slash and each settings line ends in CR LF; the print folder is created
    // so the directory named by DirStampe exists when the window opens.
    QString iniExtra() const override
    {
        QString report = QStringLiteral(FITONEX_REPORT_DIR "/");
        QString prints = practice.dir.filePath(QStringLiteral("Stampe")) + QLatin1Char('/');
        QDir().mkpath(prints);
        return QStringLiteral("DirReport=%1\r\nDirStampe=%2\r\n").arg(report, prints);
    }
    // Resetting the pointer destroys the window, so no test leaves it alive for the fixture to
    // tear down.
    void closeWindows() override { window.reset(); }

    // The user type is set before construction, so anything the window derives from it sees the
    // chosen value; 1 is the default, 2 the restricted user.
    TFmFarmaci &open(int tipoUtente = 1)
    {
        dm->setTipoUtente(tipoUtente);
        window = std::make_unique<TFmFarmaci>(*dm);
        window->show();
        // Let the window take its activation now, not in the middle of a test.
        QApplication::processEvents();
        window->FormActivate();
        return *window;
    }

    // A missing child is reported as a failure that names it, and null is still returned to the
    // caller.
    template<typename T = QWidget>
    T *child(const char *name)
    {
        T *w = window->findChild<T *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QAction *action(const char *name) { return child<QAction>(name); }
    Dataset *remedies() { return dm->IB_Farmaci(); }
    // The condition is appended after a trailing space, so it must be empty or begin with WHERE;
    // with no condition the count on fresh data is 60.
    int committedCount(const QString &where = QString())
    {
        return committed(QStringLiteral("SELECT COUNT(*) FROM FARMACI ") + where).toInt();
    }
    // Keys go to the remedies grid, where the window's F-key shortcuts are exercised.
    void key(int k, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        QTest::keyClick(child<QWidget>("IB_GrPatologie"), Qt::Key(k), m);
    }
    // Types into a bound line edit as the user does.
    void type(const char *edit, const QString &text)
    {
        // Selecting all first makes the typed text replace the field's content instead of being
        // inserted into it.
        auto *e = child<DbLineEdit>(edit);
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // The rows of the list, by description.
    QStringList listed()
    {
        QStringList out;
        // Reads the DESCRIZIONE column of every dataset row, including rows the grid may not be
        // showing.
        for (int r = 0; r < remedies()->rowCount(); ++r)
            out << remedies()->value(r, remedies()->columnIndex(QStringLiteral("DESCRIZIONE"))).toString();
        return out;
    }

    std::unique_ptr<TFmFarmaci> window;
};

} // namespace

// --- restrictions and commands

TEST_F(RemedyWindow, TypeTwoUserOnlyBrowsesSearchesAndPrints)
{
    // User type 2 sees no edit buttons and no delete menu action, but can still search and print.
    open(2);
    for (const char *name : {"BtnNewArt", "BtnSvArt", "BtnModifArt", "BtnDelArt"})
        EXPECT_FALSE(child<QPushButton>(name)->isVisible()) << name;
    EXPECT_FALSE(action("EliminaFarm")->isVisible());
    EXPECT_TRUE(child<QPushButton>("BtnFind")->isEnabled());
    EXPECT_TRUE(child<QPushButton>("BtnPrnFarm")->isEnabled());
    // F1, F2 and Shift+F11 do nothing, also after the commands are enabled again.
    for (int round = 0; round < 2; ++round) {
        key(Qt::Key_F1);
        key(Qt::Key_F2);
        key(Qt::Key_F11, Qt::ShiftModifier);
        EXPECT_EQ(remedies()->state(), State::Browse);
        window->AbilitaComandi();
        for (const char *name : {"ActNewArt", "ActSvArt", "ActEditArt", "ActDelArt"})
            EXPECT_FALSE(action(name)->isEnabled()) << name;
    }
    // Calling the commands directly is refused as well: the state stays Browse, no message is
    // shown and all 60 remedies remain.
    window->ActNewArtExecute();
    window->ActDelArtExecute(true);
    EXPECT_EQ(remedies()->state(), State::Browse);
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(committedCount(), 60);
}

TEST_F(RemedyWindow, CommandsFollowTheState)
{
    open();
    // One state to enter and the eight enable flags expected afterwards.
    struct Row
    {
        const char *state;
        std::function<void()> enter;
        // New Edit Delete Find Save Print FindGrp Pathologies
        std::array<bool, 8> enabled;
    };
    // Reads the flags in the order the Row comment lists them, so each row's array lines up index
    // by index.
    const auto flags = [this] {
        return std::array<bool, 8>{
            action("ActNewArt")->isEnabled(),  action("ActEditArt")->isEnabled(),
            action("ActDelArt")->isEnabled(),  action("ActFindArt")->isEnabled(),
            action("ActSvArt")->isEnabled(),   action("ActPrnArt")->isEnabled(),
            child<QToolButton>("BtnFindGrp")->isEnabled(),
            child<QPushButton>("BrnPatologie")->isEnabled()};
    };
    // Row order matters because each row is entered from the state the previous one left. Deleting
    // with Yes while editing abandons the edit, and closing cancels the pending insert first.
    // PatologiaCorrente 9999 matches no remedy, so the reloaded list is empty.
    const Row rows[] = {
        {"browse", [] {}, {true, true, true, true, false, true, false, true}},
        {"edit", [this] { window->ActEditArtExecute(); },
         {false, false, true, false, true, false, true, false}},
        {"browse again", [this] { answerNext(Answer::Yes); window->ActDelArtExecute(false); },
         {true, true, true, true, false, true, false, true}},
        {"insert", [this] { window->ActNewArtExecute(); },
         {false, false, true, false, true, false, true, false}},
        {"closed", [this] { remedies()->cancel(); remedies()->close(); window->AbilitaComandi(); },
         {true, false, false, true, false, false, false, false}},
        // An empty list leaves Print as it was (off after the closed list).
        {"empty", [this] { dm->Condivisi().PatologiaCorrente = 9999; window->CaricaFarmaci(); },
         {true, false, false, false, false, false, false, true}},
    };
    for (const Row &row : rows) {
        row.enter();
        EXPECT_EQ(flags(), row.enabled) << row.state;
        // Each button follows its command.
        EXPECT_EQ(child<QPushButton>("BtnNewArt")->isEnabled(), row.enabled[0]) << row.state;
        EXPECT_EQ(child<QPushButton>("BtnSvArt")->isEnabled(), row.enabled[4]) << row.state;
    }
}

// --- lists

TEST_F(RemedyWindow, GroupComboListsAllOrOneGroup)
{
    // Setting the current pathology before opening makes the window list only that pathology's
    // remedies, as when it is opened from the composer: 4 rows for pathology 1.
    dm->Condivisi().PatologiaCorrente = 1;
    open();
    auto *combo = child<QComboBox>("CmbBoxGruppo");
    // Nine entries: "000 - Tutti" first, then the groups, with nothing selected after opening.
    ASSERT_EQ(combo->count(), 9);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("000 - Tutti"));
    EXPECT_EQ(combo->currentIndex(), -1);
    // Opened from the composer: only the pathology's remedies.
    EXPECT_EQ(remedies()->rowCount(), 4);

    combo->setCurrentIndex(combo->findText(QStringLiteral("5 - Tisane")));
    // Choosing a group clears the pathology filter to 0 and lists the group's remedies; the
    // expected count is taken from the committed table rather than fixed.
    window->CmbBoxGruppoCloseUp();
    EXPECT_EQ(dm->Condivisi().PatologiaCorrente, 0);
    EXPECT_EQ(remedies()->rowCount(),
              committedCount(QStringLiteral("WHERE IDGRPFARMACO = 5")));
    EXPECT_TRUE(listed().contains(QStringLiteral("Tisana digestiva")));
    combo->setCurrentIndex(0);
    // Index 0, "Tutti", lists every remedy again: 60 rows.
    window->CmbBoxGruppoCloseUp();
    EXPECT_EQ(remedies()->rowCount(), 60);
}

TEST_F(RemedyWindow, ChangingTheRowShowsTheRemedyAndItsGroup)
{
    open();
    // Moving the current row updates the group label, the bound edits and the rich-text notes.
    ASSERT_TRUE(remedies()->locate(QStringLiteral("IDFARMACO"), 3));
    EXPECT_EQ(child<QLabel>("LbGrpFarm")->text(), QStringLiteral("Tinture madri"));
    EXPECT_EQ(child<DbLineEdit>("IB_EdDesArt")->text(), QStringLiteral("Valeriana T.M."));
    EXPECT_TRUE(child<DbRichEdit>("IB_NoteIntRE")->toPlainText().contains(QStringLiteral("difficoltà")));
    // The notes are shown as formatted text, not as RTF source: the dump begins with a bold
    // 10-point run.
    EXPECT_TRUE(richTextDump(*child<DbRichEdit>("IB_NoteIntRE")->document())
                    .startsWith(QStringLiteral("<b,10pt:Insonnia><10pt: da tensione")));
    ASSERT_TRUE(remedies()->locate(QStringLiteral("IDFARMACO"), 19));
    EXPECT_EQ(child<QLabel>("LbGrpFarm")->text(), QStringLiteral("Oli essenziali"));
    // A double click opens the detail tab (1); activating the window goes back to the list tab
    // (0).
    window->IB_GrPatologieDblClick();
    EXPECT_EQ(child<QTabWidget>("PagCtrlFarmaci")->currentIndex(), 1);
    window->FormActivate();
    EXPECT_EQ(child<QTabWidget>("PagCtrlFarmaci")->currentIndex(), 0);
}

// --- new, save, abandon, delete

TEST_F(RemedyWindow, SavingANewRemedyLeavesOnlyIt)
{
    // The Italian locale makes "1.234,5" read as 1234.5; the guard restores the C locale even when
    // an assertion ends the test early.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    open();
    window->ActNewArtExecute();
    EXPECT_EQ(remedies()->state(), State::Insert);
    // A new row receives id 61 and opens on the detail tab.
    EXPECT_EQ(remedies()->value(QStringLiteral("IDFARMACO")).toInt(), 61);
    EXPECT_EQ(child<QTabWidget>("PagCtrlFarmaci")->currentIndex(), 1);
    type("IB_EdDesArt", QStringLiteral("Malva T.M."));
    // The code is typed in lower case and is expected to be stored upper-cased as TM-MAL-50.
    type("IB_EdCodFarm", QStringLiteral("tm-mal-50"));
    type("IB_EdCostoPIN", QStringLiteral("1.234,5"));
    type("IB_EdGrpFarm", QStringLiteral("1"));
    auto *psyche = child<DbRichEdit>("IB_PsicheRE");
    psyche->setFocus();
    QTest::keyClicks(psyche, QStringLiteral("Irrequieto"));
    window->ActSvArtExecute();

    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join(' ').toStdString();
    EXPECT_EQ(remedies()->state(), State::Browse);
    // After saving, the list holds the new remedy and nothing else.
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Malva T.M.")});
    EXPECT_EQ(child<QLabel>("LbGrpFarm")->text(), QStringLiteral("Tinture madri"));
    EXPECT_EQ(committed(QStringLiteral("SELECT CODICE FROM FARMACI WHERE IDFARMACO = 61")),
              QVariant(QStringLiteral("TM-MAL-50")));
    EXPECT_EQ(committed(QStringLiteral("SELECT PREZZO FROM FARMACI WHERE IDFARMACO = 61")).toDouble(),
              1234.5);
    const QString stored =
        committed(QStringLiteral("SELECT PSICHE FROM FARMACI WHERE IDFARMACO = 61")).toString();
    // The psyche text is stored as RTF that contains the typed word.
    EXPECT_TRUE(RtfReader::isRtf(stored));
    EXPECT_TRUE(stored.contains(QStringLiteral("Irrequieto")));
}

TEST_F(RemedyWindow, BadInputIsRefusedAndNothingIsStored)
{
    // Each case must be refused with a single N0004 information message, leave the row in Insert
    // and commit nothing.
    const struct
    {
        const char *name;
        const char *description, *price;
    } cases[] = {
        {"price not a number", "Malva", "abc"},
        {"empty description", "", "3,50"},
        {"price too large for the column", "Malva", "99999999999999999999"},
        // In English the comma groups thousands: never read as 1.234.
        {"price in another language's form", "Malva", "1.234,50"},
    };
    // Under the English locale, "1.234,50" must be refused instead of being read with its
    // separators swapped.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    const auto restore = qScopeGuard([] { QLocale::setDefault(QLocale::c()); });
    open();
    // Each case starts a new row and ends by abandoning it with a Yes to the prompt, so the next
    // case starts again from Browse.
    for (const auto &c : cases) {
        messages.shown.clear();
        window->ActNewArtExecute();
        type("IB_EdDesArt", QLatin1String(c.description));
        type("IB_EdCostoPIN", QLatin1String(c.price));
        window->ActSvArtExecute();
        ASSERT_EQ(messages.shown.size(), 1) << c.name;
        EXPECT_TRUE(messages.shown[0].text.startsWith(
            QStringLiteral("Errore (N0004) Contattare l'Amministratore!!\r")))
            << c.name;
        EXPECT_EQ(messages.shown[0].kind, MessageService::Kind::Information);
        // The row stays for correcting, nothing half-posted waits for a commit.
        EXPECT_EQ(remedies()->state(), State::Insert) << c.name;
        EXPECT_EQ(child<DbLineEdit>("IB_EdDesArt")->text(), QLatin1String(c.description));
        EXPECT_FALSE(dm->IBTransaction()->inTransaction()) << c.name;
        EXPECT_EQ(committedCount(), 60) << c.name;
        answerNext(Answer::Yes);
        window->ActDelArtExecute(true);
        EXPECT_EQ(remedies()->state(), State::Browse);
    }
}

TEST_F(RemedyWindow, DeleteWhileInsertingAbandonsTheRow)
{
    open();
    const int before = remedies()->rowCount();
    window->ActNewArtExecute();
    type("IB_EdDesArt", QStringLiteral("Da buttare"));
    // No keeps the row being inserted; Yes abandons it. Both attempts show the abandon prompt, and
    // the row count returns to its earlier value.
    answerNext(Answer::No);
    window->ActDelArtExecute(false);
    EXPECT_EQ(remedies()->state(), State::Insert);
    answerNext(Answer::Yes);
    window->ActDelArtExecute(false);
    EXPECT_EQ(messages.texts(), (QStringList{kAbandon, kAbandon}));
    EXPECT_EQ(remedies()->state(), State::Browse);
    EXPECT_EQ(remedies()->rowCount(), before);
    EXPECT_EQ(committedCount(), 60);
}

TEST_F(RemedyWindow, DeleteTakesTheLinksAndTheToolbarEmptiesTheList)
{
    // Remedies 2 and 39 both have links in TB_PATFAR. The menu deletes through the menu action and
    // the toolbar through the button.
    const struct
    {
        const char *name;
        bool toolbar;
        int remedy;
    } cases[] = {{"menu", false, 2}, {"toolbar", true, 39}};
    open();
    for (const auto &c : cases) {
        // Reloads the list before each case, so the second case can find its remedy after the
        // first case has removed a row.
        window->CmbBoxGruppoCloseUp();
        ASSERT_TRUE(remedies()->locate(QStringLiteral("IDFARMACO"), c.remedy));
        ASSERT_GT(committed(QStringLiteral("SELECT COUNT(*) FROM TB_PATFAR WHERE COD_FAR = %1")
                                .arg(c.remedy))
                      .toInt(),
                  0);
        messages.shown.clear();
        // No leaves the remedy committed. Yes then deletes the remedy together with its pathology
        // links, and both attempts show the same warning.
        answerNext(Answer::No);
        window->ActDelArtExecute(c.toolbar);
        EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM FARMACI WHERE IDFARMACO = %1")
                                .arg(c.remedy))
                      .toInt(),
                  1);
        answerNext(Answer::Yes);
        window->ActDelArtExecute(c.toolbar);
        EXPECT_EQ(messages.texts(), (QStringList{kDelete, kDelete})) << c.name;
        EXPECT_EQ(messages.shown[0].kind, MessageService::Kind::Warning);
        EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM FARMACI WHERE IDFARMACO = %1")
                                .arg(c.remedy))
                      .toInt(),
                  0);
        EXPECT_EQ(committed(QStringLiteral("SELECT COUNT(*) FROM TB_PATFAR WHERE COD_FAR = %1")
                                .arg(c.remedy))
                      .toInt(),
                  0);
        // A toolbar delete leaves the dataset closed, with the list emptied. A menu delete stays
        // in Browse with 59 rows.
        if (c.toolbar) {
            EXPECT_EQ(remedies()->state(), State::Inactive);
        } else {
            EXPECT_EQ(remedies()->state(), State::Browse);
            EXPECT_EQ(remedies()->rowCount(), 59);
        }
    }
}

// --- searches

TEST_F(RemedyWindow, PsycheSearchFollowsTheCaseRuleAndMarksEveryWholeWord)
{
    // Rows 1 to 4 spell the word in different cases. Rows 5 and 6 hold the accented form, once as
    // an RTF unicode escape and once as plain text.
    const struct
    {
        int remedy;
        const char *psyche;
    } texts[] = {
        {1, "{\\rtf1 ANSIA da esame}"},
        {2, "{\\rtf1 poca ansia}"},
        {3, "{\\rtf1 Ansia, ansia e ANSIA; ansiamente\\par}"},
        {4, "{\\rtf1 aNSia mista}"},
        {5, "{\\rtf1 ansiet\\u224? serale}"},
        {6, "Ansiet\u00e0 in testo semplice"},
    };
    // Written and committed through the other connection, so the window's queries see the new
    // texts.
    for (const auto &t : texts) {
        QSqlQuery q(other);
        q.prepare(QStringLiteral("UPDATE FARMACI SET PSICHE = ? WHERE IDFARMACO = ?"));
        q.addBindValue(QString::fromUtf8(t.psyche));
        q.addBindValue(t.remedy);
        ASSERT_TRUE(q.exec());
    }
    other.commit();

    const RemedyStore::Search s = RemedyStore::textSearch(QStringLiteral("PSICHE"),
                                                          QStringLiteral("ansia"));
    TfrmRicerca probe(dm->IBTransaction(), 0);
    probe.KeepSqlCase = true;
    // KeepSqlCase makes the probe run the generated SQL as it is.
    ASSERT_TRUE(probe.openList(s.sql, s.params));
    QStringList found;
    for (int r = 0; r < probe.IB_QryElenco()->rowCount(); ++r)
        found << probe.IB_QryElenco()->value(r, 0).toString();
    found.sort();
    // Lower, upper and capitalised forms match, so rows 1 to 3 are found; the mixed case of row 4
    // is not.
    EXPECT_EQ(found, (QStringList{"1", "2", "3"}));

    const RemedyStore::Search accented =
        RemedyStore::textSearch(QStringLiteral("PSICHE"), QStringLiteral("ansietà"));
    // The accented term matches both the RTF escape in row 5 and the plain text in row 6.
    ASSERT_TRUE(probe.openList(accented.sql, accented.params));
    found.clear();
    for (int r = 0; r < probe.IB_QryElenco()->rowCount(); ++r)
        found << probe.IB_QryElenco()->value(r, 0).toString();
    found.sort();
    EXPECT_EQ(found, (QStringList{"5", "6"}));

    open();
    child<QLineEdit>("EdDesRicPsiche")->setText(QStringLiteral("ansia"));
    // The pick is queued before the search runs, so the search lands on remedy 3. Only whole words
    // are highlighted in bold red; "ansiamente" stays plain.
    pickInSearch(QStringLiteral("IDFARMACO"), 3);
    window->EdDesRicPsicheKeyPress();
    EXPECT_EQ(listed(), QStringList{QStringLiteral("Valeriana T.M.")});
    EXPECT_EQ(richTextDump(*child<DbRichEdit>("IB_PsicheRE")->document()),
              QStringLiteral("<b,#ff0000:Ansia>, <b,#ff0000:ansia> e <b,#ff0000:ANSIA>; ansiamente"));
    // Only the display: the stored text is the same.
    EXPECT_EQ(remedies()->text(QStringLiteral("PSICHE")),
              QStringLiteral("{\\rtf1 Ansia, ansia e ANSIA; ansiamente\\par}"));
}

TEST_F(RemedyWindow, TypedTextStaysDataInEverySearchBox)
{
    {
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(QStringLiteral(
            "UPDATE FARMACI SET COMPOSIZIONE = '{\\rtf1 alcol 50% vol; d''orzo}' WHERE IDFARMACO = 7")));
        other.commit();
    }
    // Typed text must only ever reach the query as a parameter. "%" and "_" are matched literally,
    // so "50%" finds remedy 7 and "5_%" finds nothing. The quote in "d'orzo" matches, and the
    // injection string finds nothing and leaves all 60 rows.
    const struct
    {
        const char *typed;
        QStringList found; // remedy codes, sorted
    } cases[] = {
        {"50%", {"7"}},
        {"d'orzo", {"7"}},
        {"5_%", {}},
        {"x';-- drop table FARMACI", {}},
    };
    TfrmRicerca probe(dm->IBTransaction(), 0);
    probe.KeepSqlCase = true;
    for (const auto &c : cases) {
        const RemedyStore::Search s =
            RemedyStore::textSearch(QStringLiteral("COMPOSIZIONE"), QString::fromUtf8(c.typed));
        EXPECT_FALSE(s.sql.contains(QString::fromUtf8(c.typed))) << c.typed;
        QStringList found;
        messages.shown.clear();
        // A query the probe refuses to open counts as finding nothing.
        if (probe.openList(s.sql, s.params)) {
            for (int r = 0; r < probe.IB_QryElenco()->rowCount(); ++r)
                found << probe.IB_QryElenco()->value(r, 0).toString();
        }
        found.sort();
        EXPECT_EQ(found, c.found) << c.typed;
    }
    EXPECT_EQ(committedCount(), 60);
    // An empty search text produces an unfiltered query on the table.
    EXPECT_EQ(RemedyStore::textSearch(QStringLiteral("PSICHE"), QString()).sql,
              QStringLiteral("SELECT * FROM FARMACI"));
}

// --- pathologies of the remedy, printing, closing

TEST_F(RemedyWindow, PathologiesOfTheRemedyOpenTheComposerFiltered)
{
    // Registers a stub FmPatologie window so the click opens a plain widget; the registration is
    // removed again at the end.
    WindowRegistry::instance().add({QStringLiteral("FmPatologie"), WindowRegistry::Kind::InFrame,
                                    [](QWidget *) {
                                        auto *w = new QWidget;
                                        w->setObjectName(QStringLiteral("FmPatologie"));
                                        return w;
                                    },
                                    {}, QString(), {}, {}});
    open();
    // Set to true beforehand to check that the click clears it while passing remedy 39 as the
    // current remedy.
    dm->Condivisi().NonRicaricare = true;
    ASSERT_TRUE(remedies()->locate(QStringLiteral("IDFARMACO"), 39));
    window->BrnPatologieClick();
    EXPECT_EQ(dm->Condivisi().FarmacoCorrente, 39);
    EXPECT_FALSE(dm->Condivisi().NonRicaricare);
    QWidget *browser = WindowRegistry::find(QStringLiteral("FmPatologie"));
    ASSERT_NE(browser, nullptr);
    delete browser;

    // With the list emptied, the click shows a warning instead of opening the window.
    dm->Condivisi().PatologiaCorrente = 9999;
    window->CaricaFarmaci();
    window->BrnPatologieClick();
    EXPECT_EQ(messages.texts(), QStringList{QStringLiteral("Attenzione: Selezionare almeno un Farmaco")});
    WindowRegistry::instance().remove(QStringLiteral("FmPatologie"));
}

TEST_F(RemedyWindow, CloseIsRefusedWhileEditing)
{
    open();
    window->ActEditArtExecute();
    // Closing is refused while the dataset is in Edit. Once the edit is abandoned, closing
    // succeeds and leaves the dataset Inactive.
    EXPECT_FALSE(window->close());
    EXPECT_EQ(messages.texts(),
              QStringList{QStringLiteral("Salvare o Abbandonare le Modifiche prima di chiudere!!")});
    EXPECT_EQ(remedies()->state(), State::Edit);
    answerNext(Answer::Yes);
    window->ActDelArtExecute(false);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(remedies()->state(), State::Inactive);
}

class RemedyWindowInEnglish : public RemedyWindow
{
protected:
    QString iniExtra() const override
    {
        // Adds ChekLNG=1 to the base settings, which puts dm into language 1 (checked by the first
        // assertion below).
        return RemedyWindow::iniExtra() + QStringLiteral("ChekLNG=1\r\n");
    }
};

TEST_F(RemedyWindowInEnglish, CaptionsAndPrintVariablesFollowTheLanguage)
{
    ASSERT_EQ(dm->Lingua(), 1);
    open();
    // Captions come from language 1 entries of the catalogue.
    EXPECT_EQ(window->windowTitle(), Catalogue::entry(1, 173));
    EXPECT_EQ(child<QPushButton>("BtnNewArt")->text(), Catalogue::entry(1, 188));
    EXPECT_EQ(child<QComboBox>("CmbBoxGruppo")->itemText(0),
              QStringLiteral("000 - ") + Catalogue::entry(1, 202));
    QString opened;
    // The opener is replaced, so printing records the output path instead of opening the document.
    window->card().engine().setOpener([&opened](const QString &path, int, QString *) {
        opened = path;
        return true;
    });
    ASSERT_TRUE(remedies()->locate(QStringLiteral("IDFARMACO"), 1));
    window->ActPrnArtExecute();
    TEkRTF &engine = window->card().engine();
    // The print variables and the template file follow the language as well.
    EXPECT_EQ(engine.VarByName(QStringLiteral("Titolo")).value(), QStringLiteral("Drug"));
    EXPECT_EQ(engine.VarByName(QStringLiteral("Prezzo")).value(), QStringLiteral("Price"));
    EXPECT_TRUE(engine.inFile().endsWith(QStringLiteral("PrtFarm_ENG.rtf")));
    EXPECT_EQ(opened, window->card().outputPath());
    EXPECT_TRUE(opened.endsWith(QStringLiteral("WPrtFarm.Doc")));
}

// The card of a demo remedy, as a word processor shows it, in both languages.
TEST_F(RemedyWindow, RemedyCardReadsBackThroughAWordProcessor)
{
    // The printed card is converted to UTF-8 text by LibreOffice and searched as a reader would
    // see it.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    ASSERT_FALSE(soffice.isEmpty()) << "LibreOffice (soffice) is installed by scripts/setup.sh";
    open();
    ASSERT_TRUE(remedies()->locate(QStringLiteral("IDFARMACO"), 1));
    const struct
    {
        int lingua;
        QStringList expected;
    } cases[] = {
        {0, {"FARMACO", "Echinacea T.M.", "TM-ECH-50", "Gruppo:", "Tinture madri", "Prezzo:",
             "12,50", "INDICAZIONI", "difese immunitarie", "PSICHE", "cambio di stagione"}},
        {1, {"DRUG", "Echinacea T.M.", "Group:", "Price:", "12.50", "INDICATIONS"}},
    };
    for (const auto &c : cases) {
        dm->setLingua(c.lingua);
        // Only non-zero languages are translated, because the window starts in Italian.
        if (c.lingua > 0)
            window->Traduci(c.lingua);
        window->card().engine().setOpener([](const QString &, int, QString *) { return true; });
        window->ActPrnArtExecute();
        ASSERT_TRUE(messages.shown.isEmpty()) << messages.texts().join(' ').toStdString();
        const QString out = window->card().outputPath();
        // The card is copied under an .rtf name, and the converter writes card<n>.txt into the
        // practice directory.
        const QString rtf = practice.dir.filePath(QStringLiteral("card%1.rtf").arg(c.lingua));
        QFile::remove(rtf);
        ASSERT_TRUE(QFile::copy(out, rtf));
        QProcess convert;
        convert.start(soffice,
                      {QStringLiteral("--headless"),
                       QStringLiteral("-env:UserInstallation=file://") + practice.dir.filePath("lo"),
                       QStringLiteral("--convert-to"), QStringLiteral("txt:Text (encoded):UTF8"),
                       QStringLiteral("--outdir"), practice.dir.path(), rtf});
        // Waits up to two minutes for the conversion to finish.
        ASSERT_TRUE(convert.waitForFinished(120000));
        QFile text(practice.dir.filePath(QStringLiteral("card%1.txt").arg(c.lingua)));
        ASSERT_TRUE(text.open(QIODevice::ReadOnly)) << convert.readAllStandardError().toStdString();
        const QString shown = QString::fromUtf8(text.readAll());
        for (const QString &e : c.expected)
            EXPECT_TRUE(shown.contains(e, Qt::CaseInsensitive))
                << e.toStdString() << "\n" << shown.toStdString();
        EXPECT_FALSE(shown.contains(QLatin1Char('['))) << shown.toStdString();
        // Stored rich text must appear as formatted text, so none of its RTF source may show.
        EXPECT_FALSE(shown.contains(QLatin1String("rtf1"))) << shown.toStdString();
    }
}
