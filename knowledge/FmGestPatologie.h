#pragma once

#include "PhraseList.h"

#include <QDialog>
#include <QString>

#include <memory>

class FormPlacement;
class QAction;
class QMenu;
class TDmFitox;

namespace Ui {
class TFmGestPatologie;
}

// The pathology editor: a pathology (code, description, disease) with its
// toolbar, the remedies indicated for it (page "Farmaci", the link rows of
// TB_PATFAR through IB_VistaPatFar) and its ordered phrase list beside the
// phrase catalogue (page "Terapia"). It works on the data module's shared
// knowledge-base queries; the phrase list is a working copy stored only
// when confirmed. Every write goes through KnowledgeStore.
//
// The remedies page and the phrase list always belong to the pathology on
// display: after a search, a new pathology's save, an abandon or a delete
// they show that pathology's rows (or none), never another's.
class TFmGestPatologie : public QDialog
{
    Q_OBJECT

public:
    explicit TFmGestPatologie(TDmFitox &dm, QWidget *parent = nullptr);
    ~TFmGestPatologie() override;

    // --- pathology commands
    void ActNewPatExecute();
    void ActEditPatExecute();
    void ActDelPatExecute();
    void ActFindPatExecute();
    void AcEndExecute();
    void BtnSvPatClick();
    void BtnFindMalClick();
    void DsPatologieDataChange();
    // False (the page stays) while no pathology is on display.
    bool PgCtrlPatolChanging();
    // False, after the message, while a change is neither saved nor abandoned.
    bool FormCloseQuery();

    // --- remedies page
    void BtnFarm_NwClick();
    void BtnFarm_EdClick();
    void BtnFarm_SvClick();
    void BtnFarm_DelClick();
    void BtnFindFarmClick();

    // --- phrase catalogue
    void BtnPresc_NwClick();
    void BtnPresc_EdClick();
    void BtnPresc_SvClick();
    void BtnPresc_DelClick();

    // --- phrase list
    // Adds the catalogue's current phrase at the end of the list, if the
    // user agrees.
    void IB_GrdPrescrCellDblClick();
    void DeleteTerapClick();
    void BtnSuTerClick();
    void BtnGiuTerClick();
    // Stores the list for the pathology on display, if the user agrees.
    void BtnSvTerClick();
    // Moves a row of the list (dragging it by its indicator cell).
    void moveTerapia(int from, int to);

    // --- routines
    void AbilitaComandi();
    void AbilitaFarmaci();
    void AbilitaPrescrizioni();
    // Fills the phrase list with the stored phrases of a pathology.
    void CaricaTerapie(int pathology);
    void CancellaRiga(int row);

    const PhraseList &terapie() const { return m_terapie; }
    // The row selected in the phrase list, -1 when none.
    int selectedTerapia() const;
    void selectTerapia(int row);

public slots:
    // Every way out (Fine, Escape, the frame's close box) asks FormCloseQuery.
    void reject() override;

private:
    // The code of the pathology on display (IB_EdCodPat), 0 when none.
    int codPat() const;
    // Binds the remedies page and the phrase list to the pathology on
    // display when it is not the one they show.
    void followPathology(bool force = false);
    void showTerapie();
    void bindAction(QAction *action, class QAbstractButton *button);

    std::unique_ptr<Ui::TFmGestPatologie> ui;
    TDmFitox &m_dm;
    FormPlacement *FmPlacePat = nullptr;
    QAction *ActNewPat = nullptr;
    QAction *ActEditPat = nullptr;
    QAction *ActDelPat = nullptr;
    QAction *ActFindPat = nullptr;
    QAction *AcEnd = nullptr;
    QMenu *PopMnDel = nullptr;
    QAction *DeleteTerap = nullptr;
    PhraseList m_terapie;
    int m_shownPathology = -1; // the pathology the pages show; -1 none yet
    bool m_refilling = false;  // the list grid is being refilled
};
