/*
 * Runs the remedy window over the data module's shared IB_Farmaci query. Activation reloads the
 * remedy list and the group box unless an edit is in progress. Each command handler then calls
 * AbilitaComandi, which reads the query's state and sets every action together with its button.
 * Saves and deletes go through RemedyStore, searches through searchAndPick, and printing through
 * the RemedyCard member. Users of type 2 are barred from the four editing commands by a flag
 * checked both in setCommand and at the top of each editing handler.
 */
#include "FmFarmaci.h"
#include "ui_FmFarmaci.h"

#include "DmFitox.h"
#include "EditGlyphs.h"
#include "SearchAndPick.h"
#include "RemedyStore.h"
#include "fs/FileSystem.h"
#include "catalogue/Catalogue.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "dbwidgets/FieldText.h"
#include "ui/ErrorDisplay.h"
#include "ui/FormPlacement.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

TFmFarmaci::TFmFarmaci(TDmFitox &dm, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TFmFarmaci>())
    , m_dm(dm)
    , m_card(dm)
{
    // FormCreate
    ui->setupUi(this);
    setObjectName(QStringLiteral("FmFarmaci"));
    // All data controls bind to this one query. Any other window that reloads it changes what this
    // window shows.
    Dataset *ds = m_dm.IB_Farmaci();

    // DsFarmaci: every control shows the shared remedy query; none of them
    // starts an edit by itself.
    ui->IB_GrPatologie->setDataset(ds);
    ui->IB_IncRicGen->setDataset(ds);
    ui->IB_EdDesArt->setDataField(ds, QStringLiteral("DESCRIZIONE"));
    ui->IB_EdCostoPIN->setDataField(ds, QStringLiteral("PREZZO"));
    ui->IB_EdGrpFarm->setDataField(ds, QStringLiteral("IDGRPFARMACO"));
    ui->IB_EdCodFarm->setDataField(ds, QStringLiteral("CODICE"));
    ui->IB_NoteIntRE->setDataField(ds, QStringLiteral("INDICAZIONE"));
    ui->IB_ComposRE->setDataField(ds, QStringLiteral("COMPOSIZIONE"));
    ui->IB_PosologiaRE->setDataField(ds, QStringLiteral("POSOLOGIA"));
    ui->IB_OsservRE->setDataField(ds, QStringLiteral("OSSERVAZIONI"));
    ui->IB_PsicheRE->setDataField(ds, QStringLiteral("PSICHE"));
    // The group caption is refreshed both on field changes and on a full reset, such as a reopen.
    connect(ds, &Dataset::dataChanged, this, [this] { DsFarmaciDataChange(); });
    connect(ds, &Dataset::reset, this, [this] { DsFarmaciDataChange(); });

    ui->IB_IncRicGen->setStyleSheet(QStringLiteral("background-color: #B8CCA4;"));
    // The title row is #69874B with white bold titles, whatever the skin
    // gives other grids, and green also past the last column.
    ui->IB_GrPatologie->setStyleSheet(QStringLiteral(
        "QTableView { selection-background-color: #B8CCA4; selection-color: black; }"
        "QHeaderView { background-color: #69874B; }"
        "QHeaderView::section { background-color: #69874B; color: white; font-weight: bold; }"));

    ui->BtnNewArt->setIcon(EditGlyphs::nuovo());
    ui->BtnModifArt->setIcon(EditGlyphs::modifica());
    ui->BtnSvArt->setIcon(EditGlyphs::salva());
    ui->BtnDelArt->setIcon(EditGlyphs::cancella());
    ui->BtnFind->setIcon(EditGlyphs::cerca());
    ui->BtnFindGrp->setIcon(EditGlyphs::cerca());

    // The actions carry the shortcuts; the buttons run them.
    for (QAction *a : {ui->ActNewArt, ui->ActSvArt, ui->ActEditArt, ui->ActDelArt, ui->ActFindArt,
                       ui->ActPrnArt, ui->AcEnd})
        addAction(a);
    // Every handler except closing and the grid's row activation goes through ErrorDisplay::guard.
    connect(ui->ActNewArt, &QAction::triggered, this, ErrorDisplay::guard([this] { ActNewArtExecute(); }));
    connect(ui->ActSvArt, &QAction::triggered, this, ErrorDisplay::guard([this] { ActSvArtExecute(); }));
    connect(ui->ActEditArt, &QAction::triggered, this, ErrorDisplay::guard([this] { ActEditArtExecute(); }));
    connect(ui->ActDelArt, &QAction::triggered, this,
            ErrorDisplay::guard([this] { ActDelArtExecute(false); }));
    connect(ui->ActFindArt, &QAction::triggered, this, ErrorDisplay::guard([this] { ActFindArtExecute(); }));
    connect(ui->ActPrnArt, &QAction::triggered, this, ErrorDisplay::guard([this] { ActPrnArtExecute(); }));
    connect(ui->AcEnd, &QAction::triggered, this, [this] { AcEndExecute(); });
    connect(ui->BtnNewArt, &QPushButton::clicked, ui->ActNewArt, &QAction::trigger);
    connect(ui->BtnSvArt, &QPushButton::clicked, ui->ActSvArt, &QAction::trigger);
    connect(ui->BtnModifArt, &QPushButton::clicked, ui->ActEditArt, &QAction::trigger);
    // The toolbar's delete button calls the handler with true instead of triggering the action.
    // This way only that button empties the list after a delete.
    connect(ui->BtnDelArt, &QPushButton::clicked, this,
            ErrorDisplay::guard([this] { ActDelArtExecute(true); }));
    connect(ui->BtnFind, &QPushButton::clicked, ui->ActFindArt, &QAction::trigger);
    connect(ui->BtnPrnFarm, &QPushButton::clicked, ui->ActPrnArt, &QAction::trigger);
    connect(ui->BrnPatologie, &QPushButton::clicked, this,
            ErrorDisplay::guard([this] { BrnPatologieClick(); }));
    connect(ui->BtnFine, &QPushButton::clicked, ui->AcEnd, &QAction::trigger);
    connect(ui->BtnFindGrp, &QToolButton::clicked, this, ErrorDisplay::guard([this] { BtnFindGrpClick(); }));
    connect(ui->CmbBoxGruppo, &QComboBox::activated, this,
            ErrorDisplay::guard([this] { CmbBoxGruppoCloseUp(); }));
    connect(ui->IB_GrPatologie, &DataGrid::rowActivated, this, [this] { IB_GrPatologieDblClick(); });
    connect(ui->EdComposiz, &QLineEdit::returnPressed, this,
            ErrorDisplay::guard([this] { EdComposizKeyPress(); }));
    connect(ui->EdDesRicPsiche, &QLineEdit::returnPressed, this,
            ErrorDisplay::guard([this] { EdDesRicPsicheKeyPress(); }));

    // The list's menu: one item, the delete command's handler.
    auto *PopMnElimiina = new QMenu(this);
    PopMnElimiina->setObjectName(QStringLiteral("PopMnElimiina"));
    PopMnElimiina->addAction(ui->EliminaFarm);
    connect(ui->EliminaFarm, &QAction::triggered, this,
            ErrorDisplay::guard([this] { ActDelArtExecute(false); }));
    connect(ui->IB_GrPatologie, &QWidget::customContextMenuRequested, this,
            [this, PopMnElimiina](const QPoint &at) {
                // The menu item is hidden for type 2 users, so right-clicking then shows nothing.
                if (ui->EliminaFarm->isVisible())
                    PopMnElimiina->popup(ui->IB_GrPatologie->viewport()->mapToGlobal(at));
            });

    new FormPlacement(this, QStringLiteral("ArtSection"), Fs::nativePath(m_dm.iniPath()));

    // Type 2 users browse, search and print only, for the window's lifetime.
    if (m_dm.TipoUtente() == 2) {
        m_readOnlyUser = true;
        for (QWidget *w : {ui->BtnNewArt, ui->BtnSvArt, ui->BtnModifArt, ui->BtnDelArt})
            w->hide();
        ui->EliminaFarm->setVisible(false);
        for (QAction *a : {ui->ActNewArt, ui->ActSvArt, ui->ActEditArt, ui->ActDelArt})
            a->setEnabled(false);
    }
    ui->PagCtrlFarmaci->setCurrentIndex(0);
    // The first call sets the buttons from whatever state the shared query is in before activation
    // reloads it.
    AbilitaComandi();
}

