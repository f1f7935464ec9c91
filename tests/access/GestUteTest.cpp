/*
 * Drives the user-management dialog TFmGestUte on a test practice and checks its buttons, new-user
 * codes, password handling, mandatory fields, supervisor protection, town lookup, closing rules
 * and captions. The GestUte fixture owns the practice, the data module and the dialog, built in
 * that order by open and released in reverse by TearDown. ScriptedMessages records every message
 * shown and supplies queued answers. Modal search dialogs are handled by hooks registered before
 * the click that opens them. Results are checked both on the data module's IB_Utenti dataset and
 * by querying the database directly, which tells a pending edit from a saved one.
 */
#include "FmGestUte.h"
#include "FmInsPassw.h"
#include "UtentiService.h"

#include "DmFitox.h"
#include "FrmRicerca.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "TestSql.h"
#include "catalogue/Catalogue.h"
#include "crypto/PasswordDigest.h"
#include "dbwidgets/DbComboBox.h"
#include "dbwidgets/DbLineEdit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Expected texts are plain Italian constants, compared with the recorded messages whatever the
// caption language.
const QString kMandatory = QStringLiteral(
    "Attenzione! Password e Categoria di competenza sono obbligatori per l'utente");
const QString kSupervisor
    = QStringLiteral("Attenzione. Impossibile cancellare l'utente Supervisor");
const QString kTypingError = QStringLiteral(
    "Ci sono degli errori nella digitazione della password, controllare le operazioni eseguite!");

class GestUte : public ::testing::Test
{
protected:
    // Each call replaces any practice, data module and dialog from an earlier call, so a loop can
    // reopen after TearDown; lingua is written to the ini as ChekLNG and picks the caption
    // catalogue.
    TFmGestUte &open(TestDatabases::Kind kind = TestDatabases::Kind::Demo, int lingua = 0)
    {
        practice = std::make_unique<TestPractice>(kind);
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function returning a
        // reference.
        EXPECT_TRUE(practice->dbs.isValid()) << practice->dbs.error().toStdString();
        TDmFitox::Environment env;
        env.iniPath = practice->ini(QStringLiteral("ChekLNG=%1\r\n").arg(lingua));
        dm = std::make_unique<TDmFitox>(env);
        EXPECT_TRUE(dm->IB_Ricettario().isOpen());
        dialog = std::make_unique<TFmGestUte>(*dm);
        dialog->show();
        return *dialog;
    }

    // Sv New Modif Del Ric FindProv, 1 for enabled.
    QString buttons() const
    {
        QString out;
        // Push buttons first, then tool buttons, so each character has a fixed place: "010010"
        // means only New and the user search are enabled.
        for (const char *name : {"BtnSvUte", "BtnNewUte", "BtnModifUte", "BtnDelUte"})
            out += dialog->findChild<QPushButton *>(name)->isEnabled() ? '1' : '0';
        for (const char *name : {"BtnRicUte", "BtnFindProv"})
            out += dialog->findChild<QToolButton *>(name)->isEnabled() ? '1' : '0';
        return out;
    }

    DbLineEdit *box(const char *name) const { return dialog->findChild<DbLineEdit *>(name); }
    QLineEdit *passwordBox(const char *name) const { return dialog->findChild<QLineEdit *>(name); }

    // Reads straight from the database, so a value still pending in IB_Utenti does not show up
    // here.
    QVariant db(const QString &sql) const { return scalar(dm->IB_Ricettario(), sql); }

    // Picks the user named `name` in the search dialog.
    void find(const QString &name)
    {
        // The hook must be set before the click, because the search dialog runs modally inside
        // BtnRicUteClick. locate moves the list onto the row whose RAG_SOC equals name and Return
        // picks it; a failed ASSERT only leaves the lambda.
        whenModalOf<TfrmRicerca>([name](TfrmRicerca *search) {
            ASSERT_NE(search, nullptr);
            ASSERT_TRUE(search->IB_QryElenco()->locate(QStringLiteral("RAG_SOC"), name));
            QTest::keyClick(search, Qt::Key_Return);
        });
        dialog->BtnRicUteClick();
    }

    void typePassword(const QString &newPw, const QString &confirm)
    {
        // Both boxes are cleared first, so repeated calls in one test do not append; keyClicks
        // types through the box, so its upper-casing applies.
        passwordBox("EdNewPassw")->clear();
        passwordBox("EdConfNewPassw")->clear();
        QTest::keyClicks(passwordBox("EdNewPassw"), newPw);
        QTest::keyClicks(passwordBox("EdConfNewPassw"), confirm);
    }

