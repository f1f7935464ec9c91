/*
 * Window for composing a prescription: the user picks a disease group, double-clicks a pathology
 * in the grid, ticks its phrases and adds them to a Composition shown in a memo. The patient comes
 * from the PatientPicker that another feature registered. Queries run on datasets shared through
 * TDmFitox, whose Condivisi values (current remedy, current pathology, NonRicaricare) link this
 * window with the remedies window. Activation, forwarded through m_activation, reloads the groups
 * and the remedy filter unless NonRicaricare is set. A print first files an unfiled composition
 * through m_filing, then prints it through m_print.
 */
#include "FmPatologie.h"
#include "ui_FmPatologie.h"

#include "DmFitox.h"
#include "fs/FileSystem.h"
#include "catalogue/Catalogue.h"
#include "db/DbError.h"
#include "ui/ErrorDisplay.h"
#include "ui/FormPlacement.h"
#include "ui/MessageService.h"
#include "ui/WaitCursor.h"
#include "Pickers.h"
#include "ui/WindowRegistry.h"

#include <QCloseEvent>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

TFmPatologie::TFmPatologie(TDmFitox &dm, QWidget *parent)
    : QWidget(parent)
    , ui(std::make_unique<Ui::TFmPatologie>())
    , m_dm(dm)
    , m_filing(dm)
    , m_print(dm)
{
    // FormCreate
    ui->setupUi(this);
    // Set here as well, so a window made directly rather than through the registry's open is still
    // found under this name.
    setObjectName(QStringLiteral("FmPatologie"));
    // The menu is parented to the print button, which owns it; its two actions choose an A4 or an
    // A5 print.
    auto *PopMnStampe = new QMenu(ui->BtnStampa);
    PopMnStampe->setObjectName(QStringLiteral("PopMnStampe"));
    PopMnStampe->addAction(ui->StpRicA4);
    PopMnStampe->addAction(ui->StpRicA5);
    ui->BtnStampa->setMenu(PopMnStampe);

    // DsPatologie: the grid and the search box browse the shared pathology query.
    ui->IB_GrPatologie->setDataset(m_dm.IB_Patologie());
    ui->IB_IncRicGen->setDataset(m_dm.IB_Patologie());

    using ErrorDisplay::guard;
    connect(
        ui->CmbBoxGruppo, &QComboBox::activated, this, guard([this] { CmbBoxGruppoCloseUp(); }));
    connect(ui->IB_GrPatologie, &DataGrid::rowActivated, this, guard([this] {
                IB_GrPatologieDblClick();
            }));
    // Typing in the search box empties the phrase list, which belongs to the pathology
    // double-clicked earlier.
    connect(
        ui->IB_IncRicGen, &QLineEdit::textEdited, this, [this] { ui->ChkListBoxRicetta->clear(); });
    connect(ui->BtnRicetta, &QPushButton::clicked, this, guard([this] { BtnRicettaClick(); }));
    connect(ui->BtnSvuota, &QPushButton::clicked, this, [this] { BtnSvuotaClick(); });
    connect(ui->BtnAnag, &QPushButton::clicked, this, guard([this] { BtnAnagClick(); }));
    connect(ui->BtnFarmaci, &QPushButton::clicked, this, guard([this] { BtnFarmaciClick(); }));
    // Inside an MDI area the sub-window is closed, so the frame goes along with the widget; a
    // window standing alone closes itself.
    connect(ui->BtnFine, &QPushButton::clicked, this, [this] {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
    });
    connect(ui->StpRicA4, &QAction::triggered, this, guard([this] { StpRicA4Click(true); }));
    connect(ui->StpRicA5, &QAction::triggered, this, guard([this] { StpRicA4Click(false); }));
    // Every edit of the notes reaches the composition, which clears its filed flag whenever the
    // text actually differs.
    connect(ui->MemoNote, &QPlainTextEdit::textChanged, this, [this] {
        m_composition.setNotes(ui->MemoNote->toPlainText());
    });

    // Parented to this window, so it lives exactly as long as the window; it is given the
    // PatSection key and the ini path.
    new FormPlacement(this, QStringLiteral("PatSection"), Fs::nativePath(m_dm.iniPath()));
    if (Catalogue::isTranslated(m_dm.Lingua()))
        Traduci(m_dm.Lingua());
}

