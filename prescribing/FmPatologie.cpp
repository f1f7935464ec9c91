#include "FmPatologie.h"

#include "DatasetRtfSource.h"
#include "DmFitox.h"
#include "DmForPrinter.h"
#include "catalogue/Catalogue.h"
#include "db/DbError.h"
#include "dbwidgets/DataGrid.h"
#include "dbwidgets/IncrementalSearch.h"
#include "ui/ErrorDisplay.h"
#include "ui/FormPlacement.h"
#include "ui/MessageService.h"
#include "ui/WindowRegistry.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr QChar kCR(u'\r');

void warn(const QString &text)
{
    MessageService::instance().show(text, MessageService::Kind::Warning,
                                    MessageService::Buttons::Ok);
}

class WaitCursor
{
public:
    WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

TFmPatologie::TFmPatologie(TDmFitox &dm, QWidget *parent)
    : QWidget(parent)
    , m_dm(dm)
{
    // FormCreate
    setObjectName(QStringLiteral("FmPatologie"));
    setWindowTitle(QStringLiteral("Gestione Patologie"));
    buildUi();
    new FormPlacement(this, QStringLiteral("PatSection"), TDmFitox::nativePath(m_dm.iniPath()));
    m_engine.setTrueValue(QStringLiteral("Si"));
    m_engine.setFalseValue(QStringLiteral("No"));
    m_engine.setDotAsColon(true);
    if (Catalogue::isTranslated(m_dm.Lingua()))
        Traduci(m_dm.Lingua());
}

TFmPatologie::~TFmPatologie() = default;

QString TFmPatologie::tr2(const QString &italian, int entry) const
{
    return Catalogue::traduci(m_dm.Lingua(), italian, entry);
}

void TFmPatologie::buildUi()
{
    resize(847, 486);
    auto *outer = new QVBoxLayout(this);

    auto *top = new QHBoxLayout;
    LbMalatt = new QLabel(QStringLiteral("Malattia"), this);
    CmbBoxGruppo = new QComboBox(this);
    CmbBoxGruppo->setMinimumWidth(220);
    LbPato = new QLabel(QStringLiteral("Patologia"), this);
    EdCodPatol = new QLineEdit(this);
    EdCodPatol->setReadOnly(true);
    EdCodPatol->setMaximumWidth(60);
    EdDesPatol = new QLineEdit(this);
    EdDesPatol->setReadOnly(true);
    LbRic = new QLabel(QStringLiteral("Ricerca"), this);
    IB_IncRicGen = new IncrementalSearch(this);
    IB_IncRicGen->setMaximumWidth(180);
    BtnFarmaci = new QPushButton(QStringLiteral("Farmaci"), this);
    BtnFarmaci->setToolTip(QStringLiteral("Farmaci collegati alla Malattia"));
    BtnFarmaci->setEnabled(false);
    BtnFine = new QPushButton(QStringLiteral("&Fine"), this);
    top->addWidget(LbMalatt);
    top->addWidget(CmbBoxGruppo, 2);
    top->addWidget(LbPato);
    top->addWidget(EdCodPatol);
    top->addWidget(EdDesPatol, 2);
    top->addWidget(LbRic);
    top->addWidget(IB_IncRicGen, 1);
    top->addWidget(BtnFarmaci);
    top->addWidget(BtnFine);
    outer->addLayout(top);

    PnlDati = new QGroupBox(QStringLiteral("Patologie e Rimedi"), this);
    auto *dati = new QHBoxLayout(PnlDati);
    auto *split = new QSplitter(Qt::Horizontal, PnlDati);
    IB_GrPatologie = new DataGrid(split);
    IB_GrPatologie->setToolTip(QStringLiteral("Doppio click per selezione rimedi"));
    ChkListBoxRicetta = new QListWidget(split);
    ChkListBoxRicetta->setWordWrap(true);
    ChkListBoxRicetta->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    split->addWidget(IB_GrPatologie);
    split->addWidget(ChkListBoxRicetta);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    dati->addWidget(split);
    outer->addWidget(PnlDati, 3);

    PnlRicette = new QGroupBox(QStringLiteral("Compilazione delle ricette"), this);
    auto *ricette = new QVBoxLayout(PnlRicette);
    auto *patient = new QHBoxLayout;
    LbPaz = new QLabel(QStringLiteral("Paziente"), PnlRicette);
    EdCodAnag = new QLineEdit(PnlRicette);
    EdCodAnag->setReadOnly(true);
    EdCodAnag->setMaximumWidth(70);
    BtnAnag = new QPushButton(QStringLiteral("..."), PnlRicette);
    BtnAnag->setToolTip(QStringLiteral("ricerca e selezione paziente"));
    BtnAnag->setMaximumWidth(40);
    LbPaziente = new QLabel(QStringLiteral("_"), PnlRicette);
    QFont bold = LbPaziente->font();
    bold.setBold(true);
    LbPaziente->setFont(bold);
    BtnRicetta = new QPushButton(QStringLiteral("&Ricetta"), PnlRicette);
    BtnRicetta->setToolTip(QStringLiteral("Compilazione della ricetta"));
    BtnSvuota = new QPushButton(QStringLiteral("&Cancella"), PnlRicette);
    BtnStampa = new QToolButton(PnlRicette);
    BtnStampa->setText(QStringLiteral("&Stampa"));
    BtnStampa->setPopupMode(QToolButton::InstantPopup);
    BtnStampa->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto *PopMnStampe = new QMenu(BtnStampa);
    PopMnStampe->setObjectName(QStringLiteral("PopMnStampe"));
    StpRicA4 = PopMnStampe->addAction(QStringLiteral("Ricetta A&4"));
    StpRicA5 = PopMnStampe->addAction(QStringLiteral("Ricetta A&5"));
    BtnStampa->setMenu(PopMnStampe);
    patient->addWidget(LbPaz);
    patient->addWidget(EdCodAnag);
    patient->addWidget(BtnAnag);
    patient->addWidget(LbPaziente, 1);
    patient->addWidget(BtnRicetta);
    patient->addWidget(BtnSvuota);
    patient->addWidget(BtnStampa);
    ricette->addLayout(patient);
    auto *texts = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    LbRicetta = new QLabel(QStringLiteral("Ricetta"), PnlRicette);
    MemRicetta = new QPlainTextEdit(PnlRicette);
    MemRicetta->setLineWrapMode(QPlainTextEdit::NoWrap);
    left->addWidget(LbRicetta);
    left->addWidget(MemRicetta);
    auto *right = new QVBoxLayout;
    LbNote = new QLabel(QStringLiteral("Note"), PnlRicette);
    MemoNote = new QPlainTextEdit(PnlRicette);
    MemoNote->setLineWrapMode(QPlainTextEdit::NoWrap);
    right->addWidget(LbNote);
    right->addWidget(MemoNote);
    texts->addLayout(left, 3);
    texts->addLayout(right, 2);
    ricette->addLayout(texts);
    outer->addWidget(PnlRicette, 2);

    const std::pair<QObject *, const char *> names[] = {
        {LbMalatt, "LbMalatt"},        {CmbBoxGruppo, "CmbBoxGruppo"},
        {LbPato, "LbPato"},            {EdCodPatol, "EdCodPatol"},
        {EdDesPatol, "EdDesPatol"},    {LbRic, "LbRic"},
        {IB_IncRicGen, "IB_IncRicGen"}, {BtnFarmaci, "BtnFarmaci"},
        {BtnFine, "BtnFine"},          {PnlDati, "PnlDati"},
        {IB_GrPatologie, "IB_GrPatologie"}, {ChkListBoxRicetta, "ChkListBoxRicetta"},
        {PnlRicette, "PnlRicette"},    {LbPaz, "LbPaz"},
        {EdCodAnag, "EdCodAnag"},      {BtnAnag, "BtnAnag"},
        {LbPaziente, "LbPaziente"},    {LbRicetta, "LbRicetta"},
        {MemRicetta, "MemRicetta"},    {MemoNote, "MemoNote"},
        {BtnRicetta, "BtnRicetta"},    {BtnSvuota, "BtnSvuota"},
        {BtnStampa, "BtnStampa"},      {StpRicA4, "StpRicA4"},
        {StpRicA5, "StpRicA5"},
    };
    for (const auto &[object, name] : names)
        object->setObjectName(QLatin1String(name));

    // DsPatologie: the grid and the search box browse the shared pathology query.
    IB_GrPatologie->setDataset(m_dm.IB_Patologie());
    IB_IncRicGen->setDataset(m_dm.IB_Patologie());

    connect(CmbBoxGruppo, &QComboBox::activated, this,
            ErrorDisplay::guard([this] { CmbBoxGruppoCloseUp(); }));
    connect(IB_GrPatologie, &DataGrid::rowActivated, this,
            ErrorDisplay::guard([this] { IB_GrPatologieDblClick(); }));
    connect(IB_IncRicGen, &QLineEdit::textEdited, this, [this] { ChkListBoxRicetta->clear(); });
    connect(BtnRicetta, &QPushButton::clicked, this, ErrorDisplay::guard([this] { BtnRicettaClick(); }));
    connect(BtnSvuota, &QPushButton::clicked, this, [this] { BtnSvuotaClick(); });
    connect(BtnAnag, &QPushButton::clicked, this, ErrorDisplay::guard([this] { BtnAnagClick(); }));
    connect(BtnFarmaci, &QPushButton::clicked, this, ErrorDisplay::guard([this] { BtnFarmaciClick(); }));
    connect(BtnFine, &QPushButton::clicked, this, [this] {
        if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
            frame->close();
        else
            close();
    });
    connect(StpRicA4, &QAction::triggered, this, ErrorDisplay::guard([this] { StpRicA4Click(true); }));
    connect(StpRicA5, &QAction::triggered, this, ErrorDisplay::guard([this] { StpRicA4Click(false); }));
}

void TFmPatologie::Traduci(int lingua)
{
    if (!Catalogue::isTranslated(lingua))
        return;
    const auto t = [lingua](int entry) { return Catalogue::entry(lingua, entry); };
    setWindowTitle(t(38));
    LbMalatt->setText(t(39));
    LbPato->setText(t(40));
    LbRic->setText(t(41));
    LbPaz->setText(t(42));
    LbRicetta->setText(t(43));
    PnlDati->setTitle(t(44));
    PnlRicette->setTitle(t(45));
    BtnFarmaci->setText(t(46));
    BtnRicetta->setText(t(47));
    BtnSvuota->setText(t(48));
    BtnStampa->setText(t(49));
    StpRicA4->setText(t(50));
    StpRicA5->setText(t(51));
    BtnFine->setText(t(59));
    BtnFarmaci->setToolTip(t(55));
    BtnRicetta->setToolTip(t(56));
    BtnAnag->setToolTip(t(57));
}

// --- activation

void TFmPatologie::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Inside the main window activation is the frame's, announced by its area.
    if (m_watchingFrame)
        return;
    auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget());
    QMdiArea *area = frame ? frame->mdiArea() : nullptr;
    if (!area)
        return;
    m_watchingFrame = true;
    connect(area, &QMdiArea::subWindowActivated, this, [this, frame](QMdiSubWindow *active) {
        if (active == frame)
            ErrorDisplay::run([this] { FormActivate(); });
    });
    if (area->activeSubWindow() == frame)
        ErrorDisplay::run([this] { FormActivate(); });
}

