/*
 * Checks the login dialog TFmInsPassw on an empty pair of databases filled with users per test:
 * the user list and its preselection from the ini, case handling of typed passwords, the limit of
 * two wrong attempts, captions in another language and what is remembered on cancel. The Login
 * fixture writes Fitox.ini through start, then builds the data module on it; addUser stores
 * digests as user management would. Tests pick users through choose, which fires activated as a
 * real pick does, and type through typeAndEnter. Results are read from the dialog, the data
 * module's user fields, the recorded messages and the ini.
 */
#include "FmInsPassw.h"

#include "DmFitox.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "catalogue/Catalogue.h"
#include "crypto/PasswordDigest.h"
#include "ini/IniFile.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The first wrong password gives this text, the second gives kAgainIt and ends the login.
const QString kWrongIt = QStringLiteral("La password è errata, reinseritela!");
const QString kAgainIt = QStringLiteral(
    "La password è nuovamente errata, l'applicativo verrà chiuso. Se avete dimenticato la "
    "vostra password contattate l'amministratore sistema");

// A practice around an empty pair of databases; users are added per test.
class Login : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
    }

    // Writes Fitox.ini (extra lines go to the end) and starts the data module.
    TDmFitox &start(const QString &extra = QString())
    {
        // Extra ini lines, such as a remembered [Utente] CodUte or ChekLNG, are appended to the
        // practice's file.
        iniPath = practice.ini(extra);
        TDmFitox::Environment env;
        env.iniPath = iniPath;
        dm = std::make_unique<TDmFitox>(env);
        EXPECT_TRUE(dm->IB_Ricettario().isOpen());
        return *dm;
    }

    // Stores the digest the user management writes: of the upper-case form.
    // An empty password is stored as no digest at all.
    void addUser(int code, const QString &name, int type, const QString &password)
    {
        Dataset::execute(
            dm->IB_Ricettario(),
            QStringLiteral("INSERT INTO UTENTI (COD_UTE, RAG_SOC, TIPO_UTE, PASSW, ATTIVO)"
                           " VALUES (:C, :N, :T, :P, 1)"),
            {{QStringLiteral("C"), code},
             {QStringLiteral("N"), name},
             {QStringLiteral("T"), type},
             {QStringLiteral("P"),
              password.isEmpty() ? QVariant() : QVariant(PasswordDigest::digest(password))}});
    }

    void addStandardUsers()
    {
        // Codes 1, 2 and 5, so list entries 0, 1 and 2 are not the same numbers as the codes.
        addUser(1, QStringLiteral("Anna Rossi"), 1, QStringLiteral("SEGRETO"));
        addUser(2, QStringLiteral("Bruno Verdi"), 2, QStringLiteral("TISANA"));
        addUser(5, QStringLiteral("Carla Neri"), 2, QStringLiteral("MALVA"));
    }

    QString rememberedUser() const
    {
        return IniFile(iniPath).readString(QStringLiteral("Utente"), QStringLiteral("CodUte"));
    }

    static QComboBox *users(TFmInsPassw &d) { return d.findChild<QComboBox *>("CmbUte"); }
    static QLineEdit *password(TFmInsPassw &d) { return d.findChild<QLineEdit *>("EdPassw"); }

    // The user picks list entry `index` (the list closes on it).
    static void choose(TFmInsPassw &d, int index)
    {
        users(d)->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated, so the signal is raised by hand to run
        // the dialog's pick handling.
        emit users(d)->activated(index);
    }

    // Types a password and confirms it with Enter.
    static void typeAndEnter(TFmInsPassw &d, const QString &typed)
    {
        // Clearing first keeps the password of an earlier attempt from joining the new one.
        password(d)->clear();
        password(d)->insert(typed); // key events cannot carry accented letters
        QTest::keyClick(password(d), Qt::Key_Return);
    }

    static QStringList entries(QComboBox *c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }

    ScriptedMessages messages;
    TestPractice practice{TestDatabases::Kind::Empty};
    QString iniPath;
    std::unique_ptr<TDmFitox> dm;
};

} // namespace

