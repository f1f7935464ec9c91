/*
 * Adapts a Dataset to Qt's table model interface. The constructor turns each dataset signal into
 * the matching model notification, so views learn of resets, inserted and removed rows and edited
 * values through the usual begin/end pairs. computeColumns maps each section to a dataset column.
 * data, flags and setData translate a section back through that map before they read the dataset.
 * m_rowCount and m_boldRow hold the row count and current row that the views last heard about.
 */
#include "DatasetModel.h"

#include "FieldText.h"

#include "db/Dataset.h"
#include "db/DbError.h"

#include <QFont>

namespace {

// Types that get right alignment in the grid; every other type falls to left alignment.
bool isNumeric(const QMetaType &type)
{
    switch (type.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// Equal only when both values are valid and their string forms match, so a NULL cell never equals
// the true value and shows unchecked.
bool sameValue(const QVariant &a, const QVariant &b)
{
    return a.isValid() && b.isValid() && a.toString() == b.toString();
}

} // namespace

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent)
    : QAbstractTableModel(parent)
    , m_dataset(dataset)
{
    // With no dataset the model stays empty and no signal is connected.
    if (!dataset)
        return;
    // m_resetting makes beginResetModel run once per reset, whichever signal comes first; a reset
    // that was never announced still begins one in the handler below.
    connect(dataset, &Dataset::aboutToReset, this, [this] {
        if (!m_resetting) {
            m_resetting = true;
            beginResetModel();
        }
    });
    connect(dataset, &Dataset::reset, this, [this] {
        if (!m_resetting)
            beginResetModel();
        // Columns, count and bold row are taken again before endResetModel, so views see the new
        // shape when they rebuild.
        computeColumns();
        m_rowCount = m_dataset->rowCount();
        m_boldRow = m_dataset->currentRow();
        m_resetting = false;
        endResetModel();
    });
    connect(dataset, &Dataset::rowChanged, this, [this](int row) { emitRowChanged(row); });
    connect(dataset, &Dataset::aboutToInsertRow, this,
            [this](int row) { beginInsertRows(QModelIndex(), row, row); });
    connect(dataset, &Dataset::rowInserted, this, [this](int) {
        ++m_rowCount;
        endInsertRows();
    });
    connect(dataset, &Dataset::aboutToRemoveRow, this,
            [this](int row) { beginRemoveRows(QModelIndex(), row, row); });
    connect(dataset, &Dataset::rowRemoved, this, [this](int) {
        --m_rowCount;
        endRemoveRows();
    });
    // Edits in the buffer show on the current row as they are typed.
    connect(dataset, &Dataset::dataChanged, this, [this] {
        if (m_dataset->isEditing())
            emitRowChanged(m_dataset->currentRow());
    });
    connect(dataset, &Dataset::stateChanged, this,
            [this] { emitRowChanged(m_dataset->currentRow()); });
    connect(dataset, &Dataset::currentRowChanged, this, &DatasetModel::currentRowMoved);
    // Once the dataset is gone the model drops all columns and rows, so later calls see an empty
    // table.
    connect(dataset, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_columns.clear();
        m_rowCount = 0;
        endResetModel();
    });
    computeColumns();
    m_rowCount = dataset->rowCount();
    m_boldRow = dataset->currentRow();
}

void DatasetModel::setIgnoreVisibility(bool ignore)
{
    if (m_ignoreVisibility == ignore)
        return;
    m_ignoreVisibility = ignore;
    reloadColumns();
}

void DatasetModel::setCurrentRowBold(bool bold)
{
    // Repaints only the font of the row already marked; m_boldRow is tracked even while bold is
    // off, so turning it on marks the right row.
    m_currentRowBold = bold;
    emitRowChanged(m_boldRow, {Qt::FontRole});
}

void DatasetModel::reloadColumns()
{
    beginResetModel();
    computeColumns();
    endResetModel();
}

// Example: names ID, NAME, NOTE with grid order 2, 0, 1 and NOTE hidden give m_columns 0, 1, so
// section 0 shows ID and section 1 shows NAME; with visibility ignored it is 2, 0, 1.
void DatasetModel::computeColumns()
{
    m_columns.clear();
    if (!m_dataset)
        return;
    const QStringList names = m_dataset->columnNames();
    const Presentation &p = m_dataset->presentation();
    for (int c : p.gridOrder(names)) {
        if (m_ignoreVisibility || p.isVisible(names.at(c)))
            m_columns << c;
    }
}