void TFmPatologie::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // A window of its own (not inside the main window) is activated directly.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_watchingFrame)
        ErrorDisplay::run([this] { FormActivate(); });
}

void TFmPatologie::FormActivate()
{
    if (m_dm.Condivisi().NonRicaricare)
        return;
    CaricaGruppoMalattie();
    FiltraPerFarmaco();
}

void TFmPatologie::CaricaGruppoMalattie()
{
    const QString all = tr2(QStringLiteral("Tutti"), 58);
    Dataset *q = m_dm.IB_QryGen();
    q->close();
    q->setSql(QStringLiteral("SELECT * FROM MALATTIE ORDER BY DESCMAL"));
    q->open();
    if (!q->isEmpty()) {
        CmbBoxGruppo->clear();
        CmbBoxGruppo->addItem(QStringLiteral("000 - ") + all);
        const int code = q->columnIndex(QStringLiteral("COD_MAL"));
        const int descr = q->columnIndex(QStringLiteral("DESCMAL"));
        for (int r = 0; r < q->rowCount(); ++r)
            CmbBoxGruppo->addItem(q->value(r, code).toString() + QStringLiteral(" - ")
                                  + q->value(r, descr).toString());
    }
    q->close();
    if (CmbBoxGruppo->count() > 0) {
        CmbBoxGruppo->setCurrentIndex(0);
        CmbBoxGruppoCloseUp();
    }
}