TEST_F(Login, ListsUsersInCodeOrderAndPreselectsTheRememberedOne)
{
    // Users are inserted out of code order, and CodUte=5 must preselect the third entry.
    start(QStringLiteral("[Utente]\r\nCodUte=5\r\n"));
    addUser(5, QStringLiteral("Carla Neri"), 2, QStringLiteral("MALVA"));
    addUser(1, QStringLiteral("Anna Rossi"), 1, QStringLiteral("SEGRETO"));
    addUser(2, QStringLiteral("Bruno Verdi"), 2, QStringLiteral("TISANA"));
    TFmInsPassw d(*dm, nullptr, iniPath);
    d.show();

    EXPECT_EQ(entries(users(d)),
              QStringList({"001 Anna Rossi", "002 Bruno Verdi", "005 Carla Neri"}));
    EXPECT_EQ(users(d)->currentIndex(), 2);
    EXPECT_EQ(d.focusWidget(), password(d));
    // The data module follows the list before any password is checked.
    EXPECT_EQ(dm->NomeUtente(), QStringLiteral("Carla Neri"));
    EXPECT_EQ(dm->TipoUtente(), 2);
    // The code is only set by a successful password check.
    EXPECT_TRUE(dm->CodiceUtente().isEmpty());
    EXPECT_FALSE(d.LoginRiuscito());
    EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
    // The general query is left closed for others.
    EXPECT_FALSE(dm->IB_QryGen1()->isActive());
}

TEST_F(Login, ListEntriesShowThreeDigitsAndTheName)
{
    start();
    addUser(7, QStringLiteral("Name"), 2, QStringLiteral("X"));
    addUser(42, QStringLiteral("D'Angelo Nicolò"), 2, QStringLiteral("X"));
    addUser(1234, QStringLiteral("Lungo"), 2, QStringLiteral("X"));
    TFmInsPassw d(*dm, nullptr, iniPath);
    d.show();
    // Codes are shown with three digits, and only the last three of a longer code are kept: 7
    // gives "007", 1234 gives "234".
    EXPECT_EQ(entries(users(d)), QStringList({"007 Name", "042 D'Angelo Nicolò", "234 Lungo"}));
    // With no remembered user in the ini, nothing is preselected.
    EXPECT_EQ(users(d)->currentIndex(), -1);
}

TEST_F(Login, TypedPasswordIsUpperCasedFromAToZOnly)
{
    start();
    addUser(1, QStringLiteral("Anna Rossi"), 1, QStringLiteral("SEGRETO"));
    // Stored as user management would: upper-case a to z, the è as typed.
    addUser(2, QStringLiteral("Caffè"), 2, QStringLiteral("CAFFè"));
    addUser(3, QStringLiteral("Senza"), 2, QString()); // no digest: never logs in
    const struct
    {
        int entry;
        const char *typed;
        bool loggedIn;
    } cases[] = {
        {0, "segreto", true},
        {0, "SeGrEtO", true},
        {0, "SEGRETO", true},
        {0, "segreto ", false},
        {0, "", false},
        {1, "caffè", true},
        {1, "CAFFÈ", false},
        {2, "", false},
        {2, "x", false},
    };
    // Each case uses a new dialog, so every case starts with no wrong attempts counted.
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(
            QStringLiteral("entry %1, typed \"%2\"").arg(c.entry).arg(typed).toStdString());
        messages.shown.clear();
        TFmInsPassw d(*dm, nullptr, iniPath);
        d.show();
        choose(d, c.entry);
        typeAndEnter(d, typed);
        EXPECT_EQ(d.LoginRiuscito(), c.loggedIn);
        // A successful login hides the dialog; a failed first attempt leaves it open.
        EXPECT_EQ(d.isVisible(), !c.loggedIn);
        // One confirmation, one answer: never the second attempt's message too.
        EXPECT_EQ(messages.texts(), c.loggedIn ? QStringList() : QStringList({kWrongIt}));
    }
}

