/*
 * Drives the user-management dialog over the data module's shared IB_Utenti dataset, whose current
 * row the bound boxes show. Every record command is a named QAction whose handler runs inside
 * ErrorDisplay::run, so a thrown error is reported instead of leaving the event loop. The
 * dataset's stateChanged signal calls AbilitaUtenti, which enables buttons and actions from the
 * dataset state. A user is loaded by searchAndPick and a parameterised reopen, created and saved
 * through UtentiService, and a typed password reaches the row only as its digest. Closing goes
 * through done, which refuses while updates are pending and otherwise closes the dataset.
 */
#include "FmGestUte.h"
#include "ui_FmGestUte.h"

#include "DmFitox.h"
#include "SearchAndPick.h"
#include "PasswordBox.h"
#include "UtentiService.h"
#include "catalogue/Catalogue.h"
#include "db/Dataset.h"
#include "ui/ErrorDisplay.h"
#include "ui/FormPlacement.h"
#include "ui/MessageService.h"

#include <QAction>
#include <QStyle>

namespace {

// Turns an empty pick into a null value, so a blank column from the search is stored as null
// rather than as an empty string; "X" stays "X".
QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A message with only an OK button; callers pass Warning or Confirmation when Information does not
// fit.
void inform(const QString &text, MessageService::Kind kind = MessageService::Kind::Information)
{
    MessageService::instance().show(text, kind, MessageService::Buttons::Ok);
}

} // namespace

TFmGestUte::TFmGestUte(TDmFitox &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::FmGestUte>())
    , m_dm(dm)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    resize(491, 326);

    Dataset *u = m_dm.IB_Utenti();
    const struct
    {
        DbLineEdit *box;
        const char *column;
        int length; // the column's size: longer text could not be saved
    } boxes[] = {
        {ui->IB_CodUte, "COD_UTE", 0},
        {ui->IB_RagSocUte, "RAG_SOC", 100},
        {ui->IB_IndUte, "INDIR", 100},
        {ui->IB_Cap, "CAP", 10},
        {ui->IB_Localita, "CITTA", 80},
        {ui->IB_Prov, "PROV", 5},
        {ui->IB_EdMail, "E_MAIL", 100},
        {ui->IB_Tel, "TEL", 30},
        {ui->IB_Cell, "CELL", 30},
    };
    for (const auto &b : boxes) {
        b.box->setDataField(u, QLatin1String(b.column));
        // A length of 0, as for COD_UTE, skips setMaxLength and leaves the box's default limit.
        if (b.length > 0)
            b.box->setMaxLength(b.length);
    }
    // The code is given by the program, shown but never typed.
    ui->IB_CodUte->setAlwaysReadOnly(true);
    ui->IB_CodUte->setStyleSheet(QStringLiteral("background-color: #F0FBFF;"));
    // The categories carry the TIPO_UTE values 1 and 2 as item data; the blank third item carries
    // none.
    ui->IB_CmbBoxCatUte->addItem(QStringLiteral("Amministratore"), 1);
    ui->IB_CmbBoxCatUte->addItem(QStringLiteral("Utente"), 2);
    ui->IB_CmbBoxCatUte->addItem(QString());
    ui->IB_CmbBoxCatUte->setDataField(u, QStringLiteral("TIPO_UTE"));
    // Both boxes upper-case and mask the text, so the digest ActNewPasswExecute stores is of the
    // upper-case form, the same form the login dialog digests.
    PasswordBox::setup(ui->EdNewPassw);
    PasswordBox::setup(ui->EdConfNewPassw);

    ui->BtnRicUte->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    ui->BtnFindProv->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    // The two lookup buttons have no QAction; AbilitaUtenti enables them directly.
    connect(ui->BtnRicUte, &QToolButton::clicked, this, [this] {
        ErrorDisplay::run([this] { BtnRicUteClick(); });
    });
    connect(ui->BtnFindProv, &QToolButton::clicked, this, [this] {
        ErrorDisplay::run([this] { BtnFindProvClick(); });
    });
    // AbilitaUtenti finds the record actions by these object names, so renaming one here would
    // stop it from being enabled or disabled with its button.
    action("ActNewUte", ui->BtnNewUte, &TFmGestUte::ActNewUteExecute);
    action("ActSvUte", ui->BtnSvUte, &TFmGestUte::ActSvUteExecute);
    action("ActEditUte", ui->BtnModifUte, &TFmGestUte::ActEditUteExecute);
    action("ActDelUte", ui->BtnDelUte, &TFmGestUte::ActDelUteExecute);
    action("ActNewPassw", ui->BtnPassw, &TFmGestUte::ActNewPasswExecute);
    action("ActEnd", ui->BtnFineAnag, &TFmGestUte::ActEndExecute);
    connect(u, &Dataset::stateChanged, this, [this] { AbilitaUtenti(); });

    FmPlaceGUte = new FormPlacement(this, QStringLiteral("GestUteSection"), m_dm.iniPath());
    FormCreate();
}

