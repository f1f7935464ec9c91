#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <QSet>

#include <functional>

class TDmFitox;
class RollUpPanel;
class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QToolButton;
class QDialog;

// The program's main window: a multiple-document frame with the menus, the
// button panel and the status bar. It keeps one instance of each document
// window, launches the modal dialogs and ends the program when it closes.
class TFmMain : public QMainWindow
{
    Q_OBJECT

public:
    // The steps of the creation sequence that show dialogs; main() uses the
    // real windows, tests may replace them.
    struct Steps
    {
        // Loads a skin file; returns an error text or empty.
        std::function<QString(const QString &path)> loadSkin;
        // Asks for the language; false when the user chose none.
        std::function<bool()> selectLanguage;
        std::function<void()> splash;
        // Runs the login; false when the program must end.
        std::function<bool()> login;
        // Ends the program (the message loop may not be running yet).
        std::function<void()> endProgram;
    };

    explicit TFmMain(TDmFitox &dm, QWidget *parent = nullptr);
    ~TFmMain() override;

    // The creation sequence: skin, language at the first start, translation,
    // splash, login, restrictions for ordinary users. False when it ended the
    // program (no language chosen, login failed).
    bool FormCreate(const Steps &steps);
    static Steps defaultSteps(TDmFitox &dm, QWidget *owner);

    void Traduci(int lingua);
    bool FormAperta(const QString &componentName) const;

    // Runs a command (the objectName of an action or button) through the
    // window registry, with its activity text in the status bar meanwhile;
    // nothing when the command is disabled.
    void runCommand(const QString &commandName);
    // Enables each command that the window registry has an entry for.
    void updateCommands();

    // The button commands.
    void BtnFarmClick();
    void BtnPatoClick();
    void BtnPazClick();

    QMdiArea *mdiArea() const { return m_mdi; }
    RollUpPanel *buttonPanel() const { return m_panel; }
    QLabel *statPanel(int n) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenus();
    void buildButtonPanel();
    void placeButtonPanel();
    void applyUserRestrictions();
    bool commandEnabled(const QString &commandName) const;
    QAction *action(const char *name, const QString &caption,
                    const QKeySequence &shortcut = QKeySequence());

    TDmFitox &m_dm;
    QMdiArea *m_mdi = nullptr;
    RollUpPanel *m_panel = nullptr;
    QLabel *m_stat1 = nullptr;
    QLabel *m_stat2 = nullptr;
    QLabel *m_stat3 = nullptr;
    QLabel *m_imgSfondo = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, QToolButton *> m_buttons;
    QSet<QString> m_restricted; // commands ordinary users do not have
    QHash<QString, QMenu *> m_menus;
    QToolButton *m_btnFarm = nullptr;
    QToolButton *m_btnPato = nullptr;
    QToolButton *m_btnPaz = nullptr;
    QToolButton *m_btnFine = nullptr;
};
