#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

// How grids and the search dialog show a query: titles, widths, hidden
// columns, column order, sorting and searching expressions, upper-case entry,
// number format, centred cells, check-box columns. Column names are kept in
// upper case; lookups ignore case.
struct Presentation
{
    struct OrderingItem
    {
        QString name;       // the column the item belongs to
        QString ascending;  // sort expression
        QString descending; // sort expression for the reversed order
    };
    struct BooleanColumn
    {
        QVariant trueValue;
        QVariant falseValue;
    };

    QHash<QString, QString> gridLabels;    // FieldsGridLabel
    QHash<QString, QString> displayLabels; // FieldsDisplayLabel
    QHash<QString, int> displayWidths;     // FieldsDisplayWidth, pixels
    QSet<QString> hidden;                  // FieldsVisible=FALSE
    QSet<QString> shown;                   // FieldsVisible=TRUE, named explicitly
    QStringList fieldsIndex;               // FieldsIndex: column order in grids
    QList<OrderingItem> orderingItems;     // OrderingItems, item n at index n-1
    QHash<QString, int> orderingLinks;     // OrderingLinks: column -> item (1-based)
    int orderingItemNo = 0;                // > 0 ascending, < 0 descending, 0 none
    QHash<QString, QString> searchingLinks; // SearchingLinks: column -> expression
    QSet<QString> upperCase;               // FieldsCharCase=UPPER
    QHash<QString, QString> displayFormats; // FieldsDisplayFormat
    QSet<QString> centered;                // FieldsAlignment=CENTER
    QHash<QString, BooleanColumn> booleans; // ColumnAttributes=BOOLEAN=t,f

    bool isEmpty() const;

    // The grid title: the grid label, else the display label, else the name.
    QString title(const QString &column) const;
    bool isVisible(const QString &column) const;
    int width(const QString &column) const; // 0: the grid decides
    QString displayFormat(const QString &column) const;
    bool isUpperCase(const QString &column) const;
    bool isCentered(const QString &column) const;
    const BooleanColumn *booleanColumn(const QString &column) const;
    int orderingLink(const QString &column) const; // 0 when the column does not sort
    QString searchingLink(const QString &column) const;

    // The ORDER BY expression of an item number (negative: descending); empty
    // for 0 or an item that does not exist.
    QString orderingExpression(int itemNo) const;

    // The common pattern: for each column in order, an ordering item of the
    // column's name and the name followed by " DESC", a link from the column
    // to it, and a searching link of the column to itself.
    void setStandardOrdering(const QStringList &columns, int initialItem);
    // Column positions in grid order: those named by fieldsIndex first, then
    // the others in query order (positions, since a join may repeat a name).
    QList<int> gridOrder(const QStringList &queryColumns) const;
};
