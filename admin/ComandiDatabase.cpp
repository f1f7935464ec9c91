/*
 * Carries out the database menu commands. Each command gathers the user's choices through
 * DesktopService and MessageService, hands the file work to DatabaseFiles wrapped in a
 * CopyProgressDialog, and turns the returned Outcome into messages. Texts are translated by entry
 * number through the catalogue, for the data module's language, before any dialog opens. The data
 * module is shared by reference, and the file work closes and reopens its connections. For that
 * reason, after an import or a failed move the commands check the connection state and reload what
 * depends on it.
 */
#include "ComandiDatabase.h"

#include "CopyProgressDialog.h"
#include "DmFitox.h"
#include "catalogue/Catalogue.h"
#include "db/DbError.h"
#include "ui/DesktopService.h"
#include "ui/MessageService.h"

#include <QDir>
#include <QPointer>

using Kind = DatabaseFiles::Kind;
using Status = DatabaseFiles::Outcome::Status;

namespace {

MessageService &box()
{
    return MessageService::instance();
}

void show(const QString &text, MessageService::Kind kind)
{
    box().show(text, kind, MessageService::Buttons::Ok);
}

QString withReason(const QString &text, const QString &reason)
{
    // An empty reason gives the text alone. "Esportazione non eseguita." with the reason "disk
    // full" gives the two on separate lines.
    return reason.isEmpty() ? text : text + QLatin1Char('\n') + reason;
}

} // namespace

ComandiDatabase::ComandiDatabase(TDmFitox &dm, QWidget *parent)
    : m_dm(dm)
    , m_parent(parent)
    , m_files(dm)
{
}

QString ComandiDatabase::tr(const QString &italian, int entry) const
{
    return Catalogue::traduci(m_dm.Lingua(), italian, entry);
}

template<typename Work>
DatabaseFiles::Outcome ComandiDatabase::withProgress(const QString &source,
                                                     const QString &destination,
                                                     Work work)
{
    // The QPointer turns null if the dialog is destroyed while the work runs, for example together
    // with its parent, and deleting a null pointer does nothing. The dialog goes away whatever
    // status the work returns.
    QPointer<CopyProgressDialog> dialog = new CopyProgressDialog(source, destination, m_parent);
    const DatabaseFiles::Outcome result = work(dialog->progress());
    delete dialog.data();
    return result;
}

void ComandiDatabase::EsportazioneAnagrafiche1()
{
    const QString question = tr(QStringLiteral("Esportazione Anagrafiche eseguita con successo! "
                                               "Cancellare l'anagrafica corrente?"),
                                19);
    const QString notice
        = tr(QStringLiteral("Cancellazione Anagrafiche eseguita con successo!"), 20);
    const QString folder = DesktopService::instance().selectFolder(
        QStringLiteral("Esportazione Anagrafiche"), m_parent);
    // An empty folder means the user dismissed the chooser, so nothing is copied.
    if (folder.isEmpty())
        return;
    const QString source = m_files.prescriptionFile();
    // The destination given to the dialog only labels it; esporta computes the same path itself.
    const DatabaseFiles::Outcome copied
        = withProgress(source,
                       QDir(folder).filePath(m_dm.FileGdbRic()),
                       [&](const FileCopy::Progress &p) { return m_files.esporta(folder, p); });
    // Only Done goes on to the question. A cancelled copy ends quietly.
    switch (copied.status) {
    case Status::Done:
        break;
    case Status::Cancelled:
        return;
    case Status::SameFile:
        // The "copy" would be the database itself: emptying it would lose
        // every patient.
        show(QStringLiteral("Esportazione non eseguita: la cartella scelta contiene il database "
                            "in uso."),
             MessageService::Kind::Warning);
        return;
    default:
        show(withReason(QStringLiteral("Esportazione non eseguita."), copied.reason),
             MessageService::Kind::Warning);
        return;
    }
    // The patients are emptied only after both a finished copy and a yes, so a failed or refused
    // export never empties them.
    if (!box().confirm(question))
        return;
    m_files.svuotaAnagrafiche();
    show(notice, MessageService::Kind::Confirmation);
}

void ComandiDatabase::ImportazioneAnagrafiche1()
{
    replaceDatabase(Kind::Prescriptions);
}

void ComandiDatabase::ImportazioneAggDatabase1()
{
    replaceDatabase(Kind::Knowledge);
}