TFmPatologie::~TFmPatologie() = default;

// Looks up, through Catalogue::traduci, the text for the current language from the Italian text
// and its entry number.
QString TFmPatologie::tr2(const QString &italian, int entry) const
{
    return Catalogue::traduci(m_dm.Lingua(), italian, entry);
}

void TFmPatologie::warn(const QString &text) const
{
    MessageService::instance().show(
        text, MessageService::Kind::Warning, MessageService::Buttons::Ok);
}

void TFmPatologie::Traduci(int lingua)
{
    // Languages without a translation keep the texts set up by setupUi.
    if (!Catalogue::isTranslated(lingua))
        return;
    const auto t = [lingua](int entry) { return Catalogue::entry(lingua, entry); };
    setWindowTitle(t(38));
    ui->LbMalatt->setText(t(39));
    ui->LbPato->setText(t(40));
    ui->LbRic->setText(t(41));
    ui->LbPaz->setText(t(42));
    ui->LbRicetta->setText(t(43));
    ui->PnlDati->setTitle(t(44));
    ui->PnlRicette->setTitle(t(45));
    ui->BtnFarmaci->setText(t(46));
    ui->BtnRicetta->setText(t(47));
    ui->BtnSvuota->setText(t(48));
    ui->BtnStampa->setText(t(49));
    ui->StpRicA4->setText(t(50));
    ui->StpRicA5->setText(t(51));
    ui->BtnFine->setText(t(59));
    ui->BtnFarmaci->setToolTip(t(55));
    ui->BtnRicetta->setToolTip(t(56));
    ui->BtnAnag->setToolTip(t(57));
}

void TFmPatologie::closeEvent(QCloseEvent *event)
{
    // Asks only when composed work would be lost; an empty or already filed composition closes
    // without a question.
    if (!m_composition.isEmpty() && !m_composition.filed()) {
        const QString question
            = tr2(QStringLiteral("Attenzione: la ricetta composta non è stata stampata né salvata "
                                 "e andrà persa. Chiudere comunque?"),
                  243);
        if (!MessageService::instance().confirm(question)) {
            event->ignore();
            return;
        }
    }
    event->accept();
}

// --- activation

void TFmPatologie::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_activation.shown();
}

void TFmPatologie::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    m_activation.changed(event);
}

void TFmPatologie::FormActivate()
{
    // Set by BtnFarmaciClick when the remedies window opens; skipping the reload keeps the current
    // group, grid and phrases.
    if (m_dm.Condivisi().NonRicaricare)
        return;
    CaricaGruppoMalattie();
    // Runs after CaricaGruppoMalattie, so its query (all pathologies, or those of the current
    // remedy) replaces the group query just opened.
    FiltraPerFarmaco();
}

void TFmPatologie::CaricaGruppoMalattie()
{
    const QString all = tr2(QStringLiteral("Tutti"), 58);
    Dataset *q = m_dm.IB_QryGen();
    q->close();
    q->setSql(QStringLiteral("SELECT * FROM MALATTIE ORDER BY DESCMAL"));
    q->open();
    // Without any disease group the combo keeps its previous items.
    if (!q->isEmpty()) {
        ui->CmbBoxGruppo->clear();
        // The first item, code 000, stands for every group, and CmbBoxGruppoCloseUp reads it as
        // code 0.
        ui->CmbBoxGruppo->addItem(QStringLiteral("000 - ") + all);
        const int code = q->columnIndex(QStringLiteral("COD_MAL"));
        const int descr = q->columnIndex(QStringLiteral("DESCMAL"));
        for (int r = 0; r < q->rowCount(); ++r)
            ui->CmbBoxGruppo->addItem(q->value(r, code).toString() + QStringLiteral(" - ")
                                      + q->value(r, descr).toString());
    }
    q->close();
    // Selects the first item and loads its pathologies; with an empty combo the pathology query is
    // left untouched.
    if (ui->CmbBoxGruppo->count() > 0) {
        ui->CmbBoxGruppo->setCurrentIndex(0);
        CmbBoxGruppoCloseUp();
    }
}

