/*
 * Builds and runs the main window. The constructor creates the MDI area, the menus, the roll-up
 * button panel and three status labels, then sets which commands are enabled from the window
 * registry and resolves Alt letters. FormCreate runs the start-up steps in a fixed order: skin,
 * language choice when none is set, translation, splash, login. Each step comes from a Steps
 * object whose functions can be replaced or left empty, and the program ends when the language
 * choice or the login fails. Every menu command and panel button except the close commands goes
 * through runCommand, which launches the registry entry and keeps the panel rolled up while that
 * window lives.
 */
#include "FmMain.h"

#include "ButtonIcons.h"
#include "Configuration.h"
#include "DmFitox.h"
#include "FmInsPassw.h"
#include "FmSelLingua.h"
#include "SplashForm.h"
#include "fs/FileSystem.h"
#include "catalogue/Catalogue.h"
#include "ini/IniFile.h"
#include "ui/DesktopService.h"
#include "ui/ErrorDisplay.h"
#include "ui/MessageService.h"
#include "ui/RollUpPanel.h"
#include "ui/SkinLoader.h"
#include "ui/WindowRegistry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QToolButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

TFmMain::TFmMain(TDmFitox &dm, QWidget *parent)
    : QMainWindow(parent)
    , m_dm(dm)
{
    setObjectName(QStringLiteral("FmMain"));
    setWindowTitle(QStringLiteral("Fitonex"));
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("MdiArea"));
    m_mdi->setBackground(QColor(0xB8, 0xCC, 0xA4));
    setCentralWidget(m_mdi);

    buildMenus();
    buildButtonPanel();

    m_stat1 = new QLabel(this);
    m_stat1->setObjectName(QStringLiteral("StatPanel1"));
    m_stat1->setFixedWidth(175);
    m_stat2 = new QLabel(this);
    m_stat2->setObjectName(QStringLiteral("StatPanel2"));
    m_stat2->setFixedWidth(182);
    m_stat3 = new QLabel(this);
    m_stat3->setObjectName(QStringLiteral("StatPanel3"));
    m_stat3->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    statusBar()->addWidget(m_stat1);
    statusBar()->addWidget(m_stat2);
    statusBar()->addWidget(m_stat3, 1);
    m_imgSfondo = new QLabel(m_mdi);
    m_imgSfondo->setObjectName(QStringLiteral("ImgSfondo"));
    m_imgSfondo->setScaledContents(true);
    m_imgSfondo->hide();
    resize(1024, 700);
    // The connection comes first, so entries registered later also update the commands, and the
    // call right after it covers entries already registered.
    connect(&WindowRegistry::instance(), &WindowRegistry::changed, this, &TFmMain::updateCommands);
    updateCommands();
    // This must follow buildMenus and buildButtonPanel, because it reads the menu bar actions and
    // the four panel buttons.
    resolveMnemonics();
}

namespace {

// The position of the '&' that makes a caption's Alt letter, or -1.
int mnemonicAt(const QString &text)
{
    // The loop stops one character short, since a trailing '&' has no letter. "Anag &Farmaci"
    // gives 5, and "A&&B" gives -1.
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) != QLatin1Char('&'))
            return i;
        ++i; // "&&" is a literal ampersand
    }
    return -1;
}

} // namespace

