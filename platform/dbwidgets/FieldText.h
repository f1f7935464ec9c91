#pragma once

#include <QString>
#include <QVariant>

class QMetaType;

// How a column's value reads on screen, and how typed text becomes a value
// again. Grids and data-bound edits share these so a value looks the same
// everywhere.
namespace FieldText {

// Dates with a four-digit year in the locale's short order ("dd/MM/yyyy"
// in Italy): the locale's own short format has two, which would turn a
// birth year 1935 into 2035 when read back.
QString dateFormat();

// The value as shown: NULL is empty; numbers follow a display format such as
// "#,##0.00" (grouping when the format has a comma, as many decimals as it
// has after the point) with the locale's separators; dates and timestamps in
// the date format above (timestamps at midnight as the date alone).
QString display(const QVariant &value, const QString &format = QString());

// Typed text as a value for a column of that type: empty text is NULL; dates
// in the date format above or ISO; numbers in the locale's or the C form.
// Text that does not parse is passed on as text, so the dataset refuses it
// with its own message.
QVariant parse(const QString &text, QMetaType type);

} // namespace FieldText
