#pragma once

#include <QString>

namespace TextRules {

// Upper-cases the letters a to z only; accented letters and everything else
// stay as typed. Login and search compare texts this way.
QString upperAZ(const QString &text);

} // namespace TextRules