TEST_F(Login, WrongThenRightPasswordLogsInWithOneMessageInTheLanguage)
{
    start(QStringLiteral("ChekLNG=1\r\n"));
    addStandardUsers();
    TFmInsPassw d(*dm, nullptr, iniPath);
    EXPECT_EQ(d.windowTitle(), Catalogue::entry(1, 226));
    EXPECT_EQ(d.findChild<QLabel *>("LbPassw")->text(), Catalogue::entry(1, 227));
    EXPECT_EQ(d.findChild<QLabel *>("LabPassw2")->text(), Catalogue::entry(1, 228));
    EXPECT_EQ(d.findChild<QPushButton *>("BtnOkPassw")->text(), Catalogue::entry(1, 229));
    EXPECT_EQ(d.findChild<QPushButton *>("BtnAnn")->text(), Catalogue::entry(1, 230));
    d.show();

    // Entry 1 is code 2; the password typed is code 5's.
    choose(d, 1);
    EXPECT_EQ(d.focusWidget(), password(d));
    typeAndEnter(d, QStringLiteral("malva")); // user 5's password
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.at(0).text, Catalogue::entry(1, 232));
    EXPECT_EQ(messages.shown.at(0).kind, MessageService::Kind::Information);
    EXPECT_EQ(messages.shown.at(0).buttons, MessageService::Buttons::Ok);
    EXPECT_FALSE(messages.shown.at(0).plain);
    // After a wrong password, the box is cleared and focus goes back to it for a second try.
    EXPECT_TRUE(password(d)->text().isEmpty());
    EXPECT_EQ(d.focusWidget(), password(d));
    EXPECT_TRUE(d.isVisible());

    QTest::keyClicks(password(d), QStringLiteral("tisana"));
    QTest::mouseClick(d.findChild<QPushButton *>("BtnOkPassw"), Qt::LeftButton);
    EXPECT_TRUE(d.LoginRiuscito());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(messages.shown.size(), 1);
    // The data module takes code, name and type of the logged-in user only when the check
    // succeeds.
    EXPECT_EQ(dm->CodiceUtente(), QStringLiteral("2"));
    EXPECT_EQ(dm->NomeUtente(), QStringLiteral("Bruno Verdi"));
    EXPECT_EQ(dm->TipoUtente(), 2);
}

TEST_F(Login, SecondWrongPasswordEndsTheLoginEvenForAnotherUser)
{
    start(QStringLiteral("[Utente]\r\nCodUte=1\r\n"));
    addStandardUsers();
    TFmInsPassw d(*dm, nullptr, iniPath);
    d.show();
    ASSERT_EQ(users(d)->currentIndex(), 0);
    typeAndEnter(d, QStringLiteral("sbagliata"));
    // Wrong attempts count per dialog, not per user: entry 2 is code 5, and typing code 2's
    // password is the second failure.
    choose(d, 2);
    typeAndEnter(d, QStringLiteral("tisana")); // user 2's password, not user 5's
    ASSERT_EQ(messages.texts(), QStringList({kWrongIt, kAgainIt}));
    EXPECT_EQ(messages.shown.at(0).kind, MessageService::Kind::Information);
    // The closing message is a Warning, unlike the first one, and the dialog is rejected.
    EXPECT_EQ(messages.shown.at(1).kind, MessageService::Kind::Warning);
    EXPECT_EQ(messages.shown.at(1).buttons, MessageService::Buttons::Ok);
    EXPECT_FALSE(d.LoginRiuscito());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.isVisible());
    EXPECT_TRUE(dm->CodiceUtente().isEmpty());
}

