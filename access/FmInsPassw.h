#pragma once

#include "Configuration.h"

#include <QDialog>
#include <QString>

#include <memory>

class TDmFitox;
namespace Ui {
class FmInsPassw;
}

// The login dialog: pick a user of the prescription database, type the
// password, two attempts. It never ends the program itself: when it closes
// with LoginRiuscito() false the caller ends it (after the second wrong
// password, a cancel, or closing by the frame).
class TFmInsPassw : public QDialog
{
    Q_OBJECT

public:
    // iniPath: the settings file the data module read; the last user chosen
    // is remembered there (section Utente, key CodUte).
    explicit TFmInsPassw(TDmFitox &dm,
                         QWidget *parent = nullptr,
                         const QString &iniPath = Config::iniPath());
    ~TFmInsPassw() override;

    // True once a password matched; the data module then names the user.
    bool LoginRiuscito() const { return m_loginRiuscito; }

    // Loads the user with that code onto the dialog and the data module:
    // 1 when the user exists, 0 otherwise (selection and user cleared).
    int LoadParamUtente(const QString &code);

    // The handlers, callable directly by tests.
    // Fills the list and preselects the remembered user; runs once, the first
    // time the dialog is shown (returning from a message box changes nothing).
    void FormActivate();
    void CmbUteCloseUp();
    void EdPasswKeyPress();
    void BtnOkPasswClick();
    void BtnAnnClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void FormCreate();
    void rememberUser(int code);
    int findUser(int code) const;
    static QString listEntry(const QVariant &code, const QString &name);

    std::unique_ptr<Ui::FmInsPassw> ui;
    TDmFitox &m_dm;
    QString m_iniPath;
    QString m_codUte;             // COD_UTE of the user chosen, as text; empty when none
    QString m_storedDigest;       // PASSW of that user
    bool m_secondAttempt = false; // one wrong password has been entered
    bool m_loginRiuscito = false;
    bool m_activated = false;
};
