#pragma once

#include "db/Presentation.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// The statements behind the patient search: one per criterion, the text the
// user typed travelling as a parameter so that an apostrophe, a percent sign
// or an underscore is only ever a character of the name looked for.
namespace PatientSearch {

// The criteria in the order the search dialog lists them.
enum Criterion {
    Cognome = 0,  // surname starts with the text, case ignored
    Localita = 1, // town starts with the text, case ignored
    Nome = 2,     // first name starts with the text, case ignored
    Telefono = 3, // phone or mobile equal to the text
};

struct Statement
{
    QString sql;
    QVariantMap params;
};

// The statement for a criterion and the text as typed, ordered by surname.
// The search dialog upper-cases the statement and its text parameters (a-z
// only), which makes the three prefix criteria case-insensitive.
Statement statement(int criterion, const QString &text);

// Adjusts the ordering items a search's list takes from the patient query so
// that the order by surname costs what the matches cost, not what the
// registry costs. Told to order by the surname itself, the engine meets the
// matches by walking the surname index over every patient; written as an
// expression (the same order), it finds them through their own index and
// sorts the few it found. A prefix search with an empty text lists every
// patient: there the walk is the cheaper way and stays.
void orderMatches(QList<Presentation::OrderingItem> &items, int criterion, const QString &text);

} // namespace PatientSearch