TFmFarmaci::~TFmFarmaci() = default;

QString TFmFarmaci::tr2(const QString &italian, int entry) const
{
    // Looks up the catalogue entry for the current language; the Italian text is passed alongside
    // the entry number.
    return Catalogue::traduci(m_dm.Lingua(), italian, entry);
}

// --- activation

void TFmFarmaci::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The activation helper declared with this class calls FormActivate through ErrorDisplay::run.
    m_activation.shown();
}

void TFmFarmaci::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    m_activation.changed(event);
}

// Reloads the list on each activation, so remedies changed in other windows show up. The group box
// is refilled after the list is loaded.
void TFmFarmaci::FormActivate()
{
    // Coming back to a remedy being edited changes nothing under the user.
    if (m_dm.IB_Farmaci()->isEditing()) {
        AbilitaComandi();
        return;
    }
    // The query may have been closed by a toolbar delete or by another window.
    if (!m_dm.IB_Farmaci()->isActive())
        m_dm.IB_Farmaci()->open();
    ui->PagCtrlFarmaci->setCurrentIndex(0);
    CaricaFarmaci();
    CaricaGruppoFarm();
    AbilitaComandi();
    if (Catalogue::isTranslated(m_dm.Lingua()))
        Traduci(m_dm.Lingua());
}

