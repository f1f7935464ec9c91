/*
 * Lets the user find, create, change, delete and finally pick one patient from the registry, as a
 * dialog whose result says whether a patient was picked. Every box and the grid are bound to the
 * data module's shared query IB_Anag, so each handler acts on that query's state and ends by
 * calling AbilitaPulsanti to refit the buttons to it. The first show loads either the last picked
 * patient alone or the whole registry, and entering the search box later loads the whole registry.
 * Every way out goes through done, which closes IB_Anag and rearms the first-show loading. A Yes
 * to the pick question stores the code both here and as the data module's picked patient.
 */
#include "FmGestAnagrCli.h"

#include "ui_FmGestAnagrCli.h"

#include "DmFitox.h"
#include "Glyphs.h"
#include "NameCase.h"
#include "PatientForms.h"
#include "PatientRegistry.h"
#include "catalogue/Catalogue.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "dbwidgets/DatasetModel.h"
#include "ui/FormPlacement.h"
#include "ui/ErrorDisplay.h"
#include "ui/MessageService.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopeGuard>

namespace {

// The whole registry by surname, loaded when no patient was picked before or when the search box
// is entered.
const QString kAllPatients = QStringLiteral("SELECT * FROM ANAG ORDER BY COGNOME");
// Only the patient whose code is bound to :CodCli, which openAnag fills from the data module's
// picked patient.
const QString kPickedPatient =
    QStringLiteral("SELECT * FROM ANAG WHERE CODANAG = :CodCli ORDER BY COGNOME");

using PatientForms::movedByUser;
using PatientForms::textOrNull;

} // namespace

// Binds every box to a field of IB_Anag, then wires buttons and filters; FormCreate runs last
// because it needs the built widgets.
TFmGestAnagrCli::TFmGestAnagrCli(TDmFitox &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFmGestAnagrCli>())
    , m_dm(dm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FmGestAnagrCli"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    resize(778, 540);

    Dataset *anag = m_dm.IB_Anag();
    PatientForms::bindBoxes(anag, {
                                      {ui->IB_EdCodice, "CODANAG"},
                                      {ui->IB_EdCognome, "COGNOME"},
                                      {ui->IB_EdNome, "NOME"},
                                      {ui->IB_EdTelef, "TELEFONO"},
                                      {ui->IB_EdCell, "CELLULARE"},
                                      {ui->IB_Email, "E_MAIL"},
                                      {ui->IB_Indirizzo, "INDIRIZZO"},
                                      {ui->IB_Cap, "CAP"},
                                      {ui->IB_Localita, "LOCALITA"},
                                      {ui->IB_Prov, "PROVINCIA"},
                                  });
    ui->IB_DateTimeEnh1->setDataField(anag, QStringLiteral("DATANASC"));
    ui->IB_MemNote->setDataField(anag, QStringLiteral("NOTE"));
    PatientForms::showCodeBox(ui->IB_EdCodice, "#FFF6D5");
    // The address looks like a link, though clicking it does nothing here.
    PatientForms::showAsLink(ui->IB_Email, "#0000EE");
    ui->BtnFindProv->setIcon(Glyphs::magnifier(devicePixelRatioF()));

    ui->IB_GrSelezDaQry->setDataset(anag);
    ui->IB_GrSelezDaQry->datasetModel()->setCurrentRowBold(true);
    ui->IB_IncRicGen->setDataset(anag);

    // Never printed from here.
    ui->BtnPrnProd->setEnabled(false);

    // Each push button runs its handler through ErrorDisplay::run, so a throwing handler goes
    // through that function rather than straight back into Qt's click signal.
    const auto bind = [this](QPushButton *button, void (TFmGestAnagrCli::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, handler] {
            ErrorDisplay::run([this, handler] { (this->*handler)(); });
        });
    };
    bind(ui->BtnNewAnag, &TFmGestAnagrCli::BtnNewAnagClick);
    bind(ui->BtnConfAnag, &TFmGestAnagrCli::BtnConfAnagClick);
    bind(ui->BtnModif, &TFmGestAnagrCli::BtnModifClick);
    bind(ui->BtnDelAnag, &TFmGestAnagrCli::BtnDelAnagClick);
    bind(ui->BtnInsAnag, &TFmGestAnagrCli::BtnInsAnagClick);
    bind(ui->BtnChiudi, &TFmGestAnagrCli::BtnChiudiClick);
    connect(ui->BtnFindProv, &QToolButton::clicked, this,
            ErrorDisplay::guard([this] { BtnFindProvClick(); }));
    connect(ui->IB_GrSelezDaQry, &DataGrid::rowActivated, this,
            ErrorDisplay::guard([this] { IB_GrSelezDaQryDblClick(); }));

    // Focus changes on these three boxes are caught in eventFilter, which runs the name checks and
    // the registry reload.
    ui->IB_EdCognome->installEventFilter(this);
    ui->IB_EdNome->installEventFilter(this);
    ui->IB_IncRicGen->installEventFilter(this);

    // The grid takes the focus when the dialog opens: the search box would
    // bring back the whole registry on entering.
    ui->IB_GrSelezDaQry->setFocus();

    FmPlaceClienti = new FormPlacement(this, QStringLiteral("GestAnagrafCli"), m_dm.iniPath());
    FormCreate();
}

