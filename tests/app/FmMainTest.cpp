/*
 * Tests TFmMain: the start-up sequence run through injected Steps, the commands enabled or shown
 * for each user type, the windows and dialogs opened through WindowRegistry, and the Alt letters
 * in every language. The MainWindow fixture writes a practice ini with extra text and builds a
 * TDmFitox on it and the window on that. Each test calls start, then FormCreate with quietSteps,
 * which logs in as "Tester" without a dialog. Entries go into the process-wide WindowRegistry,
 * which TearDown clears after destroying the window. ScriptedMessages records each message shown.
 */
#include "FmMain.h"
#include "ui/RollUpPanel.h"
#include "SplashForm.h"

#include "DmFitox.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "ini/IniFile.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QHash>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

class MainWindow : public ::testing::Test
{
protected:
    // Must run before anything touches dm or window. Tests that loop over cases reset both and
    // call it again.
    void start(const QString &extra = QString())
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
        TDmFitox::Environment env;
        // The tests pass ChekLNG here: -1 makes FormCreate run the language step, while 0 to 4
        // preset the language.
        env.iniPath = practice.ini(extra);
        dm = std::make_unique<TDmFitox>(env);
        window = std::make_unique<TFmMain>(*dm);
    }

    // Steps that log in as the given user type without a dialog.
    TFmMain::Steps quietSteps(int userType)
    {
        TFmMain::Steps s;
        // Refusing the language makes FormCreate fail whenever the language step runs, as
        // NoLanguageOrNoLoginEndsTheProgram relies on.
        s.selectLanguage = [] { return false; };
        s.login = [this, userType] {
            dm->setNomeUtente(QStringLiteral("Tester"));
            dm->setTipoUtente(userType);
            return true;
        };
        // Records the end-of-program step instead of ending anything.
        s.endProgram = [this] { ended = true; };
        return s;
    }

    void TearDown() override
    {
        // The window is destroyed first, then the shared registry is emptied so no entry reaches
        // the next test.
        window.reset();
        WindowRegistry::instance().clear();
    }

    QAction *action(const char *name) const
    {
        return window->findChild<QAction *>(QLatin1String(name));
    }

    // A modal dialog entry for the command, made by `make`.
    static void registerDialog(const char *command, const QString &activity,
                               const WindowRegistry::Factory &make)
    {
        // The entry is named after the command with "Dialog" appended and bound to that one
        // action. The activity text is shown while it runs, and its two callback members are left
        // empty.
        WindowRegistry::instance().add({QLatin1String(command) + QLatin1String("Dialog"),
                                        WindowRegistry::Kind::Modal, make,
                                        {QLatin1String(command)}, activity, {}, {}});
    }

    ScriptedMessages messages;
    TestPractice practice;
    std::unique_ptr<TDmFitox> dm;
    std::unique_ptr<TFmMain> window;
    bool ended = false;
};

// A dialog that closes itself as soon as it runs, noting what the status bar
// said while it was open.
QDialog *selfClosing(QWidget *parent, QString *activitySeen, const TFmMain *main, int *opened)
{
    // The zero timer fires once exec has started the dialog's event loop. The status text is
    // therefore read while the dialog is open, and reject then ends exec.
    auto *d = new QDialog(parent);
    QTimer::singleShot(0, d, [d, activitySeen, main, opened] {
        if (activitySeen)
            *activitySeen = main->statPanel(2)->text();
        if (opened)
            ++*opened;
        d->reject();
    });
    return d;
}

} // namespace