TFmGestUte::~TFmGestUte() = default;

// The button's click triggers the action, and the action's handler runs through ErrorDisplay::run,
// so an exception from any command is shown rather than propagated.
QAction *TFmGestUte::action(const char *name, QPushButton *button, void (TFmGestUte::*handler)())
{
    // No shortcut of its own; the button's mnemonic reaches it.
    auto *act = new QAction(button->text(), this);
    act->setObjectName(QLatin1String(name));
    connect(act, &QAction::triggered, this, [this, handler] {
        ErrorDisplay::run([this, handler] { (this->*handler)(); });
    });
    connect(button, &QPushButton::clicked, act, &QAction::trigger);
    return act;
}

// Closing the shared dataset first makes the dialog open with nothing loaded; AbilitaUtenti then
// sees Inactive and leaves only New and the user search enabled.
void TFmGestUte::FormCreate()
{
    m_dm.IB_Utenti()->close();
    AbilitaUtenti();
    if (Catalogue::isTranslated(m_dm.Lingua()))
        Traduci(m_dm.Lingua());
}

// Each control's current text goes to Catalogue::traduci with its own catalogue entry, and the
// result replaces that text.
void TFmGestUte::Traduci(int lingua)
{
    const auto apply = [lingua](auto *control, int entry) {
        control->setText(Catalogue::traduci(lingua, control->text(), entry));
    };
    setWindowTitle(Catalogue::traduci(lingua, windowTitle(), 205));
    apply(ui->LbUtente, 206);
    apply(ui->LbCodAnag, 207);
    apply(ui->LbRagsoc, 208);
    apply(ui->LbVia, 209);
    apply(ui->LbCap, 210);
    apply(ui->LbCitta, 211);
    apply(ui->LbProv, 212);
    apply(ui->LbMail, 213);
    apply(ui->LbTel1, 214);
    apply(ui->LbCell, 215);
    apply(ui->LbCatCli, 216);
    apply(ui->LMDLbPassw, 217);
    apply(ui->LbNewPassw, 218);
    apply(ui->LbConfNewPassw, 219);
    apply(ui->BtnNewUte, 220);
    apply(ui->BtnSvUte, 221);
    apply(ui->BtnModifUte, 222);
    apply(ui->BtnDelUte, 223);
    apply(ui->BtnPassw, 224);
    apply(ui->BtnFineAnag, 225);
}

