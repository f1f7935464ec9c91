#pragma once

#include <QString>
#include <QVariantMap>

class TDmFitox;

// The writes and searches of the remedy window, without any window. Each
// write is one transaction on the knowledge base, committed at once and
// rolled back whole on any error, which passes on to the caller.
namespace RemedyStore {

// Saves the remedy IB_Farmaci is editing or inserting (nothing when it is
// not) and returns its IDFARMACO as text. A remedy needs a description. When
// the save fails the row is back in edit or insert with what was typed.
QString save(TDmFitox &dm);

// Deletes the current remedy of IB_Farmaci together with its links to
// pathologies (TB_PATFAR): a link left behind would show as an empty row in
// the composer's remedy list.
void deleteRemedy(TDmFitox &dm);

// A statement with its parameters for the search dialog.
struct Search
{
    QString sql;
    QVariantMap params;
};

// The remedies whose text column (PSICHE or COMPOSIZIONE) holds the typed
// text in upper case, in lower case or with a capital initial. The texts are
// stored as RTF, where letters beyond ASCII are escaped, so each spelling is
// also looked for as the editor stores it. The typed text travels only as
// parameters; % and _ typed by the user match themselves. Empty text: every
// remedy.
Search textSearch(const QString &column, const QString &typed);

} // namespace RemedyStore
