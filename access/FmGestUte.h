#pragma once

#include <QDialog>

#include <memory>

class FormPlacement;
class QAction;
class TDmFitox;
namespace Ui {
class FmGestUte;
}

// The users who may log in: one user at a time on the data module's shared
// query IB_Utenti, found with the search dialog or created new, edited and
// saved. Passwords are stored as digests; a password typed here reaches the
// row only through the password command and the database only on Save.
class TFmGestUte : public QDialog
{
    Q_OBJECT

public:
    explicit TFmGestUte(TDmFitox &dm, QWidget *parent = nullptr);
    ~TFmGestUte() override;

    // --- handlers, callable directly by tests
    void ActNewUteExecute();
    void ActSvUteExecute();
    void ActEditUteExecute();
    // Abandons the changes while editing, deletes the user in browse state.
    void ActDelUteExecute();
    // Sets the digest of the typed password on the row being edited.
    void ActNewPasswExecute();
    void ActEndExecute();
    void BtnRicUteClick();
    void BtnFindProvClick();
    // False (after a message) while changes are neither saved nor abandoned.
    bool FormCloseQuery();

    // Enables the commands from the state of IB_Utenti.
    void AbilitaUtenti();

public slots:
    // Every way out (Close, Escape, the frame) asks FormCloseQuery first.
    void done(int result) override;

private:
    void FormCreate();
    void Traduci(int lingua);
    QAction *action(const char *name, class QPushButton *button, void (TFmGestUte::*handler)());

    std::unique_ptr<Ui::FmGestUte> ui;
    TDmFitox &m_dm;
    FormPlacement *FmPlaceGUte = nullptr;
};