// The flags of set are, in order: save, new, edit, delete, user search, province search. In Edit
// or Insert, delete stays on because ActDelUteExecute then abandons the changes. Province search
// is on only there, because BtnFindProvClick writes into the row.
void TFmGestUte::AbilitaUtenti()
{
    const Dataset *u = m_dm.IB_Utenti();
    const auto set = [this](bool sv, bool nw, bool modif, bool del, bool ric, bool prov) {
        const struct
        {
            QWidget *button;
            const char *action;
            bool on;
        } all[] = {
            {ui->BtnSvUte, "ActSvUte", sv},
            {ui->BtnNewUte, "ActNewUte", nw},
            {ui->BtnModifUte, "ActEditUte", modif},
            {ui->BtnDelUte, "ActDelUte", del},
        };
        for (const auto &b : all) {
            b.button->setEnabled(b.on);
            if (auto *a = findChild<QAction *>(QLatin1String(b.action)))
                a->setEnabled(b.on);
        }
        ui->BtnRicUte->setEnabled(ric);
        ui->BtnFindProv->setEnabled(prov);
    };
    switch (u->state()) {
    case Dataset::State::Inactive:
        set(false, true, false, false, true, false);
        break;
    case Dataset::State::Browse:
        // A search that found nobody leaves nothing to change or delete.
        set(false, true, !u->isEmpty(), !u->isEmpty(), true, false);
        ui->BtnDelUte->setText(QStringLiteral("&Cancella"));
        break;
    case Dataset::State::Edit:
    case Dataset::State::Insert:
        set(true, false, false, true, true, true);
        break;
    // Prepared state leaves every button as it was.
    case Dataset::State::Prepared:
        break;
    }
}

void TFmGestUte::BtnRicUteClick()
{
    Dataset *u = m_dm.IB_Utenti();
    // Another user replaces the one on screen: changes are dropped only when
    // the user says so.
    if (u->isEditing()
        && !MessageService::instance().confirm(QStringLiteral("Abbandonare le modifiche?"))) {
        return;
    }
    SearchRequest request;
    request.sql = QStringLiteral("SELECT * FROM UTENTI ");
    request.lists = &u->presentation();
    request.transaction = m_dm.IBTransaction1();
    // Nothing changes if the search returns no value, but the buttons are still refreshed below.
    if (const std::optional<QStringList> picked = searchAndPick(m_dm, this, request)) {
        const QStringList results = *picked;
        // The edit being abandoned is cancelled before close. The dataset is then reopened on the
        // one picked code, bound as a parameter. value() yields an empty string when the pick
        // holds fewer values.
        if (u->isEditing())
            u->cancel();
        u->close();
        u->setSql(QStringLiteral("Select * From Utenti where Cod_Ute = :CodUte"));
        u->prepare();
        u->setParam(QStringLiteral("CodUte"), results.value(0));
        u->open();
        // The search box shows the second picked value only when the code still matches a row.
        if (!u->isEmpty())
            ui->EdFindAnag->setText(results.value(1));
    }
    AbilitaUtenti();
}

void TFmGestUte::ActNewUteExecute()
{
    Dataset *u = m_dm.IB_Utenti();
    // Only from Inactive or Browse. In Edit or Insert the click only moves focus to the name box,
    // and the pending row is left alone.
    if (u->state() == Dataset::State::Inactive || u->state() == Dataset::State::Browse) {
        // The previous search text no longer names the row, so it is cleared.
        UtentiService::NuovoUtente(m_dm);
        ui->EdFindAnag->clear();
        AbilitaUtenti();
    }
    ui->IB_RagSocUte->setFocus();
}

void TFmGestUte::ActEditUteExecute()
{
    Dataset *u = m_dm.IB_Utenti();
    // Edit needs a loaded row: from Inactive, or after an empty result, only the buttons are
    // refreshed.
    if (u->state() == Dataset::State::Browse && !u->isEmpty())
        u->edit();
    AbilitaUtenti();
}

void TFmGestUte::ActNewPasswExecute()
{
    Dataset *u = m_dm.IB_Utenti();
    // Without a row in Edit or Insert there is nowhere to put the digest, so the command does
    // nothing.
    if (!u->isEditing())
        return;
    const QString typed = ui->EdNewPassw->text();
    // Both boxes must hold the same non-empty text; for example "ABC" and "ABD" give the warning
    // and leave the row unchanged.
    if (typed.isEmpty() || typed != ui->EdConfNewPassw->text()) {
        inform(QStringLiteral("Ci sono degli errori nella digitazione della password, controllare "
                              "le operazioni eseguite!"),
               MessageService::Kind::Warning);
        return;
    }
    if (!MessageService::instance().confirm(
            QStringLiteral("Sostituire la vecchia password con la nuova appena digitata?"))) {
        return;
    }
    // On the row only: the database sees it at Save.
    u->setValue(QStringLiteral("PASSW"), UtentiService::digest(typed));
}

