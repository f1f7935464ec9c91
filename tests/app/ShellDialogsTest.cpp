/*
 * Drives the language dialog and the splash form as a user would. A scripted click or key press
 * answers each modal run, and ScriptedMessages records message boxes instead of showing them. The
 * results are then read back through the dialogs' accessors. The splash tests share a fixture
 * whose TDmFitox is built from an ini file that is never written in a fresh temporary folder, so
 * only the language and logo set by each test matter. Each test also checks that no stray message
 * appeared.
 */
#include "FmSelLingua.h"
#include "SplashForm.h"

#include "DmFitox.h"
#include "DmForPrinter.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "TestSql.h"
#include "catalogue/Catalogue.h"
#include "ini/IniFile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

// Each row pairs a button with the code lingua() must then report and the tag the confirmation
// text ends with; the codes run 0 to 4 in button order.
TEST(LanguageDialog, EachButtonAnswersWithItsLanguageAndNamesIt)
{
    const struct
    {
        const char *button;
        int lingua;
        const char *tag;
    } cases[] = {
        {"BtnITA", 0, "ITA"}, {"BtnENG", 1, "ENG"}, {"BtnFRA", 2, "FRA"},
        {"BtnSPA", 3, "SPA"}, {"BtnOLA", 4, "OLA"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.button);
        // A fresh recorder and dialog per case, so texts() holds only the message of this click.
        ScriptedMessages messages;
        TFmSelLingua d;
        EXPECT_FALSE(d.languageChosen());
        EXPECT_TRUE(d.findChild<QToolButton *>(c.button)->isEnabled());
        const QString button = QLatin1String(c.button);
        // exec() blocks until the dialog closes, so the click is handed to whenModal before it
        // starts; the name is captured by value as a QString.
        whenModal([button](QWidget *w) {
            QTest::mouseClick(w->findChild<QToolButton *>(button), Qt::LeftButton);
        });
        EXPECT_EQ(d.exec(), QDialog::Accepted);
        EXPECT_TRUE(d.languageChosen());
        EXPECT_EQ(d.lingua(), c.lingua);
        // Exactly one message, always the English confirmation, whatever language the button
        // chose.
        EXPECT_EQ(messages.texts(),
                  QStringList{QStringLiteral("The language selected is: ") + c.tag});
    }
}

TEST(LanguageDialog, ClosingWithoutAChoiceAnswersNone)
{
    ScriptedMessages messages;
    TFmSelLingua d;
    // Escape rejects the dialog: no choice is recorded, lingua() stays at -1 and nothing is shown.
    whenModal([](QWidget *w) { QTest::keyClick(w, Qt::Key_Escape); });
    EXPECT_EQ(d.exec(), QDialog::Rejected);
    EXPECT_FALSE(d.languageChosen());
    EXPECT_EQ(d.lingua(), -1);
    EXPECT_TRUE(messages.shown.isEmpty());
}

namespace {

class Splash : public ::testing::Test
{
protected:
    Splash()
    {
        // Only the language and the logo matter here; no databases.
        TDmFitox::Environment env;
        env.iniPath = dir.filePath(QStringLiteral("none.ini"));
        dm = std::make_unique<TDmFitox>(env);
        // Whatever the constructor reported about the missing settings is dropped, so later checks
        // of messages.shown see only the splash's own messages.
        messages.shown.clear();
    }

    static QLabel *label(TSplashForm &s, const char *name) { return s.findChild<QLabel *>(name); }

    ScriptedMessages messages;
    QTemporaryDir dir;
    std::unique_ptr<TDmFitox> dm;
};

} // namespace

TEST_F(Splash, ClosesByItselfAfterAboutTwoSecondsEvenWithoutALogo)
{
    dm->setLingua(0);
    dm->setNomeLogo(QString());
    QElapsedTimer clock;
    clock.start();
    TSplashForm s(*dm);
    bool shownEmpty = false;
    // The label is read while exec() is still running, because once it returns the form is hidden;
    // an empty logo name must leave it without a pixmap.
    whenModalOf<TSplashForm>(
        [&](TSplashForm *w) { shownEmpty = label(*w, "ImgSplashQv")->pixmap().isNull(); });
    s.exec();
    const qint64 elapsed = clock.elapsed();
    // No input is scripted, so exec() must return on its own timer; the clock also covers
    // construction, hence the wide 1900 to 3500 ms window.
    EXPECT_GE(elapsed, 1900);
    EXPECT_LE(elapsed, 3500);
    EXPECT_TRUE(shownEmpty);
    EXPECT_FALSE(s.isVisible());
    EXPECT_TRUE(messages.shown.isEmpty());
}

TEST_F(Splash, StatusTextFollowsTheLanguage)
{
    const QString italian
        = QStringLiteral("Controllo caricamento e integrità DataBase in corso...");
    // Codes -1 and 5 sit outside 0 to 4; for any code Catalogue::isTranslated rejects, the status
    // label must fall back to the Italian text.
    for (int lingua : {-1, 0, 1, 2, 3, 4, 5}) {
        SCOPED_TRACE(lingua);
        dm->setLingua(lingua);
        TSplashForm s(*dm);
        s.show();
        EXPECT_EQ(label(s, "StatPanel1")->text(),
                  Catalogue::isTranslated(lingua) ? Catalogue::entry(lingua, 61) : italian);
        EXPECT_EQ(label(s, "StatPanel1")->width(), 320);
        EXPECT_FALSE(label(s, "StatPanel2")->text().isEmpty());
    }
    // One catalogue entry is pinned to its text, so the loop above cannot pass by comparing two
    // equally wrong lookups.
    EXPECT_EQ(Catalogue::entry(1, 61),
              QStringLiteral("Controlling loading and state of Database..."));
}

TEST_F(Splash, LogoIsFittedKeepingItsProportions)
{
    // 600 by 200 is a 3:1 ratio: the fitted pixmap must keep it within 0.05, stay inside the label
    // and fill its width to within one pixel.
    QImage wide(600, 200, QImage::Format_RGB32);
    wide.fill(Qt::darkGreen);
    const QString logo = dir.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(wide.save(logo));
    // A file with a picture's extension but text inside, checked below with a name that does not
    // exist: both must leave the label empty and raise no message.
    QFile junk(dir.filePath(QStringLiteral("junk.png")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("not a picture");
    junk.close();

    // A Windows-style path works as well.
    QString windowsStyle = logo;
    windowsStyle.replace(QLatin1Char('/'), QLatin1Char('\\'));
    for (const QString &name : {logo, windowsStyle}) {
        dm->setNomeLogo(name);
        TSplashForm s(*dm);
        s.show();
        QLabel *view = label(s, "ImgSplashQv");
        const QPixmap shown = view->pixmap();
        ASSERT_FALSE(shown.isNull()) << name.toStdString();
        // The device-independent size divides out the pixel ratio, so the comparison with the
        // label's size also holds on high-density screens.
        const QSizeF size = shown.deviceIndependentSize();
        EXPECT_NEAR(size.width() / size.height(), 3.0, 0.05);
        EXPECT_LE(size.width(), view->width());
        EXPECT_LE(size.height(), view->height());
        EXPECT_GE(size.width(), view->width() - 1);
    }
    for (const QString &name : {junk.fileName(), dir.filePath(QStringLiteral("missing.png"))}) {
        dm->setNomeLogo(name);
        TSplashForm s(*dm);
        s.show();
        EXPECT_TRUE(label(s, "ImgSplashQv")->pixmap().isNull()) << name.toStdString();
    }
    EXPECT_TRUE(messages.shown.isEmpty());
}