// --- lists

void TFmFarmaci::CaricaFarmaci()
{
    Dataset *ds = m_dm.IB_Farmaci();
    ds->close();
    // A current pathology set elsewhere (PatologiaCorrente ≥ 1) takes priority over the group box.
    // Choosing a group resets it to 0.
    if (m_dm.Condivisi().PatologiaCorrente < 1) {
        const QString text = ui->CmbBoxGruppo->currentText();
        // The group code is the text before the first dash. For example, "12 - x" gives 12, while
        // "000 - Tutti" gives 0 and so does an empty box; both load every remedy.
        const int code = text.isEmpty() ? 0 : text.section(QLatin1Char('-'), 0, 0).trimmed().toInt();
        if (code < 1) {
            ds->setSql(QStringLiteral("SELECT * FROM FARMACI"));
        } else {
            ds->setSql(QStringLiteral("SELECT * FROM FARMACI WHERE IDGRPFARMACO = :CodGrp"));
            ds->setParam(QStringLiteral("CodGrp"), code);
        }
    } else {
        // Lists the remedies linked to the pathology through tb_patfar. The left join keeps link
        // rows whose remedy is missing, with empty remedy columns.
        ds->setSql(QStringLiteral("select b.*, a.cod_pat from tb_patfar a left join farmaci b "
                                  "on a.cod_far = b.idfarmaco  where a.cod_pat = :CodPat"));
        ds->setParam(QStringLiteral("CodPat"), m_dm.Condivisi().PatologiaCorrente);
    }
    ds->open();
    AbilitaComandi();
}

void TFmFarmaci::CaricaGruppoFarm()
{
    // Catalogue entry 202 replaces the Italian word for "all" when the language is translated.
    const QString all = Catalogue::isTranslated(m_dm.Lingua()) ? Catalogue::entry(m_dm.Lingua(), 202)
                                                                : QStringLiteral("Tutti");
    Dataset *q = m_dm.IB_QryGen();
    q->close();
    q->setSql(QStringLiteral("SELECT * FROM GRPFARM ORDER BY DESCGRP"));
    q->open();
    // With no groups in the table, the box keeps the items it already had.
    if (!q->isEmpty()) {
        const int code = q->columnIndex(QStringLiteral("COD_GRP"));
        const int text = q->columnIndex(QStringLiteral("DESCGRP"));
        ui->CmbBoxGruppo->clear();
        // Code 000 leads the list, so choosing it parses to 0 and reloads every remedy.
        ui->CmbBoxGruppo->addItem(QStringLiteral("000 - ") + all);
        for (int r = 0; r < q->rowCount(); ++r)
            ui->CmbBoxGruppo->addItem(q->value(r, code).toString() + QStringLiteral(" - ")
                                      + q->value(r, text).toString());
    }
    // No group is left selected after refilling.
    ui->CmbBoxGruppo->setCurrentIndex(-1);
    q->close();
}