void TFmMain::resolveMnemonics()
{
    // Alt+letter must do one predictable thing: two controls with the same
    // letter make Qt cycle between them, and a cycle that reaches "Fine" ends
    // the program. The menus claim their letters first, then the commands of
    // the menu bar, then the buttons; a control whose letter is taken loses
    // its mnemonic and keeps its caption.
    QSet<QChar> taken;
    // Letters are compared in upper case, so "&f" and "&F" collide.
    const auto claim = [&taken](const QString &text) {
        const int at = mnemonicAt(text);
        if (at < 0)
            return text;
        const QChar letter = text.at(at + 1).toUpper();
        if (!taken.contains(letter)) {
            taken.insert(letter);
            return text;
        }
        // Only the '&' is removed. For example, the menus claim F, S and H, so "&Fine" becomes
        // "Fine", the button "&Farmaci" loses its F, "&Patologie" keeps P, "&Pazienti" loses P and
        // "C&hiudi" loses H.
        return QString(text).remove(at, 1);
    };
    QList<QAction *> bar = menuBar()->actions();
    // stable_partition puts the menus ahead of the plain bar commands and keeps each group in bar
    // order, so menus always win a letter. Only top-level bar entries take part, not items inside
    // the menus.
    std::stable_partition(bar.begin(), bar.end(), [](QAction *a) { return a->menu() != nullptr; });
    for (QAction *a : bar)
        a->setText(claim(a->text()));
    for (QToolButton *b : {m_btnFarm, m_btnPato, m_btnPaz, m_btnFine})
        b->setText(claim(b->text()));
}

TFmMain::~TFmMain() = default;

TFmMain::Steps TFmMain::defaultSteps(TDmFitox &dm, QWidget *owner)
{
    Steps steps;
    // An empty string means the skin loaded or needed no report. Only an Error outcome returns
    // text for FormCreate to show.
    steps.loadSkin = [](const QString &path) {
        const SkinLoader::Result r = SkinLoader::CaricaSkin(Fs::nativePath(path));
        return r.outcome == SkinLoader::Outcome::Error ? r.error : QString();
    };
    // Closing the language dialog without a choice returns false, which ends start-up. Failures
    // from CambiaLingua are each shown, but the choice still counts as made.
    steps.selectLanguage = [&dm, owner] {
        TFmSelLingua dialog(owner);
        dialog.exec();
        if (!dialog.languageChosen())
            return false;
        for (const QString &failure : dm.CambiaLingua(dialog.lingua()))
            MessageService::instance().plain(failure);
        return true;
    };
    steps.splash = [&dm, owner] {
        TSplashForm splash(dm, owner);
        splash.exec();
    };
    steps.login = [&dm] {
        // Owned by the application, not by the main window.
        TFmInsPassw login(dm, nullptr, dm.iniPath());
        login.exec();
        return login.LoginRiuscito();
    };
    steps.endProgram = [] { DesktopService::instance().endProgram(); };
    return steps;
}

// Each action is stored by object name in m_actions, which runCommand, Traduci, updateCommands and
// applyUserRestrictions look up. An application-wide shortcut also fires while a document window
// or dialog has focus.
QAction *TFmMain::action(const char *name, const QString &caption, const QKeySequence &shortcut)
{
    auto *a = new QAction(caption, this);
    a->setObjectName(QLatin1String(name));
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        a->setShortcutContext(Qt::ApplicationShortcut);
    }
    m_actions.insert(QLatin1String(name), a);
    return a;
}

