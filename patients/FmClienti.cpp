/*
 * The patient record window: a two-page form whose first page edits one ANAG row through boxes
 * bound to the data module's IB_Anag dataset, and whose second page shows that patient's history
 * from IB_Anamnesi. Toolbar actions carry the shortcuts and move the dataset between browse, edit
 * and insert, and after each action AbilitaPulsanti works out every button's state again from the
 * dataset state. Saves, deletions and history queries go through PatientRegistry, and printouts
 * through m_stampe. An event filter on the boxes adds name capitalisation, a duplicate check,
 * phone keys limited to number characters, and a town lookup by postal code. Closing is refused
 * while changes are pending.
 */
#include "FmClienti.h"

#include "ui_FmClienti.h"

#include "DmFitox.h"
#include "FmRicAna.h"
#include "Glyphs.h"
#include "NameCase.h"
#include "PatientForms.h"
#include "PatientRegistry.h"
#include "catalogue/Catalogue.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "dbwidgets/DatasetModel.h"
#include "ui/DesktopService.h"
#include "ui/ErrorDisplay.h"
#include "ui/FormPlacement.h"
#include "ui/MessageService.h"
#include "ui/WaitCursor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

namespace {

// Tab indexes of the two pages: the registry page is first and the history second, which Traduci
// and the page handlers rely on.
const int kPaginaAnagrafica = 0;
const int kPaginaRicette = 1;

using PatientForms::movedByUser;
using PatientForms::textOrNull;

} // namespace