void ComandiDatabase::replaceDatabase(Kind kind)
{
    const bool prescriptions = kind == Kind::Prescriptions;
    const QString question = tr(QStringLiteral("Attenzione: Procedere con la copia del database?"),
                                prescriptions ? 21 : 26);
    const QString notice
        = prescriptions
              ? tr(QStringLiteral("Importazione Anagrafiche eseguita con successo!"), 22)
              : tr(QStringLiteral("Importazione Database completo eseguito con successo!"), 27);
    const QString failure = tr(
        QStringLiteral("Attenzione: Importazione non eseguita, controllare le operazioni!"), 28);
    const QString openError = prescriptions
                                  ? tr(QStringLiteral("Errore Apertura Database Ricette"), 23)
                                  : tr(QStringLiteral("Errore Apertura Database Fitonex"), 29);

    const QString file = DesktopService::instance().openFile(m_parent);
    if (file.isEmpty())
        return;
    // The question comes after the file choice, so declining leaves both databases untouched.
    if (!box().confirm(question))
        return;
    const QString target = prescriptions ? m_files.prescriptionFile() : m_files.knowledgeFile();
    const DatabaseFiles::Outcome result = withProgress(
        file, target, [&](const FileCopy::Progress &p) { return m_files.importa(kind, file, p); });
    // ReopenFailed shows nothing here. The check after the switch reports it, together with
    // whether the old file is back.
    switch (result.status) {
    case Status::Done:
        show(notice, MessageService::Kind::Confirmation);
        break;
    case Status::Cancelled:
        break;
    // Prescriptions show the open error and the knowledge base shows the general failure, each
    // followed by the reason from the table check.
    case Status::NotADatabase:
        // Refused before anything was replaced.
        show(withReason(prescriptions ? openError : failure, result.reason),
             MessageService::Kind::Warning);
        break;
    case Status::ReopenFailed:
        break;
    default:
        show(withReason(failure, result.reason), MessageService::Kind::Warning);
        break;
    }
    // importa reopens the connections whatever the status, yet the connection can still be closed
    // afterwards. That case is reported the same way as a failed reopen.
    const bool open = prescriptions ? m_dm.IB_Ricettario().isOpen() : m_dm.IB_DbFitox().isOpen();
    if (result.status == Status::ReopenFailed || !open) {
        // If the connection is open after ReopenFailed, the old file is in use again and the text
        // says so. If it is closed, only the open error is shown.
        box().plain(open ? openError
                               + QStringLiteral("\nÈ stato ripristinato il database "
                                                "precedente.")
                         : openError);
        return;
    }
    // Descriptions and provinces come from the file now in place.
    try {
        // This also runs after a cancelled or refused import, since the connection is open again
        // then.
        if (prescriptions)
            m_dm.CaricaProvince();
        else
            m_dm.RicaricaCache();
    } catch (const DbError &e) {
        box().plain(withReason(openError, e.message()));
    }
}

void ComandiDatabase::UtilizzoSupportoEsterno1()
{
    const QString question = tr(
        QStringLiteral("Attenzione: Questa procedura sposta l'anagrafica pazienti e ricettario "
                       "nel supporto Esterno da voi selezionato. \nDa questo momento Fitonex "
                       "sarà utilizzabile esclusivamente da supporto esterno. Procedere?"),
        35);
    const QString usbNotice
        = tr(QStringLiteral("Attenzione: Prima di procedere inserire il supporto USB nell'apposita "
                            "porta del vostro personal computer prima di porocedere"),
             36);
    const QString restart = tr(QStringLiteral("Attenzione: è necessario riavviare Fitonex per "
                                              "rendere attive le modifiche appena eseguite"),
                               37);
    if (!box().confirm(question, MessageService::Kind::Information))
        return;
    show(usbNotice, MessageService::Kind::Information);

    // The connections close before the folder is chosen because sposta needs them closed. Every
    // path below either ends the program or reopens them.
    m_dm.closeConnections();
    const QString folder = DesktopService::instance().selectFolder(
        QStringLiteral("Seleziona Drive Destinazione Ricettario"), m_parent);
    DatabaseFiles::Outcome result;
    if (folder.isEmpty()) {
        // A dismissed chooser is treated as a cancelled move, so it reaches the same reopening
        // below.
        result.status = Status::Cancelled;
    } else {
        const QString source = m_files.prescriptionFile();
        result = withProgress(
            source, folder, [&](const FileCopy::Progress &p) { return m_files.sposta(folder, p); });
    }
    if (result.done()) {
        show(restart, MessageService::Kind::Information);
        // The program ends with the connections still closed; the next start is to find the moved
        // file.
        DesktopService::instance().endProgram(0);
        return;
    }

    // The move stopped: the database stays where it was and is opened again.
    const bool reopened = m_files.riapri(Kind::Prescriptions);
    QString why;
    switch (result.status) {
    case Status::Cancelled:
        why = QStringLiteral("Spostamento annullato.");
        break;
    case Status::SameFile:
        why = QStringLiteral("Spostamento non eseguito: la cartella scelta è sullo stesso "
                             "supporto del database.");
        break;
    case Status::RenameFailed:
        why = withReason(QStringLiteral("Spostamento non eseguito: il database non può essere "
                                        "rinominato (la copia sul supporto esterno resta)."),
                         result.reason);
        break;
    default:
        why = withReason(QStringLiteral("Spostamento non eseguito: copia non riuscita."),
                         result.reason);
        break;
    }
    if (reopened) {
        show(why
                 + QStringLiteral("\nIl database ricette resta in uso dalla sua posizione "
                                  "attuale."),
             MessageService::Kind::Warning);
    } else {
        show(why, MessageService::Kind::Warning);
        // When the reopen fails, the reason is followed by a separate open-error message.
        box().plain(tr(QStringLiteral("Errore Apertura Database Ricette"), 23));
    }
}

void ComandiDatabase::Database1()
{
    const QString text = tr(QStringLiteral("Attenzione: attualmente l'applicativo utilizza il "
                                           "Database posizionato in - "),
                            25);
    // The path is the same concatenation as DatabaseFiles::knowledgeFile, without being passed
    // through nativePath.
    show(text + QLatin1Char('\n') + m_dm.DirData() + m_dm.FileGdb(),
         MessageService::Kind::Information);
}
