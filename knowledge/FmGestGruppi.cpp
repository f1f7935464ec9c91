/*
 * Runs a dialog that edits the GRPFARM and MALATTIE tables through the data module's shared
 * IB_GrpFarm and IB_Malattie queries, one per tab. A Page bundles a tab's query, key column,
 * description box and four buttons, so new, edit, save and delete are each written once and shared
 * by both tabs. Tab changes are refused while either query is being edited. An allowed change
 * closes both queries and reopens the one for the new tab. Closing or Escape is refused while
 * either query has unsaved changes.
 */
#include "FmGestGruppi.h"
#include "ui_FmGestGruppi.h"

#include "DmFitox.h"
#include "EditGlyphs.h"
#include "KnowledgeStore.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "dbwidgets/DatasetModel.h"
#include "ui/ErrorDisplay.h"
#include "ui/FormPlacement.h"
#include "ui/MessageService.h"

#include <QScopeGuard>

TFmGestGruppi::TFmGestGruppi(TDmFitox &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFmGestGruppi>())
    , m_dm(dm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FmGestGruppi"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    ui->IB_EdDescGrpFarm->setDataField(m_dm.IB_GrpFarm(), QStringLiteral("DESCGRP"));
    ui->IB_EdDescGrpMal->setDataField(m_dm.IB_Malattie(), QStringLiteral("DESCMAL"));
    ui->IB_GrdGrpFarm->setDataset(m_dm.IB_GrpFarm());
    ui->IB_GrdGrpMal->setDataset(m_dm.IB_Malattie());
    // The groups' current row stands out: grey-blue background, bold navy text.
    ui->IB_GrdGrpFarm->datasetModel()->setCurrentRowBold(true);
    ui->IB_GrdGrpFarm->setStyleSheet(QStringLiteral(
        "QTableView { selection-background-color: #E2E2EB; selection-color: navy; }"));
    ui->IB_GrdGrpMal->setWordWrap(true);

    // Both tabs' buttons get the same four glyphs at their 20-pixel drawing size.
    for (const Page &page : {farm(), mal()}) {
        page.nuovo->setIcon(EditGlyphs::nuovo());
        page.modifica->setIcon(EditGlyphs::modifica());
        page.salva->setIcon(EditGlyphs::salva());
        page.cancella->setIcon(EditGlyphs::cancella());
        for (QAbstractButton *b : {page.nuovo, page.modifica, page.salva, page.cancella})
            b->setIconSize(QSize(20, 20));
    }

    // Connects a button to a member handler through ErrorDisplay::guard, so errors from any of the
    // eight commands reach the error display.
    const auto bind = [this](QAbstractButton *button, void (TFmGestGruppi::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                ErrorDisplay::guard([this, handler] { (this->*handler)(); }));
    };
    bind(ui->BtnFarm_Nw, &TFmGestGruppi::BtnFarm_NwClick);
    bind(ui->BtnFarm_Ed, &TFmGestGruppi::BtnFarm_EdClick);
    bind(ui->BtnFarm_Sv, &TFmGestGruppi::BtnFarm_SvClick);
    bind(ui->BtnFarm_Del, &TFmGestGruppi::BtnFarm_DelClick);
    bind(ui->BtnMal_Nw, &TFmGestGruppi::BtnMal_NwClick);
    bind(ui->BtnMal_Ed, &TFmGestGruppi::BtnMal_EdClick);
    bind(ui->BtnMal_Sv, &TFmGestGruppi::BtnMal_SvClick);
    bind(ui->BtnMal_Del, &TFmGestGruppi::BtnMal_DelClick);

    // The tab widget is given PgCtrlGruppiChanging as its guard, and that check returns false
    // while either query is being edited.
    ui->PgCtrlGruppi->setChangingGuard([this](int) { return PgCtrlGruppiChanging(); });
    connect(ui->PgCtrlGruppi, &QTabWidget::currentChanged, this,
            ErrorDisplay::guard([this] { PgCtrlGruppiChange(); }));

    FmPlaceGrp = new FormPlacement(this, QStringLiteral("GestGrpSection"), m_dm.iniPath());
    ui->PgCtrlGruppi->setCurrentIndex(0);
    abilita(farm());
    abilita(mal());
}

TFmGestGruppi::~TFmGestGruppi() = default;

// The Page fields follow this order: query, key column, edit box, then new, edit, save and delete.
TFmGestGruppi::Page TFmGestGruppi::farm() const
{
    return {m_dm.IB_GrpFarm(), "COD_GRP", ui->IB_EdDescGrpFarm,
            ui->BtnFarm_Nw, ui->BtnFarm_Ed, ui->BtnFarm_Sv, ui->BtnFarm_Del};
}

TFmGestGruppi::Page TFmGestGruppi::mal() const
{
    return {m_dm.IB_Malattie(), "COD_MAL", ui->IB_EdDescGrpMal,
            ui->BtnMal_Nw, ui->BtnMal_Ed, ui->BtnMal_Sv, ui->BtnMal_Del};
}

void TFmGestGruppi::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Only the first show loads the groups list; later shows leave both queries as they are.
    if (!m_activated) {
        m_activated = true;
        ErrorDisplay::run([this] { FormActivate(); });
    }
}

// Replaces the shared query's statement with a plain select of the table, but never while it is
// editing, because that would discard the edit.
void TFmGestGruppi::openList(Dataset *query, const char *table)
{
    // The query is shared: another window may have left its own statement
    // or rows in it.
    if (query->isEditing())
        return;
    query->setSql(QStringLiteral("SELECT *\nFROM ") + QLatin1String(table));
    query->open();
}

