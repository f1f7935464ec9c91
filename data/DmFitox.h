#pragma once

#include "CacheQuery.h"
#include "SharedQueries.h"
#include "SharedState.h"
#include "db/Dataset.h"
#include "db/Transaction.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>

class TDmForPrinter;

// The program's data module: created before any window, it reads Fitox.ini,
// finds the prescription database, opens both connections with their shared
// transactions and queries, creates the print module and fills the lookup
// caches. Every window finds here the connections, queries, paths, the
// language and the current user.
class TDmFitox : public QObject
{
    Q_OBJECT

public:
    // How the start-up looks at the machine; tests replace the parts.
    struct Environment
    {
        QString iniPath; // empty: Fitox.ini in the current folder
        // Whether a file exists; an exception counts as "no" for that candidate.
        std::function<bool(const QString &path)> fileExists;
        // Candidate roots of the prescription database: drive letters on
        // Windows, mounted volumes (root first) elsewhere.
        bool windowsDrives = false;
        std::function<QStringList()> volumes;
        // Told of each block CopiaFile copies; false abandons the copy
        // (tests use it to make a copy fail half way).
        std::function<bool(qint64 done, qint64 total)> copyProgress;
    };

    explicit TDmFitox(QObject *parent = nullptr);
    explicit TDmFitox(Environment environment, QObject *parent = nullptr);
    ~TDmFitox() override;

    // Everything below is read through accessors with the names windows
    // know; values the program changes while it runs have a setter.

    // --- settings read at start-up (folders end with a backslash)
    QString DirData() const { return m_set.DirData; }
    QString DirPrg() const { return m_set.DirPrg; }
    QString DirReport() const { return m_set.DirReport; }
    QString DirStampe() const { return m_set.DirStampe; }
    QString DirSfondi() const { return m_set.DirSfondi; }
    QString Server() const { return m_set.Server; }
    QString FileGdb() const { return m_set.FileGdb; }
    QString FileGdbRic() const { return m_set.FileGdbRic; }
    QString RagSocDitta() const { return m_set.RagSocDitta; }
    QString RagSocDott() const { return m_set.RagSocDott; }
    QString NomeLogo() const { return m_set.NomeLogo; }
    QString Sfondo() const { return m_set.Sfondo; }
    QString Skin() const { return m_set.Skin; }
    QStringList BsSkMemo() const { return m_set.BsSkMemo; }
    // The language code: 0 Italian, 1-4 the translated languages.
    int Lingua() const { return m_set.Lingua; }
    // The drive (or volume) where the prescription database was found, and
    // the folder it is in; both empty when it was not found.
    QString DriveRicette() const { return m_set.DriveRicette; }
    QString DirDataRic() const { return m_set.DirDataRic; }
    void setLingua(int code) { m_set.Lingua = code; }
    void setDirReport(const QString &folder) { m_set.DirReport = folder; }
    void setDirStampe(const QString &folder) { m_set.DirStampe = folder; }
    void setRagSocDitta(const QString &name) { m_set.RagSocDitta = name; }
    void setRagSocDott(const QString &name) { m_set.RagSocDott = name; }
    void setNomeLogo(const QString &name) { m_set.NomeLogo = name; }

    // --- current user and shared values
    QString NomeUtente() const { return m_user.NomeUtente; }
    int TipoUtente() const { return m_user.TipoUtente; }
    QString CodiceUtente() const { return m_user.CodiceUtente; }
    int PazienteScelto() const { return m_user.PazienteScelto; }
    // The highest key read by the last insert hook (patients: MaxCodCli).
    int MaxCodTb() const { return m_user.MaxCodTb; }
    int MaxCodCli() const { return m_user.MaxCodCli; }
    void setNomeUtente(const QString &name) { m_user.NomeUtente = name; }
    void setTipoUtente(int type) { m_user.TipoUtente = type; }
    void setCodiceUtente(const QString &code) { m_user.CodiceUtente = code; }
    void setPazienteScelto(int code) { m_user.PazienteScelto = code; }
    void setMaxCodTb(int key) { m_user.MaxCodTb = key; }
    // PatologiaCorrente, FarmacoCorrente, NonRicaricare
    SharedState &Condivisi() { return m_condivisi; }
    const SharedState &Condivisi() const { return m_condivisi; }

    // --- connections
    QSqlDatabase IB_DbFitox() const;
    QSqlDatabase IB_Ricettario() const;
    QString knowledgeConnectionString() const { return m_knowledgeConnection; }
    QString prescriptionConnectionString() const { return m_prescriptionConnection; }
    Transaction *IBTransaction() const { return m_q.IBTransaction; }   // knowledge base
    Transaction *IBTransaction1() const { return m_q.IBTransaction1; } // prescriptions

    // --- shared queries (built from the table in SharedQueries.h)
    Dataset *query(SharedQuery q) const { return m_q.queries[std::size_t(q)]; }
    TCacheQuery *cache(SharedCache c) const { return m_q.caches[std::size_t(c)]; }
    // of the knowledge base
    Dataset *IB_GrpFarm() const { return query(SharedQuery::IB_GrpFarm); }
    Dataset *IB_Farmaci() const { return query(SharedQuery::IB_Farmaci); }
    Dataset *IB_Malattie() const { return query(SharedQuery::IB_Malattie); }
    Dataset *IB_Patologie() const { return query(SharedQuery::IB_Patologie); }
    Dataset *IB_VistaPatFar() const { return query(SharedQuery::IB_VistaPatFar); }
    Dataset *IB_Prescr() const { return query(SharedQuery::IB_Prescr); }
    Dataset *IB_PatPres() const { return query(SharedQuery::IB_PatPres); }
    Dataset *IB_VistaPrescriz() const { return query(SharedQuery::IB_VistaPrescriz); }
    Dataset *IB_QryGen() const { return query(SharedQuery::IB_QryGen); }
    Dataset *IB_Cursor() const { return query(SharedQuery::IB_Cursor); }
    // of the prescription database
    Dataset *IB_Anag() const { return query(SharedQuery::IB_Anag); }
    Dataset *IB_Anamnesi() const { return query(SharedQuery::IB_Anamnesi); }
    Dataset *IB_Utenti() const { return query(SharedQuery::IB_Utenti); }
    Dataset *IB_Comuni() const { return query(SharedQuery::IB_Comuni); }
    Dataset *IB_Prov() const { return query(SharedQuery::IB_Prov); }
    Dataset *IB_VistaComu() const { return query(SharedQuery::IB_VistaComu); }
    Dataset *IB_QryGen1() const { return query(SharedQuery::IB_QryGen1); }
    Dataset *IB_Cursor1() const { return query(SharedQuery::IB_Cursor1); }

