#pragma once

#include "rtf/EkRTF.h"

#include <QString>

class TDmFitox;

// The patient printouts: the card of one patient, the list of every patient
// and the prescription book of one patient, each filled from its template in
// the report folder (in the program's language) into a fixed document of the
// print folder and opened with the desktop's program.
class PatientPrints
{
public:
    // Which document is being produced.
    enum Modo {
        Scheda = 0,    // the patient card
        Lista = 1,     // the patient list
        Ricettario = 2 // the prescription book
    };

    explicit PatientPrints(TDmFitox &dm);

    // The engine, set up once: "Si"/"No", a dot as colon, the row hook.
    TEkRTF &EPrtAnag() { return m_engine; }

    // The card of the patient with that code; with no patient (an empty
    // code) it warns and prints nothing.
    void StampaScheda(const QString &codAnag);
    void StampaLista();
    // Every prescription of the patient, in therapy-number order, each
    // prescription's date printed once. With no patient, or a patient
    // without prescriptions, it says so and prints nothing.
    void StampaRicettario(int codAnag);

    // The row hook: the date of a history row goes on the first row of its
    // prescription only.
    void EPrtAnagScanRecord(int datasetIndex, int row);

    int ModoStampa = Scheda;
    int UltimaTerapia = 0; // therapy number of the history row seen last; 0 none yet

private:
    // False, after the prescription-database failure text, without the
    // print data module.
    bool printModuleReady() const;
    QString tradotto(const QString &italian, int entry) const;
    QString templatePath(const QString &name) const;
    QString outputPath(const QString &name) const;

    TDmFitox &m_dm;
    TEkRTF m_engine;
};
