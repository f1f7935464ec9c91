#pragma once

#include <QString>

namespace Volumes {

// The mount point of the volume that holds `path` (an existing folder or
// file): the longest mount point that contains it; "/" when none other does.
QString mountPointOf(const QString &path);

} // namespace Volumes
