/*
 * Answers per-column questions about how a query is shown by folding each column name to upper
 * case and looking it up in the matching hash or set. A column with no entry gets the neutral
 * answer: visible, width 0, empty format, no ordering link, no boolean column. setStandardOrdering
 * fills the ordering items and links together, so each link holds the 1-based number of its item,
 * and orderingExpression turns that number back into a list index. gridOrder maps the configured
 * column order onto positions in a query's column list.
 */
#include "Presentation.h"

namespace {

// Stored keys are upper case, so folding the asked name here makes every lookup ignore case.
QString key(const QString &column)
{
    return column.toUpper();
}

} // namespace

bool Presentation::isEmpty() const
{
    return gridLabels.isEmpty() && displayLabels.isEmpty() && displayWidths.isEmpty()
           && hidden.isEmpty() && fieldsIndex.isEmpty() && orderingItems.isEmpty()
           && searchingLinks.isEmpty() && upperCase.isEmpty() && displayFormats.isEmpty()
           && centered.isEmpty() && booleans.isEmpty();
}

QString Presentation::title(const QString &column) const
{
    const QString k = key(column);
    // The grid label wins over the display label when a column has both.
    if (const auto it = gridLabels.constFind(k); it != gridLabels.cend())
        return it.value();
    if (const auto it = displayLabels.constFind(k); it != displayLabels.cend())
        return it.value();
    return column;
}

bool Presentation::isVisible(const QString &column) const
{
    return !hidden.contains(key(column));
}

int Presentation::width(const QString &column) const
{
    return displayWidths.value(key(column), 0);
}

QString Presentation::displayFormat(const QString &column) const
{
    return displayFormats.value(key(column));
}

bool Presentation::isUpperCase(const QString &column) const
{
    return upperCase.contains(key(column));
}

bool Presentation::isCentered(const QString &column) const
{
    return centered.contains(key(column));
}

const Presentation::BooleanColumn *Presentation::booleanColumn(const QString &column) const
{
    const auto it = booleans.constFind(key(column));
    return it == booleans.cend() ? nullptr : &it.value();
}

int Presentation::orderingLink(const QString &column) const
{
    return orderingLinks.value(key(column), 0);
}

QString Presentation::searchingLink(const QString &column) const
{
    return searchingLinks.value(key(column));
}

QString Presentation::orderingExpression(int itemNo) const
{
    // Example: itemNo -2 gives index 1, the descending expression of the second item; itemNo 3
    // with two items gives an empty string.
    const int index = qAbs(itemNo) - 1;
    if (itemNo == 0 || index >= orderingItems.size())
        return QString();
    const OrderingItem &item = orderingItems.at(index);
    return itemNo > 0 ? item.ascending : item.descending;
}

void Presentation::setStandardOrdering(const QStringList &columns, int initialItem)
{
    orderingItems.clear();
    orderingLinks.clear();
    searchingLinks.clear();
    for (const QString &c : columns) {
        const QString k = key(c);
        orderingItems.append({k, k, k + QLatin1String(" DESC")});
        // The stored link is the list size just after appending, that is the item's 1-based
        // number: the second column links to 2.
        orderingLinks.insert(k, int(orderingItems.size()));
        searchingLinks.insert(k, k);
    }
    orderingItemNo = initialItem;
}

QList<int> Presentation::gridOrder(const QStringList &queryColumns) const
{
    QList<int> out;
    for (const QString &c : fieldsIndex) {
        for (int i = 0; i < queryColumns.size(); ++i) {
            // Skipping positions already taken lets a name listed twice in fieldsIndex reach the
            // second query column of that name; a listed name missing from the query adds nothing.
            if (queryColumns.at(i).compare(c, Qt::CaseInsensitive) == 0 && !out.contains(i)) {
                out << i;
                break;
            }
        }
    }
    for (int i = 0; i < queryColumns.size(); ++i) {
        if (!out.contains(i))
            out << i;
    }
    return out;
}