void TFmPatologie::CmbBoxGruppoCloseUp()
{
    ui->ChkListBoxRicetta->clear();
    Dataset *q = m_dm.IB_Patologie();
    q->close();
    const QString text = ui->CmbBoxGruppo->currentText();
    // The code is the text before the first hyphen: "012 - Cuore" gives 12. "000 - Tutti", or a
    // text without a leading number, gives 0 and so lists every pathology.
    const int code = text.left(text.indexOf(u'-')).trimmed().toInt();
    if (code < 1) {
        q->setSql(QStringLiteral("SELECT * FROM PATOLOGIE"));
    } else {
        q->setSql(QStringLiteral("SELECT * FROM PATOLOGIE WHERE IDMALATTIA = :CodMal"));
        q->setParam(QStringLiteral("CodMal"), code);
    }
    q->open();
    ui->BtnFarmaci->setEnabled(true);
}

void TFmPatologie::FiltraPerFarmaco()
{
    Dataset *q = m_dm.IB_Patologie();
    // A current remedy below 1 means none is chosen, so every pathology is listed.
    if (m_dm.Condivisi().FarmacoCorrente < 1) {
        q->close();
        q->setSql(QStringLiteral("SELECT * FROM PATOLOGIE"));
        q->open();
        return;
    }
    // Covers only the filtered query and is restored when the function returns.
    const WaitCursor wait;
    q->close();
    q->setSql(QStringLiteral("SELECT * FROM PATOLOGIE WHERE IDPATOLOGIA IN "
                             "(select cod_pat from tb_patfar where cod_far = :CodFar)"));
    q->setParam(QStringLiteral("CodFar"), m_dm.Condivisi().FarmacoCorrente);
    q->open();
}

// --- composing