void TFmMain::buildMenus()
{
    QMenuBar *bar = menuBar();
    // Both the menu and its bar action get the object name, and the menu is kept in m_menus for
    // Traduci and applyUserRestrictions.
    const auto menu = [this](QMenu *parentMenu, QMenuBar *parentBar, const char *name,
                             const QString &caption) {
        QMenu *m = parentMenu ? parentMenu->addMenu(caption) : parentBar->addMenu(caption);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        m_menus.insert(QLatin1String(name), m);
        return m;
    };

    QMenu *fitonex = menu(nullptr, bar, "MainFitox", QStringLiteral("&Fitonex"));
    fitonex->addAction(action("AnagFarm1", QStringLiteral("Anag &Farmaci"), QKeySequence(Qt::CTRL | Qt::Key_F)));
    fitonex->addAction(action("Patologie1", QStringLiteral("&Patologie"), QKeySequence(Qt::CTRL | Qt::Key_P)));
    QMenu *editor = menu(fitonex, nullptr, "Editor1", QStringLiteral("&Editor"));
    editor->addAction(action("GestionePatologie1", QStringLiteral("Gestione &Patologie"),
                             QKeySequence(Qt::CTRL | Qt::Key_G)));
    editor->addAction(action("GestioneGruppi1", QStringLiteral("Gestione &Gruppi"),
                             QKeySequence(Qt::CTRL | Qt::Key_R)));
    fitonex->addAction(action("Documentazione1", QStringLiteral("&Documentazione")));

    QMenu *servizi = menu(nullptr, bar, "Servizi1", QStringLiteral("&Servizi"));
    servizi->addAction(action("DatiAzienda1", QStringLiteral("&Dati Azienda")));
    servizi->addAction(action("GestUte1", QStringLiteral("Gestione &Utenti")));
    servizi->addAction(action("SostituzionePassword1", QStringLiteral("&Sostituzione Password")));
    servizi->addSeparator();
    servizi->addAction(action("Calcolatrice1", QStringLiteral("&Calcolatrice")));
    servizi->addSeparator();
    servizi->addAction(action("EsportazioneAnagrafiche1", QStringLiteral("&Esportazione Anagrafiche")));
    servizi->addAction(action("ImportazioneAnagrafiche1", QStringLiteral("&Importazione Anagrafiche")));
    servizi->addAction(action("ImportazioneAggDatabase1", QStringLiteral("Importazione &Agg. Database")));
    servizi->addAction(action("UtilizzoSupportoEsterno1", QStringLiteral("&Utilizzo Supporto Esterno")));

    QMenu *help = menu(nullptr, bar, "Help1", QStringLiteral("&Help"));
    QAction *about = action("About1", QStringLiteral("&About"));
    about->setVisible(false); // reached only by those who know it is there
    help->addAction(about);
    help->addAction(action("Database1", QStringLiteral("&Database")));
    help->addAction(action("Istruzioni1", QStringLiteral("&Istruzioni")));

    QAction *fine = action("Fine1", QStringLiteral("&Fine"));
    bar->addAction(fine);

    // Fine closes the window through closeEvent, so open document windows can still refuse.
    connect(fine, &QAction::triggered, this, &QWidget::close);
    // Every other command opens what the window registry has for it.
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        if (it.value() == fine)
            continue;
        const QString name = it.key();
        // The action's name is captured by value, and ErrorDisplay::guard shows any exception
        // thrown by the command instead of letting it leave the slot.
        connect(it.value(), &QAction::triggered, this,
                ErrorDisplay::guard([this, name] { runCommand(name); }));
    }
}

