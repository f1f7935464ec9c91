#include "PatientSearch.h"

namespace PatientSearch {

Statement statement(int criterion, const QString &text)
{
    // An empty text is written as an empty literal: the engine must compare
    // with an empty string, which a bound empty text could reach as NULL.
    const bool empty = text.isEmpty();
    const QString value = empty ? QStringLiteral("''") : QStringLiteral(":Testo");
    Statement s;
    if (!empty)
        s.params.insert(QStringLiteral("Testo"), text);
    if (criterion == Telefono) {
        s.sql = QStringLiteral("SELECT * from ANAG WHERE TELEFONO = %1 OR CELLULARE = %1 "
                               "ORDER BY COGNOME")
                    .arg(value);
        return s;
    }
    const char *column = criterion == Localita ? "LOCALITA"
                         : criterion == Nome   ? "NOME"
                                               : "COGNOME";
    // STARTING WITH lists what LIKE 'text%' lists, without reading % and _
    // in the text as wildcards, and lets the engine use the index on the
    // upper-cased surname.
    s.sql = QStringLiteral("SELECT * from ANAG WHERE Upper(%1) STARTING WITH %2 ORDER BY COGNOME")
                .arg(QLatin1String(column), value);
    return s;
}

void orderMatches(QList<Presentation::OrderingItem> &items, int criterion, const QString &text)
{
    if (criterion != Telefono && text.isEmpty())
        return;
    for (Presentation::OrderingItem &item : items) {
        if (item.name.compare(QLatin1String("COGNOME"), Qt::CaseInsensitive) == 0) {
            item.ascending = QStringLiteral("COGNOME || ''");
            item.descending = QStringLiteral("COGNOME || '' DESC");
        }
    }
}

} // namespace PatientSearch