TFmGestAnagrCli::~TFmGestAnagrCli() = default;

QString TFmGestAnagrCli::tradotto(const QString &italian, int entry) const
{
    return Catalogue::traduci(m_dm.Lingua(), italian, entry);
}

// Buttons start from the state IB_Anag is in at creation, and the texts are translated only for a
// language the catalogue marks as translated.
void TFmGestAnagrCli::FormCreate()
{
    AbilitaPulsanti();
    if (Catalogue::isTranslated(m_dm.Lingua()))
        Traduci(m_dm.Lingua());
}

// Each text on screen is looked up by its current Italian wording together with its catalogue
// entry, 149 for the title up to 167 for Close.
void TFmGestAnagrCli::Traduci(int lingua)
{
    const auto apply = [lingua](auto *control, int entry) {
        control->setText(Catalogue::traduci(lingua, control->text(), entry));
    };
    setWindowTitle(Catalogue::traduci(lingua, windowTitle(), 149));
    apply(ui->LbCod, 150);
    apply(ui->LbNasc, 151);
    apply(ui->LbCognNom, 152);
    apply(ui->LbTel, 153);
    apply(ui->LbCell, 154);
    apply(ui->LbMail, 155);
    apply(ui->LbInd, 156);
    apply(ui->LbCap, 157);
    apply(ui->LbLoc, 158);
    apply(ui->LbNote, 159);
    apply(ui->LbRic, 160);
    apply(ui->BtnNewAnag, 161);
    apply(ui->BtnConfAnag, 162);
    apply(ui->BtnModif, 163);
    apply(ui->BtnDelAnag, 164);
    apply(ui->BtnInsAnag, 165);
    apply(ui->BtnPrnProd, 166);
    apply(ui->BtnChiudi, 167);
}

void TFmGestAnagrCli::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Cleared on each show because done sets it on the way out and the dialog can be shown again.
    m_closing = false;
    // m_activated is cleared by FormClose, so the query is reloaded on the first show after every
    // close, not on each show.
    if (!m_activated) {
        m_activated = true;
        ErrorDisplay::run([this] { FormActivate(); });
    }
    AbilitaPulsanti();
}