TEST_F(MainWindow, FirstStartAsksTheLanguageBeforeTheSplashAndSpeaksIt)
{
    start(QStringLiteral("ChekLNG=-1\r\n[Azienda]\r\nRagSocDitta=Studio Verdi\r\n"));
    QStringList order;
    QString splashText;
    TFmMain::Steps steps = quietSteps(1);
    // Clicks BtnENG in the dialog that whenModal catches, then runs the default language step, so
    // the real selection dialog decides the language.
    steps.selectLanguage = [&] {
        order << "language";
        whenModal([](QWidget *w) {
            w->findChild<QAbstractButton *>(QStringLiteral("BtnENG"))->click();
        });
        return TFmMain::defaultSteps(*dm, window.get()).selectLanguage();
    };
    steps.splash = [&] {
        order << "splash";
        // The real splash runs; whenModal copies its status label and closes it.
        TSplashForm splash(*dm, window.get());
        whenModal([&](QWidget *w) {
            splashText = w->findChild<QLabel *>(QStringLiteral("StatPanel1"))->text();
            w->close();
        });
        splash.exec();
    };
    ASSERT_TRUE(window->FormCreate(steps));
    // The order shows the language is chosen before the splash, and the splash text shows it
    // already speaks that language.
    EXPECT_EQ(order, QStringList({"language", "splash"}));
    // Language 1 is the one BtnENG selects; the English captions checked below follow from it.
    EXPECT_EQ(dm->Lingua(), 1);
    EXPECT_EQ(splashText, QStringLiteral("Controlling loading and state of Database..."));
    // A practice that has a name keeps it.
    EXPECT_EQ(IniFile(dm->iniPath()).readString("Azienda", "RagSocDitta"),
              QStringLiteral("Studio Verdi"));
    EXPECT_EQ(dm->RagSocDitta(), QStringLiteral("Studio Verdi"));
    EXPECT_EQ(action("Fine1")->text(), QStringLiteral("End"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Fitonex"));
    EXPECT_EQ(window->statPanel(1)->text(), QStringLiteral("Tester"));
}

TEST_F(MainWindow, NoLanguageOrNoLoginEndsTheProgram)
{
    start(QStringLiteral("ChekLNG=-1\r\n"));
    // Refusing the language makes FormCreate fail. It runs endProgram and writes no practice name
    // into the ini.
    EXPECT_FALSE(window->FormCreate(quietSteps(1)));
    EXPECT_TRUE(ended);
    EXPECT_FALSE(IniFile(dm->iniPath()).valueExists("Azienda", "RagSocDitta"));

    ended = false;
    // The language is preset, so the second attempt gets past that step and fails only at login.
    dm->setLingua(0);
    TFmMain::Steps steps = quietSteps(1);
    steps.login = [] { return false; };
    EXPECT_FALSE(window->FormCreate(steps));
    EXPECT_TRUE(ended);
}

TEST_F(MainWindow, TranslationFollowsTheCatalogue)
{
    start(QStringLiteral("ChekLNG=3\r\n"));
    ASSERT_TRUE(window->FormCreate(quietSteps(1)));
    // Language 3's catalogue turns "Fine" into "Fin", while the title stays the program name.
    EXPECT_EQ(action("Fine1")->text(), QStringLiteral("Fin"));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Fitonex"));
    // Kept in Italian: the editor commands and the hint of the close button.
    EXPECT_EQ(action("GestionePatologie1")->text(), QStringLiteral("Gestione &Patologie"));
    // The close button's hint stays empty rather than translated.
    EXPECT_EQ(window->findChild<QWidget *>(QStringLiteral("BtnFine"))->toolTip(), QString());
}

TEST_F(MainWindow, OrdinaryUsersLoseUserManagementAndTheEditors)
{
    // Types 1 and 2 each get a fresh start; only type 1 is expected to reach the guarded commands.
    for (int type : {1, 2}) {
        SCOPED_TRACE(type);
        start(QStringLiteral("ChekLNG=0\r\n"));
        int opened = 0;
        // A self-closing dialog is registered for each of the three commands, and opened counts
        // the ones that actually run.
        for (const char *name : {"GestionePatologie1", "GestioneGruppi1", "GestUte1"})
            registerDialog(name, QString(), [&](QWidget *parent) {
                return selfClosing(parent, nullptr, window.get(), &opened);
            });
        ASSERT_TRUE(window->FormCreate(quietSteps(type)));
        window->show();
        // Two shortcuts plus the user-management action make three attempts: type 1 must open all
        // three dialogs, and type 2 none.
        for (Qt::Key key : {Qt::Key_G, Qt::Key_R}) {
            // The window is made active again before each key press, so the shortcut reaches it.
            QApplication::setActiveWindow(window.get());
            QTest::keyClick(window.get(), key, Qt::ControlModifier);
        }
        action("GestUte1")->trigger();
        const bool admin = type == 1;
        EXPECT_EQ(opened, admin ? 3 : 0);
        EXPECT_EQ(action("GestUte1")->isVisible(), admin);
        EXPECT_EQ(window->findChild<QMenu *>(QStringLiteral("Editor1"))->menuAction()->isVisible(),
                  admin);
        // The window is built on *dm, so it is destroyed first.
        window.reset();
        dm.reset();
    }
}

TEST_F(MainWindow, DialogsShowTheirActivityAndLeaveTheUserName)
{
    start(QStringLiteral("ChekLNG=0\r\n"));
    ASSERT_TRUE(window->FormCreate(quietSteps(1)));
    QString seen;
    // The activity text is shown in status panel 2 only while the dialog runs. Afterwards the
    // panel is blank and panel 1 still shows the user.
    registerDialog("DatiAzienda1", QStringLiteral("Gestione Dati Azienda"), [&](QWidget *parent) {
        return selfClosing(parent, &seen, window.get(), nullptr);
    });
    action("DatiAzienda1")->trigger();
    EXPECT_EQ(seen, QStringLiteral("Gestione Dati Azienda"));
    EXPECT_TRUE(window->statPanel(2)->text().isEmpty());
    EXPECT_EQ(window->statPanel(1)->text(), QStringLiteral("Tester"));
}

namespace {

// A document window that may refuse to close.
class DocumentWindow : public QWidget
{
public:
    using QWidget::QWidget;
    // When set, closeEvent ignores the close, the way a window with unsaved changes would.
    bool refuse = false;

protected:
    void closeEvent(QCloseEvent *e) override
    {
        if (refuse)
            e->ignore();
        else
            e->accept();
    }
};

} // namespace

TEST_F(MainWindow, DocumentWindowsExistOnceAndMayKeepTheProgramOpen)
{
    start(QStringLiteral("ChekLNG=0\r\n"));
    ASSERT_TRUE(window->FormCreate(quietSteps(1)));
    int made = 0;
    // An in-frame entry reached from BtnFarm and AnagFarm1. Its hook sets PatologiaCorrente to 0,
    // so the 7 set beforehand turning into 0 shows the hook ran on opening.
    WindowRegistry::instance().add({QStringLiteral("FmFarmaci"), WindowRegistry::Kind::InFrame,
                                    [&](QWidget *parent) {
                                        ++made;
                                        return new DocumentWindow(parent);
                                    },
                                    {QStringLiteral("BtnFarm"), QStringLiteral("AnagFarm1")},
                                    QStringLiteral("Gestione Farmaci"),
                                    [this](QWidget *) { dm->Condivisi().PatologiaCorrente = 0; },
                                    {}});
    dm->Condivisi().PatologiaCorrente = 7;
    window->BtnFarmClick();
    QWidget *first = WindowRegistry::find(QStringLiteral("FmFarmaci"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(dm->Condivisi().PatologiaCorrente, 0);
    EXPECT_TRUE(window->buttonPanel()->isRolledUp());
    // An in-frame window with an activity text leaves status panel 2 blank, unlike a dialog.
    EXPECT_TRUE(window->statPanel(2)->text().isEmpty());
    window->BtnFarmClick();
    // The second click reuses the window, so the factory ran once.
    EXPECT_EQ(made, 1);
    EXPECT_EQ(WindowRegistry::find(QStringLiteral("FmFarmaci")), first);

    // A window with unsaved changes keeps the program open.
    static_cast<DocumentWindow *>(first)->refuse = true;
    // While the document window ignores its close event, closing the main window fails.
    EXPECT_FALSE(window->close());
    static_cast<DocumentWindow *>(first)->refuse = false;

    // Closed, it frees itself; the next command makes a new one and the
    // button panel unrolled in between.
    QPointer<QWidget> gone = first;
    // The frame holding the document window is closed, not the window itself; the deferred
    // deletion then frees the window.
    first->parentWidget()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull());
    EXPECT_FALSE(window->FormAperta(QStringLiteral("FmFarmaci")));
    EXPECT_FALSE(window->buttonPanel()->isRolledUp());
    window->BtnFarmClick();
    // With the old window gone, the factory runs again.
    EXPECT_EQ(made, 2);
    // Nothing refuses now, so the main window closes.
    EXPECT_TRUE(window->close());
}

TEST_F(MainWindow, AbsentWindowsAndUnreadableBackgroundDoNotStopTheProgram)
{
    // The background names a file that is not there. FormCreate still succeeds, with exactly one
    // message naming it.
    start(QStringLiteral("ChekLNG=0\r\nSfondo=missing.png\r\n"));
    ASSERT_TRUE(window->FormCreate(quietSteps(1)));
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown.at(0).text.contains(QLatin1String("missing.png")));
    // No pathology window is registered: the command is disabled and does
    // nothing.
    EXPECT_FALSE(window->findChild<QWidget *>(QStringLiteral("BtnPato"))->isEnabled());
    // With no FmPatologie entry, calling the handler directly opens nothing.
    window->BtnPatoClick();
    EXPECT_FALSE(window->FormAperta(QStringLiteral("FmPatologie")));
}

TEST_F(MainWindow, OnlyRegisteredCommandsAreEnabled)
{
    start(QStringLiteral("ChekLNG=0\r\n"));
    ASSERT_TRUE(window->FormCreate(quietSteps(1)));
    // Unnamed actions and submenu entries are skipped. With nothing registered, only Fine1 may be
    // enabled.
    for (QAction *a : window->findChildren<QAction *>()) {
        if (a->objectName().isEmpty() || a->menu())
            continue;
        SCOPED_TRACE(a->objectName().toStdString());
        EXPECT_EQ(a->isEnabled(), a->objectName() == QLatin1String("Fine1"));
    }
    for (const char *button : {"BtnFarm", "BtnPato", "BtnPaz"})
        EXPECT_FALSE(window->findChild<QWidget *>(QLatin1String(button))->isEnabled()) << button;
    EXPECT_TRUE(window->findChild<QWidget *>(QStringLiteral("BtnFine"))->isEnabled());

    // Registering a command enables it; a command without a window runs.
    int ran = 0;
    // A Command entry has no factory; its last member runs with the main window as parent when the
    // action fires.
    WindowRegistry::instance().add({QStringLiteral("Export"), WindowRegistry::Kind::Command, {},
                                    {QStringLiteral("EsportazioneAnagrafiche1")}, QString(), {},
                                    [&](QWidget *parent) {
                                        EXPECT_EQ(parent, window.get());
                                        ++ran;
                                    }});
    ASSERT_TRUE(action("EsportazioneAnagrafiche1")->isEnabled());
    action("EsportazioneAnagrafiche1")->trigger();
    EXPECT_EQ(ran, 1);
    WindowRegistry::instance().remove(QStringLiteral("Export"));
    // Removing the entry disables the action again, and triggering it no longer runs the command.
    EXPECT_FALSE(action("EsportazioneAnagrafiche1")->isEnabled());
    action("EsportazioneAnagrafiche1")->trigger();
    EXPECT_EQ(ran, 1);
}

namespace {

// The letter Alt reaches in a caption ("&Farmaci" -> 'F'); null without one.
QChar mnemonic(const QString &text)
{
    // The loop stops one character before the end, since a trailing '&' has no letter. "&&" is a
    // literal ampersand and is skipped, so "R&&D &Fine" gives 'F'.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return text.at(i + 1).toUpper();
        ++i;
    }
    return QChar();
}

} // namespace

// Reuses the MainWindow fixture with a language code, 0 to 4, as parameter.
class MainWindowKeys : public MainWindow, public ::testing::WithParamInterface<int>
{
};

TEST_P(MainWindowKeys, EachAltLetterReachesOneControlTheMenuFirst)
{
    start(QStringLiteral("ChekLNG=%1\r\n").arg(GetParam()));
    ASSERT_TRUE(window->FormCreate(quietSteps(1)));
    // What Alt reaches in the main window: the menu bar and the button panel.
    QStringList captions;
    for (QAction *a : window->menuBar()->actions())
        captions << a->text();
    // Where the button captions begin; the Italian check below covers the menus before this index.
    const int menuCaptions = int(captions.size());
    for (const char *name : {"BtnFarm", "BtnPato", "BtnPaz", "BtnFine"})
        captions << window->findChild<QToolButton *>(QLatin1String(name))->text();
    // Maps each Alt letter to the first caption that claims it; a second caption with the same
    // letter fails.
    QHash<QChar, QString> owner;
    for (int i = 0; i < captions.size(); ++i) {
        const QChar letter = mnemonic(captions.at(i));
        if (letter.isNull())
            continue;
        EXPECT_FALSE(owner.contains(letter))
            << "Alt+" << QString(letter).toStdString() << ": " << owner.value(letter).toStdString()
            << " and " << captions.at(i).toStdString();
        owner.insert(letter, captions.at(i));
    }
    // The Italian menus keep their letters (the catalogue's captions carry
    // none).
    for (int i = 0; GetParam() == 0 && i < menuCaptions - 1; ++i)
        EXPECT_FALSE(mnemonic(captions.at(i)).isNull()) << captions.at(i).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, MainWindowKeys, ::testing::Values(0, 1, 2, 3, 4));

TEST_F(MainWindow, AltFPressedAgainAndAgainNeverEndsTheProgram)
{
    start(QStringLiteral("ChekLNG=0\r\n"));
    ASSERT_TRUE(window->FormCreate(quietSteps(1)));
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Each press opens the Fitonex menu, which the user closes again.
    int ended = 0;
    // This local counter shadows the fixture's ended and counts every time Fine1 fires.
    QObject::connect(action("Fine1"), &QAction::triggered, window.get(), [&] { ++ended; });
    for (int i = 0; i < 4; ++i) {
        // The key goes to the focused widget when there is one, as a real key press would.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : window.get();
        QTest::keyClick(target, Qt::Key_F, Qt::AltModifier);
        QCoreApplication::processEvents();
        // Any popup opened by the press is closed, so each of the four presses starts from the
        // same state.
        if (QWidget *popup = QApplication::activePopupWidget())
            popup->close();
    }
    EXPECT_EQ(ended, 0);
    EXPECT_TRUE(window->isVisible());
    // "Fine" is still reached with the mouse.
    action("Fine1")->trigger();
    // Triggered directly, Fine1 still hides the window.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MainWindow, FirstStartKeepsThePracticeNameAndTitlesOnlyANamelessPractice)
{
    // An existing name is kept. An empty or missing one is replaced by "Doctor" once language 1
    // has been chosen at first start.
    const struct
    {
        const char *azienda;
        const char *expected;
    } cases[] = {
        {"[Azienda]\r\nRagSocDitta=Studio Verdi\r\n", "Studio Verdi"},
        {"[Azienda]\r\nRagSocDitta=\r\n", "Doctor"},
        {"", "Doctor"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.azienda);
        start(QStringLiteral("ChekLNG=-1\r\n") + QLatin1String(c.azienda));
        TFmMain::Steps steps = quietSteps(1);
        // The language step chooses 1 and reports success without a dialog.
        steps.selectLanguage = [this] {
            dm->setLingua(1);
            return true;
        };
        ASSERT_TRUE(window->FormCreate(steps));
        EXPECT_EQ(IniFile(dm->iniPath()).readString("Azienda", "RagSocDitta"),
                  QString::fromUtf8(c.expected));
        window.reset();
        dm.reset();
    }
}
