#pragma once

class Composition;
class TDmFitox;

// Files a composition in the therapy history (ANAMNESI of the prescription
// database): one row per pathology under one prescription number, with the
// pathology's description, its therapy text, the notes and the time of
// filing. The replaced rows and the new ones go in one transaction, so an
// error leaves the history as it was, never half a prescription.
class PrescriptionFiling
{
public:
    explicit PrescriptionFiling(TDmFitox &dm);

    // Files the composition under a new number (nuova) or in place of the
    // rows filed under its number. On success the composition carries the
    // number and is marked filed; without a patient nothing is filed and the
    // result is false. Database errors are thrown (DbError) and change
    // nothing, in the database or in the composition.
    bool SalvaTerapia(Composition &composition, bool nuova);

private:
    TDmFitox &m_dm;
};
