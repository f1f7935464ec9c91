/*
 * Edits a pathology, the remedies linked to it and its ordered phrase list, all on the data
 * module's shared queries IB_Patologie, IB_VistaPatFar and IB_Prescr. The constructor binds the
 * edit boxes and grids to those queries and wires every button, key and menu command through
 * ErrorDisplay::guard, so a thrown error is shown rather than escaping the event loop. Each
 * handler changes one query and then calls that query's Abilita routine, which sets the buttons
 * from the query's state. followPathology keeps the remedies page and the phrase list on the
 * pathology in front, reopening them when its code changes. The phrase list is a PhraseList
 * working copy, redrawn by showTerapie after every change and written back only by BtnSvTerClick.
 */
#include "FmGestPatologie.h"
#include "ui_FmGestPatologie.h"

#include "DmFitox.h"
#include "EditGlyphs.h"
#include "SearchAndPick.h"
#include "KnowledgeStore.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "dbwidgets/DatasetModel.h"
#include "ui/ErrorDisplay.h"
#include "ui/FormPlacement.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QHeaderView>
#include <QMenu>
#include <QScopeGuard>

namespace {

// Carriage return placed between a message's fixed text and the database error text.
const QChar kCR(13);

MessageService &messages()
{
    return MessageService::instance();
}

// Shows a Yes/No question and is true only for Yes, so closing the box any other way counts as No.
bool ask(const QString &text, MessageService::Kind kind)
{
    return messages().show(text, kind, MessageService::Buttons::YesNo)
           == MessageService::Answer::Yes;
}

void tell(const QString &text, MessageService::Kind kind)
{
    messages().show(text, kind, MessageService::Buttons::Ok);
}

// True in every state but edit and insert, closed queries included, so callers that need an open
// row also check isActive and currentRow.
bool browsingOrClosed(const Dataset *d)
{
    return !d->isEditing();
}

} // namespace