    // A new user with a name, a password and a type, saved.
    void addUser(const QString &name, const QString &password, int typeIndex)
    {
        // Password and confirmation are accepted before the type is chosen and Save is called,
        // since Save refuses a row lacking either (see SaveNeedsAPasswordAndAType).
        dialog->ActNewUteExecute();
        QTest::keyClicks(box("IB_RagSocUte"), name);
        typePassword(password, password);
        dialog->ActNewPasswExecute();
        dialog->findChild<DbComboBox *>("IB_CmbBoxCatUte")->setCurrentIndex(typeIndex);
        dialog->ActSvUteExecute();
    }

    bool logsIn(int code, const QString &typed)
    {
        // Remembers how many messages there were, so those the login dialog adds can be erased and
        // later message checks stay with the management dialog.
        const int shown = int(messages.shown.size());
        TFmInsPassw login(*dm, nullptr, practice->dir.filePath("Fitox.ini"));
        // LoadParamUtente selects the user by code directly, without going through the login's
        // user list.
        login.LoadParamUtente(QString::number(code));
        login.findChild<QLineEdit *>("EdPassw")->setText(typed);
        login.BtnOkPasswClick();
        messages.shown.erase(messages.shown.begin() + shown, messages.shown.end());
        return login.LoginRiuscito();
    }

    void TearDown() override
    {
        // An insert or edit left open by a test is cancelled first; the dialog is released before
        // the data module it was built on.
        if (dialog && dm->IB_Utenti()->isEditing())
            dm->IB_Utenti()->cancel();
        dialog.reset();
        dm.reset();
    }

    ScriptedMessages messages;
    std::unique_ptr<TestPractice> practice;
    std::unique_ptr<TDmFitox> dm;
    std::unique_ptr<TFmGestUte> dialog;
};

} // namespace

TEST_F(GestUte, CommandsFollowTheRowState)
{
    open();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Gestione Utenti"));
    // The users dataset stays closed until a user is picked.
    EXPECT_FALSE(dm->IB_Utenti()->isActive());
    EXPECT_EQ(buttons(), QStringLiteral("010010")); // closed: New and the user search
    find(QStringLiteral("Assistente"));
    EXPECT_EQ(dialog->findChild<QLabel *>("EdFindAnag")->text(), QStringLiteral("Assistente"));
    EXPECT_EQ(box("IB_RagSocUte")->text(), QStringLiteral("Assistente"));
    // Browsing a picked row: New, Edit, Delete and the search are on, Save and the town lookup are
    // off.
    EXPECT_EQ(buttons(), QStringLiteral("011110"));
    dialog->ActEditUteExecute();
    // Editing: Save, Delete, the search and the town lookup are on, New and Edit are off, and the
    // password button is enabled.
    EXPECT_EQ(buttons(), QStringLiteral("100111"));
    EXPECT_TRUE(dialog->findChild<QPushButton *>("BtnPassw")->isEnabled());
    // Delete abandons while editing.
    messages.answers.enqueue(MessageService::Answer::Yes);
    dialog->ActDelUteExecute();
    EXPECT_EQ(messages.texts(), QStringList{"Abbandonare le modifiche?"});
    EXPECT_EQ(buttons(), QStringLiteral("011110"));
}

TEST_F(GestUte, NewUserTakesTheHighestCodePlusOne)
{
    struct Case
    {
        QList<int> existing;
        int expected;
    };
    // Highest code plus one: with codes 1, 2 and 7 the new user gets 8, not the count plus one
    // (4); an empty table gives 1.
    for (const Case &c : {Case{{}, 1}, Case{{1, 2, 7}, 8}}) {
        open(TestDatabases::Kind::Empty);
        for (int code : c.existing)
            Dataset::execute(
                dm->IB_Ricettario(),
                QStringLiteral("INSERT INTO UTENTI (COD_UTE, RAG_SOC) VALUES (:C, 'U')"),
                {{QStringLiteral("C"), code}});
        dialog->ActNewUteExecute();
        EXPECT_EQ(dm->IB_Utenti()->state(), Dataset::State::Insert);
        EXPECT_EQ(box("IB_CodUte")->text(), QString::number(c.expected));
        EXPECT_EQ(dialog->focusWidget(), box("IB_RagSocUte"));
        // Nothing written before Save.
        EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM UTENTI")).toInt(),
                  int(c.existing.size()));
        // Called by hand so the next case's open starts from a released dialog and data module.
        TearDown();
    }
}

