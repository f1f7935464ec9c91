#pragma once

#include <QString>

namespace NameCase {

// How surnames, names and addresses are written when the user leaves their
// box: the first character and every character that follows a space in
// upper case, every other letter in lower case. Only A-Z and a-z change, and
// only a space starts a word: "DE LUCA" -> "De Luca", "d'angelo" ->
// "D'angelo", "rossi-bianchi" -> "Rossi-bianchi"; leading spaces are kept.
QString capitalizeWords(const QString &text);

} // namespace NameCase