void TFmFarmaci::CmbBoxGruppoCloseUp()
{
    // Clears the pathology filter, so CaricaFarmaci filters by the chosen group instead.
    m_dm.Condivisi().PatologiaCorrente = 0;
    CaricaFarmaci();
}

void TFmFarmaci::IB_GrPatologieDblClick()
{
    ui->PagCtrlFarmaci->setCurrentIndex(1);
}

// Shows the description of the remedy's group beside its code box. This is skipped while editing,
// and an empty answer clears the label.
void TFmFarmaci::DsFarmaciDataChange()
{
    const Dataset *ds = m_dm.IB_Farmaci();
    if (ds->isEditing())
        return;
    const QStringList group = m_dm.DescrGruppo(ui->IB_EdGrpFarm->text());
    ui->LbGrpFarm->setText(group.value(0));
}

// --- commands

void TFmFarmaci::setCommand(QAction *action, bool enabled)
{
    // For a type 2 user the four editing actions stay off whatever the caller asks; search, print
    // and close are unaffected.
    const bool restricted = m_readOnlyUser
        && (action == ui->ActNewArt || action == ui->ActSvArt || action == ui->ActEditArt
            || action == ui->ActDelArt);
    const bool on = enabled && !restricted;
    action->setEnabled(on);
    // Maps each action to its toolbar button. The close action has none, so only the action itself
    // is set.
    QWidget *button = action == ui->ActNewArt    ? static_cast<QWidget *>(ui->BtnNewArt)
                      : action == ui->ActSvArt   ? ui->BtnSvArt
                      : action == ui->ActEditArt ? ui->BtnModifArt
                      : action == ui->ActDelArt  ? ui->BtnDelArt
                      : action == ui->ActFindArt ? ui->BtnFind
                      : action == ui->ActPrnArt  ? ui->BtnPrnFarm
                                                 : nullptr;
    if (button)
        button->setEnabled(on);
    // The list's menu item follows the delete action.
    if (action == ui->ActDelArt)
        ui->EliminaFarm->setEnabled(on);
}

// Derives every command's enabled state from the query's state. Inactive allows only new and
// search. Browse allows edit, delete and search only when there are rows. Edit and Insert allow
// only save and delete, with delete meaning abandon.
void TFmFarmaci::AbilitaComandi()
{
    const Dataset *ds = m_dm.IB_Farmaci();
    switch (ds->state()) {
    case Dataset::State::Inactive:
    case Dataset::State::Prepared:
        setCommand(ui->ActNewArt, true);
        setCommand(ui->ActEditArt, false);
        setCommand(ui->ActDelArt, false);
        setCommand(ui->ActFindArt, true);
        setCommand(ui->ActSvArt, false);
        setCommand(ui->ActPrnArt, false);
        // The group-search and pathology buttons are plain buttons without actions, so they are
        // set directly.
        ui->BtnFindGrp->setEnabled(false);
        ui->BrnPatologie->setEnabled(false);
        break;
    case Dataset::State::Browse: {
        const bool rows = !ds->isEmpty();
        setCommand(ui->ActNewArt, true);
        setCommand(ui->ActEditArt, rows);
        setCommand(ui->ActDelArt, rows);
        setCommand(ui->ActFindArt, rows);
        setCommand(ui->ActSvArt, false);
        if (rows)
            setCommand(ui->ActPrnArt, true);
        ui->BtnFindGrp->setEnabled(false);
        ui->BrnPatologie->setEnabled(true);
        // The delete caption is reset to the fixed Italian text here, which replaces any
        // translated caption.
        ui->BtnDelArt->setText(QStringLiteral("&Cancella"));
        break;
    }
    case Dataset::State::Edit:
    case Dataset::State::Insert:
        // Delete abandons the changes while editing.
        setCommand(ui->ActNewArt, false);
        setCommand(ui->ActEditArt, false);
        setCommand(ui->ActDelArt, true);
        setCommand(ui->ActFindArt, false);
        setCommand(ui->ActSvArt, true);
        setCommand(ui->ActPrnArt, false);
        ui->BtnFindGrp->setEnabled(true);
        ui->BrnPatologie->setEnabled(false);
        break;
    }
}