void TFmPatologie::IB_GrPatologieDblClick()
{
    Dataset *pat = m_dm.IB_Patologie();
    // Does nothing unless the query is open and positioned on a row.
    if (!pat->isActive() || pat->currentRow() < 0)
        return;
    ui->EdCodPatol->setText(pat->text(QStringLiteral("IDPATOLOGIA")));
    // The box beside the code shows the pathology chosen (its label says so).
    ui->EdDesPatol->setText(pat->text(QStringLiteral("DESCRIZIONE")));
    Dataset *phrases = m_dm.IB_VistaPrescriz();
    phrases->close();
    // The parameter is bound before open. PatologiaCorrente gets the code, or 0 when the field is
    // not a number.
    phrases->setParam(QStringLiteral("CodPatol"), ui->EdCodPatol->text());
    bool ok = false;
    const int code = ui->EdCodPatol->text().toInt(&ok);
    m_dm.Condivisi().PatologiaCorrente = ok ? code : 0;
    phrases->open();
    ui->ChkListBoxRicetta->clear();
    const int text = phrases->columnIndex(QStringLiteral("DES_PRESC"));
    for (int r = 0; r < phrases->rowCount(); ++r) {
        auto *item = new QListWidgetItem(phrases->value(r, text).toString(), ui->ChkListBoxRicetta);
        // Every phrase starts unticked; BtnRicettaClick collects the ticked ones.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TFmPatologie::BtnRicettaClick()
{
    // The phrases shown belong to the pathology double-clicked last, wherever
    // the grid cursor has moved since.
    const QString code = ui->EdCodPatol->text();
    QStringList ticked;
    for (int i = 0; i < ui->ChkListBoxRicetta->count(); ++i) {
        const QListWidgetItem *item = ui->ChkListBoxRicetta->item(i);
        if (item->checkState() == Qt::Checked)
            ticked << item->text();
    }
    // Each click makes a new entry, even for a pathology that was added before.
    m_composition.add(code, ticked);
    // One empty line between the pathologies of the composition.
    if (!ui->MemRicetta->toPlainText().isEmpty())
        ui->MemRicetta->appendPlainText(QString());
    for (const QString &line : std::as_const(ticked))
        ui->MemRicetta->appendPlainText(line);
}

void TFmPatologie::BtnSvuotaClick()
{
    // The patient and the number stay, so the next filing replaces what was filed under that
    // number.
    ui->MemRicetta->clear();
    ui->MemoNote->clear();
    m_composition.clear();
}

void TFmPatologie::BtnAnagClick()
{
    // The patient is chosen by another part of the program, through the
    // picker it registered.
    PatientPicker *picker = WindowRegistry::instance().picker<PatientPicker>();
    if (!picker)
        return;
    const std::optional<int> code = picker->pickPatient(this);
    // Cancelled, the prescription stays as it was: patient, number,
    // composition and whether it was filed.
    if (code)
        choosePatient(QString::number(*code));
}

void TFmPatologie::choosePatient(const QString &code)
{
    const QString failure = tr2(QStringLiteral("Errore ricerca Anagrafica Pazienti"), 52);
    bool ok = false;
    const int number = code.trimmed().toInt(&ok);
    // A code that is not a number, or is 0, leaves everything as it was.
    if (!ok || number == 0)
        return;
    ui->LbPaziente->setText(QString());
    ui->EdCodAnag->setText(QString::number(number));
    // The old composition is emptied first, and Composition::choosePatient then sets the number
    // back to 0 so the next filing takes a new one.
    BtnSvuotaClick();
    m_composition.choosePatient(ui->EdCodAnag->text());
    // On a database error a warning is shown, and the patient stays chosen with an empty name
    // label.
    try {
        Dataset *q = m_dm.IB_QryGen1();
        q->close();
        q->setSql(QStringLiteral("select * from ANAG where CODANAG = :Codice"));
        q->setParam(QStringLiteral("Codice"), ui->EdCodAnag->text());
        q->open();
        if (!q->isEmpty())
            ui->LbPaziente->setText(q->text(QStringLiteral("COGNOME")) + QStringLiteral("  ")
                                    + q->text(QStringLiteral("NOME")));
        q->close();
    } catch (const DbError &) {
        warn(failure);
    }
}

void TFmPatologie::BtnFarmaciClick()
{
    // EdCodPatol is filled only by a double-click on the grid.
    if (ui->EdCodPatol->text().isEmpty()) {
        warn(tr2(QStringLiteral("Attenzione: Selezionare almeno una patologia"), 53));
        return;
    }
    QMdiArea *area = nullptr;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        area = frame->mdiArea();
    // Opened in the same MDI area as this window, or owned by its top-level window when this one
    // stands alone; a remedies window that is already open is reused.
    QWidget *remedies = WindowRegistry::instance().open(
        QStringLiteral("FmFarmaci"), area ? static_cast<QWidget *>(area) : window());
    if (!remedies)
        return;
    // Keeps the next activation of this window from reloading its queries.
    m_dm.Condivisi().NonRicaricare = true;
    WindowRegistry::bringToFront(remedies);
}

// --- filing and printing

void TFmPatologie::SalvaTerapia(bool nuova)
{
    if (m_composition.patient().isEmpty()) {
        warn(tr2(QStringLiteral("Attenzione: Selezionare almeno un paziente"), 54));
        return;
    }
    // StpRicA4Click passes nuova as true while the composition has no number yet.
    m_filing.SalvaTerapia(m_composition, nuova);
}

void TFmPatologie::StpRicA4Click(bool a4)
{
    // Without a patient nothing is filed, so the next print warns again.
    if (!m_composition.filed())
        SalvaTerapia(m_composition.nrTerapia() == 0);
    // Checked again after the filing attempt, so a composition without a patient is never printed.
    if (m_composition.patient().isEmpty())
        return;
    if (!m_print.Stampa(m_composition,
                        a4 ? PrescriptionPrint::Page::A4 : PrescriptionPrint::Page::A5)) {
        // Without the prescription database at start-up there is nothing to
        // print from.
        warn(tr2(QStringLiteral("Errore Apertura Database Ricette"), 234));
    }
}
