#pragma once

#include <QIcon>

// The pictures of the main window's button panel, drawn rather than shipped.
namespace ButtonIcons {

QIcon remedies();    // a leaf over a small bottle
QIcon pathologies(); // a clipboard with a cross
QIcon patients();    // a person
QIcon close();       // an open door with an arrow

} // namespace ButtonIcons