int DatasetModel::section(const QString &column) const
{
    if (!m_dataset)
        return -1;
    // Linear search over the shown sections, so a column that exists in the dataset but is hidden
    // gives -1.
    for (int s = 0; s < m_columns.size(); ++s) {
        if (m_dataset->columnNames().value(m_columns.at(s)).compare(column, Qt::CaseInsensitive)
            == 0)
            return s;
    }
    return -1;
}

QString DatasetModel::columnName(int section) const
{
    return m_dataset ? m_dataset->columnNames().value(datasetColumn(section)) : QString();
}

QString DatasetModel::title(int section) const
{
    const QString name = columnName(section);
    return name.isEmpty() ? QString() : m_dataset->presentation().title(name);
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataset ? 0 : m_rowCount;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DatasetModel::valueAt(int row, int column) const
{
    // While the current row is in Edit state its cells come from the edit buffer, so typed values
    // appear before they are saved.
    if (m_dataset->state() == Dataset::State::Edit && row == m_dataset->currentRow())
        return m_dataset->value(column);
    return m_dataset->value(row, column);
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    // Rows at or past the announced count return nothing, even if the dataset already holds more
    // rows than the views were told about.
    if (!m_dataset || !index.isValid() || index.row() >= m_rowCount)
        return QVariant();
    const int column = datasetColumn(index.column());
    if (column < 0)
        return QVariant();
    const QString name = m_dataset->columnNames().value(column);
    const Presentation &p = m_dataset->presentation();
    const Presentation::BooleanColumn *boolean = p.booleanColumn(name);

    switch (role) {
    case Qt::DisplayRole:
        if (boolean)
            return QVariant();
        return FieldText::display(valueAt(index.row(), column), p.displayFormat(name));
    case Qt::EditRole:
        return valueAt(index.row(), column);
    case Qt::CheckStateRole:
        if (!boolean)
            return QVariant();
        return sameValue(valueAt(index.row(), column), boolean->trueValue) ? Qt::Checked
                                                                           : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        if (p.isCentered(name) || boolean)
            return int(Qt::AlignCenter);
        if (isNumeric(m_dataset->columnType(column)))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    case Qt::FontRole:
        if (m_currentRowBold && index.row() == m_dataset->currentRow()) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return QVariant();
    default:
        return QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return title(section);
    return QVariant();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (!m_dataset || !index.isValid())
        return f;
    // Cells change only on the current row in Edit state; boolean columns become checkable instead
    // of editable.
    if (m_dataset->state() == Dataset::State::Edit && index.row() == m_dataset->currentRow()) {
        if (m_dataset->presentation().booleanColumn(columnName(index.column())))
            f |= Qt::ItemIsUserCheckable;
        else
            f |= Qt::ItemIsEditable;
    }
    return f;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (!(flags(index) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable)))
        return false;
    const int column = datasetColumn(index.column());
    const QString name = columnName(index.column());
    const Presentation &p = m_dataset->presentation();
    QVariant v = value;
    if (role == Qt::CheckStateRole) {
        const Presentation::BooleanColumn *boolean = p.booleanColumn(name);
        if (!boolean)
            return false;
        // Qt::Checked maps to the presentation's true value and any other state to its false
        // value.
        v = value.toInt() == Qt::Checked ? boolean->trueValue : boolean->falseValue;
    } else if (role == Qt::EditRole) {
        // Only text is parsed by the column's type; values of other types are written as given.
        // Upper-casing applies only when the parsed value is still a string.
        if (v.typeId() == QMetaType::QString) {
            v = FieldText::parse(v.toString(), m_dataset->columnType(column));
            if (p.isUpperCase(name) && v.typeId() == QMetaType::QString)
                v = v.toString().toUpper();
        }
    } else {
        return false;
    }
    try {
        m_dataset->setValue(column, v);
    } catch (const DbError &) {
        return false;
    }
    return true;
}

void DatasetModel::currentRowMoved(int row)
{
    if (!m_currentRowBold) {
        m_boldRow = row;
        return;
    }
    const int old = m_boldRow;
    m_boldRow = row;
    emitRowChanged(old, {Qt::FontRole});
    emitRowChanged(row, {Qt::FontRole});
}

void DatasetModel::emitRowChanged(int row, const QList<int> &roles)
{
    // Rows outside the announced range, such as -1 when there is no current row, send nothing, and
    // so does a model with no columns. Empty roles tell views that any role may have changed.
    if (row < 0 || row >= m_rowCount || m_columns.isEmpty())
        return;
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1), roles);
}
