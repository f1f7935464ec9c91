#pragma once

#include <QDate>
#include <QString>

class TDmFitox;

// The work behind the patient registry window, on the data module's shared
// patient and history queries: saving, deleting a patient with the whole of
// its therapy history, listing and filtering the history, deleting one
// history row. Every write runs in the prescription database's transaction
// and is committed at once or rolled back whole.
namespace PatientRegistry {

// Writes the patient being edited or inserted and commits. When the engine
// refuses, the transaction is rolled back and the patient is put back into
// the same edit (or insert) with the values the user typed, so they can be
// corrected; the engine's message is thrown as DbError. Nothing happens when
// the patient query is not editing.
void salvaAnagrafica(TDmFitox &dm);

// Deletes the patient shown: its history rows first, then the patient, in
// one transaction. On any error nothing is deleted and the error is thrown.
// The patient query is left closed and the history query refreshed.
void cancellaAnagrafica(TDmFitox &dm);

// The whole history of a patient, newest first.
void apriStorico(TDmFitox &dm, int codAnag);

// The history rows of one day, whatever the time of day they were filed,
// oldest first.
void filtraStoricoGiorno(TDmFitox &dm, int codAnag, const QDate &day);

// Deletes the current history row (one pathology of a prescription) and
// commits.
void cancellaRigaStorico(TDmFitox &dm);

} // namespace PatientRegistry