void TFmFarmaci::ActNewArtExecute()
{
    if (m_readOnlyUser)
        return;
    Dataset *ds = m_dm.IB_Farmaci();
    if (!ds->isEditing()) {
        // After a delete from the toolbar the query is closed. It is reopened on a query that
        // returns no rows, so insert starts from an empty list.
        if (!ds->isActive()) {
            // A closed list (after a delete from the toolbar) opens empty.
            ds->setSql(QStringLiteral("SELECT * FROM FARMACI WHERE IDFARMACO IS NULL"));
            ds->open();
        }
        ds->insert(); // the insert hook leaves the highest key in MaxCodTb
        // The new key is one above the highest, for example 42 when MaxCodTb returns 41.
        ds->setValue(QStringLiteral("IDFARMACO"), m_dm.MaxCodTb() + 1);
        ui->LbGrpFarm->clear();
    }
    AbilitaComandi();
    // The description lies on the second page.
    ui->PagCtrlFarmaci->setCurrentIndex(1);
    ui->IB_EdDesArt->setFocus();
}

void TFmFarmaci::ActEditArtExecute()
{
    if (m_readOnlyUser)
        return;
    Dataset *ds = m_dm.IB_Farmaci();
    // Editing needs a browsed current row; otherwise only the buttons are refreshed.
    if (ds->state() == Dataset::State::Browse && ds->currentRow() >= 0) {
        ds->edit();
        ui->PagCtrlFarmaci->setCurrentIndex(1);
    }
    AbilitaComandi();
}

void TFmFarmaci::ActSvArtExecute()
{
    if (m_readOnlyUser)
        return;
    // The message is translated up front so the catch block only adds the error text.
    const QString failure = tr2(QStringLiteral("Errore (N0004) Contattare l'Amministratore!!"), 198);
    Dataset *ds = m_dm.IB_Farmaci();
    if (ds->isEditing()) {
        try {
            // A value the box kept back (a price that is not a number) is
            // refused now rather than saved as it was before.
            for (DbLineEdit *e : {ui->IB_EdDesArt, ui->IB_EdCostoPIN, ui->IB_EdGrpFarm,
                                  ui->IB_EdCodFarm}) {
                // Controls whose field is not a column of the current statement are skipped.
                const int c = ds->columnIndex(e->dataField());
                if (c >= 0)
                    ds->setValue(c, FieldText::parse(e->text(), ds->columnType(c)));
            }
            // After saving, the remedy is looked up again by the code RemedyStore returns.
            const QString code = RemedyStore::save(m_dm);
            m_dm.CercaFarmaco(code);
        } catch (const DbError &e) {
            // A DbError from parsing or saving is shown here with the N0004 text, joined by a
            // carriage return. It does not reach the guard.
            MessageService::instance().show(failure + QChar(13) + e.message(),
                                            MessageService::Kind::Information,
                                            MessageService::Buttons::Ok);
        }
    }
    AbilitaComandi();
}

