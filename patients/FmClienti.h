#pragma once

#include "PatientPrints.h"

#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <optional>

class FormPlacement;
class QAction;
class QLabel;
class QLineEdit;
class QMenu;
class TDmFitox;

namespace Ui {
class TFmClienti;
}

// The patient registry: one patient at a time is found, shown, created,
// changed, saved or deleted, and the patient's therapy history is listed,
// filtered by day, read in full and pruned. A top-level window of its own,
// opened once by the main window; it frees itself when closed.
//
// It works on the data module's shared patient query IB_Anag (no row, or
// the one patient found, saved or being inserted) and history query
// IB_Anamnesi. Typing never starts an edit: only the toolbar does.
class TFmClienti : public QWidget
{
    Q_OBJECT

public:
    explicit TFmClienti(TDmFitox &dm, QWidget *parent = nullptr);
    ~TFmClienti() override;

    // --- handlers, callable directly by tests
    void FormActivate();
    void ActNewAnagExecute();
    void ActEditAnagExecute();
    // Writes the patient and shows it as stored; a refused save keeps what
    // was typed on screen, still in edit.
    void BtnSvAnagClick();
    // Deletes the patient shown with its whole history or, while editing,
    // abandons the changes; asks first either way.
    void ActDelAnagExecute();
    void ActFindAnagExecute();
    void AcEndExecute();
    void DsClientiDataChange();
    // Leaving a name or address box: word capitalisation; after the surname
    // box, the warning when that surname and name are already stored.
    void IB_EdNomeExit(QLineEdit *box);
    // Whether a character typed into a phone box is kept.
    static bool IB_CellKeyPress(QChar typed);
    // Enter in the postcode box while editing: the towns of that postcode.
    void IB_CapKeyPress();
    // The town picked among all towns fills province, postcode and town.
    void BtnFindProvClick();
    void IB_EmailExit();
    void PagCtrlAnagChange(int page);
    void DataFiltroDateChange();
    void IB_GrPatologieCellDblClick();
    void EliminaFarmClick();
    // --- printouts and mail
    void StpAnag1Click();
    void ListaAnagrafiche1Click();
    void RicettaA51Click();
    // Writes to the patient shown: the stored address, and nothing else,
    // goes to the desktop's mail program.
    void IB_EmailClick();
    // The printouts' engine and state (tests set where documents open).
    PatientPrints &Stampe() { return m_stampe; }

    // --- routines
    // Enables the commands from the state of IB_Anag.
    void AbilitaPulsanti();
    void Traduci(int lingua);

    // The toolbar actions, by their names.
    QAction *ActNewAnag = nullptr;
    QAction *ActEditAnag = nullptr;
    QAction *ActDelAnag = nullptr;
    QAction *ActFindAnag = nullptr;
    QAction *AcEnd = nullptr;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormCreate();
    bool FormCloseQuery();
    void FormClose();
    QAction *makeAction(const char *name,
                        const QString &text,
                        const QKeySequence &key,
                        void (TFmClienti::*handler)());
    // Fills province, postcode, town and the province name from the town
    // picked, if any, while a patient is being edited.
    void scriviLocalita(const std::optional<QStringList> &town);
    int codiceAnagrafica() const;
    QString tradotto(const QString &italian, int entry) const;

    std::unique_ptr<Ui::TFmClienti> ui;
    TDmFitox &m_dm;
    FormPlacement *FmPlaceAnag = nullptr;
    QMenu *PopMnElimiina = nullptr;
    QAction *EliminaFarm = nullptr;
    QMenu *PopMnStampe = nullptr;
    QAction *StpAnag1 = nullptr;
    QAction *ListaAnagrafiche1 = nullptr;
    QAction *RicettaA51 = nullptr;
    PatientPrints m_stampe;
    QLabel *StatPanel1 = nullptr;
    bool m_lostToModal = false; // the window lost the focus to one of its dialogs
    bool m_closing = false;     // on the way out: focus changes are no user's
};
