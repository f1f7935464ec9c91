#pragma once

#include "Composition.h"
#include "DmFitox.h"
#include "PrescriptionFiling.h"

#include <QSqlQuery>

// Composes and files a prescription through the filing service, for the
// fault tests and their child process.
class Filing
{
public:
    static constexpr int kPathologies = 10;

    explicit Filing(TDmFitox &dm)
        : m_dm(dm)
        , m_filing(dm)
    {}

    // Picks the patient and composes the first `count` pathologies that have
    // phrases, every phrase ticked; false when there are not that many.
    bool compose(const QString &patient, int count, const QString &notes = QString())
    {
        m_composition.choosePatient(patient);
        m_composition.setNotes(notes);
        QSqlQuery q(m_dm.IB_DbFitox());
        if (!q.exec(QStringLiteral("SELECT A.COD_PAT, C.DES_PRESC FROM PATPRES A JOIN PRESCRIZ C "
                                   "ON A.COD_PRE = C.COD_PRESC ORDER BY A.COD_PAT, A.COD_ORD")))
            return false;
        QString pathology;
        QStringList phrases;
        while (q.next() && int(m_composition.entries().size()) < count) {
            if (q.value(0).toString() != pathology) {
                m_composition.add(pathology, phrases);
                pathology = q.value(0).toString();
                phrases.clear();
            }
            phrases << q.value(1).toString();
        }
        if (int(m_composition.entries().size()) < count)
            m_composition.add(pathology, phrases);
        return int(m_composition.entries().size()) == count;
    }

    // Files the composition under a new number, or again under its own.
    void file(bool asNew) { m_filing.SalvaTerapia(m_composition, asNew); }
    int number() const { return m_composition.nrTerapia(); }

private:
    TDmFitox &m_dm;
    PrescriptionFiling m_filing;
    Composition m_composition;
};