void TFmMain::buildButtonPanel()
{
    // As a child of the MDI area, the panel floats over the document windows and is placed by
    // placeButtonPanel rather than by a layout.
    m_panel = new RollUpPanel(QStringLiteral("Menu Pulsanti"), m_mdi);
    m_panel->setObjectName(QStringLiteral("bsSkinExPnlPulsantiera"));
    m_panel->setFixedWidth(141);
    const auto button = [this](const char *name, const QString &caption, const QString &hint,
                               const QIcon &icon) {
        auto *b = new QToolButton(m_panel);
        b->setText(caption);
        b->setIcon(icon);
        b->setObjectName(QLatin1String(name));
        b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        b->setFixedSize(130, 72);
        b->setIconSize(QSize(36, 36));
        b->setToolTip(hint);
        return b;
    };
    m_btnFarm = button("BtnFarm", QStringLiteral("  &Farmaci"), QStringLiteral("Gestione schede Farmaci"),
                       ButtonIcons::remedies());
    m_btnPato = button("BtnPato", QStringLiteral("   &Patologie"),
                       QStringLiteral("Gestione Patologie e Ricettario"),
                       ButtonIcons::pathologies());
    m_btnPaz = button("BtnPaz", QStringLiteral("    &Pazienti"),
                      QStringLiteral("Configurazione tabelle applicativo"), ButtonIcons::patients());
    m_btnFine = button("BtnFine", QStringLiteral("    C&hiudi   "), QString(), ButtonIcons::close());
    QVBoxLayout *l = m_panel->contentLayout();
    l->addWidget(m_btnFarm);
    l->addWidget(m_btnPato);
    l->addWidget(m_btnPaz);
    l->addStretch(1);
    l->addWidget(m_btnFine);
    m_panel->setMinimumHeight(390);
    // Rolled up, the panel drops its 390 minimum so it can shrink to its caption, and it is placed
    // again at the new size.
    connect(m_panel, &RollUpPanel::rolledUpChanged, this, [this](bool rolled) {
        m_panel->setMinimumHeight(rolled ? 0 : 390);
        placeButtonPanel();
    });

    connect(m_btnFarm, &QToolButton::clicked, this, ErrorDisplay::guard([this] { BtnFarmClick(); }));
    connect(m_btnPato, &QToolButton::clicked, this, ErrorDisplay::guard([this] { BtnPatoClick(); }));
    connect(m_btnPaz, &QToolButton::clicked, this, ErrorDisplay::guard([this] { BtnPazClick(); }));
    // The buttons are keyed by object name, which is also the command name the registry is asked
    // about. Chiudi is left out, so it stays enabled.
    for (QToolButton *b : {m_btnFarm, m_btnPato, m_btnPaz})
        m_buttons.insert(b->objectName(), b);
    connect(m_btnFine, &QToolButton::clicked, this, &QWidget::close);
    placeButtonPanel();
}

void TFmMain::placeButtonPanel()
{
    // Resize events can arrive before buildButtonPanel has created the panel.
    if (!m_panel)
        return;
    m_panel->adjustSize();
    // The panel keeps its top-right corner 8 pixels in from the MDI area's corner. With an area
    // 1000 wide, x is 1000 − 141 − 8 = 851.
    const QSize size(141, m_panel->isRolledUp() ? m_panel->sizeHint().height() : 390);
    m_panel->resize(size);
    m_panel->move(m_mdi->width() - size.width() - 8, 8);
    m_panel->raise();
}

void TFmMain::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    placeButtonPanel();
}

// Panels are numbered 1 to 3. Any other number gives nullptr.
QLabel *TFmMain::statPanel(int n) const
{
    switch (n) {
    case 1:
        return m_stat1;
    case 2:
        return m_stat2;
    case 3:
        return m_stat3;
    default:
        return nullptr;
    }
}

// --- creation

bool TFmMain::FormCreate(const Steps &steps)
{
    // A skin is tried only when one is set and a loader step exists. A load error is shown, and
    // start-up goes on.
    if (!m_dm.Skin().isEmpty() && steps.loadSkin) {
        const QString error = steps.loadSkin(m_dm.DirSfondi() + m_dm.Skin());
        if (!error.isEmpty())
            MessageService::instance().show(error, MessageService::Kind::Error,
                                            MessageService::Buttons::Ok);
    }
    // A language of -1 means none has been chosen yet. The choice step runs only in that case, and
    // the missing practice name is filled only then.
    if (m_dm.Lingua() == -1) {
        if (!steps.selectLanguage || !steps.selectLanguage()) {
            if (steps.endProgram)
                steps.endProgram();
            return false;
        }
        static const char *const kTitles[] = {"Dottore", "Doctor", "Docteur", "Médico", "Dokter"};
        // The title is picked by language index when the catalogue translates that language,
        // otherwise from entry 0.
        const int l = Catalogue::isTranslated(m_dm.Lingua()) ? m_dm.Lingua() : 0;
        try {
            // The title stands in for a practice without a name; a name the
            // practice has is never overwritten.
            IniFile ini(m_dm.iniPath());
            if (Config::RagSocDitta.read(ini).trimmed().isEmpty())
                ini.writeString(QLatin1String(Config::RagSocDitta.section),
                                QLatin1String(Config::RagSocDitta.key),
                                QString::fromUtf8(kTitles[l]));
        } catch (const IniFile::WriteError &e) {
            MessageService::instance().show(QString::fromStdString(e.what()),
                                            MessageService::Kind::Error,
                                            MessageService::Buttons::Ok);
        }
    }
    if (Catalogue::isTranslated(m_dm.Lingua()))
        Traduci(m_dm.Lingua());
    if (steps.splash)
        steps.splash();
    // A missing login step counts as a successful login.
    const bool loggedIn = steps.login ? steps.login() : true;
    // The user name goes in the status bar before the login result is checked.
    m_stat1->setText(m_dm.NomeUtente());
    if (!loggedIn) {
        if (steps.endProgram)
            steps.endProgram();
        return false;
    }
    // The window is maximised only after a successful login.
    setWindowState(windowState() | Qt::WindowMaximized);
    if (!m_dm.Sfondo().isEmpty()) {
        // Loaded into a view that stays hidden; a file that cannot be read is
        // reported and start-up goes on.
        const QString path = Fs::nativePath(m_dm.DirSfondi() + m_dm.Sfondo());
        QPixmap picture;
        if (picture.load(path))
            m_imgSfondo->setPixmap(picture);
        else
            MessageService::instance().show(
                QStringLiteral("Impossibile leggere l'immagine di sfondo %1").arg(path),
                MessageService::Kind::Error, MessageService::Buttons::Ok);
    }
    applyUserRestrictions();
    return true;
}

