/*
 * Checks the password-change dialog TFmSostPwd for the logged-in user of the demo practice. The
 * SostPwd fixture starts the data module and sets code, name and type of user 2 directly, as a
 * successful login would. Tests type into both boxes, press the change button with a queued
 * answer, then read the stored digest from the database and try the login dialog with various
 * spellings. Message texts are compared with Italian constants or with catalogue entries for the
 * chosen language.
 */
#include "FmInsPassw.h"
#include "FmSostPwd.h"

#include "DmFitox.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "TestSql.h"
#include "catalogue/Catalogue.h"
#include "crypto/PasswordDigest.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

const QString kTypingError = QStringLiteral(
    "Ci sono degli errori nella digitazione della password, controllare le operazioni eseguite!");
const QString kQuestionIt
    = QStringLiteral("Sostituire la vecchia password con la nuova appena digitata?");

// The demo practice, logged in as its second user (code 2, "Assistente").
class SostPwd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
    }

    TDmFitox &start(int lingua = 0)
    {
        TDmFitox::Environment env;
        env.iniPath = practice.ini(QStringLiteral("ChekLNG=%1\r\n").arg(lingua));
        dm = std::make_unique<TDmFitox>(env);
        EXPECT_TRUE(dm->IB_Ricettario().isOpen());
        // The user fields are set by hand instead of going through the login dialog.
        dm->setCodiceUtente(QStringLiteral("2"));
        dm->setNomeUtente(QStringLiteral("Assistente"));
        dm->setTipoUtente(2);
        return *dm;
    }

    QString storedDigest(int code)
    {
        // An empty string when the database is not open.
        return dm->IB_Ricettario().isOpen()
                   ? scalar(dm->IB_Ricettario(),
                            QStringLiteral("SELECT PASSW FROM UTENTI WHERE COD_UTE = %1").arg(code))
                         .toString()
                   : QString();
    }

    // Both boxes are cleared before typing, so a loop can reuse a dialog; keyClicks goes through
    // each box's upper-casing.
    static void type(TFmSostPwd &d, const QString &newPw, const QString &confirm)
    {
        auto *a = d.findChild<QLineEdit *>("EdNewPassw");
        auto *b = d.findChild<QLineEdit *>("EdConfNewPassw");
        a->clear();
        b->clear();
        QTest::keyClicks(a, newPw);
        QTest::keyClicks(b, confirm);
    }

    // Whether the login dialog lets user `code` in with `typed`.
    bool logsIn(int code, const QString &typed)
    {
        const int shown = int(messages.shown.size());
        // A fresh login dialog on the same ini, with user code loaded directly instead of picked
        // from its list.
        TFmInsPassw login(*dm, nullptr, practice.dir.filePath("Fitox.ini"));
        login.LoadParamUtente(QString::number(code));
        login.findChild<QLineEdit *>("EdPassw")->setText(typed);
        login.BtnOkPasswClick();
        // What the login said is not this dialog's.
        messages.shown.erase(messages.shown.begin() + shown, messages.shown.end());
        return login.LoginRiuscito();
    }

    ScriptedMessages messages;
    TestPractice practice{TestDatabases::Kind::Demo};
    std::unique_ptr<TDmFitox> dm;
};

} // namespace

TEST_F(SostPwd, ShowsTheUserAndMasksUpperCasedBoxes)
{
    start();
    TFmSostPwd d(*dm);
    d.show();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Modifica la password dell'operatore"));
    EXPECT_EQ(d.findChild<QLabel *>("EdUtenteRete")->text(), QStringLiteral("Assistente"));
    for (const char *name : {"EdNewPassw", "EdConfNewPassw"}) {
        auto *box = d.findChild<QLineEdit *>(name);
        EXPECT_EQ(box->echoMode(), QLineEdit::Password) << name;
        // Both boxes are masked and upper-case what is typed: "abc1" reads "ABC1".
        QTest::keyClicks(box, "abc1");
        EXPECT_EQ(box->text(), QStringLiteral("ABC1")) << name;
    }
}

TEST_F(SostPwd, YesStoresTheDigestOfTheUpperCaseFormAndTheNextLoginTakesAnyCase)
{
    struct Case
    {
        const char *typed;
        const char *upper;
    };
    // One character is enough: there is no length rule.
    for (const Case c : {Case{"malva", "MALVA"}, Case{"x", "X"}}) {
        start();
        TFmSostPwd d(*dm);
        type(d, QLatin1String(c.typed), QLatin1String(c.typed));
        messages.answers.enqueue(MessageService::Answer::Yes);
        // Yes stores the digest of the upper-case form and accepts the dialog.
        d.BtnPasswClick();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(messages.texts().last(), kQuestionIt);
        EXPECT_EQ(storedDigest(2), PasswordDigest::digest(QLatin1String(c.upper))) << c.typed;
        // The other user is untouched.
        EXPECT_EQ(storedDigest(1), QStringLiteral("73acd9a5972130b75066c82595a1fae3"));
        // Login accepts both the upper-case and the typed lower-case spelling, because it
        // upper-cases a to z.
        EXPECT_TRUE(logsIn(2, QString::fromLatin1(c.typed).toUpper())) << c.typed;
        EXPECT_TRUE(logsIn(2, QLatin1String(c.typed))) << c.typed;
        EXPECT_FALSE(logsIn(2, QStringLiteral("other")));
        // The data module is released so the next case starts again from start().
        dm.reset();
    }
}