void TFmPatologie::CmbBoxGruppoCloseUp()
{
    ChkListBoxRicetta->clear();
    Dataset *q = m_dm.IB_Patologie();
    q->close();
    const QString text = CmbBoxGruppo->currentText();
    const int code = text.left(text.indexOf(u'-')).trimmed().toInt();
    if (code < 1) {
        q->setSql(QStringLiteral("SELECT * FROM PATOLOGIE"));
    } else {
        q->setSql(QStringLiteral("SELECT * FROM PATOLOGIE WHERE IDMALATTIA = :CodMal"));
        q->setParam(QStringLiteral("CodMal"), code);
    }
    q->open();
    BtnFarmaci->setEnabled(true);
}

void TFmPatologie::FiltraPerFarmaco()
{
    Dataset *q = m_dm.IB_Patologie();
    if (m_dm.Condivisi().FarmacoCorrente < 1) {
        q->close();
        q->setSql(QStringLiteral("SELECT * FROM PATOLOGIE"));
        q->open();
        return;
    }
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
    if (!pat->isActive() || pat->currentRow() < 0)
        return;
    EdCodPatol->setText(pat->text(QStringLiteral("IDPATOLOGIA")));
    // The box beside the code shows the pathology chosen (its label says so).
    EdDesPatol->setText(pat->text(QStringLiteral("DESCRIZIONE")));
    Dataset *phrases = m_dm.IB_VistaPrescriz();
    phrases->close();
    phrases->setParam(QStringLiteral("CodPatol"), EdCodPatol->text());
    bool ok = false;
    const int code = EdCodPatol->text().toInt(&ok);
    m_dm.Condivisi().PatologiaCorrente = ok ? code : 0;
    phrases->open();
    ChkListBoxRicetta->clear();
    const int text = phrases->columnIndex(QStringLiteral("DES_PRESC"));
    for (int r = 0; r < phrases->rowCount(); ++r) {
        auto *item = new QListWidgetItem(phrases->value(r, text).toString(), ChkListBoxRicetta);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void TFmPatologie::BtnRicettaClick()
{
    Dataset *pat = m_dm.IB_Patologie();
    const QString code = pat->isActive() && pat->currentRow() >= 0
                             ? pat->text(QStringLiteral("IDPATOLOGIA"))
                             : QString();
    QString therapy;
    QStringList ticked;
    for (int i = 0; i < ChkListBoxRicetta->count(); ++i) {
        const QListWidgetItem *item = ChkListBoxRicetta->item(i);
        if (item->checkState() == Qt::Checked) {
            therapy += item->text() + kCR;
            ticked << item->text();
        }
    }
    if (!therapy.isEmpty()) {
        m_listaPatologie << code;
        m_listaTerapie << therapy;
    }
    // One empty line between the pathologies of the composition.
    if (!MemRicetta->toPlainText().isEmpty())
        MemRicetta->appendPlainText(QString());
    for (const QString &line : std::as_const(ticked))
        MemRicetta->appendPlainText(line);
}

void TFmPatologie::BtnSvuotaClick()
{
    MemRicetta->clear();
    MemoNote->clear();
    m_listaPatologie.clear();
    m_listaTerapie.clear();
    m_terapiaSalvata = false;
}

void TFmPatologie::BtnAnagClick()
{
    LbPaziente->setText(QString());
    // The quick patient dialog lives in another part of the program; it is
    // reached by name and answers through its CodAnagSelezionato property.
    std::unique_ptr<QWidget> made(WindowRegistry::instance().create(QStringLiteral("FmGestAnagrCli"),
                                                                    this));
    QPointer<QDialog> dialog = qobject_cast<QDialog *>(made.get());
    if (!dialog)
        return;
    dialog->exec();
    m_nrTerapia = 0;
    if (dialog)
        choosePatient(dialog->property("CodAnagSelezionato").toString());
}

void TFmPatologie::choosePatient(const QString &code)
{
    const QString failure = tr2(QStringLiteral("Errore ricerca Anagrafica Pazienti"), 52);
    LbPaziente->setText(QString());
    m_nrTerapia = 0;
    bool ok = false;
    const int number = code.trimmed().toInt(&ok);
    if (!ok || number == 0)
        return;
    EdCodAnag->setText(QString::number(number));
    BtnSvuotaClick();
    try {
        Dataset *q = m_dm.IB_QryGen1();
        q->close();
        q->setSql(QStringLiteral("select * from ANAG where CODANAG = :Codice"));
        q->setParam(QStringLiteral("Codice"), EdCodAnag->text());
        q->open();
        if (!q->isEmpty())
            LbPaziente->setText(q->text(QStringLiteral("COGNOME")) + QStringLiteral("  ")
                                + q->text(QStringLiteral("NOME")));
        q->close();
    } catch (const DbError &) {
        warn(failure);
    }
}

void TFmPatologie::BtnFarmaciClick()
{
    if (EdCodPatol->text().isEmpty()) {
        warn(tr2(QStringLiteral("Attenzione: Selezionare almeno una patologia"), 53));
        return;
    }
    QMdiArea *area = nullptr;
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        area = frame->mdiArea();
    QWidget *remedies = WindowRegistry::instance().open(QStringLiteral("FmFarmaci"),
                                                        area ? static_cast<QWidget *>(area)
                                                             : window());
    if (!remedies)
        return;
    m_dm.Condivisi().NonRicaricare = true;
    WindowRegistry::bringToFront(remedies);
}

// --- filing and printing

void TFmPatologie::SalvaTerapia(bool nuova)
{
    const QString noPatient = tr2(QStringLiteral("Attenzione: Selezionare almeno un paziente"), 54);
    if (EdCodAnag->text().isEmpty()) {
        warn(noPatient);
        return;
    }
    // The replaced rows and the new ones go in one transaction: an error
    // leaves the prescription as it was, never half of it.
    m_dm.IBTransaction1()->run([&] {
        if (nuova) {
            m_nrTerapia = m_dm.NuovoNrTerapia();
        } else {
            Dataset::execute(m_dm.IB_Ricettario(),
                             QStringLiteral("DELETE FROM ANAMNESI WHERE IDPAZIENTE = :Paz "
                                            "AND NR_TERAPIA = :NrTer"),
                             {{QStringLiteral("Paz"), EdCodAnag->text()},
                              {QStringLiteral("NrTer"), m_nrTerapia}});
        }
        Dataset *rows = m_dm.IB_Anamnesi();
        rows->close();
        // Only the rows of this prescription are needed in memory, not the
        // whole history of the practice.
        rows->setSql(QStringLiteral("SELECT * FROM ANAMNESI WHERE NR_TERAPIA = :NrTer"));
        rows->setParam(QStringLiteral("NrTer"), m_nrTerapia);
        rows->open();
        const QDateTime now = QDateTime::currentDateTime();
        for (int i = 0; i < m_listaPatologie.size(); ++i) {
            rows->insert();
            rows->setValue(QStringLiteral("IDTERAPIA"), m_dm.MaxCodTb() + 1);
            rows->setValue(QStringLiteral("IDPAZIENTE"), EdCodAnag->text());
            rows->setValue(QStringLiteral("PATOLOGIA"),
                           m_dm.DescrPatologia(m_listaPatologie.at(i)).value(0));
            rows->setValue(QStringLiteral("TERAPIA"), m_listaTerapie.at(i));
            rows->setValue(QStringLiteral("ALTRO"), MemoNote->toPlainText());
            rows->setValue(QStringLiteral("DATATERAPIA"), now);
            rows->setValue(QStringLiteral("NR_TERAPIA"), m_nrTerapia);
            rows->post();
        }
    });
}

QString TFmPatologie::NoteStampa(const QStringList &bsSkMemo)
{
    QString note;
    for (const QString &line : bsSkMemo) {
        const int eq = int(line.indexOf(u'='));
        note += kCR + (eq < 0 ? QString() : line.mid(eq + 1));
    }
    return note;
}

void TFmPatologie::StpRicA4Click(bool a4)
{
    if (!m_terapiaSalvata) {
        SalvaTerapia(m_nrTerapia == 0);
        m_terapiaSalvata = true;
    }
    const QString data = Catalogue::isTranslated(m_dm.Lingua()) ? Catalogue::entry(m_dm.Lingua(), 60)
                                                               : QString();
    if (EdCodAnag->text().isEmpty())
        return;
    TDmForPrinter *printer = m_dm.DmForPrinter();
    if (!printer) {
        // Without the prescription database at start-up there is nothing to
        // print from.
        warn(tr2(QStringLiteral("Errore Apertura Database Ricette"), 234));
        return;
    }
    const QString templateName = a4 ? QStringLiteral("PrtRicettaA4.rtf")
                                    : QStringLiteral("PrtRicettaA5.rtf");
    m_engine.setInFile(TDmFitox::nativePath(m_dm.DirReport() + m_dm.NomeModelloLingua(templateName)));

    Dataset *anag = printer->IBOAnag;
    anag->close();
    anag->setParam(QStringLiteral("CodAnag"), EdCodAnag->text());
    Dataset *rows = printer->IBOAnamnesi;
    rows->close();
    rows->setSql(QStringLiteral("SELECT * FROM ANAMNESI WHERE NR_TERAPIA = :NrTer"));
    rows->setParam(QStringLiteral("NrTer"), m_nrTerapia);

    m_engine.setOutFile(TDmFitox::nativePath(
        m_dm.DirStampe() + (a4 ? QStringLiteral("WPrtRicettaA4.Doc") : QStringLiteral("WPrtRicettaA5.Doc"))));
    m_engine.ClearVars();
    m_engine.CreateVar(QStringLiteral("data"), data);
    m_engine.CreateVar(QStringLiteral("studio"), m_dm.RagSocDitta());
    m_engine.CreateVar(QStringLiteral("dottore"), m_dm.RagSocDott());
    m_engine.CreateVar(QStringLiteral("note"), NoteStampa(m_dm.BsSkMemo()));
    QCoreApplication::processEvents();
    anag->open();
    rows->open();
    DatasetRtfSource a(anag);
    DatasetRtfSource b(rows);
    m_engine.ExecuteOpen({&a, &b}, 5);
    anag->close();
    rows->close();
}