void TFmMain::applyUserRestrictions()
{
    // Only user type 2 loses these commands. Every other type keeps them all.
    if (m_dm.TipoUtente() != 2)
        return;
    // Hidden and disabled: their shortcuts must not reach them either.
    for (const char *name : {"GestUte1", "GestionePatologie1", "GestioneGruppi1"}) {
        QAction *a = m_actions.value(QLatin1String(name));
        // The names go into m_restricted, so updateCommands keeps these actions disabled after any
        // later registry change.
        m_restricted.insert(a->objectName());
        a->setVisible(false);
        a->setEnabled(false);
    }
    // The whole Editor submenu is hidden and disabled, since both of its commands are restricted.
    QMenu *editor = m_menus.value(QStringLiteral("Editor1"));
    editor->menuAction()->setVisible(false);
    editor->menuAction()->setEnabled(false);
}

void TFmMain::Traduci(int lingua)
{
    if (!Catalogue::isTranslated(lingua))
        return;
    // Every caption is taken from the catalogue by entry number, and the numbers do not follow
    // menu order, e.g. Istruzioni1 uses 33 and UtilizzoSupportoEsterno1 uses 34.
    const auto tr = [lingua](int entry) { return Catalogue::entry(lingua, entry); };
    const struct
    {
        const char *name;
        int entry;
    } menus[] = {{"MainFitox", 0}, {"Servizi1", 1}, {"Help1", 2}};
    for (const auto &m : menus)
        m_menus.value(QLatin1String(m.name))->setTitle(tr(m.entry));
    const struct
    {
        const char *name;
        int entry;
    } actions[] = {
        {"Fine1", 3},
        {"AnagFarm1", 4},
        {"Patologie1", 5},
        {"Documentazione1", 6},
        {"DatiAzienda1", 7},
        {"GestUte1", 8},
        {"SostituzionePassword1", 9},
        {"Calcolatrice1", 10},
        {"EsportazioneAnagrafiche1", 11},
        {"ImportazioneAnagrafiche1", 12},
        {"ImportazioneAggDatabase1", 13},
        {"UtilizzoSupportoEsterno1", 34},
        {"Istruzioni1", 33},
    };
    for (const auto &a : actions)
        m_actions.value(QLatin1String(a.name))->setText(tr(a.entry));
    m_panel->setCaption(tr(14));
    m_btnFarm->setText(tr(15));
    m_btnPato->setText(tr(16));
    m_btnPaz->setText(tr(17));
    m_btnFine->setText(tr(18));
    m_btnFarm->setToolTip(tr(30));
    m_btnPato->setToolTip(tr(31));
    m_btnPaz->setToolTip(tr(32));
    // Translated captions bring their own '&' letters, so conflicts are resolved again over the
    // new texts.
    resolveMnemonics();
}

