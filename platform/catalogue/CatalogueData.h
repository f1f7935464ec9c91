#pragma once

#include "catalogue/Catalogue.h"

// Raw access to the catalogue tables; use Catalogue::entry() instead.
namespace Catalogue::detail {

// Blocks in language-code order: block = language code minus 1.
inline constexpr int BlockCount = 4;

// The UTF-8 text of `number` in `block`, or nullptr when either is out of range.
const char *text(int block, int number);

} // namespace Catalogue::detail