TEST_F(SostPwd, AccentedLettersStayUpperCaseAsTheBoxWroteThem)
{
    start();
    TFmSostPwd d(*dm);
    auto *box = d.findChild<QLineEdit *>("EdNewPassw");
    box->insert(QStringLiteral("città")); // key events cannot carry accented letters
    d.findChild<QLineEdit *>("EdConfNewPassw")->insert(QStringLiteral("CITTÀ"));
    // The box upper-cases the accented letter too.
    EXPECT_EQ(box->text(), QStringLiteral("CITTÀ"));
    // No answer is queued here; the digest is still stored.
    d.BtnPasswClick();
    // The digest of the Windows-1252 bytes, as the login computes it.
    EXPECT_EQ(storedDigest(2), PasswordDigest::md5Hex(QByteArray("CITT\xC0")));
    EXPECT_TRUE(logsIn(2, QStringLiteral("CITTÀ")));
    // The login upper-cases a to z only: the accent must be typed as stored.
    EXPECT_FALSE(logsIn(2, QStringLiteral("città")));
}

TEST_F(SostPwd, NoOrATypingErrorChangesNothing)
{
    struct Case
    {
        const char *newPw;
        const char *confirm;
        bool asked;
    };
    // Empty boxes, a mismatch and an empty confirmation give the typing error; only the match asks
    // the question, and No declines it.
    for (const Case c : {Case{"", "", false},
                         Case{"abc", "abd", false},
                         Case{"abc", "", false},
                         Case{"abc", "abc", true}}) {
        start();
        const QString before = storedDigest(2);
        messages.shown.clear();
        TFmSostPwd d(*dm);
        d.show();
        type(d, QLatin1String(c.newPw), QLatin1String(c.confirm));
        messages.answers.enqueue(MessageService::Answer::No);
        d.BtnPasswClick();
        EXPECT_EQ(storedDigest(2), before) << c.newPw << "/" << c.confirm;
        if (c.asked) {
            // No closes the dialog without a change.
            EXPECT_EQ(messages.texts(), QStringList{kQuestionIt});
            // No closes the dialog without a change.
            EXPECT_FALSE(d.isVisible());
        } else {
            ASSERT_EQ(messages.shown.size(), 1);
            // The typing error is a Warning, and the queued No is not taken, so it is dropped
            // after the case.
            EXPECT_EQ(messages.shown.first().text, kTypingError);
            EXPECT_EQ(messages.shown.first().kind, MessageService::Kind::Warning);
            // The dialog stays open with both boxes as typed.
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.findChild<QLineEdit *>("EdNewPassw")->text(),
                      QString::fromLatin1(c.newPw).toUpper());
            messages.answers.clear();
        }
        dm.reset();
    }
}

TEST_F(SostPwd, ADeletedUserChangesNoRowAndShowsNothing)
{
    start();
    // User 2's row is gone while the data module still names user 2.
    Dataset::execute(dm->IB_Ricettario(), QStringLiteral("DELETE FROM UTENTI WHERE COD_UTE = 2"));
    TFmSostPwd d(*dm);
    type(d, QStringLiteral("abc"), QStringLiteral("abc"));
    d.BtnPasswClick();
    // The question is still asked, but no row ends up holding the new digest and no further
    // message follows.
    EXPECT_EQ(messages.texts(), QStringList{kQuestionIt});
    EXPECT_EQ(scalar(dm->IB_Ricettario(),
                     QStringLiteral("SELECT COUNT(*) FROM UTENTI WHERE PASSW = '%1'")
                         .arg(PasswordDigest::digest(QStringLiteral("ABC"))))
                  .toInt(),
              0);
}

TEST_F(SostPwd, FrenchCaptionsAndQuestionButTheTypingErrorStaysItalian)
{
    // Language 2: captions and the question come from catalogue 2.
    start(2);
    TFmSostPwd d(*dm);
    EXPECT_EQ(d.windowTitle(), Catalogue::entry(2, 71));
    EXPECT_EQ(d.findChild<QLabel *>("LbNewPassw")->text(), Catalogue::entry(2, 73));
    EXPECT_EQ(d.findChild<QPushButton *>("BtnFineAnag")->text(), Catalogue::entry(2, 76));
    // A mismatch first gives the Italian typing error; the matching second try asks the
    // catalogue's question, answered No.
    type(d, QStringLiteral("a"), QStringLiteral("b"));
    d.BtnPasswClick();
    type(d, QStringLiteral("a"), QStringLiteral("a"));
    messages.answers.enqueue(MessageService::Answer::No);
    d.BtnPasswClick();
    EXPECT_EQ(messages.texts(), QStringList({kTypingError, Catalogue::entry(2, 77)}));
}
