/*
 * Does the remedy window's data work. save checks that the remedy has a name and hands the row to
 * KnowledgeStore::saveRow, which posts it inside a transaction. deleteRemedy removes the remedy's
 * TB_PATFAR links and the row in one transaction. textSearch builds a parameterised LIKE statement
 * from several spellings of the typed text, and containing escapes the LIKE wildcards in each one
 * so they match literally.
 */
#include "RemedyStore.h"

#include "DmFitox.h"
#include "KnowledgeStore.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "rtf/RtfWriter.h"

#include <QStringList>

namespace RemedyStore {

QString save(TDmFitox &dm)
{
    Dataset *remedies = dm.IB_Farmaci();
    // With nothing being edited or inserted the result is an empty string, and no error is raised.
    if (!remedies->isEditing())
        return QString();
    // A remedy without a name would be an empty line in every list.
    if (remedies->text(QStringLiteral("DESCRIZIONE")).trimmed().isEmpty())
        throw DbError(QStringLiteral("Descrizione del farmaco mancante"));
    // The code is read before the save, while the row is still in edit or insert, and returned to
    // the caller as the remedy's key.
    const QString code = remedies->text(QStringLiteral("IDFARMACO"));
    KnowledgeStore::saveRow(dm, remedies);
    return code;
}

void deleteRemedy(TDmFitox &dm)
{
    Dataset *remedies = dm.IB_Farmaci();
    if (remedies->currentRow() < 0)
        throw DbError(QStringLiteral("No remedy to delete"));
    const QVariant code = remedies->value(QStringLiteral("IDFARMACO"));
    dm.IBTransaction()->run([&dm, remedies, code] {
        Dataset::execute(dm.IB_DbFitox(),
                         QStringLiteral("delete from TB_PATFAR where COD_FAR = :CodFar"),
                         {{QStringLiteral("CodFar"), code}});
        remedies->deleteRow();
    });
}

namespace {

// The text as a LIKE pattern that matches it anywhere, its own \ % and _
// taken literally (the statement names \ as the escape character).
QString containing(const QString &text)
{
    QString pattern;
    pattern.reserve(text.size() + 8);
    // For example, 10%_a becomes %10\%\_a%.
    pattern += QLatin1Char('%');
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            pattern += QLatin1Char('\\');
        pattern += c;
    }
    pattern += QLatin1Char('%');
    return pattern;
}

} // namespace

Search textSearch(const QString &column, const QString &typed)
{
    Search search;
    if (typed.isEmpty()) {
        search.sql = QStringLiteral("SELECT * FROM FARMACI");
        return search;
    }
    // The column name is written into the statement text, so only the two known text columns are
    // accepted; the typed text itself travels only as parameters.
    if (column != QLatin1String("PSICHE") && column != QLatin1String("COMPOSIZIONE"))
        throw DbError(QStringLiteral("No text search on %1").arg(column));
    const QString upper = typed.toUpper();
    const QString lower = typed.toLower();
    // First letter upper, the rest as typed: "aLoe" gives "ALOE", "aloe" and "ALoe".
    const QString initial = typed.left(1).toUpper() + typed.mid(1);
    QStringList spellings;
    // Each spelling and its RTF-escaped form, with duplicates dropped: at most six distinct
    // strings.
    for (const QString &s : {upper, lower, initial}) {
        for (const QString &v : {s, RtfWriter::escapedSpelling(s)}) {
            if (!spellings.contains(v))
                spellings << v;
        }
    }
    QStringList terms;
    for (int i = 0; i < spellings.size(); ++i) {
        const QString name = QStringLiteral("T%1").arg(i);
        // Each spelling becomes one OR term with its own parameter T0, T1, and so on; the ESCAPE
        // character is the single backslash that containing() puts before wildcards.
        terms << QStringLiteral("%1 LIKE :%2 ESCAPE '\\'").arg(column, name);
        search.params.insert(name, containing(spellings.at(i)));
    }
    search.sql = QStringLiteral("SELECT * FROM FARMACI WHERE ") + terms.join(QStringLiteral(" OR "));
    return search;
}

} // namespace RemedyStore
