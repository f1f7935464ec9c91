#include "KnowledgeStore.h"

#include "DmFitox.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"

namespace KnowledgeStore {

namespace {

// The caches may fail to load only when the database is gone; the change
// itself is committed by then, so the failure passes on as any other.
void changed(TDmFitox &dm)
{
    dm.RicaricaCache();
}

} // namespace

void saveRow(TDmFitox &dm, Dataset *dataset)
{
    if (!dataset->isEditing())
        return;
    // What the user typed, to put back after the rollback has cancelled it.
    const bool inserting = dataset->state() == Dataset::State::Insert;
    QVector<QVariant> typed;
    for (int c = 0; c < dataset->columnCount(); ++c)
        typed << dataset->value(c);
    try {
        dm.IBTransaction()->run([dataset] { dataset->post(); });
    } catch (const std::exception &) {
        if (!dataset->isEditing() && dataset->isActive()) {
            try {
                if (inserting)
                    dataset->append();
                else
                    dataset->edit();
                for (int c = 0; c < typed.size() && c < dataset->columnCount(); ++c)
                    dataset->setValue(c, typed.at(c));
            } catch (const DbError &) {
                // the row cannot come back; the save's error is the one to show
            }
        }
        throw;
    }
    changed(dm);
}

void deleteRow(TDmFitox &dm, Dataset *dataset)
{
    dm.IBTransaction()->run([dataset] { dataset->deleteRow(); });
    changed(dm);
}

void deletePathology(TDmFitox &dm)
{
    Dataset *pathologies = dm.IB_Patologie();
    if (pathologies->currentRow() < 0)
        throw DbError(QStringLiteral("No pathology to delete"));
    const QVariant code = pathologies->value(QStringLiteral("IDPATOLOGIA"));
    dm.IBTransaction()->run([&dm, pathologies, code] {
        // Links left behind would show as empty rows in the composer's lists.
        const QVariantMap params{{QStringLiteral("CodPat"), code}};
        Dataset::execute(dm.IB_DbFitox(),
                         QStringLiteral("delete from TB_PATFAR where COD_PAT = :CodPat"), params);
        Dataset::execute(dm.IB_DbFitox(),
                         QStringLiteral("delete from PATPRES where COD_PAT = :CodPat"), params);
        pathologies->deleteRow();
    });
    changed(dm);
}

void deletePhrase(TDmFitox &dm)
{
    Dataset *catalogue = dm.IB_Prescr();
    if (catalogue->currentRow() < 0)
        throw DbError(QStringLiteral("No phrase to delete"));
    const QVariant code = catalogue->value(QStringLiteral("COD_PRESC"));
    dm.IBTransaction()->run([&dm, catalogue, code] {
        Dataset::execute(dm.IB_DbFitox(),
                         QStringLiteral("delete from PATPRES where COD_PRE = :CodPre"),
                         {{QStringLiteral("CodPre"), code}});
        catalogue->deleteRow();
    });
    changed(dm);
}

QVector<PhraseRow> phrases(TDmFitox &dm, int pathology)
{
    Dataset *q = dm.IB_QryGen();
    q->close();
    q->setSql(QStringLiteral("select a.*, b.des_presc from PATPRES a left join PRESCRIZ b "
                             "on a.COD_PRE = b.COD_PRESC where cod_pat = :CodPat "
                             "order by a.cod_pat, a.cod_ord"));
    q->setParam(QStringLiteral("CodPat"), pathology);
    q->open();
    const int code = q->columnIndex(QStringLiteral("COD_PRE"));
    const int order = q->columnIndex(QStringLiteral("COD_ORD"));
    const int text = q->columnIndex(QStringLiteral("DES_PRESC"));
    QVector<PhraseRow> rows;
    rows.reserve(q->rowCount());
    for (int r = 0; r < q->rowCount(); ++r)
        rows.append({q->value(r, code).toInt(), q->value(r, order).toInt(),
                     q->value(r, text).toString()});
    q->close();
    return rows;
}

void storePhrases(TDmFitox &dm, int pathology, const QVector<int> &codes)
{
    Dataset *rows = dm.IB_PatPres();
    dm.IBTransaction()->run([&dm, rows, pathology, &codes] {
        Dataset::execute(dm.IB_DbFitox(),
                         QStringLiteral("delete from PATPRES where cod_pat = :CodPat"),
                         {{QStringLiteral("CodPat"), pathology}});
        // Only this pathology's rows in memory, read after the delete.
        rows->close();
        rows->setSql(QStringLiteral("SELECT * FROM PATPRES WHERE COD_PAT = :CodPat"));
        rows->setParam(QStringLiteral("CodPat"), pathology);
        rows->open();
        for (int position = 0; position < codes.size(); ++position) {
            rows->append(); // the insert hook leaves the highest ID_PP in MaxCodTb
            rows->setValue(QStringLiteral("ID_PP"), dm.MaxCodTb() + 1);
            rows->setValue(QStringLiteral("COD_PAT"), pathology);
            rows->setValue(QStringLiteral("COD_PRE"), codes.at(position));
            rows->setValue(QStringLiteral("COD_ORD"), position);
            rows->post();
        }
    });
    changed(dm);
}

} // namespace KnowledgeStore
