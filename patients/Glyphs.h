#pragma once

#include <QIcon>

namespace Glyphs {

// A magnifying glass in the program's green, for the search buttons.
QIcon magnifier(qreal devicePixelRatio, int side = 16);

} // namespace Glyphs