void TFmFarmaci::ActDelArtExecute(bool fromToolbar)
{
    if (m_readOnlyUser)
        return;
    Dataset *ds = m_dm.IB_Farmaci();
    MessageService &messages = MessageService::instance();
    // While editing, delete asks whether to abandon and cancels only on yes. The row itself is
    // deleted only from Browse with a current row.
    if (ds->isEditing()) {
        if (messages.confirm(tr2(QStringLiteral("Abbandonare le Modifiche?"), 196)))
            ds->cancel();
    } else if (ds->state() == Dataset::State::Browse && ds->currentRow() >= 0) {
        if (messages.confirm(tr2(QStringLiteral("Attenzione: Cancellare il Farmaco, procedere?"), 197),
                             MessageService::Kind::Warning)) {
            RemedyStore::deleteRemedy(m_dm);
            // Closing leaves the query Inactive, so AbilitaComandi then allows only new and
            // search.
            if (fromToolbar)
                ds->close();
        }
    }
    AbilitaComandi();
}

void TFmFarmaci::ActFindArtExecute()
{
    SearchRequest request;
    request.sql = QStringLiteral("SELECT * FROM FARMACI");
    // The picker uses the query's own column presentation for its lists.
    request.lists = &m_dm.IB_Farmaci()->presentation();
    // The first column of the picked row is taken as the remedy code.
    if (const std::optional<QStringList> picked = searchAndPick(m_dm, this, request))
        m_dm.CercaFarmaco(picked->value(0));
    AbilitaComandi();
}

void TFmFarmaci::BtnFindGrpClick()
{
    Dataset *ds = m_dm.IB_Farmaci();
    if (!ds->isEditing())
        return;
    SearchRequest request;
    request.sql = QStringLiteral("SELECT * FROM GRPFARM");
    request.lists = &m_dm.IB_GrpFarm()->presentation();
    const std::optional<QStringList> picked = searchAndPick(m_dm, this, request);
    // The edit state is checked again after the picker returns. The group code is written only
    // into a row still being edited.
    if (picked && ds->isEditing())
        ds->setValue(QStringLiteral("IDGRPFARMACO"), picked->value(0));
    AbilitaComandi();
}

void TFmFarmaci::textSearch(const QString &column, const QString &typed, const QString &selector)
{
    const RemedyStore::Search statement = RemedyStore::textSearch(column, typed);
    SearchRequest request;
    request.sql = statement.sql;
    request.params = statement.params;
    request.lists = &m_dm.IB_Farmaci()->presentation();
    // The statement is built by RemedyStore from the column and the typed text, and is passed with
    // its case kept.
    request.keepSqlCase = true;
    if (const std::optional<QStringList> picked = searchAndPick(m_dm, this, request)) {
        m_dm.CercaFarmaco(picked->value(0));
        // The typed text is highlighted only when a remedy was picked.
        EvidenziaTesto(typed, selector);
    }
    AbilitaComandi();
}

void TFmFarmaci::EdComposizKeyPress()
{
    textSearch(QStringLiteral("COMPOSIZIONE"), ui->EdComposiz->text(), QStringLiteral("C"));
}

void TFmFarmaci::EdDesRicPsicheKeyPress()
{
    textSearch(QStringLiteral("PSICHE"), ui->EdDesRicPsiche->text(), QStringLiteral("P"));
}

void TFmFarmaci::EvidenziaTesto(const QString &text, const QString &selector)
{
    // Any selector other than "P" or "C" highlights nothing.
    DbRichEdit *editor = selector == QLatin1String("P")   ? ui->IB_PsicheRE
                         : selector == QLatin1String("C") ? ui->IB_ComposRE
                                                          : nullptr;
    if (editor)
        editor->highlightWord(text);
}