TEST_F(GestUte, APasswordReachesTheDatabaseOnlyOnSaveAsTheUpperCaseDigest)
{
    open();
    find(QStringLiteral("Assistente"));
    dialog->ActEditUteExecute();
    EXPECT_EQ(passwordBox("EdNewPassw")->echoMode(), QLineEdit::Password);
    typePassword(QStringLiteral("tisana"), QStringLiteral("tisana"));
    // The box upper-cases as it is typed.
    EXPECT_EQ(passwordBox("EdNewPassw")->text(), QStringLiteral("TISANA"));
    const QString before = db("SELECT PASSW FROM UTENTI WHERE COD_UTE = 2").toString();
    dialog->ActNewPasswExecute();
    EXPECT_EQ(messages.texts(),
              QStringList{"Sostituire la vecchia password con la nuova appena digitata?"});
    // The digest sits in the dataset row only, until Save writes it.
    EXPECT_EQ(dm->IB_Utenti()->text("PASSW"), PasswordDigest::digest("TISANA"));
    EXPECT_EQ(db("SELECT PASSW FROM UTENTI WHERE COD_UTE = 2").toString(), before);
    dialog->ActSvUteExecute();
    EXPECT_EQ(dm->IB_Utenti()->state(), Dataset::State::Browse);
    EXPECT_EQ(db("SELECT PASSW FROM UTENTI WHERE COD_UTE = 2").toString(),
              PasswordDigest::digest("TISANA"));
    // Every spelling logs in because the login upper-cases a to z before comparing.
    for (const char *typed : {"tisana", "TISANA", "TiSaNa"})
        EXPECT_TRUE(logsIn(2, QLatin1String(typed))) << typed;
}

TEST_F(GestUte, PasswordTypingErrorsAndNoLeaveTheRowAlone)
{
    open();
    find(QStringLiteral("Assistente"));
    dialog->ActEditUteExecute();
    const QString stored = dm->IB_Utenti()->text("PASSW");
    struct Case
    {
        const char *newPw, *confirm;
        QString message;
    };
    // Empty boxes and a mismatch give the typing error; a match asks the question, and the No
    // queued for it leaves the stored digest as it was.
    for (const Case &c : {Case{"", "", kTypingError},
                          Case{"abc", "abx", kTypingError},
                          Case{"abc",
                               "abc",
                               "Sostituire la vecchia password con la nuova "
                               "appena digitata?"}}) {
        messages.shown.clear();
        messages.answers.enqueue(MessageService::Answer::No);
        typePassword(QLatin1String(c.newPw), QLatin1String(c.confirm));
        dialog->ActNewPasswExecute();
        EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.newPw << "/" << c.confirm;
        EXPECT_EQ(dm->IB_Utenti()->text("PASSW"), stored);
        // Only the matching case takes the queued No, so the answer left over by the other cases
        // is dropped.
        messages.answers.clear();
    }
}

TEST_F(GestUte, SaveNeedsAPasswordAndAType)
{
    struct Case
    {
        bool password;
        int typeIndex; // -1 none chosen, 2 the empty item
        bool saved;
    };
    // Index 1 is a real type and is saved as TIPO_UTE 2; with index -1, index 2 (the empty item)
    // or no accepted password, Save is refused.
    for (const Case c : {Case{false, 0, false},
                         Case{true, -1, false},
                         Case{true, 2, false},
                         Case{true, 1, true}}) {
        open(TestDatabases::Kind::Empty);
        dialog->ActNewUteExecute();
        QTest::keyClicks(box("IB_RagSocUte"), "Rossi");
        if (c.password) {
            typePassword(QStringLiteral("x"), QStringLiteral("x"));
            dialog->ActNewPasswExecute();
        }
        dialog->findChild<DbComboBox *>("IB_CmbBoxCatUte")->setCurrentIndex(c.typeIndex);
        messages.shown.clear();
        dialog->ActSvUteExecute();
        const int rows = db(QStringLiteral("SELECT COUNT(*) FROM UTENTI")).toInt();
        if (c.saved) {
            EXPECT_TRUE(messages.shown.isEmpty());
            EXPECT_EQ(rows, 1);
            EXPECT_EQ(db(QStringLiteral("SELECT TIPO_UTE FROM UTENTI")).toInt(), 2);
        } else {
            ASSERT_EQ(messages.shown.size(), 1) << c.password << c.typeIndex;
            EXPECT_EQ(messages.shown.first().text, kMandatory);
            // The mandatory-field text comes as a Confirmation kind, and the row stays in Insert
            // for the user to finish.
            EXPECT_EQ(messages.shown.first().kind, MessageService::Kind::Confirmation);
            EXPECT_EQ(dm->IB_Utenti()->state(), Dataset::State::Insert);
            EXPECT_EQ(rows, 0);
        }
        TearDown();
    }
}

