/*
 * Writes the composition's entries to ANAMNESI in one run of the first transaction, under a new
 * prescription number or over the rows already filed under the composition's number. Only after
 * that run is the composition marked filed with the number.
 */
#include "PrescriptionFiling.h"

#include "Composition.h"
#include "DmFitox.h"
#include "db/DbError.h"

#include <QDateTime>

PrescriptionFiling::PrescriptionFiling(TDmFitox &dm)
    : m_dm(dm)
{
}

bool PrescriptionFiling::SalvaTerapia(Composition &composition, bool nuova)
{
    const QString patient = composition.patient();
    if (patient.isEmpty())
        return false;
    int nr = composition.nrTerapia();
    // markFiled comes after this call, so if the work inside throws, the composition keeps its old
    // number and filed state.
    m_dm.IBTransaction1()->run([&] {
        if (nuova) {
            nr = m_dm.NuovoNrTerapia();
        } else {
            // Replacing deletes only this patient's rows under the number, and the loop below
            // writes the current entries again: a composition of three pathologies leaves exactly
            // three rows under nr.
            Dataset::execute(m_dm.IB_Ricettario(),
                             QStringLiteral("DELETE FROM ANAMNESI WHERE IDPAZIENTE = :Paz "
                                            "AND NR_TERAPIA = :NrTer"),
                             {{QStringLiteral("Paz"), patient}, {QStringLiteral("NrTer"), nr}});
        }
        Dataset *rows = m_dm.IB_Anamnesi();
        rows->close();
        // Only the rows of this prescription are needed in memory, not the
        // whole history of the practice.
        rows->setSql(QStringLiteral("SELECT * FROM ANAMNESI WHERE NR_TERAPIA = :NrTer"));
        rows->setParam(QStringLiteral("NrTer"), nr);
        rows->open();
        // Taken once, so every row of one prescription carries the same filing time.
        const QDateTime now = QDateTime::currentDateTime();
        for (const CompositionEntry &entry : composition.entries()) {
            rows->insert();
            rows->setValue(QStringLiteral("IDTERAPIA"), m_dm.MaxCodTb() + 1);
            rows->setValue(QStringLiteral("IDPAZIENTE"), patient);
            rows->setValue(QStringLiteral("PATOLOGIA"),
                           m_dm.DescrPatologia(entry.pathology).value(0));
            rows->setValue(QStringLiteral("TERAPIA"), entry.therapy());
            rows->setValue(QStringLiteral("ALTRO"), composition.notes());
            rows->setValue(QStringLiteral("DATATERAPIA"), now);
            rows->setValue(QStringLiteral("NR_TERAPIA"), nr);
            rows->post();
        }
    });
    composition.markFiled(nr);
    return true;
}