TFmGestPatologie::TFmGestPatologie(TDmFitox &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFmGestPatologie>())
    , m_dm(dm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FmGestPatologie"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    Dataset *pat = m_dm.IB_Patologie();
    ui->IB_EdCodPat->setDataField(pat, QStringLiteral("IDPATOLOGIA"));
    ui->IB_EdDesPat->setDataField(pat, QStringLiteral("DESCRIZIONE"));
    // The disease code is typed here or filled in by BtnFindMalClick; its description is kept in
    // LbDescMalattia.
    ui->IB_EdMalattia->setDataField(pat, QStringLiteral("IDMALATTIA"));
    // The code comes from the data module: shown, tinted, never typed.
    ui->IB_EdCodPat->setAlwaysReadOnly(true);
    ui->IB_EdCodPat->setStyleSheet(QStringLiteral("background-color: #FFF6D5;"));

    ui->IBGr_OffLib->setDataset(m_dm.IB_VistaPatFar());
    ui->IBGr_OffLib->datasetModel()->setCurrentRowBold(true);
    ui->IB_ECodFarm->setDataField(m_dm.IB_VistaPatFar(), QStringLiteral("COD_FAR"));

    ui->IB_GrdPrescr->setDataset(m_dm.IB_Prescr());
    ui->IB_GrdPrescr->datasetModel()->setCurrentRowBold(true);
    ui->IB_IncRicGen->setDataset(m_dm.IB_Prescr());
    ui->IB_EdPrescr->setDataField(m_dm.IB_Prescr(), QStringLiteral("DES_PRESC"));

    // Glyph buttons: the hints say what they do.
    const struct
    {
        QAbstractButton *button;
        QIcon icon;
    } glyphs[] = {
        {ui->BtnFarm_Nw, EditGlyphs::nuovo()},     {ui->BtnFarm_Ed, EditGlyphs::modifica()},
        {ui->BtnFarm_Sv, EditGlyphs::salva()},     {ui->BtnFarm_Del, EditGlyphs::cancella()},
        {ui->BtnPresc_Nw, EditGlyphs::nuovo()},    {ui->BtnPresc_Ed, EditGlyphs::modifica()},
        {ui->BtnPresc_Sv, EditGlyphs::salva()},    {ui->BtnPresc_Del, EditGlyphs::cancella()},
        {ui->BtnSuTer, EditGlyphs::su()},          {ui->BtnGiuTer, EditGlyphs::giu()},
        {ui->BtnFindMal, EditGlyphs::cerca()},     {ui->BtnFindFarm, EditGlyphs::cerca()},
    };
    // Every glyph button gets the same 20x20 icon size.
    for (const auto &g : glyphs) {
        g.button->setIcon(g.icon);
        g.button->setIconSize(QSize(20, 20));
    }
    // The list's save button gets its icon outside the loop, so its icon size is not set.
    ui->BtnSvTer->setIcon(EditGlyphs::salva());

    // The phrase list: an indicator column (the row header, by which a row
    // is dragged) and the code, order and text of each phrase.
    QTableWidget *grid = ui->StrGridTerapie;
    grid->setColumnCount(3);
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Pres."), QStringLiteral("Ord."), QStringLiteral("Descrizione")});
    grid->setColumnWidth(0, 51);
    grid->setColumnWidth(1, 57);
    grid->setColumnWidth(2, 420);
    grid->horizontalHeader()->setStretchLastSection(true);
    // The vertical header is the indicator column: its sections can be dragged, and a drag is what
    // moves a phrase.
    QHeaderView *indicator = grid->verticalHeader();
    indicator->setSectionsMovable(true);
    indicator->setFixedWidth(12);
    indicator->setDefaultSectionSize(22);
    connect(indicator, &QHeaderView::sectionMoved, this,
            [this, indicator](int, int from, int to) {
                // showTerapie rebuilds the rows while this flag is set, and any move reported
                // during that is ignored.
                if (m_refilling)
                    return;
                // The header only reports the drag: the list itself moves and
                // the grid is filled again in the list's order.
                {
                    // The blocker keeps the move back from firing this same handler again.
                    const QSignalBlocker block(indicator);
                    // Puts the header section back where it was, so the header's visual order
                    // never drifts from row order; showTerapie then redraws the rows in the list's
                    // new order.
                    indicator->moveSection(to, from);
                }
                ErrorDisplay::run([this, from, to] { moveTerapia(from, to); });
            });
    PopMnDel = new QMenu(this);
    PopMnDel->setObjectName(QStringLiteral("PopMnDel"));
    DeleteTerap = PopMnDel->addAction(QStringLiteral("&Cancella terapia"));
    DeleteTerap->setObjectName(QStringLiteral("DeleteTerap"));
    connect(DeleteTerap, &QAction::triggered, this, ErrorDisplay::guard([this] { DeleteTerapClick(); }));
    connect(grid, &QWidget::customContextMenuRequested, this, [this, grid](const QPoint &pos) {
        // A right-click on a row selects that row first, so the menu's delete works on the row
        // under the pointer; on empty space the selection stays as it was.
        const int row = grid->rowAt(pos.y());
        if (row >= 0)
            selectTerapia(row);
        PopMnDel->popup(grid->viewport()->mapToGlobal(pos));
    });

    // The toolbar's commands and their keys.
    const auto action = [this](const char *name, QAbstractButton *button, QKeySequence key,
                               void (TFmGestPatologie::*handler)()) {
        auto *a = new QAction(button->text(), this);
        a->setObjectName(QLatin1String(name));
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        addAction(a);
        connect(a, &QAction::triggered, this, ErrorDisplay::guard([this, handler] { (this->*handler)(); }));
        bindAction(a, button);
        return a;
    };
    ActNewPat = action("ActNewPat", ui->BtnNewPat, QKeySequence(Qt::Key_F1),
                       &TFmGestPatologie::ActNewPatExecute);
    ActEditPat = action("ActEditPat", ui->BtnModifPat, QKeySequence(Qt::Key_F2),
                        &TFmGestPatologie::ActEditPatExecute);
    // Delete needs Shift+F11, not a single key.
    ActDelPat = action("ActDelPat", ui->BtnDelPat, QKeySequence(Qt::SHIFT | Qt::Key_F11),
                       &TFmGestPatologie::ActDelPatExecute);
    ActFindPat = action("ActFindPat", ui->BtnFind, QKeySequence(Qt::Key_F4),
                        &TFmGestPatologie::ActFindPatExecute);
    AcEnd = action("AcEnd", ui->BtnFine, QKeySequence(Qt::Key_F12),
                   &TFmGestPatologie::AcEndExecute);

    const auto bind = [this](QAbstractButton *button, void (TFmGestPatologie::*handler)()) {
        connect(button, &QAbstractButton::clicked, this,
                ErrorDisplay::guard([this, handler] { (this->*handler)(); }));
    };
    bind(ui->BtnSvPat, &TFmGestPatologie::BtnSvPatClick);
    bind(ui->BtnFindMal, &TFmGestPatologie::BtnFindMalClick);
    bind(ui->BtnFarm_Nw, &TFmGestPatologie::BtnFarm_NwClick);
    bind(ui->BtnFarm_Ed, &TFmGestPatologie::BtnFarm_EdClick);
    bind(ui->BtnFarm_Sv, &TFmGestPatologie::BtnFarm_SvClick);
    bind(ui->BtnFarm_Del, &TFmGestPatologie::BtnFarm_DelClick);
    bind(ui->BtnFindFarm, &TFmGestPatologie::BtnFindFarmClick);
    bind(ui->BtnPresc_Nw, &TFmGestPatologie::BtnPresc_NwClick);
    bind(ui->BtnPresc_Ed, &TFmGestPatologie::BtnPresc_EdClick);
    bind(ui->BtnPresc_Sv, &TFmGestPatologie::BtnPresc_SvClick);
    bind(ui->BtnPresc_Del, &TFmGestPatologie::BtnPresc_DelClick);
    bind(ui->BtnSuTer, &TFmGestPatologie::BtnSuTerClick);
    bind(ui->BtnGiuTer, &TFmGestPatologie::BtnGiuTerClick);
    bind(ui->BtnSvTer, &TFmGestPatologie::BtnSvTerClick);
    connect(ui->IB_GrdPrescr, &DataGrid::rowActivated, this,
            ErrorDisplay::guard([this] { IB_GrdPrescrCellDblClick(); }));

    // The page control asks PgCtrlPatolChanging before it switches pages and stays on the current
    // page when the answer is false.
    ui->PgCtrlPatol->setChangingGuard([this](int) { return PgCtrlPatolChanging(); });

    for (Dataset *d : {m_dm.IB_Patologie(), m_dm.IB_VistaPatFar(), m_dm.IB_Prescr()})
        connect(d, &Dataset::dataChanged, this, [this] { DsPatologieDataChange(); });

    FmPlacePat = new FormPlacement(this, QStringLiteral("GestPatSection"), m_dm.iniPath());

    // Opening: the dialog starts on whatever IB_Patologie holds; its pages
    // show that pathology's rows.
    ui->PgCtrlPatol->setCurrentIndex(0);
    AbilitaComandi();
    AbilitaPrescrizioni();
    // The remedy commands wait for the first of them to set their states.
    for (QAbstractButton *b : {ui->BtnFarm_Nw, ui->BtnFarm_Ed, ui->BtnFarm_Sv, ui->BtnFarm_Del})
        b->setEnabled(true);
    ui->BtnFindFarm->setEnabled(false);
    // Runs under ErrorDisplay, so a failure while opening the pages is shown and construction
    // still finishes.
    ErrorDisplay::run([this] { followPathology(); });
    DsPatologieDataChange();
}