// --- document windows and dialogs

bool TFmMain::FormAperta(const QString &componentName) const
{
    return WindowRegistry::FormAperta(componentName);
}

void TFmMain::updateCommands()
{
    // A command nobody registered a window for is disabled, never a silent
    // no-op; the restricted ones stay off whatever is registered.
    const WindowRegistry &registry = WindowRegistry::instance();
    for (auto it = m_actions.cbegin(); it != m_actions.cend(); ++it) {
        // Fine is skipped, so it stays enabled whatever the registry holds.
        if (it.key() == QLatin1String("Fine1"))
            continue;
        // A command is enabled only when it is not restricted and the registry has an entry for
        // it.
        it.value()->setEnabled(!m_restricted.contains(it.key())
                               && registry.entryForCommand(it.key()));
    }
    // Buttons depend only on the registry. User restrictions do not touch them.
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it)
        it.value()->setEnabled(registry.entryForCommand(it.key()) != nullptr);
}

bool TFmMain::commandEnabled(const QString &commandName) const
{
    // Menu actions are checked before buttons, and a name that is neither gives false.
    if (QAction *a = m_actions.value(commandName))
        return a->isEnabled();
    if (QToolButton *b = m_buttons.value(commandName))
        return b->isEnabled();
    return false;
}

void TFmMain::runCommand(const QString &commandName)
{
    WindowRegistry &registry = WindowRegistry::instance();
    const WindowRegistry::Entry *entry = registry.entryForCommand(commandName);
    // The enabled check also stops a direct call, such as BtnFarmClick from a test, from launching
    // a disabled or restricted command.
    if (!entry || !commandEnabled(commandName))
        return;
    const QString name = entry->name;
    // The entry's activity text is shown during the launch and cleared after it. If launch throws,
    // the text is cleared too and the exception is thrown on to the caller's error display.
    m_stat2->setText(entry->activity);
    QWidget *window = nullptr;
    try {
        window = registry.launch(name, this);
    } catch (...) {
        m_stat2->clear();
        throw;
    }
    m_stat2->clear();
    // A launch that yields no window leaves the panel as it was.
    if (!window)
        return;
    // The button panel rolls up while a document window is open and
    // unrolls when it goes.
    if (!window->property("fitonexWatched").toBool()) {
        window->setProperty("fitonexWatched", true);
        connect(window, &QObject::destroyed, this, [this] {
            // The panel may already be gone when a window is destroyed during shutdown, hence the
            // check.
            if (m_panel)
                m_panel->setRolledUp(false);
        });
    }
    m_panel->setRolledUp(true);
}

void TFmMain::BtnFarmClick()
{
    runCommand(QStringLiteral("BtnFarm"));
}

void TFmMain::BtnPatoClick()
{
    runCommand(QStringLiteral("BtnPato"));
}

void TFmMain::BtnPazClick()
{
    runCommand(QStringLiteral("BtnPaz"));
}

void TFmMain::closeEvent(QCloseEvent *event)
{
    // Every open document window may refuse (unsaved changes).
    for (const QString &name : WindowRegistry::instance().documentWindows()) {
        // A registered name whose window is no longer open is skipped.
        QWidget *w = WindowRegistry::find(name);
        if (!w)
            continue;
        // When the widget sits in an MDI subwindow, the subwindow is closed so that the frame goes
        // with it. close() returns false when the window refuses.
        QWidget *target = qobject_cast<QMdiSubWindow *>(w->parentWidget()) ? w->parentWidget() : w;
        if (!target->close()) {
            // The first refusal keeps the program open, and the remaining windows are not asked.
            event->ignore();
            return;
        }
    }
    event->accept();
}