TEST_F(Login, EmptyUserTableGivesAnEmptyListAndTwoMessages)
{
    start(QStringLiteral("[Utente]\r\nCodUte=1\r\n"));
    TFmInsPassw d(*dm, nullptr, iniPath);
    d.show();
    EXPECT_EQ(users(d)->count(), 0);
    // With no users, focus stays on the empty list.
    EXPECT_EQ(d.focusWidget(), users(d));
    // Confirming with no user chosen counts as a wrong password, so two clicks close the dialog.
    d.BtnOkPasswClick();
    d.BtnOkPasswClick();
    EXPECT_EQ(messages.texts(), QStringList({kWrongIt, kAgainIt}));
    EXPECT_FALSE(d.LoginRiuscito());
    EXPECT_FALSE(d.isVisible());
}

TEST_F(Login, ChosenUserIsRememberedEvenWhenTheDialogIsCancelled)
{
    start(QStringLiteral("[Utente]\r\nCodUte=1\r\n"));
    addStandardUsers();
    TFmInsPassw d(*dm, nullptr, iniPath);
    whenModalOf<TFmInsPassw>([](TFmInsPassw *shown) {
        // The hook runs inside exec; choosing entry 2 (code 5) writes it to the ini at once, so
        // cancelling still keeps it.
        choose(*shown, 2);
        QTest::mouseClick(shown->findChild<QPushButton *>("BtnAnn"), Qt::LeftButton);
    });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_FALSE(d.LoginRiuscito());
    EXPECT_EQ(rememberedUser(), QStringLiteral("5"));
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Login, UnknownRememberedUserPreselectsNobody)
{
    // A code not in the table, an empty value and a non-number must all preselect nobody.
    for (const char *remembered : {"9", "", "abc"}) {
        SCOPED_TRACE(remembered);
        start(QStringLiteral("[Utente]\r\nCodUte=%1\r\n").arg(QLatin1String(remembered)));
        // Users are added only in the first pass; the later passes use the same practice.
        if (std::string(remembered) == "9")
            addStandardUsers();
        TFmInsPassw d(*dm, nullptr, iniPath);
        d.show();
        EXPECT_EQ(users(d)->currentIndex(), -1);
        EXPECT_EQ(d.focusWidget(), users(d));
        EXPECT_TRUE(dm->NomeUtente().isEmpty());
        EXPECT_EQ(dm->TipoUtente(), 0);
        EXPECT_TRUE(messages.shown.isEmpty()) << messages.texts().join('|').toStdString();
        // Confirming with nobody chosen is a wrong password.
        d.BtnOkPasswClick();
        EXPECT_EQ(messages.texts(), QStringList({kWrongIt}));
        messages.shown.clear();
    }
}

TEST_F(Login, ListedUserRemovedMeanwhileClearsTheChoice)
{
    start(QStringLiteral("[Utente]\r\nCodUte=1\r\n"));
    addStandardUsers();
    TFmInsPassw d(*dm, nullptr, iniPath);
    d.show();
    // The row is deleted after the list was filled, so the list still shows it.
    Dataset::execute(dm->IB_Ricettario(), QStringLiteral("DELETE FROM UTENTI WHERE COD_UTE = 2"));
    choose(d, 1);
    // Picking the vanished user clears the selection, moves focus back to the list, keeps the
    // ini's CodUte and empties the user name.
    EXPECT_EQ(users(d)->currentIndex(), -1);
    EXPECT_EQ(d.focusWidget(), users(d));
    EXPECT_EQ(rememberedUser(), QStringLiteral("1"));
    EXPECT_TRUE(dm->NomeUtente().isEmpty());
    // User 1 was preselected, but the failed choice cleared the password it held.
    typeAndEnter(d, QStringLiteral("segreto"));
    EXPECT_FALSE(d.LoginRiuscito());
    EXPECT_EQ(messages.texts(), QStringList({kWrongIt}));
}