void TFmGestUte::ActSvUteExecute()
{
    if (!m_dm.IB_Utenti()->isEditing())
        return;
    // MissingRequired means PASSW or TIPO_UTE was blank and nothing was written; the row stays
    // editing so it can be completed. An exception from Salva reaches the action's ErrorDisplay
    // wrapper.
    if (UtentiService::Salva(m_dm) == UtentiService::Esito::MissingRequired) {
        inform(QStringLiteral(
                   "Attenzione! Password e Categoria di competenza sono obbligatori per l'utente"),
               MessageService::Kind::Confirmation);
    }
    AbilitaUtenti();
}

void TFmGestUte::ActDelUteExecute()
{
    Dataset *u = m_dm.IB_Utenti();
    MessageService &box = MessageService::instance();
    // While editing, this button abandons the changes: it asks, cancels on Yes, and never deletes.
    if (u->isEditing()) {
        if (box.confirm(QStringLiteral("Abbandonare le modifiche?"))) {
            u->cancel();
            AbilitaUtenti();
        }
        return;
    }
    // Deleting needs a loaded row in browse state.
    if (u->state() != Dataset::State::Browse || u->isEmpty())
        return;
    if (box.confirm(QStringLiteral("Cancellare l'utente selezionato?"))) {
        // Refused comes back for the Supervisor name before anything is written. On success the
        // search text, which named the deleted row, is cleared.
        if (UtentiService::Cancella(m_dm) == UtentiService::Esito::Refused)
            inform(QStringLiteral("Attenzione. Impossibile cancellare l'utente Supervisor"));
        else
            ui->EdFindAnag->clear();
    }
    AbilitaUtenti();
}

void TFmGestUte::BtnFindProvClick()
{
    Dataset *u = m_dm.IB_Utenti();
    if (!u->isEditing())
        return;
    // No lists: every column of the view under its own name, by town name.
    SearchRequest request;
    request.sql = QStringLiteral("SELECT * FROM V_PROVCOMU ORDER BY DES_COM");
    request.transaction = m_dm.IBTransaction1();
    const std::optional<QStringList> picked = searchAndPick(m_dm, this, request);
    // The row state is checked again after the search returns; if the row is no longer editing,
    // the pick is dropped rather than written.
    if (!picked || !u->isEditing())
        return;
    // 0 province, 1 its name, 2 postal code, 3 town.
    const QStringList results = *picked;
    u->setValue(QStringLiteral("PROV"), textOrNull(results.value(0)));
    u->setValue(QStringLiteral("CAP"), textOrNull(results.value(2)));
    u->setValue(QStringLiteral("CITTA"), textOrNull(results.value(3)));
}

bool TFmGestUte::FormCloseQuery()
{
    if (m_dm.IB_Utenti()->hasPendingUpdates()) {
        inform(QStringLiteral("Salvare o Abbandonare le Modifiche prima di chiudere!"));
        return false;
    }
    return true;
}

// QDialog routes close() through reject() and so through done, where pending changes keep the
// dialog open.
void TFmGestUte::ActEndExecute()
{
    close();
}

void TFmGestUte::done(int result)
{
    bool mayClose = false;
    // If FormCloseQuery throws, mayClose stays false and the dialog stays open.
    ErrorDisplay::run([this, &mayClose] { mayClose = FormCloseQuery(); });
    if (!mayClose)
        return;
    // Closing the shared dataset on the way out leaves it inactive for its next user.
    m_dm.IB_Utenti()->close();
    QDialog::done(result);
}
