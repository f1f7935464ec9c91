#pragma once

#include "CacheQuery.h"
#include "SharedState.h"
#include "db/Dataset.h"
#include "db/Transaction.h"

#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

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
    };

    explicit TDmFitox(QObject *parent = nullptr);
    explicit TDmFitox(Environment environment, QObject *parent = nullptr);
    ~TDmFitox() override;

    // --- settings read at start-up (folders end with a backslash)
    QString DirData, DirPrg, DirReport, DirStampe, DirSfondi;
    QString Server, FileGdb, FileGdbRic;
    QString RagSocDitta, RagSocDott, NomeLogo, Sfondo, Skin;
    QStringList BsSkMemo;
    int Lingua = -1;
    QString DriveRicette;
    QString DirDataRic;

    // --- current user and shared values
    QString NomeUtente;
    int TipoUtente = 0;
    QString CodiceUtente;
    int PazienteScelto = 0;
    int MaxCodTb = 0;
    int MaxCodCli = 0;
    // PatologiaCorrente, FarmacoCorrente, NonRicaricare
    SharedState Condivisi;

    // --- connections
    QSqlDatabase IB_DbFitox() const;
    QSqlDatabase IB_Ricettario() const;
    QString knowledgeConnectionString() const { return m_knowledgeConnection; }
    QString prescriptionConnectionString() const { return m_prescriptionConnection; }
    Transaction *IBTransaction = nullptr;  // knowledge base
    Transaction *IBTransaction1 = nullptr; // prescriptions

    // --- shared queries of the knowledge base
    Dataset *IB_GrpFarm = nullptr;
    Dataset *IB_Farmaci = nullptr;
    Dataset *IB_Malattie = nullptr;
    Dataset *IB_Patologie = nullptr;
    Dataset *IB_VistaPatFar = nullptr;
    Dataset *IB_Prescr = nullptr;
    Dataset *IB_PatPres = nullptr;
    Dataset *IB_VistaPrescriz = nullptr;
    Dataset *IB_QryGen = nullptr;
    Dataset *IB_Cursor = nullptr;
    // --- shared queries of the prescription database
    Dataset *IB_Anag = nullptr;
    Dataset *IB_Anamnesi = nullptr;
    Dataset *IB_Utenti = nullptr;
    Dataset *IB_Comuni = nullptr;
    Dataset *IB_Prov = nullptr;
    Dataset *IB_VistaComu = nullptr;
    Dataset *IB_QryGen1 = nullptr;
    Dataset *IB_Cursor1 = nullptr;

    // --- lookup caches
    TCacheQuery *CQ_GrpFarm = nullptr;
    TCacheQuery *CQ_Malattie = nullptr;
    TCacheQuery *CQ_Patologie = nullptr;
    TCacheQuery *CQ_Prov = nullptr;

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

    // The path as the file system wants it (backslashes of stored paths become
    // the native separator).
    static QString nativePath(const QString &path);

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
    QString uniqueName(const QString &base) const;

    Environment m_env;
    QString m_kbName, m_ricName;
    QString m_knowledgeConnection, m_prescriptionConnection;
    QString m_dbUser, m_dbPassword;
    std::unique_ptr<TDmForPrinter> m_printer;
    QStringList m_startupMessages;
};
