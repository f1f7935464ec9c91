#include "DataGrid.h"

#include "DatasetModel.h"
#include "FieldText.h"

#include "db/Dataset.h"
#include "db/DbError.h"
#include "ui/MessageService.h"

#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

#include <array>
#include <cmath>

namespace {

// The current row's values, to find the row again after a re-sort of a
// dataset without key columns.
QVariantList rowValues(const Dataset &d, int row)
{
    QVariantList out;
    for (int c = 0; c < d.columnCount(); ++c)
        out << d.value(row, c);
    return out;
}

// The width a text is drawn with. For text in the Latin alphabets it is the
// sum of its characters' advances, each looked up once (at most a pixel or
// two wider where a pair of letters is kerned), found without shaping the
// text; a text with other characters, whose joined forms only shaping
// knows, is shaped.
class AdvanceSum
{
public:
    explicit AdvanceSum(const QFont &font)
        : m_metrics(font)
    {
        m_latin.fill(-1);
    }

    int width(const QString &text)
    {
        qreal w = 0;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            if (u >= m_latin.size())
                return int(std::ceil(m_metrics.horizontalAdvance(text)));
            qreal &a = m_latin[u];
            if (a < 0)
                a = m_metrics.horizontalAdvance(c);
            w += a;
        }
        return int(std::ceil(w));
    }

private:
    const QFontMetricsF m_metrics;
    std::array<qreal, 256> m_latin;
};

// The grid's title row. The view asks for its size hint each time the
// columns change and again when it lays itself out, and the header would
// measure every title for it. The view reads only the height, and titles on
// one line in one font are all equally high: one title is measured, unless
// some title runs over more lines.
class TitleRow : public QHeaderView
{
public:
    explicit TitleRow(QWidget *parent)
        : QHeaderView(Qt::Horizontal, parent)
    {
    }

    QSize sizeHint() const override
    {
        const QAbstractItemModel *m = model();
        if (!m)
            return QHeaderView::sizeHint();
        int measured = -1;
        for (int s = 0; s < count(); ++s) {
            if (isSectionHidden(s))
                continue;
            if (m->headerData(s, Qt::Horizontal).toString().contains(u'\n'))
                return QHeaderView::sizeHint();
            if (measured < 0)
                measured = s;
        }
        return measured < 0 ? QHeaderView::sizeHint() : sectionSizeFromContents(measured);
    }
};

} // namespace

DataGrid::DataGrid(QWidget *parent)
    : QTableView(parent)
{
    setHorizontalHeader(new TitleRow(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(16);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setMinimumSectionSize(1);
    horizontalHeader()->setHighlightSections(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClick);
}

void DataGrid::setDataset(Dataset *dataset)
{
    setDatasetModel(new DatasetModel(dataset, this));
}

void DataGrid::setDatasetModel(DatasetModel *model)
{
    if (m_model && m_model->parent() == this)
        m_model->deleteLater();
    if (model && !model->parent())
        model->setParent(this);
    m_model = model;
    setModel(model);
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelReset, this, &DataGrid::modelWasReset);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { viewRowChanged(current); });
    if (Dataset *d = model->dataset())
        connect(d, &Dataset::currentRowChanged, this, &DataGrid::datasetRowChanged);
    modelWasReset();
}

Dataset *DataGrid::dataset() const
{
    return m_model ? m_model->dataset() : nullptr;
}

void DataGrid::setIgnoreVisibility(bool ignore)
{
    if (m_model)
        m_model->setIgnoreVisibility(ignore);
}

void DataGrid::applyWidths()
{
    if (!m_model || !m_model->dataset())
        return;
    const Presentation &p = m_model->dataset()->presentation();
    // A column the presentation gives no width fits its title and the
    // values of the first rows (bold: the current row is), within a limit.
    // Shaping every value would cost more than fetching the rows: widths
    // are sums of character advances, and only a text outside the Latin
    // alphabets is measured as it will be drawn.
    AdvanceSum titles(horizontalHeader()->font());
    QFont bold = font();
    bold.setBold(true);
    AdvanceSum cells(bold);
    const int sampled = qMin(m_model->rowCount(), 200);
    const int widest = 300;
    const int padding = 12;
    const Dataset *d = m_model->dataset();
    for (int s = 0; s < m_model->columnCount(); ++s) {
        const QString name = m_model->columnName(s);
        const int w = p.width(name);
        if (w > 0) {
            setColumnWidth(s, w);
            continue;
        }
        // Room for the bold title and the sort arrow beside it.
        int fit = titles.width(m_model->title(s)) * 11 / 10 + 28;
        // The texts are the grid's own (a check-box column shows none), made
        // without asking the model for each cell.
        const int column = m_model->datasetColumn(s);
        const QString format = p.displayFormat(name);
        const int rows = p.booleanColumn(name) ? 0 : sampled;
        for (int r = 0; r < rows && fit < widest; ++r) {
            const QString text = FieldText::display(d->value(r, column), format);
            fit = qMax(fit, cells.width(text) + padding);
        }
        setColumnWidth(s, qBound(64, fit, widest));
    }
}

