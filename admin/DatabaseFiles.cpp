/*
 * Handles the two database files as whole files, exporting, replacing and moving them while the
 * data module's connections are closed and reopened around the work. Copies go through FileCopy,
 * and its results are mapped to the Outcome that the commands read. A replacement is checked by
 * opening the copy on a throwaway QIBASE connection and looking for its kind's tables. The volume
 * lookup and the reopen are std::function members so they can be swapped, and every reopen goes
 * through openConnections.
 */
#include "DatabaseFiles.h"

#include "Configuration.h"
#include "DmFitox.h"
#include "DmForPrinter.h"
#include "db/Connection.h"
#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"
#include "fs/Volumes.h"
#include "ini/IniFile.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlQuery>

using Status = DatabaseFiles::Outcome::Status;

namespace {

// These are the user tables each kind must hold; a file missing any of them is refused by
// isDatabaseOf.
const QStringList &tablesOf(DatabaseFiles::Kind kind)
{
    static const QStringList prescriptions = {QStringLiteral("ANAG"), QStringLiteral("ANAMNESI"),
                                              QStringLiteral("UTENTI"), QStringLiteral("PROVINCE"),
                                              QStringLiteral("COMUNI"),
                                              QStringLiteral("V_PROVCOMU")};
    static const QStringList knowledge = {
        QStringLiteral("GRPFARM"),   QStringLiteral("FARMACI"),  QStringLiteral("MALATTIE"),
        QStringLiteral("PATOLOGIE"), QStringLiteral("TB_PATFAR"), QStringLiteral("PRESCRIZ"),
        QStringLiteral("PATPRES")};
    return kind == DatabaseFiles::Kind::Prescriptions ? prescriptions : knowledge;
}

DatabaseFiles::Outcome outcome(Status status, const QString &reason = QString())
{
    return {status, reason};
}

DatabaseFiles::Outcome fromCopy(const FileCopy::Result &r)
{
    // Failed, and any status not listed here, becomes CopyFailed carrying the copy's own error
    // text.
    switch (r.status) {
    case FileCopy::Result::Status::Ok:
        return outcome(Status::Done);
    case FileCopy::Result::Status::Cancelled:
        return outcome(Status::Cancelled);
    case FileCopy::Result::Status::Failed:
        break;
    }
    return outcome(Status::CopyFailed, r.error);
}

bool sameFile(const QString &a, const QString &b)
{
    // Existing files are compared by canonical path, so links resolve. Otherwise cleaned absolute
    // paths are compared, so "a/../b/x" equals "b/x".
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

} // namespace

DatabaseFiles::DatabaseFiles(TDmFitox &dm)
    : mountPointOf(Volumes::mountPointOf)
    , m_dm(dm)
{
    // The default reopen goes to the data module. It is set in the body because it captures this.
    openConnections = [this] { m_dm.openConnections(); };
}

QString DatabaseFiles::prescriptionFile() const
{
    // Where the connection really is: after a move that is the other volume.
    const QString folder = m_dm.DirDataRic().isEmpty() ? m_dm.DirData() : m_dm.DirDataRic();
    return TDmFitox::nativePath(folder + m_dm.FileGdbRic());
}

QString DatabaseFiles::knowledgeFile() const
{
    return TDmFitox::nativePath(m_dm.DirData() + m_dm.FileGdb());
}

bool DatabaseFiles::isDatabaseOf(Kind kind, const QString &path, QString *why) const
{
    static QAtomicInt counter;
    // Each call gets a new connection name, DatabaseFiles#1, DatabaseFiles#2 and so on, so the
    // check never reuses a connection of the program or of an earlier check.
    const QString name =
        QStringLiteral("DatabaseFiles#%1").arg(counter.fetchAndAddRelaxed(1) + 1);
    bool ok = false;
    {
        // The enclosing block ends db and the query before removeDatabase, as Qt expects of a
        // connection it removes.
        QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        const IniFile ini(m_dm.iniPath());
        QString error;
        if (!Connection::open(name, m_dm.Server() + path, Config::DbUser.read(ini),
                              Config::DbPassword.read(ini), &error)) {
            *why = error;
        } else {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            QStringList missing = tablesOf(kind);
            {
                QSqlQuery q(db);
                // If the query fails, no name is removed and every table of the kind is reported
                // missing.
                if (q.exec(QStringLiteral("SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS "
                                          "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0"))) {
                    // Catalogue names are padded, so they are trimmed and compared in upper case.
                    // A file without PRESCRIZ, for example, yields "Tabelle mancanti: PRESCRIZ".
                    while (q.next())
                        missing.removeAll(q.value(0).toString().trimmed().toUpper());
                }
            }
            db.close();
            ok = missing.isEmpty();
            if (!ok)
                *why = QStringLiteral("Tabelle mancanti: ") + missing.join(QStringLiteral(", "));
        }
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

DatabaseFiles::Outcome DatabaseFiles::esporta(const QString &folder,
                                              const FileCopy::Progress &progress)
{
    const QString source = prescriptionFile();
    const QString destination = QDir(folder).filePath(m_dm.FileGdbRic());
    // A destination that is the database itself is refused before anything is written.
    if (sameFile(source, destination))
        return outcome(Status::SameFile);
    return fromCopy(FileCopy::replace(source, destination, progress));
}

void DatabaseFiles::svuotaAnagrafiche()
{
    m_dm.IB_QryGen1()->close();
    // Both tables or neither: never patients without their history.
    m_dm.IBTransaction1()->run([this] {
        // The history is deleted before the patients, inside the one transaction.
        for (const char *sql : {"DELETE FROM ANAMNESI", "DELETE FROM ANAG"})
            Dataset::execute(m_dm.IB_Ricettario(), QLatin1String(sql));
    });
}

bool DatabaseFiles::riapri(Kind kind)
{
    openConnections();
    // Without a print module, only the main connection decides the result.
    const TDmForPrinter *printer = m_dm.DmForPrinter();
    if (kind == Kind::Knowledge)
        return m_dm.IB_DbFitox().isOpen() && (!printer || printer->IBDbForPrintFisso().isOpen());
    return m_dm.IB_Ricettario().isOpen() && (!printer || printer->IBDbForPrint().isOpen());
}

DatabaseFiles::Outcome DatabaseFiles::importa(Kind kind, const QString &file,
                                              const FileCopy::Progress &progress)
{
    const QString target = kind == Kind::Knowledge ? knowledgeFile() : prescriptionFile();
    const QFileInfo info(target);
    const QString backup = backupOf(target);

    // The connections are closed before any file is touched, and every path below reaches riapri.
    m_dm.closeConnections();
    // Whatever happens below, the connections are open again on the way out.
    Outcome result = outcome(Status::Done);
    QString temp;
    const FileCopy::Result copied =
        FileCopy::copyToTemp(file, info.absolutePath(), info.fileName(), target, &temp, progress);
    result = fromCopy(copied);
    if (result.done()) {
        QString why;
        // The check runs on the copy; the user knows the file by its own name.
        if (!isDatabaseOf(kind, temp, &why))
            result = outcome(Status::NotADatabase, why.replace(temp, file));
    }
    bool replaced = false;
    const bool hadOld = info.exists();
    if (result.done()) {
        // The old file becomes the backup without ever leaving its name
        // empty: a second name first, then the new file over the old name.
        FileCopy::Result kept;
        if (hadOld)
            kept = FileCopy::keepCopy(target, backup);
        if (!kept.ok()) {
            result = outcome(Status::CopyFailed, kept.error);
        } else {
            const FileCopy::Result moved = FileCopy::renameOver(temp, target);
            if (moved.ok()) {
                replaced = true;
                // Clearing temp marks the copy as now being the database, so it is not removed
                // below.
                temp.clear();
            } else {
                result = outcome(Status::CopyFailed, moved.error);
            }
        }
    }
    // A temporary copy left behind by a refusal, a failure or a cancel is deleted.
    if (!temp.isEmpty())
        QFile::remove(temp);

    // When nothing was replaced, the old file is still in place, so the result stands whether or
    // not the reopen works.
    if (riapri(kind) || !replaced)
        return result;
    // The new file does not open here: the old one goes back in its place.
    if (hadOld) {
        m_dm.closeConnections();
        // The backup overwrites the new file and a second reopen is tried. Its result is not
        // checked, and ReopenFailed is returned either way.
        FileCopy::replace(backup, target);
        riapri(kind);
    }
    return outcome(Status::ReopenFailed);
}

DatabaseFiles::Outcome DatabaseFiles::sposta(const QString &chosenFolder,
                                             const FileCopy::Progress &progress)
{
    const QString source = prescriptionFile();
    QString root = mountPointOf(chosenFolder);
    // The data folder's levels, one by one, below the volume's root.
    QString relative = m_dm.DirData().mid(1);
    QString path;
    // With DirData "\Dati\Fx\", relative is "Dati\Fx\", and the loop creates root/\Dati and then
    // root/\Dati\Fx, skipping any that already exist.
    for (const QString &level : relative.split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('\\') + level;
        const QString folder = TDmFitox::nativePath(root + QLatin1Char('/') + path);
        if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
            return outcome(Status::CopyFailed,
                           folder + QStringLiteral(": impossibile creare la cartella"));
    }
    const QString destination =
        TDmFitox::nativePath(root + QLatin1Char('/') + m_dm.DirData() + m_dm.FileGdbRic());
    if (sameFile(source, destination))
        return outcome(Status::SameFile, destination);
    const Outcome copied = fromCopy(FileCopy::replace(source, destination, progress));
    // A failed or cancelled copy returns before the original is touched.
    if (!copied.done())
        return copied;
    // Windows' rename never replaces a file: neither does this one.
    const QString aside = QFileInfo(source).absoluteDir().filePath(QStringLiteral("DBFXRICETTE.QV"));
    // The original is renamed within its own folder, not deleted.
    QFile original(source);
    if (!original.rename(aside))
        return outcome(Status::RenameFailed, aside + QStringLiteral(": ") + original.errorString());
    // On success, the reason carries the destination path too.
    return outcome(Status::Done, destination);
}
