#pragma once

#include <QString>

class TDmFitox;

// The writes of the user management and of the password change, on the
// prescription database. Each write runs in one transaction of
// IBTransaction1: committed whole, or rolled back and the error passed on.
namespace UtentiService {

// The stored form of a password typed in an upper-casing box: the digest of
// exactly that text.
QString digest(const QString &password);

// Replaces the password of user `codUte` with one bound update (a user
// deleted meanwhile is simply not found).
void SostituisciPassword(TDmFitox &dm, const QString &codUte, const QString &password);

// The code a new user gets: the highest code plus one (1 on an empty table),
// whatever gaps exist.
int NuovoCodice(TDmFitox &dm);

// Opens IB_Utenti on every user and puts a new row with the next code in
// insert state. Nothing is written until Save.
void NuovoUtente(TDmFitox &dm);

// True for the built-in user that can never be deleted, whatever the case
// and whatever blanks are typed around or inside the name.
bool isSupervisor(const QString &name);

enum class Esito {
    Done,            // written and committed
    MissingRequired, // no password or no type: nothing written, the row stays editing
    Refused,         // the Supervisor: nothing deleted
};

// Saves the row IB_Utenti is editing or inserting.
Esito Salva(TDmFitox &dm);
// Deletes the current row of IB_Utenti.
Esito Cancella(TDmFitox &dm);

} // namespace UtentiService
