#pragma once

#include <QString>
#include <QStringList>

// The file-system boundary: stored paths (which may be Windows paths) made
// native, and the mounted volumes where a moved database may be found. Whole
// files are copied and replaced through FileCopy.h.
namespace Fs {

// The path as the file system wants it: the backslashes of a stored Windows
// path become the native separator (doubled separators collapse on Linux).
QString nativePath(const QString &path);

// True when `path` (a stored path) is relative: neither rooted ("\Dati",
// "/data") nor carrying a drive ("C:\Dati").
bool isRelative(const QString &path);

// Mounted volumes of real devices: the root first, then the other mount
// points in mount-point order (a USB stick among them).
QStringList mountedVolumes();

} // namespace Fs