TFmGestPatologie::~TFmGestPatologie() = default;

void TFmGestPatologie::bindAction(QAction *action, QAbstractButton *button)
{
    connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    // Keeps the button's enabled state equal to the action's from now on; the next line copies the
    // state once at the start.
    connect(action, &QAction::changed, button,
            [action, button] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
}

int TFmGestPatologie::codPat() const
{
    // An empty or non-numeric code gives 0, which the rest of the dialog reads as no pathology; "
    // 12 " gives 12.
    return ui->IB_EdCodPat->text().trimmed().toInt();
}

// --- command states

void TFmGestPatologie::AbilitaComandi()
{
    // Turned back on at each call, so the pages come back after a save or abandon; only the edit
    // and insert branch turns them off.
    ui->PgCtrlPatol->setEnabled(true);
    const Dataset *pat = m_dm.IB_Patologie();
    const auto set = [this](bool nuovo, bool modifica, bool cancella, bool salva, bool trova,
                            bool malattia) {
        ActNewPat->setEnabled(nuovo);
        ActEditPat->setEnabled(modifica);
        ActDelPat->setEnabled(cancella);
        ui->BtnSvPat->setEnabled(salva);
        ActFindPat->setEnabled(trova);
        ui->BtnFindMal->setEnabled(malattia);
    };
    // Inactive or prepared allows only new and find. In browse, edit, delete and find also need at
    // least one row. In edit or insert only delete (which abandons), save and the disease search
    // are allowed.
    switch (pat->state()) {
    case Dataset::State::Inactive:
    case Dataset::State::Prepared:
        set(true, false, false, false, true, false);
        break;
    case Dataset::State::Browse: {
        const bool rows = !pat->isEmpty();
        set(true, rows, rows, false, rows, false);
        break;
    }
    case Dataset::State::Edit:
    case Dataset::State::Insert:
        // Delete abandons the changes while editing.
        set(false, false, true, true, false, true);
        ui->PgCtrlPatol->setEnabled(false);
        break;
    }
}

void TFmGestPatologie::AbilitaFarmaci()
{
    const Dataset *links = m_dm.IB_VistaPatFar();
    const auto set = [this](bool nuovo, bool modifica, bool cancella, bool salva, bool cerca) {
        ui->BtnFarm_Nw->setEnabled(nuovo);
        ui->BtnFarm_Ed->setEnabled(modifica);
        ui->BtnFarm_Del->setEnabled(cancella);
        ui->BtnFarm_Sv->setEnabled(salva);
        ui->BtnFindFarm->setEnabled(cerca);
    };
    // Unlike the other two routines, prepared counts as browse here. The remedy search is enabled
    // only while a link row is being edited.
    switch (links->state()) {
    case Dataset::State::Inactive:
        set(true, false, false, false, false);
        break;
    case Dataset::State::Prepared:
    case Dataset::State::Browse: {
        const bool rows = !links->isEmpty();
        set(true, rows, rows, false, false);
        break;
    }
    case Dataset::State::Edit:
    case Dataset::State::Insert:
        set(false, false, true, true, true);
        break;
    }
}

void TFmGestPatologie::AbilitaPrescrizioni()
{
    const Dataset *phrases = m_dm.IB_Prescr();
    const auto set = [this](bool nuovo, bool modifica, bool cancella, bool salva) {
        ui->BtnPresc_Nw->setEnabled(nuovo);
        ui->BtnPresc_Ed->setEnabled(modifica);
        ui->BtnPresc_Del->setEnabled(cancella);
        ui->BtnPresc_Sv->setEnabled(salva);
    };
    switch (phrases->state()) {
    case Dataset::State::Inactive:
    case Dataset::State::Prepared:
        set(true, false, false, false);
        break;
    case Dataset::State::Browse: {
        const bool rows = !phrases->isEmpty();
        set(true, rows, rows, false);
        break;
    }
    case Dataset::State::Edit:
    case Dataset::State::Insert:
        set(false, false, true, true);
        break;
    }
}

// --- the pathology

void TFmGestPatologie::followPathology(bool force)
{
    const Dataset *pat = m_dm.IB_Patologie();
    if (pat->isEditing())
        return; // the pages are disabled meanwhile; they follow after save or abandon
    const int code = codPat();
    // The same code skips the reload unless force is set. On the first call m_shownPathology is
    // -1, so even code 0 opens the links, with no rows.
    if (!force && code == m_shownPathology)
        return;
    m_shownPathology = code;
    Dataset *links = m_dm.IB_VistaPatFar();
    // A link row left in edit is dropped, not saved, before the query is reopened for the new
    // pathology.
    if (links->isEditing())
        links->cancel();
    links->close();
    links->setParam(QStringLiteral("CodPat"), code);
    links->open();
    // The remedy label is cleared after the reopen so it cannot keep the previous pathology's
    // remedy; DsPatologieDataChange fills it again.
    ui->LbDescFarm->clear();
    CaricaTerapie(code);
    AbilitaFarmaci();
    AbilitaPrescrizioni();
}

void TFmGestPatologie::ActNewPatExecute()
{
    Dataset *pat = m_dm.IB_Patologie();
    if (browsingOrClosed(pat)) {
        // When MaxCodTb is 41 the new pathology gets code 42. If a row is already being edited, no
        // row is added and only the states and focus are set.
        pat->append(); // the insert hook leaves the highest code in MaxCodTb
        pat->setValue(QStringLiteral("IDPATOLOGIA"), m_dm.MaxCodTb() + 1);
        ui->LbDescMalattia->clear();
    }
    AbilitaComandi();
    ui->IB_EdDesPat->setFocus();
}

void TFmGestPatologie::ActEditPatExecute()
{
    Dataset *pat = m_dm.IB_Patologie();
    // Edit starts only on an open query with a current row; otherwise the call only sets the
    // states and focus.
    if (browsingOrClosed(pat) && pat->isActive() && pat->currentRow() >= 0)
        pat->edit();
    AbilitaComandi();
    ui->IB_EdDesPat->setFocus();
}

void TFmGestPatologie::BtnSvPatClick()
{
    Dataset *pat = m_dm.IB_Patologie();
    if (pat->isEditing()) {
        try {
            // A failed save leaves the row in edit, so the user can correct it or abandon it.
            KnowledgeStore::saveRow(m_dm, pat);
        } catch (const DbError &e) {
            tell(QStringLiteral("Errore (N0005) Contattare l'Amministratore!!") + kCR + e.message(),
                 MessageService::Kind::Information);
        }
    }
    AbilitaComandi();
    // After a new pathology is saved its code differs from the one shown, so the pages switch to
    // it and show its empty lists.
    followPathology();
}

void TFmGestPatologie::ActDelPatExecute()
{
    Dataset *pat = m_dm.IB_Patologie();
    // Runs on every way out, a thrown delete included, so the states and pages always match what
    // the query now holds.
    const auto after = qScopeGuard([this] {
        AbilitaComandi();
        followPathology();
    });
    if (pat->isEditing()) {
        if (ask(QStringLiteral("Abbandonare le Modifiche?"), MessageService::Kind::Confirmation))
            pat->cancel();
    } else if (pat->state() == Dataset::State::Browse && pat->currentRow() >= 0) {
        if (ask(QStringLiteral("Attenzione: Cancellare la Patologia, procedere?"),
                MessageService::Kind::Warning))
            KnowledgeStore::deletePathology(m_dm);
    }
}

void TFmGestPatologie::ActFindPatExecute()
{
    // Runs after followPathology below, so the states reflect the pathology that was found.
    const auto after = qScopeGuard([this] {
        AbilitaComandi();
        AbilitaPrescrizioni();
    });
    SearchRequest request;
    request.sql = QStringLiteral("SELECT * FROM PATOLOGIE");
    request.lists = &m_dm.IB_Patologie()->presentation();
    request.ignoreFieldsVisible = true;
    const std::optional<QStringList> picked = searchAndPick(m_dm, this, request);
    if (!picked)
        return;
    // The first column of the picked row is the pathology code, which CercaPatologia looks up.
    const QString code = picked->value(0);
    m_dm.CercaPatologia(code);
    ui->LbDescMalattia->setText(m_dm.DescrMalattia(ui->IB_EdMalattia->text()).value(0));
    // The pages show the pathology found, also when it is the one shown
    // before: the phrase list is refilled from what is stored.
    followPathology(true);
}

void TFmGestPatologie::BtnFindMalClick()
{
    Dataset *pat = m_dm.IB_Patologie();
    // The disease search is enabled only while editing, and the guard resets the states whatever
    // the outcome.
    const auto after = qScopeGuard([this] { AbilitaComandi(); });
    if (!pat->isEditing())
        return;
    SearchRequest request;
    request.sql = QStringLiteral("SELECT * FROM MALATTIE");
    request.lists = &m_dm.IB_Malattie()->presentation();
    const std::optional<QStringList> picked = searchAndPick(m_dm, this, request);
    // The state is checked again after the search, because editing may have ended while the search
    // window was open; a picked value is never written into a row that is no longer being edited.
    if (!picked || !pat->isEditing())
        return;
    // The first picked column is the disease code and the second its description, which is shown
    // at once.
    pat->setValue(QStringLiteral("IDMALATTIA"), picked->value(0));
    ui->LbDescMalattia->setText(picked->value(1));
}

void TFmGestPatologie::DsPatologieDataChange()
{
    // Only in browse is the disease description read from the stored code; while editing it is
    // left as set by the search.
    if (m_dm.IB_Patologie()->state() == Dataset::State::Browse)
        ui->LbDescMalattia->setText(m_dm.DescrMalattia(ui->IB_EdMalattia->text()).value(0));
    // The remedy of the link row in front, as the remedy search would name it.
    const Dataset *links = m_dm.IB_VistaPatFar();
    if (links->state() == Dataset::State::Browse)
        ui->LbDescFarm->setText(links->currentRow() >= 0 ? links->text(QStringLiteral("DESCRIZIONE"))
                                                         : QString());
}

bool TFmGestPatologie::PgCtrlPatolChanging()
{
    // A page switch is allowed only while a pathology code is shown, because both pages show rows
    // of the pathology on display.
    return codPat() != 0;
}

bool TFmGestPatologie::FormCloseQuery()
{
    // A link or phrase left in edit on these shared queries would be
    // written by the next commit of any window: it is refused like the
    // pathology's own changes.
    for (const Dataset *d : {m_dm.IB_Patologie(), m_dm.IB_VistaPatFar(), m_dm.IB_Prescr()}) {
        if (d->hasPendingUpdates() || d->isEditing()) {
            tell(QStringLiteral("Salvare o Abbandonare le Modifiche prima di chiudere!!"),
                 MessageService::Kind::Information);
            return false;
        }
    }
    return true;
}

void TFmGestPatologie::AcEndExecute()
{
    // QDialog's close event calls reject, so Fine meets the same check as Escape.
    close();
}

void TFmGestPatologie::reject()
{
    // A false answer leaves the dialog open; the message was already shown by FormCloseQuery.
    if (FormCloseQuery())
        QDialog::reject();
}

// --- remedies page

void TFmGestPatologie::BtnFarm_NwClick()
{
    Dataset *links = m_dm.IB_VistaPatFar();
    if (browsingOrClosed(links)) {
        // If the links were never opened, they are opened for the pathology on display, so the new
        // row is added to that pathology's set.
        if (!links->isActive()) {
            links->setParam(QStringLiteral("CodPat"), codPat());
            links->open();
        }
        links->append(); // the insert hook leaves the highest ID_PATFAR in MaxCodTb
        // The new link takes the next free ID_PATFAR and the code of the pathology on display; the
        // remedy code is typed or picked with the remedy search.
        links->setValue(QStringLiteral("ID_PATFAR"), m_dm.MaxCodTb() + 1);
        links->setValue(QStringLiteral("COD_PAT"), codPat());
        ui->LbDescFarm->clear();
    }
    ui->IB_ECodFarm->setFocus();
    AbilitaFarmaci();
}

void TFmGestPatologie::BtnFarm_EdClick()
{
    Dataset *links = m_dm.IB_VistaPatFar();
    if (browsingOrClosed(links) && links->isActive() && links->currentRow() >= 0)
        links->edit();
    ui->IB_ECodFarm->setFocus();
    AbilitaFarmaci();
}

void TFmGestPatologie::BtnFarm_SvClick()
{
    Dataset *links = m_dm.IB_VistaPatFar();
    if (links->isEditing()) {
        try {
            KnowledgeStore::saveRow(m_dm, links);
        } catch (const DbError &e) {
            // The message code N0036 tells this save apart from the pathology save (N0005) and the
            // phrase save (N0006).
            tell(QStringLiteral("Errore (N0036) Contattare l'Amministratore!!") + kCR + e.message(),
                 MessageService::Kind::Information);
        }
    }
    AbilitaFarmaci();
    // Read again, so the remedy's description shows beside the saved link.
    if (links->state() == Dataset::State::Browse)
        links->refresh();
}

void TFmGestPatologie::BtnFarm_DelClick()
{
    Dataset *links = m_dm.IB_VistaPatFar();
    const auto after = qScopeGuard([this] { AbilitaFarmaci(); });
    if (links->isEditing()) {
        if (ask(QStringLiteral("Abbandonare le Modifiche?"), MessageService::Kind::Confirmation))
            links->cancel();
    } else if (links->state() == Dataset::State::Browse && links->currentRow() >= 0) {
        if (ask(QStringLiteral("Attenzione: Cancellare record selezionato?"),
                MessageService::Kind::Warning))
            KnowledgeStore::deleteRow(m_dm, links);
    }
}

void TFmGestPatologie::BtnFindFarmClick()
{
    Dataset *links = m_dm.IB_VistaPatFar();
    if (!links->isEditing())
        return;
    SearchRequest request;
    request.sql = QStringLiteral("SELECT * FROM FARMACI");
    request.lists = &m_dm.IB_Farmaci()->presentation();
    const std::optional<QStringList> picked = searchAndPick(m_dm, this, request);
    // The state is checked again after the modal search so that no value lands in a row that is no
    // longer being edited.
    if (!picked || !links->isEditing())
        return;
    links->setValue(QStringLiteral("COD_FAR"), picked->value(0));
    ui->LbDescFarm->setText(picked->value(1));
}

// --- phrase catalogue

void TFmGestPatologie::BtnPresc_NwClick()
{
    Dataset *phrases = m_dm.IB_Prescr();
    if (browsingOrClosed(phrases)) {
        phrases->append(); // the insert hook leaves the highest COD_PRESC in MaxCodTb
        // A new catalogue phrase takes the next free COD_PRESC, for example 18 when MaxCodTb is
        // 17.
        phrases->setValue(QStringLiteral("COD_PRESC"), m_dm.MaxCodTb() + 1);
    }
    ui->IB_EdPrescr->setFocus();
    AbilitaPrescrizioni();
}

void TFmGestPatologie::BtnPresc_EdClick()
{
    Dataset *phrases = m_dm.IB_Prescr();
    if (browsingOrClosed(phrases) && phrases->isActive() && phrases->currentRow() >= 0)
        phrases->edit();
    ui->IB_EdPrescr->setFocus();
    AbilitaPrescrizioni();
}

void TFmGestPatologie::BtnPresc_SvClick()
{
    Dataset *phrases = m_dm.IB_Prescr();
    if (phrases->isEditing()) {
        // The code is read before the save, so the working copy can be matched after the row is
        // written.
        const int code = phrases->value(QStringLiteral("COD_PRESC")).toInt();
        try {
            KnowledgeStore::saveRow(m_dm, phrases);
            // The list shows the phrase's text as it is now stored.
            QVector<PhraseRow> rows = m_terapie.rows();
            bool changed = false;
            // A phrase may appear more than once in the list; every row with this code takes the
            // new text. If phrase 7 is at rows 0 and 3, both change.
            for (PhraseRow &r : rows) {
                if (r.code == code) {
                    r.text = phrases->text(QStringLiteral("DES_PRESC"));
                    changed = true;
                }
            }
            if (changed) {
                const int selected = selectedTerapia();
                m_terapie.load(rows);
                showTerapie();
                // The selection is put back on the same row index after the redraw.
                selectTerapia(selected);
            }
        } catch (const DbError &e) {
            tell(QStringLiteral("Errore (N0006) Contattare l'Amministratore!!") + kCR + e.message(),
                 MessageService::Kind::Warning);
        }
    }
    AbilitaPrescrizioni();
}

void TFmGestPatologie::BtnPresc_DelClick()
{
    Dataset *phrases = m_dm.IB_Prescr();
    const auto after = qScopeGuard([this] { AbilitaPrescrizioni(); });
    if (phrases->isEditing()) {
        if (ask(QStringLiteral("Abbandonare le Modifiche?"), MessageService::Kind::Confirmation))
            phrases->cancel();
    } else if (phrases->state() == Dataset::State::Browse && phrases->currentRow() >= 0) {
        if (!ask(QStringLiteral("Attenzione: Cancellare la Prescrizione"),
                 MessageService::Kind::Warning))
            return;
        // The code is read before the delete, while the row is still current.
        const int code = phrases->value(QStringLiteral("COD_PRESC")).toInt();
        KnowledgeStore::deletePhrase(m_dm);
        // The phrase is gone from every stored list; the working copy drops
        // it as well rather than keep a row that points nowhere.
        for (int r = m_terapie.count() - 1; r >= 0; --r) {
            if (m_terapie.at(r).code == code)
                m_terapie.remove(r);
        }
        showTerapie();
    }
}

// --- phrase list

void TFmGestPatologie::CaricaTerapie(int pathology)
{
    // The labels are set again whenever the list is loaded, so the three headings are always the
    // same.
    ui->StrGridTerapie->setHorizontalHeaderLabels(
        {QStringLiteral("Pres."), QStringLiteral("Ord."), QStringLiteral("Descrizione")});
    Dataset *phrases = m_dm.IB_Prescr();
    // The catalogue is opened if it is closed, so the phrases added to the list can be picked from
    // it.
    if (!phrases->isActive())
        phrases->open();
    m_terapie.clear();
    // The grid is emptied before the load, so if phrases() throws it shows an empty list and not
    // the previous pathology's.
    showTerapie();
    m_terapie.load(KnowledgeStore::phrases(m_dm, pathology));
    showTerapie();
    // The first phrase is selected, or none when the list is empty.
    selectTerapia(m_terapie.isEmpty() ? -1 : 0);
}

void TFmGestPatologie::showTerapie()
{
    QTableWidget *grid = ui->StrGridTerapie;
    m_refilling = true;
    // The guard clears the flag even when the refill throws, so later drags are not ignored.
    const auto done = qScopeGuard([this] { m_refilling = false; });
    // The row count follows the list, and every cell is a new item, so nothing from the previous
    // drawing is left behind.
    grid->setRowCount(m_terapie.count());
    for (int r = 0; r < m_terapie.count(); ++r) {
        const PhraseRow &row = m_terapie.at(r);
        const QString cells[] = {QString::number(row.code), QString::number(row.order), row.text};
        for (int c = 0; c < 3; ++c) {
            auto *cell = new QTableWidgetItem(cells[c]);
            cell->setToolTip(c == 2 ? row.text : QString());
            grid->setItem(r, c, cell);
        }
        // An empty header item stops the indicator column from showing row numbers.
        grid->setVerticalHeaderItem(r, new QTableWidgetItem(QString()));
    }
}

int TFmGestPatologie::selectedTerapia() const
{
    const int row = ui->StrGridTerapie->currentRow();
    // A grid row beyond the list's length, as during a refill, reads as no selection.
    return row >= 0 && row < m_terapie.count() ? row : -1;
}

void TFmGestPatologie::selectTerapia(int row)
{
    // Any row outside the list, -1 included, clears the selection and the current cell.
    if (row < 0 || row >= m_terapie.count()) {
        ui->StrGridTerapie->clearSelection();
        ui->StrGridTerapie->setCurrentCell(-1, -1);
        return;
    }
    ui->StrGridTerapie->setCurrentCell(row, 0);
    ui->StrGridTerapie->selectRow(row);
}

void TFmGestPatologie::IB_GrdPrescrCellDblClick()
{
    const Dataset *phrases = m_dm.IB_Prescr();
    // Only a stored phrase can be listed: a new one has no row to point at yet.
    if (phrases->state() != Dataset::State::Browse || phrases->currentRow() < 0)
        return;
    if (!ask(QStringLiteral("Aggiungere la prescrizione selezionata?"),
             MessageService::Kind::Information))
        return;
    m_terapie.add(phrases->value(QStringLiteral("COD_PRESC")).toInt(),
                  phrases->text(QStringLiteral("DES_PRESC")));
    showTerapie();
    // The new phrase goes at the end and is selected.
    selectTerapia(m_terapie.count() - 1);
}

void TFmGestPatologie::DeleteTerapClick()
{
    const int row = selectedTerapia();
    if (row < 0)
        return;
    if (ask(QStringLiteral("Cancellare la terapia selezionata?"), MessageService::Kind::Information))
        CancellaRiga(row);
}

void TFmGestPatologie::CancellaRiga(int row)
{
    if (!m_terapie.remove(row))
        return;
    showTerapie();
    // The selection stays at the same index, or moves to the new last row. With 5 rows, deleting
    // row 4 selects row 3; deleting the only row gives min(0, -1) = -1, which clears the
    // selection.
    selectTerapia(qMin(row, m_terapie.count() - 1));
}

void TFmGestPatologie::BtnSuTerClick()
{
    const int row = selectedTerapia();
    // The list is redrawn only when the move happened, and the selection follows the phrase to the
    // row above.
    if (m_terapie.moveUp(row)) {
        showTerapie();
        selectTerapia(row - 1);
    }
}

void TFmGestPatologie::BtnGiuTerClick()
{
    const int row = selectedTerapia();
    // The selection follows the phrase to the row below.
    if (m_terapie.moveDown(row)) {
        showTerapie();
        selectTerapia(row + 1);
    }
}

void TFmGestPatologie::moveTerapia(int from, int to)
{
    if (m_terapie.move(from, to)) {
        showTerapie();
        // After a drag the selection lands on the row where the phrase was dropped.
        selectTerapia(to);
    }
}

void TFmGestPatologie::BtnSvTerClick()
{
    const int pathology = codPat();
    // Code 0 means no pathology is on display, so nothing is stored.
    if (pathology == 0)
        return;
    if (!ask(QStringLiteral("Attenzione: Questa operazione aggiorna il Database Terapie per la "
                            "patologia selezionata. Procedere?"),
             MessageService::Kind::Information))
        return;
    // Whole or nothing: on an error the stored list stays as it was and the
    // list on screen keeps the user's work.
    KnowledgeStore::storePhrases(m_dm, pathology, m_terapie.codes());
    tell(QStringLiteral("Operazione correttamente riuscita"), MessageService::Kind::Information);
    // Reloads from the store, so the list shows exactly what was written, with the order numbers
    // as stored.
    CaricaTerapie(pathology);
}
