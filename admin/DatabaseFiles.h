#pragma once

#include "fs/FileCopy.h"

#include <QString>
#include <QStringList>

#include <functional>

class TDmFitox;

// The two database files handled as whole files: export of the prescription
// database, import of a prescription database, update of the knowledge
// base, move of the prescription database to another volume. No widgets:
// the commands ask the user and show the outcome.
//
// Every file that replaces a database goes through a temporary copy beside
// it, is checked to open as a database of the right kind, and then takes
// the database's name in one rename; the file it replaces stays beside it
// as "<name>.bak" (one per database, replaced by the next replacement) and
// comes back if the connections cannot be opened on the new one.
class DatabaseFiles
{
public:
    enum class Kind {
        Prescriptions, // patients, history, users, towns
        Knowledge,     // remedies, diseases, pathologies, phrases
    };

    struct Outcome
    {
        enum class Status {
            Done,         // as asked
            Cancelled,    // the user stopped the copy; nothing changed
            CopyFailed,   // the copy could not be made; `reason` says why
            NotADatabase, // the file is not a database of that kind; nothing changed
            ReopenFailed, // the connections failed on the new file: the old one is back
            RenameFailed, // move: the database could not be put aside under its new name
            SameFile,     // move: the destination is the database itself
        };
        Status status = Status::Done;
        QString reason;

        bool done() const { return status == Status::Done; }
    };

    explicit DatabaseFiles(TDmFitox &dm);

    // The file the prescription connection uses (on the volume where it was
    // found at start-up), and the knowledge base's.
    QString prescriptionFile() const;
    QString knowledgeFile() const;
    QString backupOf(const QString &file) const { return file + QStringLiteral(".bak"); }

    // Copies the prescription database, while connected, to `folder` under
    // its own name, replacing a file there.
    Outcome esporta(const QString &folder, const FileCopy::Progress &progress = {});
    // Empties the therapy history and the patients, in one transaction.
    void svuotaAnagrafiche();

    // Replaces a database by `file`. The connections are closed for the
    // copy and opened again whatever happens.
    Outcome importa(Kind kind, const QString &file, const FileCopy::Progress &progress = {});

    // Copies the prescription database to the volume of `chosenFolder`, at
    // the data folder's path there, and renames the original to
    // DBFXRICETTE.QV, so the next start finds the copy. The connections must
    // be closed already; on Done the program is to end, otherwise the caller
    // reopens them.
    Outcome sposta(const QString &chosenFolder, const FileCopy::Progress &progress = {});

    // Opens the connections again; false when the database of `kind` (or its
    // print connection) stays closed.
    bool riapri(Kind kind);

    // Whether `path` opens as a database holding the tables of `kind`; the
    // engine's or the check's reason in *why otherwise.
    bool isDatabaseOf(Kind kind, const QString &path, QString *why) const;

    // The volume root of a folder; tests put a folder of their own in place.
    std::function<QString(const QString &folder)> mountPointOf;
    // Opens the connections; tests make it fail.
    std::function<void()> openConnections;

private:
    TDmFitox &m_dm;
};