void DataGrid::modelWasReset()
{
    applyWidths();
    showSortColumn();
    if (Dataset *d = dataset())
        datasetRowChanged(d->currentRow());
}

void DataGrid::showSortColumn()
{
    Dataset *d = dataset();
    if (!d)
        return;
    const Presentation &p = d->presentation();
    const int item = qAbs(p.orderingItemNo);
    int section = -1;
    for (int s = 0; m_model && s < m_model->columnCount() && section < 0; ++s) {
        if (item > 0 && p.orderingLink(m_model->columnName(s)) == item)
            section = s;
    }
    horizontalHeader()->setSortIndicatorShown(section >= 0);
    horizontalHeader()->setSortIndicator(section, p.orderingItemNo < 0 ? Qt::DescendingOrder
                                                                       : Qt::AscendingOrder);
}

void DataGrid::datasetRowChanged(int row)
{
    if (m_syncing || !m_model)
        return;
    m_syncing = true;
    if (row < 0 || row >= m_model->rowCount()) {
        selectionModel()->clearSelection();
    } else {
        const int column = qMax(0, currentIndex().column());
        const QModelIndex index = m_model->index(row, qMin(column, m_model->columnCount() - 1));
        if (index.isValid()) {
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect
                                                         | QItemSelectionModel::Rows);
            // The first cell is in sight while the grid shows its start:
            // asking the view to bring it there would only lay the rows
            // out ahead of time.
            const bool atStart = verticalScrollBar()->value() == 0
                                 && horizontalScrollBar()->value() == 0;
            if (!(atStart && index.row() == 0 && index.column() == 0))
                scrollTo(index);
        }
    }
    m_syncing = false;
}

void DataGrid::viewRowChanged(const QModelIndex &current)
{
    Dataset *d = dataset();
    if (m_syncing || !d || !current.isValid() || current.row() == d->currentRow())
        return;
    m_syncing = true;
    try {
        // Leaving a row being edited posts it; when the engine refuses, the
        // grid goes back to that row.
        d->setCurrentRow(current.row());
    } catch (const DbError &e) {
        MessageService::instance().inform(e.message(), MessageService::Kind::Error);
    }
    m_syncing = false;
    if (d->currentRow() != current.row())
        datasetRowChanged(d->currentRow());
}

void DataGrid::titleClick(int section)
{
    Dataset *d = dataset();
    if (!d || !m_model || section < 0 || section >= m_model->columnCount())
        return;
    Presentation &p = d->presentation();
    const QString name = m_model->columnName(section);
    const int link = p.orderingLink(name);
    if (link > 0 && d->isActive()) {
        const int before = p.orderingItemNo;
        int next = link;
        if (qAbs(before) == link && !p.orderingExpression(-before).isEmpty())
            next = -before;
        const bool keyless = d->keyFields().isEmpty();
        const QVariantList current = keyless ? rowValues(*d, d->currentRow()) : QVariantList();
        p.orderingItemNo = next;
        try {
            d->refresh();
        } catch (const DbError &e) {
            MessageService::instance().inform(e.message(), MessageService::Kind::Error);
            p.orderingItemNo = before;
            try {
                d->refresh();
            } catch (const DbError &) {
                // the dataset stays closed; the message above says why
            }
        }
        if (keyless && !current.isEmpty() && d->isActive()) {
            for (int r = 0; r < d->rowCount(); ++r) {
                if (rowValues(*d, r) == current) {
                    d->setCurrentRow(r);
                    break;
                }
            }
        }
        showSortColumn();
    } else {
        showSortColumn();
    }
    emit titleClicked(m_model->title(section));
}

void DataGrid::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (state() != QAbstractItemView::EditingState) {
            event->accept();
            emit rowActivated();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

void DataGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && index.isValid()) {
        event->accept();
        if (index.row() != currentIndex().row())
            setCurrentIndex(index);
        emit rowActivated();
        return;
    }
    QTableView::mouseDoubleClickEvent(event);
}
