#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// The file-system boundary: stored paths (which may be Windows paths) made
// native, whole-file replacement that never leaves a half-written or missing
// file, and the mounted volumes where a moved database may be found.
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

// Called after each block copied with the bytes done and the total; false
// abandons the copy.
using Progress = std::function<bool(qint64 done, qint64 total)>;

// Replaces `destination` with a copy of `source`: the copy goes to a
// temporary file beside the destination, which is then renamed over the old
// file in one step. Whatever fails (reading, writing, the rename itself), the
// old destination is left as it was and the temporary file is removed. False
// with the reason in `error` on failure. Both paths are native.
bool replaceFile(const QString &source, const QString &destination, QString *error = nullptr,
                 const Progress &progress = {});

// Renames `from` over `to` in one step, replacing `to` when it exists (never
// removing it first). False with the reason in `error`.
bool renameOver(const QString &from, const QString &to, QString *error = nullptr);

} // namespace Fs
