#pragma once

#include <QIcon>

// The pictures of the editors' caption-less command buttons, drawn rather
// than shipped.
namespace EditGlyphs {

QIcon nuovo();    // a sheet with a plus
QIcon modifica(); // a pencil
QIcon salva();    // a floppy disk
QIcon cancella(); // a red cross
QIcon su();       // an arrow up
QIcon giu();      // an arrow down
QIcon cerca();    // a magnifying glass

} // namespace EditGlyphs
