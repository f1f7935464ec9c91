#pragma once

#include <QDialog>
#include <QString>

#include <memory>

class FormPlacement;
class QLineEdit;
class TDmFitox;

namespace Ui {
class TFmGestAnagrCli;
}

// The compact patient registry the prescription composer opens to choose
// the patient of a prescription: a grid of the registry with a
// seek-by-surname box, the patient's data above it, commands to add, change
// or delete a patient, and the code of the patient picked. It works on the
// data module's shared patient query IB_Anag, which it leaves closed on
// every way out.
//
// The caller creates it, runs exec() and reads CodAnagSelezionato; other
// features reach it as the program's PatientPicker (PatientsWindows).
class TFmGestAnagrCli : public QDialog
{
    Q_OBJECT

public:
    explicit TFmGestAnagrCli(TDmFitox &dm, QWidget *parent = nullptr);
    ~TFmGestAnagrCli() override;

    // CODANAG of the patient picked, as text; empty when none was picked.
    QString CodAnagSelezionato() const { return m_codAnagSelezionato; }

    // --- handlers, callable directly by tests
    // Loads the patient picked last alone, or the whole registry by surname
    // when none was picked yet. Runs when the dialog is shown.
    void FormActivate();
    void BtnNewAnagClick();
    // Commits the row being edited, then offers the current row for
    // selection and closes the dialog.
    void BtnConfAnagClick();
    void BtnModifClick();
    // Deletes the current patient (committed at once) or, while editing,
    // abandons the changes; asks first either way.
    void BtnDelAnagClick();
    void BtnInsAnagClick();
    void BtnChiudiClick();
    // Leaving the surname or name box: word capitalisation, and after the
    // name box the warning when that surname and name are already stored.
    void DbEdCognExit(QLineEdit *box);
    // Entering the search box brings back the whole registry (unless editing).
    void IB_IncRicGenEnter();
    void IB_GrSelezDaQryDblClick();
    // Picks a town through the search dialog and fills postcode, town and
    // province of the row being edited.
    void BtnFindProvClick();

    // --- routines
    // Enables the commands from the state of IB_Anag.
    void AbilitaPulsanti();
    void Traduci(int lingua);

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    // Every way out (Select, double click, Save, Close, the frame's close
    // box) goes through here: IB_Anag is closed first.
    void done(int result) override;

private:
    enum class SelectionFrom {
        SelectButton, // BtnInsAnag: forgets an earlier pick first
        Other,        // double click on the grid, or the end of a save
    };

    void FormCreate();
    void FormClose();
    void selezione(SelectionFrom from);
    void openAnag(bool onlyPicked);
    QString tradotto(const QString &italian, int entry) const;

    std::unique_ptr<Ui::TFmGestAnagrCli> ui;
    TDmFitox &m_dm;
    FormPlacement *FmPlaceClienti = nullptr;
    QString m_codAnagSelezionato;
    bool m_activated = false; // FormActivate ran for this showing
    bool m_closing = false;   // on the way out: focus changes are no user's
};
