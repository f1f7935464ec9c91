#pragma once

#include "RemedyCard.h"

#include "ui/ErrorDisplay.h"
#include "ui/WindowActivation.h"

#include <QWidget>

#include <memory>

class DbRichEdit;
class TDmFitox;

namespace Ui {
class TFmFarmaci;
}

// The remedy window: browse the remedies by group or by the pathology the
// composer chose, search them by name, psyche or composition, create, edit,
// delete and print them. It edits the data module's shared remedy query
// IB_Farmaci; saves and deletes go through RemedyStore, the card through
// RemedyCard. Users of type 2 only browse, search and print.
class TFmFarmaci : public QWidget
{
    Q_OBJECT

public:
    explicit TFmFarmaci(TDmFitox &dm, QWidget *parent = nullptr);
    ~TFmFarmaci() override;

    // --- handlers, callable directly by tests
    void FormActivate();
    // False, after the message, while a remedy is being edited.
    bool FormCloseQuery();
    void DsFarmaciDataChange();
    void ActNewArtExecute();
    void ActSvArtExecute();
    void ActEditArtExecute();
    // fromToolbar: the toolbar's button (which also empties the list), not
    // the shortcut or the list's menu.
    void ActDelArtExecute(bool fromToolbar);
    void ActFindArtExecute();
    void ActPrnArtExecute();
    void AcEndExecute();
    void BrnPatologieClick();
    void BtnFindGrpClick();
    void CmbBoxGruppoCloseUp();
    void IB_GrPatologieDblClick();
    // Enter in the composition or psyche search box.
    void EdComposizKeyPress();
    void EdDesRicPsicheKeyPress();

    // --- routines
    void CaricaGruppoFarm();
    void AbilitaComandi();
    void CaricaFarmaci();
    // Shows every whole-word occurrence of the text red and bold in the
    // psyche ("P") or composition ("C") editor; display only.
    void EvidenziaTesto(const QString &text, const QString &selector);
    void Traduci(int lingua);

    RemedyCard &card() { return m_card; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QString tr2(const QString &italian, int entry) const;
    void textSearch(const QString &column, const QString &typed, const QString &selector);
    void setCommand(QAction *action, bool enabled);

    std::unique_ptr<Ui::TFmFarmaci> ui;
    TDmFitox &m_dm;
    RemedyCard m_card;
    bool m_readOnlyUser = false; // type 2: browse, search and print only
    WindowActivation m_activation{this, [this] { ErrorDisplay::run([this] { FormActivate(); }); }};
};
