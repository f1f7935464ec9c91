#pragma once

#include <QString>

#include <functional>

// Whole-file copies that never leave a half-written destination: the data
// goes to a temporary file in the destination's folder, is flushed to the
// disk, and only then takes the destination's name in one rename. A copy
// that fails or is cancelled removes its temporary file and leaves the
// destination as it was.
namespace FileCopy {

struct Result
{
    enum class Status {
        Ok,        // copied (and renamed, where asked)
        Cancelled, // the progress callback said stop
        Failed,    // `error` says why, in the system's words
    };
    Status status = Status::Ok;
    QString error;

    bool ok() const { return status == Status::Ok; }
};

// Called after each block with the bytes copied so far and the total;
// returning false cancels the copy.
using Progress = std::function<bool(qint64 copied, qint64 total)>;

// Copies `source` into a new temporary file in `folder` (named after
// `baseName`) and gives its path in *tempPath. The caller renames it into
// place or removes it. The temporary file takes the permissions (and, where
// allowed, the owner) of `likeFile` when that exists, else of the source.
Result copyToTemp(const QString &source,
                  const QString &folder,
                  const QString &baseName,
                  const QString &likeFile,
                  QString *tempPath,
                  const Progress &progress = {});

// Copies `source` over `destination` through a temporary file beside it.
Result replace(const QString &source, const QString &destination, const Progress &progress = {});

// Renames `from` over `to` in one step, replacing `to` when it exists.
Result renameOver(const QString &from, const QString &to);

// Gives `backup` the content of `file` (replacing it) while `file` keeps
// its name: a second name for the same data where the file system allows,
// a full copy otherwise.
Result keepCopy(const QString &file, const QString &backup);

// Tests only: the next copies fail with the given system error code once
// `afterBytes` bytes were written (0 turns the fault off).
void injectWriteError(int errorCode, qint64 afterBytes);

} // namespace FileCopy