TEST_F(GestUte, TheSupervisorCannotBeDeletedWhateverTheCase)
{
    open();
    // The demo's own SUPERVISOR and three more spellings.
    for (const char *name : {"supervisor", "Supervisor ", "SuPeRvIsOr", " super visor"}) {
        // Variants of the supervisor name are added first; each must save, so the later delete
        // checks have rows to refuse.
        addUser(QLatin1String(name), QStringLiteral("pw"), 0);
        ASSERT_EQ(dm->IB_Utenti()->state(), Dataset::State::Browse) << name;
    }
    const int before = db(QStringLiteral("SELECT COUNT(*) FROM UTENTI")).toInt();
    // Every spelling, including spaces around and inside the name, gets the delete question and
    // then the refusal, and the row count stays the same.
    for (const char *name :
         {"SUPERVISOR", "supervisor", "Supervisor ", "SuPeRvIsOr", " super visor"}) {
        find(QLatin1String(name));
        messages.shown.clear();
        dialog->ActDelUteExecute();
        EXPECT_EQ(messages.texts(), QStringList({"Cancellare l'utente selezionato?", kSupervisor}))
            << name;
    }
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM UTENTI")).toInt(), before);
    // Tab, newline, space and case are ignored, but a longer word such as "Supervisore" is not the
    // supervisor.
    EXPECT_TRUE(UtentiService::isSupervisor(QStringLiteral("\tSUPER VISOR\n")));
    EXPECT_FALSE(UtentiService::isSupervisor(QStringLiteral("Supervisore")));

    // Anybody else goes, once the question is answered Yes.
    find(QStringLiteral("Assistente"));
    // No keeps the row; the second call, with no answer queued, deletes it and returns the dialog
    // to its closed state.
    messages.answers.enqueue(MessageService::Answer::No);
    dialog->ActDelUteExecute();
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM UTENTI WHERE COD_UTE = 2")).toInt(), 1);
    dialog->ActDelUteExecute();
    EXPECT_EQ(db(QStringLiteral("SELECT COUNT(*) FROM UTENTI WHERE COD_UTE = 2")).toInt(), 0);
    EXPECT_EQ(buttons(), QStringLiteral("010010"));
}

TEST_F(GestUte, TownPickFillsThreeFieldsWithoutSaving)
{
    open();
    find(QStringLiteral("Assistente"));
    dialog->ActEditUteExecute();
    // The town search runs on V_PROVCOMU ordered by DES_COM; picking a row fills postcode, town
    // and province in the row being edited.
    whenModalOf<TfrmRicerca>([](TfrmRicerca *search) {
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->sqlText(), QStringLiteral("SELECT * FROM V_PROVCOMU ORDER BY DES_COM"));
        ASSERT_TRUE(search->IB_QryElenco()->locate(QStringLiteral("DES_COM"),
                                                   QStringLiteral("Abbiategrasso")));
        QTest::keyClick(search, Qt::Key_Return);
    });
    dialog->BtnFindProvClick();
    EXPECT_EQ(box("IB_Cap")->text(), QStringLiteral("20081"));
    EXPECT_EQ(box("IB_Localita")->text(), QStringLiteral("Abbiategrasso"));
    EXPECT_EQ(box("IB_Prov")->text(), QStringLiteral("MI"));
    // The row stays in Edit and the database still has the old town, so the pick writes nothing.
    EXPECT_EQ(dm->IB_Utenti()->state(), Dataset::State::Edit);
    EXPECT_EQ(db(QStringLiteral("SELECT CITTA FROM UTENTI WHERE COD_UTE = 2")).toString(),
              QStringLiteral("Bologna"));
}

TEST_F(GestUte, ClosingWithUnsavedChangesIsRefused)
{
    open();
    dialog->ActNewUteExecute();
    // While inserting, End is refused with a message and the dialog stays visible.
    dialog->ActEndExecute();
    EXPECT_EQ(messages.texts(),
              QStringList{"Salvare o Abbandonare le Modifiche prima di chiudere!"});
    EXPECT_TRUE(dialog->isVisible());
    // Escape and the frame go the same way.
    QTest::keyClick(dialog.get(), Qt::Key_Escape);
    EXPECT_TRUE(dialog->isVisible());
    // Delete abandons the pending insert, after which End closes the dialog and the users dataset.
    dialog->ActDelUteExecute(); // abandon
    dialog->ActEndExecute();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dm->IB_Utenti()->isActive());
}

TEST_F(GestUte, EnglishCaptionsButItalianMessages)
{
    // Language 1: captions come from catalogue 1, while the mandatory-field message stays the
    // Italian constant.
    open(TestDatabases::Kind::Demo, 1);
    EXPECT_EQ(dialog->windowTitle(), Catalogue::entry(1, 205));
    EXPECT_EQ(dialog->findChild<QLabel *>("LbCatCli")->text(), Catalogue::entry(1, 216));
    EXPECT_EQ(dialog->findChild<QPushButton *>("BtnFineAnag")->text(), Catalogue::entry(1, 225));
    dialog->ActNewUteExecute();
    dialog->ActSvUteExecute();
    EXPECT_EQ(messages.texts(), QStringList{kMandatory});
}
