/*
 * Runs the patient search dialog. A button group ties each criterion radio to its PatientSearch
 * id. The search button and Enter both reach BtnAttRicercaClick, which builds a request through
 * searchRequest and hands it to searchAndPick. A pick stores the code and accepts the dialog, and
 * Escape rejects it. Keys go through FormKeyDown, whether they come from keyPressEvent or from the
 * filter on every child.
 */
#include "FmRicAna.h"
#include "ui_FmRicAna.h"

#include "DmFitox.h"
#include "Glyphs.h"
#include "PatientSearch.h"
#include "SearchAndPick.h"
#include "catalogue/Catalogue.h"
#include "db/Dataset.h"
#include "ui/ErrorDisplay.h"

#include <QButtonGroup>
#include <QKeyEvent>

TFmRicAna::TFmRicAna(TDmFitox &dm, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TFmRicAna>())
    , m_dm(dm)
{
    ui->setupUi(this);
    setObjectName(QStringLiteral("FmRicAna"));
    // A dialog frame without the system menu or close button: Escape closes.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(401, 222);
    ui->BtnAttRicerca->setIcon(Glyphs::magnifier(devicePixelRatioF()));

    // The PatientSearch criterion values are the button ids, so checkedId gives criterio its value
    // directly.
    m_criteri = new QButtonGroup(this);
    m_criteri->addButton(ui->LMDRGCognome, PatientSearch::Cognome);
    m_criteri->addButton(ui->LMDRGLocalita, PatientSearch::Localita);
    m_criteri->addButton(ui->LMDRGNome, PatientSearch::Nome);
    m_criteri->addButton(ui->LMDRGTelefono, PatientSearch::Telefono);

    connect(ui->BtnAttRicerca, &QPushButton::clicked, this, [this] {
        ErrorDisplay::run([this] { BtnAttRicercaClick(); });
    });

    // Enter and Escape belong to the dialog whatever control has the focus.
    const auto children = findChildren<QWidget *>();
    for (QWidget *w : children)
        w->installEventFilter(this);

    ui->Ricerca->setFocus();
    // FormCreate runs after setupUi because Traduci reads the texts the form set and treats them
    // as the Italian originals.
    FormCreate();
}

TFmRicAna::~TFmRicAna() = default;

void TFmRicAna::FormCreate()
{
    if (Catalogue::isTranslated(m_dm.Lingua()))
        Traduci(m_dm.Lingua());
}

void TFmRicAna::Traduci(int lingua)
{
    // Each caption is looked up from the text currently shown, taken as its Italian form, together
    // with its catalogue entry.
    const auto tr = [lingua](const QString &italian, int entry) {
        return Catalogue::traduci(lingua, italian, entry);
    };
    setWindowTitle(tr(windowTitle(), 62));
    ui->LbRagSocAz->setText(tr(ui->LbRagSocAz->text(), 63));
    ui->LbCod->setText(tr(ui->LbCod->text(), 62));
    ui->BtnAttRicerca->setText(tr(ui->BtnAttRicerca->text(), 62));
    ui->LMDRG->setTitle(tr(ui->LMDRG->title(), 64));
    // Same positions, same criteria: surname, town, first name, phone.
    ui->LMDRGCognome->setText(tr(ui->LMDRGCognome->text(), 66));
    ui->LMDRGLocalita->setText(tr(ui->LMDRGLocalita->text(), 67));
    ui->LMDRGNome->setText(tr(ui->LMDRGNome->text(), 65));
    ui->LMDRGTelefono->setText(tr(ui->LMDRGTelefono->text(), 68));
    setCriterio(PatientSearch::Cognome);
}

int TFmRicAna::criterio() const
{
    // This is -1 when no criterion is checked, and PatientSearch::statement then falls back to the
    // surname column.
    return m_criteri->checkedId();
}

void TFmRicAna::setCriterio(int criterion)
{
    // An id with no button leaves the current choice as it is.
    if (QAbstractButton *b = m_criteri->button(criterion))
        b->setChecked(true);
}

void TFmRicAna::BtnAttRicercaClick()
{
    // When the engine refuses the search the text stays in the box for
    // correction.
    Presentation lists;
    // lists must live until searchAndPick returns, because the request holds only its address.
    const SearchRequest request = searchRequest(m_dm, criterio(), ui->Ricerca->text(), lists);
    const std::optional<QStringList> picked = searchAndPick(m_dm, this, request);
    if (picked)
        CodiceTrovato = picked->value(0);
    ui->Ricerca->clear();
    // Without a pick the dialog stays open, with its box now empty, for another search.
    if (picked)
        accept();
}

SearchRequest TFmRicAna::searchRequest(TDmFitox &dm, int criterion, const QString &text,
                                       Presentation &lists)
{
    // Example: criterion Cognome and text "ROS" give Upper(COGNOME) STARTING WITH :Testo with
    // Testo bound to "ROS". An empty text puts '' into the statement and binds nothing.
    const PatientSearch::Statement s = PatientSearch::statement(criterion, text);
    SearchRequest request;
    request.sql = s.sql;
    request.params = s.params;
    // The patient code comes first, one pixel wide: it is value 0 of a pick.
    lists = dm.IB_Anag()->presentation();
    PatientSearch::orderMatches(lists.orderingItems, criterion, text);
    request.lists = &lists;
    request.orderingItemNo = 2;
    request.transaction = dm.IBTransaction1();
    return request;
}

bool TFmRicAna::FormKeyDown(int key)
{
    switch (key) {
    case Qt::Key_Escape:
        reject();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on an empty box is still swallowed: nothing is searched and no default button
        // fires.
        if (!ui->Ricerca->text().isEmpty())
            ErrorDisplay::run([this] { BtnAttRicercaClick(); });
        return true;
    default:
        return false;
    }
}

bool TFmRicAna::eventFilter(QObject *watched, QEvent *event)
{
    // Keys are taken only while the dialog is shown. Any other key, or one FormKeyDown declines,
    // goes on to its control.
    if (event->type() == QEvent::KeyPress && isVisible()) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Escape || key == Qt::Key_Return || key == Qt::Key_Enter)
            && FormKeyDown(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TFmRicAna::keyPressEvent(QKeyEvent *event)
{
    if (FormKeyDown(event->key())) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
