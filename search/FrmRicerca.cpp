/*
 * A modal dialog that runs a caller's statement on a read-only dataset, shows the rows in a grid
 * with a seek box and hands back the chosen row's values. The lists are held in m_lists and copied
 * into the dataset's presentation on each run. The dataset is made on first use and again after
 * the transaction changes. Execute calls openList, then shows the dialog; chooseRow, reached by
 * row activation or Enter, sets Ok and fills Results.
 */
#include "FrmRicerca.h"

#include "ui_FrmRicerca.h"

#include "catalogue/Catalogue.h"
#include "db/Transaction.h"
#include "dbwidgets/DataGrid.h"
#include "dbwidgets/DatasetModel.h"
#include "dbwidgets/IncrementalSearch.h"
#include "text/TextRules.h"
#include "ui/FormPlacement.h"
#include "ui/MessageService.h"

#include <QKeyEvent>

TfrmRicerca::TfrmRicerca(Transaction *knowledgeBase, int lingua, QWidget *parent)
    : QDialog(parent)
    , ui(std::make_unique<Ui::TfrmRicerca>())
    , m_transaction(knowledgeBase)
    , m_lingua(lingua)
{
    ui->setupUi(this);
    // The frame offers only the system menu and the close button.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    // The whole title row is green, also past the last column.
    ui->IB_GrSelezDaQry->setStyleSheet(QStringLiteral(
        "QHeaderView { background-color: #69874B; }"
        "QHeaderView::section { background-color: #69874B; color: white; }"
        "QTableView { selection-background-color: #A9C191; selection-color: black; }"));
    connect(ui->IB_GrSelezDaQry, &DataGrid::rowActivated, this, &TfrmRicerca::chooseRow);
    // Clicking a column title writes the title's text into the search-type label.
    connect(ui->IB_GrSelezDaQry, &DataGrid::titleClicked, ui->LblTipRic, &QLabel::setText);
    FmPlaceRicArt = new FormPlacement(this, QStringLiteral("RicSection"));
    if (Catalogue::isTranslated(m_lingua)) {
        setWindowTitle(Catalogue::traduci(m_lingua, QStringLiteral("Ricerca"), 69));
        ui->LbCod->setText(Catalogue::traduci(m_lingua, QStringLiteral("Ricerca per"), 70));
    }
}

TfrmRicerca::~TfrmRicerca() = default;

void TfrmRicerca::setPresentation(const Presentation &source)
{
    // Resetting first leaves every list not copied here at its default, so nothing from an earlier
    // source survives.
    m_lists = Presentation();
    m_lists.gridLabels = source.gridLabels;
    m_lists.orderingItems = source.orderingItems;
    m_lists.orderingLinks = source.orderingLinks;
    m_lists.searchingLinks = source.searchingLinks;
    m_lists.orderingItemNo = source.orderingItemNo;
    m_lists.hidden = source.hidden;
    m_lists.shown = source.shown;
    m_lists.displayWidths = source.displayWidths;
    m_lists.booleans = source.booleans;
}

void TfrmRicerca::setTransaction(Transaction *transaction)
{
    m_transaction = transaction;
}

Dataset *TfrmRicerca::query()
{
    // A dataset keeps the transaction it was made with: a new connection
    // needs a new dataset.
    if (m_query && m_query->transaction() == m_transaction)
        return m_query;
    delete m_query;
    m_query = new Dataset(QStringLiteral("IB_QryElenco"), m_transaction, this);
    m_query->setReadOnly(true);
    // The grid and the seek box are pointed at the new dataset, or they would stay on the deleted
    // one.
    ui->IB_GrSelezDaQry->setDataset(m_query);
    ui->IB_GrSelezDaQry->datasetModel()->setCurrentRowBold(true);
    ui->IB_IncRicGen->setDataset(m_query);
    return m_query;
}

void TfrmRicerca::Execute(const QString &sql, const QVariantMap &params)
{
    if (!openList(sql, params))
        return;
    // exec() runs an event loop during which the dialog may be deleted, and the guard keeps the
    // write below off freed memory.
    const QPointer<TfrmRicerca> self(this);
    exec();
    // Any way out other than chooseRow, such as Esc or the close button, ends as Cancel.
    if (self && m_modalResult != ModalResult::Ok)
        m_modalResult = ModalResult::Cancel;
}

bool TfrmRicerca::openList(const QString &sql, const QVariantMap &params)
{
    const QString noRows =
        Catalogue::traduci(m_lingua, QStringLiteral("Non esiste alcun record."), 242);
    // Reset before anything can fail, so an empty or failed run reports None with no stale values.
    m_modalResult = ModalResult::None;
    m_results.clear();

    // Upper-casing the statement upper-cases its literals too: a pattern
    // typed in lower case is compared upper-cased. The same holds for the
    // values that travel as parameters.
    m_sql = KeepSqlCase ? sql : TextRules::upperAZ(sql);
    Dataset *q = query();
    q->close();
    q->setSql(m_sql);
    q->clearParams();
    for (auto it = params.cbegin(); it != params.cend(); ++it) {
        const QVariant &v = it.value();
        // Only string parameters are converted; an integer or date parameter passes unchanged.
        const bool text = v.typeId() == QMetaType::QString;
        q->setParam(it.key(),
                    text && !KeepSqlCase ? QVariant(TextRules::upperAZ(v.toString())) : v);
    }

    Presentation &p = q->presentation();
    p = Presentation();
    p.gridLabels = m_lists.gridLabels;
    p.orderingItems = m_lists.orderingItems;
    p.searchingLinks = m_lists.searchingLinks;
    p.orderingLinks = m_lists.orderingLinks;
    p.orderingItemNo = m_lists.orderingItemNo;
    // With IgnoreFieldsVisible, the dataset's presentation gets no hidden or shown lists, so every
    // column appears.
    if (!IgnoreFieldsVisible) {
        p.hidden = m_lists.hidden;
        p.shown = m_lists.shown;
    }
    p.displayWidths = m_lists.displayWidths;

    q->open(); // an engine error goes to the caller; nothing is shown
    if (q->isEmpty()) {
        MessageService::instance().show(noRows, MessageService::Kind::Information,
                                        MessageService::Buttons::Ok);
        q->close();
        return false;
    }
    return true;
}

void TfrmRicerca::chooseRow()
{
    m_modalResult = ModalResult::Ok;
    m_results.clear();
    Dataset *q = m_query;
    const DatasetModel *model = ui->IB_GrSelezDaQry->datasetModel();
    // With no current row the result is still Ok, but Results stays empty. Otherwise each grid
    // column is mapped to its dataset column, so Results follows grid order.
    if (q && model && model->columnCount() > 0 && !q->isEmpty() && q->currentRow() >= 0) {
        for (int s = 0; s < model->columnCount(); ++s)
            m_results << q->value(q->currentRow(), model->datasetColumn(s)).toString();
    }
    accept();
}

void TfrmRicerca::keyPressEvent(QKeyEvent *event)
{
    // Enter picks the current row here instead of going to QDialog's own key handling.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        chooseRow();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmRicerca::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Focus on the grid lets arrow keys and Enter work at once.
    ui->IB_GrSelezDaQry->setFocus();
}
