#pragma once

#include <QString>
#include <QStringList>
#include <QVariantList>

class QSqlQuery;

// Statements are written with named parameters (":CodPat"). We turn them into
// positional ones ourselves instead of leaving that to the driver, which
// misreads colons inside comments and strings.
namespace SqlText {

struct Parsed
{
    QString text;        // the statement with comments removed and '\x01' at each parameter
    QStringList params;  // parameter names in order of appearance (repeats included)
};

Parsed parse(const QString &sql);

// Distinct parameter names in order of first appearance.
QStringList paramNames(const QString &sql);

// The statement ready for the driver. A text value travels through
// "CAST(? AS VARCHAR(8191))" so the engine converts it to the column's type
// itself: '12' still matches an integer key and 'abc' raises the engine's
// conversion error instead of quietly becoming 0. A text too long for that
// travels as a text blob, which compares with any text column.
QString positional(const Parsed &parsed, const QVariantList &values);

// Binds values (same order as Parsed::params) to a query prepared with
// positional(). Texts bind as text, numbers as numbers, dates as dates.
void bind(QSqlQuery &query, const QVariantList &values);

// The statement without a trailing top-level ORDER BY clause.
QString withoutOrderBy(const QString &sql);

} // namespace SqlText
