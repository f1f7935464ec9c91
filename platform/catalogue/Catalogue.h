#pragma once

#include <QString>

// The message catalogue. Italian is the program's own language: every caption and
// message is written in Italian where it is used. English, French, Spanish and Dutch
// come from this compiled-in catalogue, addressed by language code and entry number.
namespace Catalogue {

inline constexpr int EntryCount = 244;

// Whether lingua has a block of its own (1 English, 2 French, 3 Spanish, 4 Dutch).
// Every other code, Italian (0), "not chosen yet" (-1) and codes this program does
// not know (5 and above), uses the Italian texts and files.
bool isTranslated(int lingua);

// Entry `number` of the block of language `lingua` (1 English, 2 French, 3 Spanish,
// 4 Dutch); an empty string for any other language code or an entry number out of
// 0..243.
QString entry(int lingua, int number);

// The translation rule used at every use site: the Italian literal, replaced by the
// catalogue entry when lingua is 1, 2, 3 or 4.
QString traduci(int lingua, const QString &italian, int number);

// Tag used in file names: 0 "ITA", 1 "ENG", 2 "FRA", 3 "SPA", 4 "OLA"; any other
// code "ITA".
QString tag(int lingua);

} // namespace Catalogue