TFmClienti::TFmClienti(TDmFitox &dm, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , ui(std::make_unique<Ui::TFmClienti>())
    , m_dm(dm)
    , m_stampe(dm)
{
    // setupUi has to run before anything below, since every binding and connection reaches widgets
    // it creates.
    ui->setupUi(this);
    setObjectName(QStringLiteral("FmClienti"));
    resize(1022, 543);
    ui->PagCtrlAnag->setStyleSheet(QStringLiteral("QTabBar::tab { height: 30px; }"));

    Dataset *anag = m_dm.IB_Anag();
    // Each box is tied to its ANAG column of IB_Anag, so it shows and edits the current row of
    // that shared dataset.
    PatientForms::bindBoxes(anag, {
                                      {ui->IB_EdCodice, "CODANAG"},
                                      {ui->IB_EdNome, "NOME"},
                                      {ui->IB_EdCognome, "COGNOME"},
                                      {ui->IB_Indirizzo, "INDIRIZZO"},
                                      {ui->IB_EdTipo, "PARTICOLARE"},
                                      {ui->IB_Cap, "CAP"},
                                      {ui->IB_Localita, "LOCALITA"},
                                      {ui->IB_Prov, "PROVINCIA"},
                                      {ui->IB_Tel, "TELEFONO"},
                                      {ui->IB_EdFax, "FAX"},
                                      {ui->IB_EdCell, "CELLULARE"},
                                      {ui->IB_Email, "E_MAIL"},
                                      {ui->IB_EdCodFisc, "CODFISC"},
                                  });
    ui->IB_DataNasc->setDataField(anag, QStringLiteral("DATANASC"));
    ui->IB_MemNote->setDataField(anag, QStringLiteral("NOTE"));
    PatientForms::showCodeBox(ui->IB_EdCodice, "#D8F0C8");
    // The address reads as a link: clicking it writes to the patient.
    PatientForms::showAsLink(ui->IB_Email, "#000080");
    ui->BtnFindProv->setIcon(Glyphs::magnifier(devicePixelRatioF()));

    // --- toolbar: the actions carry the shortcuts, the buttons their captions
    ActNewAnag = makeAction(
        "ActNewAnag", QStringLiteral("&Nuovo"), Qt::Key_F1, &TFmClienti::ActNewAnagExecute);
    ActEditAnag = makeAction(
        "ActEditAnag", QStringLiteral("&Modifica"), Qt::Key_F2, &TFmClienti::ActEditAnagExecute);
    ActDelAnag = makeAction("ActDelAnag",
                            QStringLiteral("&Cancella"),
                            Qt::SHIFT | Qt::Key_F11,
                            &TFmClienti::ActDelAnagExecute);
    ActFindAnag = makeAction(
        "ActFindAnag", QStringLiteral("&Trova"), Qt::Key_F4, &TFmClienti::ActFindAnagExecute);
    AcEnd = makeAction("AcEnd", QStringLiteral("&Fine"), Qt::Key_F12, &TFmClienti::AcEndExecute);
    const struct
    {
        QPushButton *button;
        QAction *action;
    } pairs[] = {{ui->BtnNewAnag, ActNewAnag},
                 {ui->BtnModifAnag, ActEditAnag},
                 {ui->BtnDelAnag, ActDelAnag},
                 {ui->BtnFind, ActFindAnag},
                 {ui->BtnFine, AcEnd}};
    // Each button forwards its clicks to its action and copies the action's enabled state whenever
    // QAction::changed fires, so AbilitaPulsanti only has to switch the actions.
    for (const auto &p : pairs) {
        QAction *action = p.action;
        QPushButton *button = p.button;
        connect(button, &QPushButton::clicked, action, &QAction::trigger);
        connect(action, &QAction::changed, button, [button, action] {
            button->setEnabled(action->isEnabled());
        });
    }
    // The save and province buttons have no action; their handlers are wrapped by
    // ErrorDisplay::guard, like the print menu items.
    connect(ui->BtnSvAnag, &QPushButton::clicked, this, ErrorDisplay::guard([this] {
                BtnSvAnagClick();
            }));
    connect(ui->BtnFindProv, &QToolButton::clicked, this, ErrorDisplay::guard([this] {
                BtnFindProvClick();
            }));

    // --- printouts: the menu of the print button
    PopMnStampe = new QMenu(this);
    PopMnStampe->setObjectName(QStringLiteral("PopMnStampe"));
    const auto printItem
        = [this](const char *name, const QString &text, void (TFmClienti::*handler)()) {
              QAction *item = PopMnStampe->addAction(text);
              item->setObjectName(QLatin1String(name));
              connect(item, &QAction::triggered, this, ErrorDisplay::guard([this, handler] {
                          (this->*handler)();
                      }));
              return item;
          };
    // The three print items share one pattern: the object name, the caption with its mnemonic, and
    // a handler wrapped by ErrorDisplay::guard.
    StpAnag1 = printItem("StpAnag1", QStringLiteral("&Anagrafica"), &TFmClienti::StpAnag1Click);
    ListaAnagrafiche1 = printItem(
        "ListaAnagrafiche1", QStringLiteral("&Lista"), &TFmClienti::ListaAnagrafiche1Click);
    RicettaA51
        = printItem("RicettaA51", QStringLiteral("&Ricettario"), &TFmClienti::RicettaA51Click);
    ui->BtnPrn->setMenu(PopMnStampe);

    // --- history page
    ui->DataFiltro->setDate(QDate::currentDate());
    connect(ui->DataFiltro, &QDateEdit::dateChanged, this, ErrorDisplay::guard([this] {
                DataFiltroDateChange();
            }));
    // The history grid shows IB_Anamnesi, the dataset PatientRegistry refills when the history
    // page opens or the date filter changes.
    ui->IB_GrPatologie->setDataset(m_dm.IB_Anamnesi());
    ui->IB_GrPatologie->verticalHeader()->setDefaultSectionSize(30);
    // The day of each row comes first: the history is read day by day, and
    // the wide therapy and notes columns would push it out of sight.
    const auto dateFirst = [grid = ui->IB_GrPatologie] {
        const DatasetModel *model = grid->datasetModel();
        const Dataset *rows = grid->dataset();
        if (!model || !rows)
            return;
        const int date = rows->columnIndex(QStringLiteral("DATATERAPIA"));
        for (int section = 0; section < model->columnCount(); ++section) {
            // date >= 0 keeps a missing DATATERAPIA column, reported as a negative index, from
            // matching any section.
            if (model->datasetColumn(section) == date && date >= 0) {
                QHeaderView *header = grid->horizontalHeader();
                // The section is found through its visual index because earlier moves may already
                // have reordered the header.
                header->moveSection(header->visualIndex(section), 0);
                // Wide enough for the date with its time of filing.
                grid->setColumnWidth(section, qMax(grid->columnWidth(section), 140));
            }
        }
    };
    // The reordering runs again on each model reset, so a newly queried history also shows its
    // date first.
    connect(ui->IB_GrPatologie->datasetModel(), &QAbstractItemModel::modelReset, this, dateFirst);
    connect(ui->IB_GrPatologie, &DataGrid::rowActivated, this, ErrorDisplay::guard([this] {
                IB_GrPatologieCellDblClick();
            }));
    PopMnElimiina = new QMenu(this);
    PopMnElimiina->setObjectName(QStringLiteral("PopMnElimiina"));
    EliminaFarm = PopMnElimiina->addAction(QStringLiteral("&Elimina Ricetta/Patologia"));
    EliminaFarm->setObjectName(QStringLiteral("EliminaFarm"));
    connect(EliminaFarm, &QAction::triggered, this, ErrorDisplay::guard([this] {
                EliminaFarmClick();
            }));
    // The delete menu opens at the clicked point, mapped from the grid's viewport to screen
    // coordinates.
    connect(ui->IB_GrPatologie, &QWidget::customContextMenuRequested, this, [this](QPoint at) {
        PopMnElimiina->popup(ui->IB_GrPatologie->viewport()->mapToGlobal(at));
    });
    // currentChanged fires after the page has already changed, so PagCtrlAnagChange may send the
    // user back to the registry page.
    connect(ui->PagCtrlAnag, &QTabWidget::currentChanged, this, [this](int page) {
        ErrorDisplay::run([this, page] { PagCtrlAnagChange(page); });
    });

    // --- status bar: the first panel names the patient
    StatPanel1 = new QLabel(this);
    StatPanel1->setObjectName(QStringLiteral("StatPanel1"));
    StatPanel1->setFixedWidth(320);
    ui->StBarContatti->addWidget(StatPanel1);
    // The two further panels share the remaining width, since each is added with a stretch of 1.
    for (const char *name : {"StatPanel2", "StatPanel3"}) {
        auto *panel = new QLabel(this);
        panel->setObjectName(QLatin1String(name));
        ui->StBarContatti->addWidget(panel, 1);
    }
    // Changes in either the patient or the history dataset refresh the status bar.
    connect(anag, &Dataset::dataChanged, this, [this] { DsClientiDataChange(); });
    connect(m_dm.IB_Anamnesi(), &Dataset::dataChanged, this, [this] { DsClientiDataChange(); });

    // Only these boxes are watched: eventFilter's focus, click and key handling applies to them,
    // and not to the code, tax code, birth date or notes boxes.
    for (QWidget *w : {static_cast<QWidget *>(ui->IB_EdNome),
                       static_cast<QWidget *>(ui->IB_EdCognome),
                       static_cast<QWidget *>(ui->IB_Indirizzo),
                       static_cast<QWidget *>(ui->IB_Localita),
                       static_cast<QWidget *>(ui->IB_EdTipo),
                       static_cast<QWidget *>(ui->IB_Tel),
                       static_cast<QWidget *>(ui->IB_EdFax),
                       static_cast<QWidget *>(ui->IB_EdCell),
                       static_cast<QWidget *>(ui->IB_Cap),
                       static_cast<QWidget *>(ui->IB_Email)})
        w->installEventFilter(this);

    FmPlaceAnag = new FormPlacement(this, QStringLiteral("AnagSection"), m_dm.iniPath());
    FormCreate();
}

TFmClienti::~TFmClienti() = default;

QAction *TFmClienti::makeAction(const char *name,
                                const QString &text,
                                const QKeySequence &key,
                                void (TFmClienti::*handler)())
{
    // WindowShortcut makes the key work from any widget of this window, not only from the button.
    auto *action = new QAction(text, this);
    action->setObjectName(QLatin1String(name));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    connect(action, &QAction::triggered, this, [this, handler] {
        ErrorDisplay::run([this, handler] { (this->*handler)(); });
    });
    return action;
}

QString TFmClienti::tradotto(const QString &italian, int entry) const
{
    return Catalogue::traduci(m_dm.Lingua(), italian, entry);
}

void TFmClienti::FormCreate()
{
    // Labels are translated only when the catalogue holds the program's language; the buttons are
    // set from the dataset state in every case.
    if (Catalogue::isTranslated(m_dm.Lingua()))
        Traduci(m_dm.Lingua());
    AbilitaPulsanti();
}

void TFmClienti::Traduci(int lingua)
{
    // Each control's current text goes to the catalogue together with its entry number, and the
    // control takes the returned text.
    const auto apply = [lingua](auto *control, int entry) {
        control->setText(Catalogue::traduci(lingua, control->text(), entry));
    };
    setWindowTitle(Catalogue::traduci(lingua, windowTitle(), 78));
    apply(ui->LbCod, 79);
    apply(ui->LbCognNom, 80);
    apply(ui->LbInd, 81);
    apply(ui->LbPart, 82);
    apply(ui->LbCap, 83);
    apply(ui->LbLoc, 84);
    apply(ui->LbProv, 85);
    apply(ui->LbTel, 86);
    apply(ui->LbFax, 87);
    apply(ui->LbCell, 88);
    apply(ui->LbMail, 89);
    apply(ui->LbDNasc, 90);
    apply(ui->LbCFisc, 91);
    apply(ui->LbNote, 92);
    apply(ui->LbFiltro, 93);
    ui->PagCtrlAnag->setTabText(kPaginaAnagrafica,
                                Catalogue::traduci(lingua, ui->PagCtrlAnag->tabText(0), 94));
    ui->PagCtrlAnag->setTabText(kPaginaRicette,
                                Catalogue::traduci(lingua, ui->PagCtrlAnag->tabText(1), 95));
    apply(ui->BtnNewAnag, 96);
    apply(ui->BtnSvAnag, 97);
    apply(ui->BtnModifAnag, 98);
    apply(ui->BtnDelAnag, 99);
    apply(ui->BtnFind, 100);
    apply(ui->BtnPrn, 101);
    apply(ui->BtnFine, 102);
    apply(StpAnag1, 103);
    apply(ListaAnagrafiche1, 104);
    apply(RicettaA51, 105);
}

bool TFmClienti::event(QEvent *event)
{
    // Coming back from another window of the program lands on the patient
    // page; coming back from one of this window's own dialogs does not.
    if (event->type() == QEvent::WindowDeactivate) {
        // Notes whether a modal dialog took the activation away from this window.
        m_lostToModal = QApplication::activeModalWidget() != nullptr;
    } else if (event->type() == QEvent::WindowActivate) {
        // The next activation resets the page only when no modal dialog caused the loss, and the
        // flag is cleared either way.
        if (!m_lostToModal)
            ErrorDisplay::run([this] { FormActivate(); });
        m_lostToModal = false;
    }
    return QWidget::event(event);
}

bool TFmClienti::eventFilter(QObject *watched, QEvent *event)
{
    // Once FormClose has run, the boxes' events pass through untouched while the dataset is
    // closed.
    if (m_closing)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusOut:
        // Only focus losses that movedByUser accepts run the exit checks; all others are ignored.
        if (!movedByUser(event))
            break;
        if (watched == ui->IB_Email) {
            ErrorDisplay::run([this] { IB_EmailExit(); });
        } else if (watched != ui->IB_Tel && watched != ui->IB_EdFax && watched != ui->IB_EdCell
                   && watched != ui->IB_Cap) {
            auto *box = static_cast<QLineEdit *>(watched);
            ErrorDisplay::run([this, box] { IB_EdNomeExit(box); });
        }
        break;
    case QEvent::MouseButtonRelease:
        if (watched == ui->IB_Email
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
            ErrorDisplay::run([this] { IB_EmailClick(); });
        break;
    case QEvent::KeyPress: {
        auto *key = static_cast<QKeyEvent *>(event);
        if (watched == ui->IB_Cap
            && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ErrorDisplay::run([this] { IB_CapKeyPress(); });
            // Returning true stops Enter here, so the key does nothing beyond starting the lookup.
            return true;
        }
        if (watched == ui->IB_Tel || watched == ui->IB_EdFax || watched == ui->IB_EdCell) {
            // Keys that type nothing (arrows, Delete, Tab) pass; a typed
            // character stays only when it can be part of a number.
            const QString typed = key->text();
            const bool types = !typed.isEmpty() && key->key() != Qt::Key_Tab
                               && key->key() != Qt::Key_Backtab && key->key() != Qt::Key_Delete
                               && key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter
                               && key->key() != Qt::Key_Escape;
            // Text of more than one character is refused as a whole; a single character stays only
            // when IB_CellKeyPress allows it.
            if (types && (typed.size() != 1 || !IB_CellKeyPress(typed.at(0))))
                return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Derived from IB_Anag's state alone. With no row loaded only New and Find are on. Browsing adds
// Edit and Delete when a row is shown. Editing or inserting turns on Save, Delete (which abandons
// the changes) and the province search, and turns Find off.
void TFmClienti::AbilitaPulsanti()
{
    ui->BtnFindProv->setEnabled(false);
    ActFindAnag->setEnabled(true);
    const Dataset *anag = m_dm.IB_Anag();
    switch (anag->state()) {
    case Dataset::State::Inactive:
    case Dataset::State::Prepared:
        ui->BtnSvAnag->setEnabled(false);
        ActNewAnag->setEnabled(true);
        ActEditAnag->setEnabled(false);
        ActDelAnag->setEnabled(false);
        break;
    case Dataset::State::Browse:
        ActEditAnag->setEnabled(!anag->isEmpty());
        ActDelAnag->setEnabled(!anag->isEmpty());
        ActNewAnag->setEnabled(true);
        ui->BtnSvAnag->setEnabled(false);
        break;
    case Dataset::State::Edit:
    case Dataset::State::Insert:
        ui->BtnSvAnag->setEnabled(true);
        ActNewAnag->setEnabled(false);
        ActEditAnag->setEnabled(false);
        ActDelAnag->setEnabled(true); // abandons the changes
        ui->BtnFindProv->setEnabled(true);
        ActFindAnag->setEnabled(false);
        break;
    }
}

void TFmClienti::FormActivate()
{
    // Setting the registry page also fires PagCtrlAnagChange, which returns at once for that page.
    ui->PagCtrlAnag->setCurrentIndex(kPaginaAnagrafica);
    AbilitaPulsanti();
}

int TFmClienti::codiceAnagrafica() const
{
    const Dataset *anag = m_dm.IB_Anag();
    // 0 means no patient: nothing is being edited and no row is loaded. During an insert the code
    // ActNewAnagExecute set is returned, so a new patient already counts.
    if (!anag->isEditing() && (!anag->isActive() || anag->isEmpty()))
        return 0;
    return anag->value(QStringLiteral("CODANAG")).toInt();
}

void TFmClienti::ActNewAnagExecute()
{
    Dataset *anag = m_dm.IB_Anag();
    if (!anag->isEditing()) {
        if (!anag->isActive()) {
            // The window never holds more than one patient: start from an
            // empty result, not from whatever text the shared query has.
            anag->setSql(QStringLiteral("select * from ANAG where CODANAG = :Codice"));
            anag->setParam(QStringLiteral("Codice"), 0);
        }
        anag->append(); // the insert hook leaves the highest code in MaxCodCli
        // For example, if the highest stored code is 41, the new patient gets 42.
        anag->setValue(QStringLiteral("CODANAG"), m_dm.MaxCodCli() + 1);
        // The province description of the previously shown patient is cleared for the new row.
        ui->LbDesProvincia->clear();
    }
    AbilitaPulsanti();
    // The new row's boxes are on the registry page, so that page is brought to the front before
    // the name box takes focus.
    if (ui->PagCtrlAnag->currentIndex() != kPaginaAnagrafica)
        ui->PagCtrlAnag->setCurrentIndex(kPaginaAnagrafica);
    ui->IB_EdNome->setFocus();
}

void TFmClienti::ActEditAnagExecute()
{
    Dataset *anag = m_dm.IB_Anag();
    if (!anag->isEditing())
        anag->edit();
    AbilitaPulsanti();
}

void TFmClienti::BtnSvAnagClick()
{
    const QString failure
        = tradotto(QStringLiteral("Errore (N0002) Contattare l'Amministratore!!"), 109);
    // Switching to the registry page fires PagCtrlAnagChange, which does nothing for that page.
    ui->PagCtrlAnag->setCurrentIndex(kPaginaAnagrafica);
    ui->IB_EdCodice->setFocus();
    bool refused = false;
    if (m_dm.IB_Anag()->isEditing()) {
        try {
            // Only DbError is caught here and shown with the translated failure text; any other
            // exception leaves the handler and reaches ErrorDisplay::guard.
            PatientRegistry::salvaAnagrafica(m_dm);
        } catch (const DbError &e) {
            refused = true;
            MessageService::instance().show(failure + QChar(13) + e.message(),
                                            MessageService::Kind::Information,
                                            MessageService::Buttons::Ok);
        }
    }
    // The patient as stored; after a refusal the typed values stay for
    // correction instead.
    const QString code = ui->IB_EdCodice->text();
    // The code comes from the box, so after a successful save CercaCliente reloads the very
    // patient shown; an empty box reloads nothing.
    if (!refused && !code.isEmpty())
        m_dm.CercaCliente(code);
    AbilitaPulsanti();
}

void TFmClienti::ActDelAnagExecute()
{
    const QString abandon = tradotto(QStringLiteral("Abbandonare le Modifiche?"), 106);
    const QString remove
        = tradotto(QStringLiteral("Attenzione: Cancellare l'Anagrafica? Procedere?"), 107);
    Dataset *anag = m_dm.IB_Anag();
    // AbilitaPulsanti runs on every way out: an early return, a declined confirmation or a thrown
    // error.
    auto buttons = qScopeGuard([this] { AbilitaPulsanti(); });
    // The same command deletes the stored patient while browsing, and abandons the changes while
    // editing or inserting.
    if (anag->state() == Dataset::State::Browse) {
        if (anag->isEmpty())
            return;
        if (MessageService::instance().confirm(remove, MessageService::Kind::Warning))
            PatientRegistry::cancellaAnagrafica(m_dm);
    } else if (anag->isEditing()) {
        if (MessageService::instance().confirm(abandon))
            anag->cancel();
    }
}

void TFmClienti::ActFindAnagExecute()
{
    // Find is refused during an edit or insert, and the buttons are still refreshed by the guard.
    auto buttons = qScopeGuard([this] { AbilitaPulsanti(); });
    if (m_dm.IB_Anag()->isEditing())
        return;
    // The dialog is held through a QPointer, so both the check after exec and the deletion
    // afterwards act on it only if it still exists.
    QPointer<TFmRicAna> ricerca = new TFmRicAna(m_dm, this);
    const auto freeIt = qScopeGuard([ricerca] { delete ricerca.data(); });
    if (ricerca->exec() == QDialog::Accepted && ricerca)
        m_dm.CercaCliente(ricerca->CodiceTrovato);
}

void TFmClienti::AcEndExecute()
{
    close();
}

bool TFmClienti::FormCloseQuery()
{
    const Dataset *anag = m_dm.IB_Anag();
    // Either pending updates or an open edit or insert blocks closing, with a message in the
    // program's language.
    if (anag->hasPendingUpdates() || anag->isEditing()) {
        MessageService::instance().inform(tradotto(
            QStringLiteral("Salvare o Abbandonare le Modifiche prima di chiudere!!"), 108));
        return false;
    }
    return true;
}

void TFmClienti::FormClose()
{
    // The flag is set before the dataset closes, so the event filter stops acting on the boxes
    // from here on.
    m_closing = true;
    m_dm.IB_Anag()->close();
}

void TFmClienti::closeEvent(QCloseEvent *event)
{
    // Both AcEndExecute's close() and the window's own close button reach this check.
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}

void TFmClienti::DsClientiDataChange()
{
    const Dataset *anag = m_dm.IB_Anag();
    // Only a browsed row names the patient; during an edit or insert the status bar keeps its last
    // text.
    if (anag->state() == Dataset::State::Browse) {
        StatPanel1->setText(anag->text(QStringLiteral("COGNOME")) + QLatin1Char(' ')
                            + anag->text(QStringLiteral("NOME")));
        ui->LbDesProvincia->setText(
            m_dm.DescrProvincia(anag->text(QStringLiteral("PROVINCIA"))).value(0));
    } else if (!anag->isActive()) {
        // No patient shown: nobody's name stays in the status bar.
        StatPanel1->clear();
    }
}

void TFmClienti::IB_EdNomeExit(QLineEdit *box)
{
    // Only name, surname and address are capitalised; the other watched boxes reach here and
    // return.
    if (box != ui->IB_EdNome && box != ui->IB_EdCognome && box != ui->IB_Indirizzo)
        return;
    auto *bound = static_cast<DbLineEdit *>(box);
    const QString written = NameCase::capitalizeWords(box->text());
    if (written != box->text()) {
        Dataset *anag = m_dm.IB_Anag();
        if (anag->isEditing())
            anag->setValue(bound->dataField(), textOrNull(written));
        // While browsing only the box changes, as it would on screen.
        if (box->text() != written)
            box->setText(written);
    }
    // The duplicate check runs only when the user leaves the surname box, using the surname and
    // name as they stand.
    if (box != ui->IB_EdCognome)
        return;
    const QString warning = tradotto(
        QStringLiteral(
            "Attenzione: Questa anagrafica è già stato inserita, controllare le operazioni"),
        112);
    if (m_dm.EsisteAnagrafica(ui->IB_EdCognome->text(), ui->IB_EdNome->text()))
        MessageService::instance().show(
            warning, MessageService::Kind::Warning, MessageService::Buttons::Ok);
}

bool TFmClienti::IB_CellKeyPress(QChar typed)
{
    const char16_t c = typed.unicode();
    // Allows the digits, +, - and /, plus the character with code 8; eventFilter drops every other
    // typed character.
    return c == 8 || c == u'+' || c == u'-' || c == u'/' || (c >= u'0' && c <= u'9');
}

void TFmClienti::scriviLocalita(const std::optional<QStringList> &town)
{
    Dataset *anag = m_dm.IB_Anag();
    // A cancelled lookup, or a patient no longer being edited, leaves the form unchanged.
    // Otherwise the town goes into the row and its second entry into the province label.
    if (!town || !anag->isEditing())
        return;
    PatientForms::scriviLocalita(anag, *town);
    ui->LbDesProvincia->setText(town->value(1));
}

void TFmClienti::BtnFindProvClick()
{
    if (!m_dm.IB_Anag()->isEditing())
        return;
    // The lookup can take a while, so a wait cursor is shown on this window until it returns.
    const WaitCursor wait(this);
    scriviLocalita(PatientForms::cercaLocalita(m_dm, this, QStringLiteral("SELECT * FROM V_PROVCOMU")));
}

void TFmClienti::IB_CapKeyPress()
{
    // Only a patient being edited can take the town picked.
    Dataset *anag = m_dm.IB_Anag();
    if (!anag->isEditing())
        return;
    const WaitCursor wait;
    // Focus moves on to the town box before the lookup, which lists the rows of V_PROVCOMU whose
    // COD_COM equals the postal code stored in the row.
    ui->IB_Localita->setFocus();
    scriviLocalita(PatientForms::cercaLocalita(
        m_dm, this, QStringLiteral("SELECT * FROM V_PROVCOMU WHERE COD_COM = :Cap"),
        {{QStringLiteral("Cap"), anag->text(QStringLiteral("CAP"))}}));
}

void TFmClienti::IB_EmailExit()
{
    const Dataset *anag = m_dm.IB_Anag();
    if (!anag->isEditing())
        return;
    const QString address = anag->text(QStringLiteral("E_MAIL"));
    // An empty address, or one containing @, passes silently; any other address gets a warning but
    // stays in the row.
    if (address.isEmpty() || address.contains(QLatin1Char('@')))
        return;
    MessageService::instance().show(
        tradotto(QStringLiteral("Attenzione: l'indirizzo email potrebbe non essere stato riportato "
                                "correttamente, controllare"),
                 110),
        MessageService::Kind::Warning,
        MessageService::Buttons::Ok);
    // Back into the box once the focus change that left it is over.
    QTimer::singleShot(0, ui->IB_Email, [box = ui->IB_Email] { box->setFocus(); });
}

void TFmClienti::PagCtrlAnagChange(int page)
{
    // Only arriving on the history page needs a patient; the registry page needs nothing.
    if (page != kPaginaRicette)
        return;
    const QString warning
        = tradotto(QStringLiteral("Attenzione: Selezionare almeno un paziente"), 113);
    const int code = codiceAnagrafica();
    if (code != 0) {
        // With a patient, the history opens for its code and the history page stays in front.
        PatientRegistry::apriStorico(m_dm, code);
        return;
    }
    MessageService::instance().show(
        warning, MessageService::Kind::Warning, MessageService::Buttons::Ok);
    // Going back fires this handler again with the registry page, which returns at once.
    ui->PagCtrlAnag->setCurrentIndex(kPaginaAnagrafica);
}

void TFmClienti::DataFiltroDateChange()
{
    const int code = codiceAnagrafica();
    // A date change while the registry page is in front, or with no patient, runs no query.
    if (ui->PagCtrlAnag->currentIndex() != kPaginaRicette || code == 0)
        return;
    PatientRegistry::filtraStoricoGiorno(m_dm, code, ui->DataFiltro->date());
}

void TFmClienti::IB_GrPatologieCellDblClick()
{
    const Dataset *storico = m_dm.IB_Anamnesi();
    // An inactive or empty history shows nothing on a double-click.
    if (!storico->isActive() || storico->isEmpty())
        return;
    MessageService::instance().inform(storico->text(QStringLiteral("TERAPIA")));
}

void TFmClienti::EliminaFarmClick()
{
    const QString abandon = tradotto(QStringLiteral("Abbandonare le Modifiche?"), 114);
    const QString remove
        = tradotto(QStringLiteral("Attenzione: Cancellare la ricetta, procedere?"), 115);
    Dataset *storico = m_dm.IB_Anamnesi();
    auto buttons = qScopeGuard([this] { AbilitaPulsanti(); });
    // Same pattern as ActDelAnagExecute, applied to the history row: delete while browsing,
    // abandon while editing.
    if (storico->state() == Dataset::State::Browse) {
        if (storico->isEmpty())
            return;
        if (MessageService::instance().confirm(remove, MessageService::Kind::Warning))
            PatientRegistry::cancellaRigaStorico(m_dm);
    } else if (storico->isEditing()) {
        if (MessageService::instance().confirm(abandon))
            storico->cancel();
    }
}

void TFmClienti::StpAnag1Click()
{
    // No patient shown, no card: the print warns instead.
    m_stampe.StampaScheda(codiceAnagrafica() != 0 ? QString::number(codiceAnagrafica())
                                                  : QString());
}

void TFmClienti::ListaAnagrafiche1Click()
{
    m_stampe.StampaLista();
}

void TFmClienti::RicettaA51Click()
{
    // The code is passed as it is, 0 included when no patient is shown.
    m_stampe.StampaRicettario(codiceAnagrafica());
}

void TFmClienti::IB_EmailClick()
{
    const QString warning = tradotto(
        QStringLiteral(
            "Attenzione: E' necessario inserire l'indirizzo corretto per inviare una mail"),
        111);
    const Dataset *anag = m_dm.IB_Anag();
    // A click opens mail only for a stored patient being viewed; during an edit or insert it does
    // nothing here.
    if (anag->state() != Dataset::State::Prepared && anag->state() != Dataset::State::Browse)
        return;
    const QString address = anag->text(QStringLiteral("E_MAIL"));
    if (address.isEmpty()) {
        MessageService::instance().show(
            warning, MessageService::Kind::Warning, MessageService::Buttons::Ok);
        return;
    }
    // The stored text is the address and nothing more: "?", "&", ",", spaces
    // and the like are encoded, so it cannot add recipients, a subject or a
    // body to the message.
    DesktopService::instance().openUrl(
        QStringLiteral("mailto:")
        + QString::fromLatin1(QUrl::toPercentEncoding(address, QByteArrayLiteral("@"))));
}