void TFmGestAnagrCli::keyPressEvent(QKeyEvent *event)
{
    // Escape does not close the dialog: it would drop a patient being typed
    // in without a word. Close does it on purpose.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFmGestAnagrCli::eventFilter(QObject *watched, QEvent *event)
{
    // While done is running, focus leaving the boxes is ignored so no capitalisation or duplicate
    // warning fires on exit.
    if (!m_closing) {
        if (event->type() == QEvent::FocusOut && movedByUser(event)
            && (watched == ui->IB_EdCognome || watched == ui->IB_EdNome)) {
            auto *box = static_cast<QLineEdit *>(watched);
            ErrorDisplay::run([this, box] { DbEdCognExit(box); });
        } else if (event->type() == QEvent::FocusIn && movedByUser(event)
                   && watched == ui->IB_IncRicGen) {
            ErrorDisplay::run([this] { IB_IncRicGenEnter(); });
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Find-town is disabled first and enabled again only while editing. Closed or prepared query: New,
// Modify, Select; open and empty: New only; open with rows: New, Delete, Modify, Select; editing
// or inserting: Save and Delete.
void TFmGestAnagrCli::AbilitaPulsanti()
{
    ui->BtnFindProv->setEnabled(false);
    const auto set = [this](bool nuova, bool salva, bool cancella, bool modifica, bool seleziona) {
        ui->BtnNewAnag->setEnabled(nuova);
        ui->BtnConfAnag->setEnabled(salva);
        ui->BtnDelAnag->setEnabled(cancella);
        ui->BtnModif->setEnabled(modifica);
        ui->BtnInsAnag->setEnabled(seleziona);
    };
    const Dataset *anag = m_dm.IB_Anag();
    switch (anag->state()) {
    case Dataset::State::Inactive:
    case Dataset::State::Prepared:
        set(true, false, false, true, true);
        break;
    case Dataset::State::Browse:
        if (anag->isEmpty())
            set(true, false, false, false, false);
        else
            set(true, false, true, true, true);
        break;
    case Dataset::State::Edit:
    case Dataset::State::Insert:
        // Delete abandons the changes while editing.
        set(false, true, true, false, false);
        ui->BtnFindProv->setEnabled(true);
        break;
    }
}

// The query is closed before its SQL and parameter are replaced, then reopened with the new text.
void TFmGestAnagrCli::openAnag(bool onlyPicked)
{
    Dataset *anag = m_dm.IB_Anag();
    anag->close();
    if (onlyPicked) {
        anag->setSql(kPickedPatient);
        anag->setParam(QStringLiteral("CodCli"), m_dm.PazienteScelto());
    } else {
        anag->setSql(kAllPatients);
    }
    anag->open();
}

void TFmGestAnagrCli::FormActivate()
{
    // The patient picked last comes back alone; the search box brings the
    // rest of the registry.
    openAnag(m_dm.PazienteScelto() != 0);
    AbilitaPulsanti();
}

void TFmGestAnagrCli::IB_IncRicGenEnter()
{
    // A row being edited or inserted is never replaced by a reload.
    if (m_dm.IB_Anag()->isEditing())
        return;
    openAnag(false);
    // The grid may have gone from no rows to the whole registry.
    AbilitaPulsanti();
}

void TFmGestAnagrCli::BtnNewAnagClick()
{
    Dataset *anag = m_dm.IB_Anag();
    if (!anag->isEditing()) {
        anag->append(); // the insert hook leaves the highest code in MaxCodCli
        // The new code is one past the highest: with 57 as highest stored code, the new patient
        // gets 58.
        anag->setValue(QStringLiteral("CODANAG"), m_dm.MaxCodCli() + 1);
    }
    AbilitaPulsanti();
    // The surname is the first box to fill in a new patient.
    ui->IB_EdCognome->setFocus();
}

void TFmGestAnagrCli::BtnModifClick()
{
    Dataset *anag = m_dm.IB_Anag();
    if (!anag->isEditing())
        anag->edit();
    AbilitaPulsanti();
}

void TFmGestAnagrCli::BtnConfAnagClick()
{
    const QString failure = tradotto(QStringLiteral("Errore (N0003) Contattare l'Amministratore!!"),
                                     168);
    Dataset *anag = m_dm.IB_Anag();
    if (anag->isEditing()) {
        ui->IB_EdCodice->setFocus();
        try {
            // A row the engine refuses stays in edit with what was typed,
            // and nothing half-saved is left pending.
            PatientRegistry::salvaAnagrafica(m_dm);
        } catch (const DbError &e) {
            MessageService::instance().show(failure + QChar(13) + e.message(),
                                            MessageService::Kind::Information,
                                            MessageService::Buttons::Ok);
            // The dialog stays open on the new patient: offering the row
            // the grid is on would attach the prescription to another one.
            AbilitaPulsanti();
            return;
        }
        AbilitaPulsanti();
    }
    // Saving ends with the offer to pick the current row.
    selezione(SelectionFrom::Other);
}

void TFmGestAnagrCli::BtnInsAnagClick()
{
    selezione(SelectionFrom::SelectButton);
}

void TFmGestAnagrCli::IB_GrSelezDaQryDblClick()
{
    selezione(SelectionFrom::Other);
}

// The pick question is asked in every case; only the Select button first forgets a code picked
// earlier.
void TFmGestAnagrCli::selezione(SelectionFrom from)
{
    const QString question = tradotto(QStringLiteral("Conferma selezione dell'anagrafica?"), 172);
    // From a double click or a save, a No keeps a code stored by an earlier Yes, so the dialog can
    // still close as Accepted.
    if (from == SelectionFrom::SelectButton)
        m_codAnagSelezionato.clear();
    if (MessageService::instance().show(question, MessageService::Kind::Information,
                                        MessageService::Buttons::YesNo)
        == MessageService::Answer::Yes) {
        const Dataset *anag = m_dm.IB_Anag();
        // With the query closed the code is empty: the stored string is empty, the picked patient
        // becomes 0 and the result is Rejected.
        const QVariant code = anag->isActive() ? anag->value(QStringLiteral("CODANAG")) : QVariant();
        m_codAnagSelezionato = code.toString();
        m_dm.setPazienteScelto(code.toInt());
    }
    // The dialog closes whatever the answer.
    done(m_codAnagSelezionato.isEmpty() ? QDialog::Rejected : QDialog::Accepted);
}

void TFmGestAnagrCli::BtnDelAnagClick()
{
    const QString abandon = tradotto(QStringLiteral("Abbandonare le Modifiche?"), 169);
    const QString remove = tradotto(QStringLiteral("Cancellare l'anagrafica selezionata?"), 170);
    Dataset *anag = m_dm.IB_Anag();
    // The guard refits the buttons on every way out, including a No to the question and a thrown
    // error.
    auto buttons = qScopeGuard([this] { AbilitaPulsanti(); });
    if (!anag->isEditing()) {
        if (!MessageService::instance().confirm(remove))
            return;
        // Committed at once, like the registry's own deletion: the therapy
        // history of the patient stays where it is.
        m_dm.IBTransaction1()->run([anag] { anag->deleteRow(); });
    } else if (MessageService::instance().confirm(abandon)) {
        // Dropping the edit returns the query to browsing, with the values it held before.
        anag->cancel();
    }
}

// Only the surname and name boxes are handled; other boxes passed in are ignored.
void TFmGestAnagrCli::DbEdCognExit(QLineEdit *box)
{
    if (box != ui->IB_EdCognome && box != ui->IB_EdNome)
        return;
    auto *bound = static_cast<DbLineEdit *>(box);
    // For example "rossi" becomes "Rossi"; when nothing changes, neither the box nor the field is
    // touched.
    const QString written = NameCase::capitalizeWords(box->text());
    if (written != box->text()) {
        Dataset *anag = m_dm.IB_Anag();
        if (anag->isEditing())
            anag->setValue(bound->dataField(), textOrNull(written));
        // While browsing only the box changes, as it would on screen.
        if (box->text() != written)
            box->setText(written);
    }
    if (box != ui->IB_EdNome)
        return;
    // The duplicate check follows only the name box, when both surname and name are written.
    const QString warning = tradotto(
        QStringLiteral("Attenzione: Questo cliente è già stato inserito, controllare le operazioni"),
        171);
    // The check uses the two boxes' texts and runs in any query state, browsing included.
    if (m_dm.EsisteAnagrafica(ui->IB_EdCognome->text(), ui->IB_EdNome->text()))
        MessageService::instance().show(warning, MessageService::Kind::Warning,
                                        MessageService::Buttons::Ok);
}

void TFmGestAnagrCli::BtnFindProvClick()
{
    Dataset *anag = m_dm.IB_Anag();
    // Picking a town only makes sense while a patient is being edited.
    if (!anag->isEditing())
        return;
    const std::optional<QStringList> town
        = PatientForms::cercaLocalita(m_dm, this, QStringLiteral("SELECT * FROM V_PROVCOMU"));
    // Editing is checked again because the town picker is a dialog, and the query can leave edit
    // while it is open.
    if (town && anag->isEditing())
        PatientForms::scriviLocalita(anag, *town);
}

void TFmGestAnagrCli::BtnChiudiClick()
{
    // Goes through done like every other exit, so the query is closed.
    reject();
}

void TFmGestAnagrCli::FormClose()
{
    // Closing the shared query and clearing m_activated make the next show reload it from the
    // picked patient.
    m_dm.IB_Anag()->close();
    m_activated = false;
}

void TFmGestAnagrCli::done(int result)
{
    // Leaving the boxes on the way out is no user's move.
    m_closing = true;
    FormClose();
    QDialog::done(result);
}