    // --- lookup caches
    TCacheQuery *CQ_GrpFarm() const { return cache(SharedCache::CQ_GrpFarm); }
    TCacheQuery *CQ_Malattie() const { return cache(SharedCache::CQ_Malattie); }
    TCacheQuery *CQ_Patologie() const { return cache(SharedCache::CQ_Patologie); }
    TCacheQuery *CQ_Prov() const { return cache(SharedCache::CQ_Prov); }

    // The print module; null when the prescription database was not found at
    // start-up.
    TDmForPrinter *DmForPrinter() const { return m_printer.get(); }

    // --- routines
    // The drive (or volume) that holds the prescription database at DirData;
    // empty when none does.
    QString CercaDriveRicette() const;
    void CercaCliente(const QString &code);
    bool EsisteUtente(const QString &code);
    bool CopiaFile(const QString &source, const QString &destination, int overwrite) const;
    void CercaFarmaco(const QString &code);
    void CercaPatologia(const QString &code);
    bool EsisteAnagrafica(const QString &surname, const QString &name);
    int NuovoNrTerapia();
    QString NomeModelloLingua(const QString &templateName) const;
    QStringList DescrGruppo(const QString &code) const;
    QStringList DescrMalattia(const QString &code) const;
    QStringList DescrPatologia(const QString &code) const;
    QStringList DescrProvincia(const QString &code) const;
    // Loads the group, disease and pathology caches again, after an editor
    // committed a change or the knowledge base was replaced.
    void RicaricaCache();
    // Fills the province cache (needs the prescription database).
    void CaricaProvince();

    // Closes every query and both connections (and the print module's), so
    // the database files can be replaced; openConnections opens them again
    // with the same connection strings. Open returns the failure texts.
    void closeConnections();
    QStringList openConnections();

    // Switches the program to a language (0 Italian, 1-4 the translated
    // ones): stores it in the settings, lets go of every database file, puts
    // the knowledge base's copy for that language in its place when there is
    // one, opens everything again and reloads the caches. Returns the failure
    // texts in the order they happened; empty when all went well. A copy that
    // fails leaves the old knowledge base whole and is not a failure.
    QStringList CambiaLingua(int code);
    // The language copy of the knowledge base: DirData + FileGdb's name
    // before its first "." + "_" + tag + FileGdb's extension.
    static QString languageCopyName(const QString &dirData, const QString &fileGdb,
                                    const QString &tag);

    // The settings file this data module read; windows read and write it too.
    QString iniPath() const { return m_env.iniPath; }

    // Failure texts shown during start-up, in the order they were shown.
    const QStringList &startupMessages() const { return m_startupMessages; }

private:
    struct Failure
    {
        QString text;   // the failure text in the configured language
        QString reason; // the engine's own message
    };

    void DataModuleCreate();
    // Opens the knowledge base and, when the print module exists, the
    // prescription database and the print module's connections.
    QList<Failure> connectAll();
    void readConfiguration();
    void createQueries();
    void createCaches();
    bool connect(const QString &connectionName, const QString &connection, QString *error);
    void runInsertHook(Dataset *cursor, const QString &sql, int *result);
    void showStartupFailure(const QString &text, const QString &reason);
    QString translated(const QString &italian, int entry) const;
    // The folder of the settings file, with a separator at the end.
    QString practiceFolder() const;
    // Where DirData is on a candidate drive or volume of the drive search.
    QString folderOnDrive(const QString &drive) const;
    QString uniqueName(const QString &base) const;

    struct Settings
    {
        QString DirData, DirPrg, DirReport, DirStampe, DirSfondi;
        QString Server, FileGdb, FileGdbRic;
        QString RagSocDitta, RagSocDott, NomeLogo, Sfondo, Skin;
        QStringList BsSkMemo;
        int Lingua = -1;
        QString DriveRicette, DirDataRic;
    };
    struct User
    {
        QString NomeUtente;
        int TipoUtente = 0;
        QString CodiceUtente;
        int PazienteScelto = 0;
        int MaxCodTb = 0;
        int MaxCodCli = 0;
    };
    // The transactions, shared queries and caches; owned by this object.
    struct Queries
    {
        Transaction *IBTransaction = nullptr;
        Transaction *IBTransaction1 = nullptr;
        std::array<Dataset *, kSharedQueryCount> queries{};
        std::array<TCacheQuery *, kSharedCacheCount> caches{};
    };

    Settings m_set;
    User m_user;
    SharedState m_condivisi;
    Queries m_q;
    Environment m_env;
    QString m_kbName, m_ricName;
    QString m_knowledgeConnection, m_prescriptionConnection;
    QString m_dbUser, m_dbPassword;
    std::unique_ptr<TDmForPrinter> m_printer;
    QStringList m_startupMessages;
};