void TFmGestGruppi::FormActivate()
{
    openList(m_dm.IB_GrpFarm(), "GRPFARM");
    AbilitaGruppi();
}

bool TFmGestGruppi::PgCtrlGruppiChanging()
{
    return !m_dm.IB_GrpFarm()->isEditing() && !m_dm.IB_Malattie()->isEditing();
}

// Only reached when the guard allowed the change, so neither query is editing when both are
// closed.
void TFmGestGruppi::PgCtrlGruppiChange()
{
    m_dm.IB_GrpFarm()->close();
    m_dm.IB_Malattie()->close();
    if (ui->PgCtrlGruppi->currentIndex() == 0) {
        openList(m_dm.IB_GrpFarm(), "GRPFARM");
        AbilitaGruppi();
    } else {
        openList(m_dm.IB_Malattie(), "MALATTIE");
        AbilitaMalattie();
    }
}

// --- the enabling routines

void TFmGestGruppi::abilita(const Page &page)
{
    const auto set = [&page](bool nuovo, bool modifica, bool salva, bool cancella) {
        page.nuovo->setEnabled(nuovo);
        page.modifica->setEnabled(modifica);
        page.salva->setEnabled(salva);
        page.cancella->setEnabled(cancella);
    };
    // New is always allowed outside an edit. Edit and delete need rows. While editing, only save
    // and delete (meaning abandon) are on.
    switch (page.query->state()) {
    case Dataset::State::Inactive:
    case Dataset::State::Prepared:
        set(true, false, false, false);
        break;
    case Dataset::State::Browse: {
        const bool rows = !page.query->isEmpty();
        set(true, rows, false, rows);
        break;
    }
    case Dataset::State::Edit:
    case Dataset::State::Insert:
        // Delete abandons the changes while editing.
        set(false, false, true, true);
        break;
    }
}

void TFmGestGruppi::AbilitaGruppi()
{
    abilita(farm());
}

void TFmGestGruppi::AbilitaMalattie()
{
    abilita(mal());
}

// --- the four commands, the same on both pages

void TFmGestGruppi::nuovo(const Page &page)
{
    if (!page.query->isEditing()) {
        page.query->append(); // the insert hook leaves the highest key in MaxCodTb
        // The key column is set to one above the highest existing key, for example 8 when MaxCodTb
        // returns 7.
        page.query->setValue(QLatin1String(page.key), m_dm.MaxCodTb() + 1);
    }
    page.edit->setFocus();
    abilita(page);
}

void TFmGestGruppi::modifica(const Page &page)
{
    // Editing needs an open query with a current row. In every case the description box takes
    // focus and the buttons are refreshed.
    if (!page.query->isEditing() && page.query->isActive() && page.query->currentRow() >= 0)
        page.query->edit();
    page.edit->setFocus();
    abilita(page);
}

void TFmGestGruppi::salva(const Page &page)
{
    if (page.query->isEditing()) {
        try {
            // A DbError from the save is shown with the N0007 text instead of reaching the guard.
            KnowledgeStore::saveRow(m_dm, page.query);
        } catch (const DbError &e) {
            MessageService::instance().show(
                QStringLiteral("Errore (N0007) Contattare l'Amministratore!!") + QChar(13)
                    + e.message(),
                MessageService::Kind::Information, MessageService::Buttons::Ok);
        }
    }
    abilita(page);
}

void TFmGestGruppi::cancella(const Page &page)
{
    // The scope guard refreshes the buttons even when deleteRow throws on its way to the error
    // display.
    const auto after = qScopeGuard([this, &page] { abilita(page); });
    Dataset *q = page.query;
    if (q->isEditing()) {
        if (MessageService::instance().confirm(QStringLiteral("Abbandonare le Modifiche?")))
            q->cancel();
    } else if (q->state() == Dataset::State::Browse && q->currentRow() >= 0) {
        // Nothing checks whether remedies or pathologies still use the row:
        // what the database answers is shown by the error display.
        if (MessageService::instance().confirm(
                QStringLiteral("Attenzione: Cancellare record selezionato?"),
                MessageService::Kind::Warning))
            KnowledgeStore::deleteRow(m_dm, q);
    }
}

void TFmGestGruppi::BtnFarm_NwClick() { nuovo(farm()); }
void TFmGestGruppi::BtnFarm_EdClick() { modifica(farm()); }
void TFmGestGruppi::BtnFarm_SvClick() { salva(farm()); }
void TFmGestGruppi::BtnFarm_DelClick() { cancella(farm()); }
void TFmGestGruppi::BtnMal_NwClick() { nuovo(mal()); }
void TFmGestGruppi::BtnMal_EdClick() { modifica(mal()); }
void TFmGestGruppi::BtnMal_SvClick() { salva(mal()); }
void TFmGestGruppi::BtnMal_DelClick() { cancella(mal()); }

// --- closing

bool TFmGestGruppi::FormCloseQuery()
{
    // A change left pending on a shared query would be written later by
    // another window's commit.
    for (const Dataset *q : {m_dm.IB_GrpFarm(), m_dm.IB_Malattie()}) {
        // Both queries are checked whichever tab is showing.
        if (q->isEditing() || q->hasPendingUpdates()) {
            MessageService::instance().show(
                QStringLiteral("Salvare o Abbandonare le Modifiche prima di chiudere!!"),
                MessageService::Kind::Information, MessageService::Buttons::Ok);
            return false;
        }
    }
    return true;
}

// Escape and the close button go through reject, so the same check blocks them.
void TFmGestGruppi::reject()
{
    if (FormCloseQuery())
        QDialog::reject();
}
