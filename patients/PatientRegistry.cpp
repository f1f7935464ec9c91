#include "PatientRegistry.h"

#include "DmFitox.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"

#include <QVariant>
#include <QVector>

namespace PatientRegistry {

void salvaAnagrafica(TDmFitox &dm)
{
    Dataset *anag = dm.IB_Anag();
    if (!anag->isEditing())
        return;
    // What the user typed, to be put back if the engine refuses it.
    const bool inserting = anag->state() == Dataset::State::Insert;
    const int row = anag->currentRow();
    QVector<QVariant> typed;
    for (int c = 0; c < anag->columnCount(); ++c)
        typed << anag->value(c);
    try {
        dm.IBTransaction1()->run([] {});
    } catch (const DbError &) {
        // The rollback ended the edit; the same edit comes back with the
        // typed values.
        if (inserting) {
            anag->append();
        } else if (anag->isActive()) {
            anag->setCurrentRow(row);
            anag->edit();
        }
        if (anag->isEditing()) {
            for (int c = 0; c < typed.size(); ++c)
                anag->setValue(c, typed.at(c));
        }
        throw;
    }
}

void cancellaAnagrafica(TDmFitox &dm)
{
    Dataset *anag = dm.IB_Anag();
    const QVariant code = anag->value(QStringLiteral("CODANAG"));
    dm.IBTransaction1()->run([&] {
        // The whole therapy history goes first.
        Dataset::execute(dm.IB_QryGen1()->database(),
                         QStringLiteral("DELETE FROM ANAMNESI WHERE IDPAZIENTE = :IdPaz"),
                         {{QStringLiteral("IdPaz"), code.toInt()}});
        anag->deleteRow();
    });
    anag->close();
    if (dm.IB_Anamnesi()->isActive())
        dm.IB_Anamnesi()->refresh();
}

void apriStorico(TDmFitox &dm, int codAnag)
{
    Dataset *storico = dm.IB_Anamnesi();
    storico->close();
    storico->setSql(QStringLiteral(
        "SELECT * FROM ANAMNESI WHERE IDPAZIENTE = :IdPaz ORDER BY DATATERAPIA DESC"));
    storico->setParam(QStringLiteral("IdPaz"), codAnag);
    storico->open();
}

void filtraStoricoGiorno(TDmFitox &dm, int codAnag, const QDate &day)
{
    Dataset *storico = dm.IB_Anamnesi();
    storico->close();
    // The column keeps the time of filing: the day runs from its midnight
    // to the next one.
    storico->setSql(QStringLiteral(
        "SELECT * FROM ANAMNESI WHERE IDPAZIENTE = :IdPaz"
        " AND DATATERAPIA >= :Giorno AND DATATERAPIA < :GiornoDopo ORDER BY DATATERAPIA"));
    storico->setParam(QStringLiteral("IdPaz"), codAnag);
    storico->setParam(QStringLiteral("Giorno"), day);
    storico->setParam(QStringLiteral("GiornoDopo"), day.addDays(1));
    storico->open();
}

void cancellaRigaStorico(TDmFitox &dm)
{
    Dataset *storico = dm.IB_Anamnesi();
    dm.IBTransaction1()->run([storico] { storico->deleteRow(); });
}

} // namespace PatientRegistry