void TFmFarmaci::BrnPatologieClick()
{
    const Dataset *ds = m_dm.IB_Farmaci();
    // With no current row the id counts as 0, and so does a non-numeric IDFARMACO, so both give
    // the warning.
    const int remedy = ds->currentRow() < 0 ? 0 : ds->text(QStringLiteral("IDFARMACO")).toInt();
    if (remedy < 1) {
        MessageService::instance().show(
            tr2(QStringLiteral("Attenzione: Selezionare almeno un Farmaco"), 201),
            MessageService::Kind::Warning, MessageService::Buttons::Ok);
        return;
    }
    // The pathology window learns the chosen remedy through the shared Condivisi record.
    m_dm.Condivisi().FarmacoCorrente = remedy;
    QMdiArea *area = nullptr;
    // Inside an MDI subwindow the pathology window opens in the same area; otherwise its parent is
    // this window's top-level window.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        area = frame->mdiArea();
    QWidget *browser = WindowRegistry::instance().open(
        QStringLiteral("FmPatologie"), area ? static_cast<QWidget *>(area) : window());
    if (!browser)
        return;
    // Cleared only when the window actually opened.
    m_dm.Condivisi().NonRicaricare = false;
    WindowRegistry::bringToFront(browser);
}

void TFmFarmaci::ActPrnArtExecute()
{
    const Dataset *ds = m_dm.IB_Farmaci();
    if (ds->state() != Dataset::State::Browse || ds->currentRow() < 0)
        return;
    // The card's captions are taken from the on-screen labels, so it prints in the language the
    // window shows.
    RemedyCard::Labels labels;
    labels.Prezzo = ui->LbPrz->text();
    labels.Composizione = ui->LbComp->text();
    labels.Indicazioni = ui->LbInd->text();
    labels.Posologia = ui->LbPos->text();
    labels.Osservazioni = ui->LbOss->text();
    labels.Psiche = ui->LbPsiche->text();
    m_card.Stampa(ds->text(QStringLiteral("IDFARMACO")), labels);
}

// --- closing

void TFmFarmaci::AcEndExecute()
{
    // Inside an MDI subwindow the frame is closed so the subwindow goes too. Either way closeEvent
    // asks FormCloseQuery first.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->close();
    else
        close();
}

bool TFmFarmaci::FormCloseQuery()
{
    Dataset *ds = m_dm.IB_Farmaci();
    // Pending updates also block closing, not only an open edit.
    if (ds->isEditing() || ds->hasPendingUpdates()) {
        MessageService::instance().show(
            tr2(QStringLiteral("Salvare o Abbandonare le Modifiche prima di chiudere!!"), 199),
            MessageService::Kind::Information, MessageService::Buttons::Ok);
        return false;
    }
    // The shared query is closed only when closing is allowed.
    ds->close();
    return true;
}

void TFmFarmaci::closeEvent(QCloseEvent *event)
{
    if (FormCloseQuery())
        event->accept();
    else
        event->ignore();
}

void TFmFarmaci::Traduci(int lingua)
{
    // Untranslated languages keep the Italian captions from the form.
    if (!Catalogue::isTranslated(lingua))
        return;
    // Catalogue entries 173 to 195 are the window title, labels, tabs, frame and buttons, in that
    // order.
    const auto t = [lingua](int entry) { return Catalogue::entry(lingua, entry); };
    setWindowTitle(t(173));
    ui->LbRicIng->setText(t(174));
    ui->LbRicPs->setText(t(175));
    ui->LbRic->setText(t(176));
    ui->LbDesc->setText(t(177));
    ui->LbPrz->setText(t(178));
    ui->LbCodFarm->setText(t(179));
    ui->LbInd->setText(t(180));
    ui->LbComp->setText(t(181));
    ui->LbPos->setText(t(182));
    ui->LbOss->setText(t(183));
    ui->LbPsiche->setText(t(184));
    ui->PagCtrlFarmaci->setTabText(ui->PagCtrlFarmaci->indexOf(ui->TbShSelezFarm), t(185));
    ui->PagCtrlFarmaci->setTabText(ui->PagCtrlFarmaci->indexOf(ui->TbshFarmaci), t(186));
    ui->PnlGrpFarm->setTitle(t(187));
    ui->BtnNewArt->setText(t(188));
    ui->BtnSvArt->setText(t(189));
    ui->BtnModifArt->setText(t(190));
    ui->BtnDelArt->setText(t(191));
    ui->BtnFind->setText(t(192));
    ui->BtnPrnFarm->setText(t(193));
    ui->BrnPatologie->setText(t(194));
    ui->BtnFine->setText(t(195));
}
