#include "DmFitox.h"

#include "Configuration.h"
#include "DmForPrinter.h"
#include "EditStatements.h"
#include "catalogue/Catalogue.h"
#include "db/Connection.h"
#include "db/DbError.h"
#include "fs/FileCopy.h"
#include "fs/FileSystem.h"
#include "ui/MessageService.h"
#include "ui/WaitCursor.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

namespace {

// The drive letters tried for the prescription database, in this order.
constexpr char kDriveLetters[] = "CDEFGHIKJLMNOPQRSTU";

Dataset *makeDataset(const QString &name, Transaction *tx, const QStringList &sql, QObject *parent)
{
    auto *d = new Dataset(name, tx, parent);
    if (!sql.isEmpty())
        d->setSql(sql);
    return d;
}

void setTable(Dataset *d, const QString &table, const QStringList &columns, const QString &key)
{
    const EditStatements s = EditStatements::forTable(table, columns, key);
    d->setEditStatements(s.insertSql, s.updateSql, s.deleteSql);
}

void labels(Presentation &p, std::initializer_list<std::pair<const char *, const char *>> list,
            bool grid = true)
{
    for (const auto &[c, t] : list)
        (grid ? p.gridLabels : p.displayLabels).insert(QLatin1String(c), QString::fromUtf8(t));
}

void widths(Presentation &p, std::initializer_list<std::pair<const char *, int>> list)
{
    for (const auto &[c, w] : list)
        p.displayWidths.insert(QLatin1String(c), w);
}

void hide(Presentation &p, std::initializer_list<const char *> list)
{
    for (const char *c : list)
        p.hidden.insert(QLatin1String(c));
}

QStringList names(std::initializer_list<const char *> list)
{
    QStringList out;
    for (const char *c : list)
        out << QLatin1String(c);
    return out;
}

} // namespace

TDmFitox::TDmFitox(QObject *parent)
    : TDmFitox(Environment(), parent)
{}

TDmFitox::TDmFitox(Environment environment, QObject *parent)
    : QObject(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("DmFitox"));
    if (m_env.iniPath.isEmpty())
        m_env.iniPath = Config::iniPath();
    if (!m_env.fileExists) // a folder of that name is no database
        m_env.fileExists = [](const QString &path) { return QFileInfo(path).isFile(); };
    if (!m_env.volumes)
        m_env.volumes = Fs::mountedVolumes;
#ifdef Q_OS_WIN
    m_env.windowsDrives = true;
#endif
    DataModuleCreate();
}

TDmFitox::~TDmFitox()
{
    closeConnections();
    m_printer.reset();
    QSqlDatabase::removeDatabase(m_kbName);
    QSqlDatabase::removeDatabase(m_ricName);
}

QString TDmFitox::uniqueName(const QString &base) const
{
    // Several data modules may live in one process (tests); connection
    // names must not collide.
    static QAtomicInt counter;
    return base + QLatin1Char('#') + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

QString TDmFitox::translated(const QString &italian, int entry) const
{
    return Catalogue::traduci(Lingua(), italian, entry);
}

QSqlDatabase TDmFitox::IB_DbFitox() const
{
    return QSqlDatabase::database(m_kbName, false);
}

QSqlDatabase TDmFitox::IB_Ricettario() const
{
    return QSqlDatabase::database(m_ricName, false);
}

// --- start-up

void TDmFitox::readConfiguration()
{
    const IniFile ini(m_env.iniPath);
    const auto cut = [](const QString &s) { return s.left(150); };
    m_set.DirPrg = Config::withSeparator(Config::DirPrg.read(ini));
    m_set.DirData = Config::withSeparator(Config::DirData.read(ini));
    m_set.RagSocDitta = cut(Config::RagSocDitta.read(ini));
    m_set.RagSocDott = cut(Config::RagSocDott.read(ini));
    m_set.BsSkMemo = ini.readSectionValues(QLatin1String(Config::BsSkMemoSection));
    m_set.DirReport = Config::withSeparator(Config::DirReport.read(ini));
    m_set.DirStampe = Config::withSeparator(Config::DirStampe.read(ini));
    m_set.NomeLogo = cut(Config::NomeLogo.read(ini));
    m_set.Server = Config::Server.read(ini);
    m_set.FileGdb = Config::FileGdb.read(ini);
    m_set.FileGdbRic = Config::FileGdbRic.read(ini);
    m_set.Sfondo = cut(Config::Sfondo.read(ini));
    m_set.Skin = cut(Config::Skin.read(ini));
    m_set.DirSfondi = Config::withSeparator(Config::DirSfondi.read(ini));
    m_set.Lingua = Config::ChekLNG.readInt(ini);
    m_dbUser = Config::DbUser.read(ini);
    m_dbPassword = Config::DbPassword.read(ini);
}

void TDmFitox::showStartupFailure(const QString &text, const QString &reason)
{
    m_startupMessages << text;
    MessageService::instance().plain(reason.isEmpty() ? text : text + QLatin1Char('\n') + reason);
}

bool TDmFitox::connect(const QString &connectionName, const QString &connection, QString *error)
{
    return Connection::open(connectionName, connection, m_dbUser, m_dbPassword, error);
}

void TDmFitox::DataModuleCreate()
{
    m_kbName = uniqueName(QStringLiteral("IB_DbFitox"));
    m_ricName = uniqueName(QStringLiteral("IB_Ricettario"));
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_kbName);
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_ricName);
    m_q.IBTransaction = new Transaction(m_kbName, this);
    m_q.IBTransaction1 = new Transaction(m_ricName, this);
    createQueries();
    createCaches();

    readConfiguration();
    const QString failFisso = translated(QStringLiteral("Errore Apertura Database Fisso"), 233);
    const QString failRicette = translated(QStringLiteral("Errore Apertura Database Ricette"), 234);
    {
        const WaitCursor wait;
        m_set.DriveRicette = CercaDriveRicette();
        m_set.DirDataRic = DriveRicette().isEmpty() ? QString() : folderOnDrive(DriveRicette());
        // A relative DirData is a folder inside the practice, wherever the
        // program was started from.
        const QString dirFisso = Fs::isRelative(DirData()) ? practiceFolder() + DirData() : DirData();
        m_knowledgeConnection = Server() + Fs::nativePath(dirFisso + FileGdb());
        m_prescriptionConnection = Server() + Fs::nativePath(DirDataRic() + FileGdbRic());

        bool found = false;
        try {
            found = !DriveRicette().isEmpty()
                    && m_env.fileExists(Fs::nativePath(DirDataRic() + FileGdbRic()));
        } catch (...) {
            found = false;
        }
        if (found && !m_printer)
            m_printer = std::make_unique<TDmForPrinter>(m_dbUser, m_dbPassword);
        for (const Failure &f : connectAll())
            showStartupFailure(f.text, f.reason);
    }

    // The caches need the knowledge base; without it they stay empty and
    // every lookup answers with empty descriptions. A cache that cannot read
    // says why in the engine's words; the others still load and the
    // connection stays open.
    if (IB_DbFitox().isOpen()) {
        for (TCacheQuery *cache : {CQ_GrpFarm(), CQ_Malattie(), CQ_Patologie()}) {
            try {
                cache->LoadValues();
            } catch (const DbError &e) {
                showStartupFailure(e.message(), QString());
            }
        }
    }
    if (IB_Ricettario().isOpen()) {
        try {
            CaricaProvince();
        } catch (const DbError &e) {
            showStartupFailure(e.message(), QString());
        }
    }
}

QString TDmFitox::practiceFolder() const
{
    return QFileInfo(m_env.iniPath).absolutePath() + QLatin1Char('/');
}

QString TDmFitox::folderOnDrive(const QString &drive) const
{
    const bool relative = Fs::isRelative(DirData());
    if (relative && drive == practiceFolder())
        return drive + DirData();
    if (m_env.windowsDrives)
        return drive + QLatin1Char(':') + (relative ? QStringLiteral("\\") : QString()) + DirData();
    return drive + (relative ? QStringLiteral("/") : QString()) + DirData();
}

QString TDmFitox::CercaDriveRicette() const
{
    QStringList candidates;
    // A relative folder is looked for in the practice first, as a Windows
    // path without a drive is found from the working folder.
    if (Fs::isRelative(DirData()))
        candidates << practiceFolder();
    if (m_env.windowsDrives) {
        for (const char *c = kDriveLetters; *c; ++c)
            candidates << QString(QLatin1Char(*c));
    } else {
        candidates << m_env.volumes();
    }
    for (const QString &drive : std::as_const(candidates)) {
        try {
            if (m_env.fileExists(Fs::nativePath(folderOnDrive(drive) + FileGdbRic())))
                return drive;
        } catch (...) {
            // a drive that cannot be tested is a miss
        }
    }
    return QString();
}

// --- queries

void TDmFitox::createQueries()
{
    Transaction *kb = IBTransaction();
    Transaction *ric = IBTransaction1();

    m_q.IB_GrpFarm = makeDataset(QStringLiteral("IB_GrpFarm"), kb,
                             {QStringLiteral("SELECT *"), QStringLiteral("FROM GRPFARM")}, this);
    setTable(IB_GrpFarm(), QStringLiteral("GRPFARM"), names({"COD_GRP", "DESCGRP"}),
             QStringLiteral("COD_GRP"));
    {
        Presentation &p = IB_GrpFarm()->presentation();
        labels(p, {{"COD_GRP", "Cod."}, {"DESCGRP", "Descrizione"}});
        widths(p, {{"DESCGRP", 500}});
        p.setStandardOrdering(names({"COD_GRP", "DESCGRP"}), 1);
    }

    m_q.IB_Farmaci = makeDataset(QStringLiteral("IB_Farmaci"), kb,
                             {QStringLiteral("SELECT *"), QStringLiteral("FROM FARMACI")}, this);
    setTable(IB_Farmaci(), QStringLiteral("FARMACI"),
             names({"IDFARMACO", "DESCRIZIONE", "IDGRPFARMACO", "POSOLOGIA", "INDICAZIONE",
                    "COMPOSIZIONE", "OSSERVAZIONI", "CODICE", "PREZZO", "PSICHE"}),
             QStringLiteral("IDFARMACO"));
    {
        Presentation &p = IB_Farmaci()->presentation();
        labels(p, {{"IDFARMACO", "Id"}, {"DESCRIZIONE", "Descrizione"}, {"IDGRPFARMACO", "IdGrp"},
                   {"POSOLOGIA", "Posologia"}, {"INDICAZIONE", "indicazione"},
                   {"COMPOSIZIONE", "Composizione"}, {"OSSERVAZIONI", "Osservazioni"},
                   {"CODICE", "Codice"}, {"PREZZO", "Prezzo"}, {"PSICHE", "Psiche"}});
        widths(p, {{"POSOLOGIA", 137}, {"DESCRIZIONE", 600}, {"IDFARMACO", 30}});
        hide(p, {"IDGRPFARMACO", "POSOLOGIA", "INDICAZIONE", "COMPOSIZIONE", "OSSERVAZIONI",
                 "PSICHE"});
        p.setStandardOrdering(names({"IDFARMACO", "DESCRIZIONE", "IDGRPFARMACO", "CODICE",
                                     "PREZZO"}),
                              2);
        p.fieldsIndex = names({"IDFARMACO", "CODICE", "DESCRIZIONE", "IDGRPFARMACO", "POSOLOGIA",
                               "INDICAZIONE", "COMPOSIZIONE", "OSSERVAZIONI", "PSICHE", "PREZZO"});
        p.upperCase.insert(QStringLiteral("CODICE"));
        p.displayFormats.insert(QStringLiteral("PREZZO"), QStringLiteral("#,##0.00"));
    }

    m_q.IB_Malattie = makeDataset(QStringLiteral("IB_Malattie"), kb,
                              {QStringLiteral("SELECT *"), QStringLiteral("FROM MALATTIE")}, this);
    setTable(IB_Malattie(), QStringLiteral("MALATTIE"), names({"COD_MAL", "DESCMAL"}),
             QStringLiteral("COD_MAL"));
    {
        Presentation &p = IB_Malattie()->presentation();
        labels(p, {{"COD_MAL", "Cod."}, {"DESCMAL", "Descrizione"}});
        widths(p, {{"DESCMAL", 500}});
        p.setStandardOrdering(names({"COD_MAL", "DESCMAL"}), 0);
    }

    m_q.IB_Patologie = makeDataset(QStringLiteral("IB_Patologie"), kb,
                               {QStringLiteral("SELECT *"), QStringLiteral("FROM PATOLOGIE")},
                               this);
    setTable(IB_Patologie(), QStringLiteral("PATOLOGIE"),
             names({"IDPATOLOGIA", "DESCRIZIONE", "IDMALATTIA"}), QStringLiteral("IDPATOLOGIA"));
    {
        Presentation &p = IB_Patologie()->presentation();
        labels(p, {{"IDPATOLOGIA", "Id"}, {"DESCRIZIONE", "Descrizione"}, {"IDMALATTIA", "Id_Mal"}});
        widths(p, {{"DESCRIZIONE", 450}, {"IDMALATTIA", 60}, {"IDPATOLOGIA", 50}});
        hide(p, {"IDMALATTIA", "IDPATOLOGIA"});
        p.setStandardOrdering(names({"IDPATOLOGIA", "DESCRIZIONE", "IDMALATTIA"}), 2);
    }

    m_q.IB_VistaPatFar = makeDataset(QStringLiteral("IB_VistaPatFar"), kb,
                                 {QStringLiteral("select a.*, b.* from tb_patfar a"),
                                  QStringLiteral("left join farmaci b on a.cod_far = b.idfarmaco"),
                                  QStringLiteral("where cod_pat = :CodPat")},
                                 this);
    IB_VistaPatFar()->setParamDefault(QStringLiteral("CodPat"), 0);
    setTable(IB_VistaPatFar(), QStringLiteral("TB_PATFAR"), names({"ID_PATFAR", "COD_PAT", "COD_FAR"}),
             QStringLiteral("ID_PATFAR"));
    {
        Presentation &p = IB_VistaPatFar()->presentation();
        hide(p, {"IDFARMACO", "IDGRPFARMACO", "POSOLOGIA", "INDICAZIONE", "COMPOSIZIONE",
                 "OSSERVAZIONI", "PSICHE", "CODICE", "PREZZO"});
        // Qualified by the statement's own aliases: once a table has an alias
        // the engine no longer accepts its name as a qualifier.
        const std::pair<const char *, const char *> items[] = {
            {"ID_PATFAR", "A.ID_PATFAR"},     {"COD_PAT", "A.COD_PAT"},
            {"COD_FAR", "A.COD_FAR"},         {"IDFARMACO", "B.IDFARMACO"},
            {"DESCRIZIONE", "B.DESCRIZIONE"}, {"IDGRPFARMACO", "B.IDGRPFARMACO"},
            {"CODICE", "B.CODICE"},           {"PREZZO", "B.PREZZO"},
        };
        for (const auto &[column, expression] : items) {
            const QString e = QLatin1String(expression);
            p.orderingItems.append({QLatin1String(column), e, e + QLatin1String(" DESC")});
            p.orderingLinks.insert(QLatin1String(column), int(p.orderingItems.size()));
            p.searchingLinks.insert(QLatin1String(column), QLatin1String(column));
        }
    }

    m_q.IB_Prescr = makeDataset(QStringLiteral("IB_Prescr"), kb,
                            {QStringLiteral("SELECT *"), QStringLiteral("FROM PRESCRIZ")}, this);
    setTable(IB_Prescr(), QStringLiteral("PRESCRIZ"), names({"COD_PRESC", "DES_PRESC"}),
             QStringLiteral("COD_PRESC"));
    {
        Presentation &p = IB_Prescr()->presentation();
        labels(p, {{"COD_PRESC", "Cod."}, {"DES_PRESC", "Prescrizione"}});
        widths(p, {{"COD_PRESC", 50}, {"DES_PRESC", 800}});
        p.setStandardOrdering(names({"COD_PRESC", "DES_PRESC"}), 2);
    }

    m_q.IB_PatPres = makeDataset(QStringLiteral("IB_PatPres"), kb,
                             {QStringLiteral("SELECT *"), QStringLiteral("FROM PATPRES")}, this);
    setTable(IB_PatPres(), QStringLiteral("PATPRES"), names({"ID_PP", "COD_PAT", "COD_PRE", "COD_ORD"}),
             QStringLiteral("ID_PP"));
    IB_PatPres()->presentation().setStandardOrdering(names({"ID_PP", "COD_PAT", "COD_PRE", "COD_ORD"}),
                                                   0);

    m_q.IB_VistaPrescriz = makeDataset(
        QStringLiteral("IB_VistaPrescriz"), kb,
        {QStringLiteral("SELECT A.*, B.*, C.* FROM PATPRES A"),
         QStringLiteral("LEFT JOIN PATOLOGIE B ON A.COD_PAT = B.IDPATOLOGIA"),
         QStringLiteral("LEFT JOIN PRESCRIZ C ON A.COD_PRE = C.COD_PRESC"),
         QStringLiteral("WHERE COD_PAT = :CodPatol"), QStringLiteral("order by a.cod_ord")},
        this);
    IB_VistaPrescriz()->setReadOnly(true);

    m_q.IB_QryGen = makeDataset(QStringLiteral("IB_QryGen"), kb, {}, this);
    m_q.IB_Cursor = makeDataset(QStringLiteral("IB_Cursor"), kb, {}, this);
    IB_Cursor()->setReadOnly(true);

    m_q.IB_Anag = makeDataset(QStringLiteral("IB_Anag"), ric,
                          {QStringLiteral("SELECT *"), QStringLiteral("FROM ANAG")}, this);
    const QStringList anagColumns = names({"CODANAG", "COGNOME", "NOME", "INDIRIZZO", "CAP",
                                           "LOCALITA", "PROVINCIA", "TELEFONO", "CELLULARE", "FAX",
                                           "E_MAIL", "DATANASC", "NOTE", "COMPL", "PARTICOLARE",
                                           "CODFISC", "TERAPISTA", "COMECONO"});
    setTable(IB_Anag(), QStringLiteral("ANAG"), anagColumns, QStringLiteral("CODANAG"));
    {
        Presentation &p = IB_Anag()->presentation();
        labels(p, {{"CODANAG", "Cod."}, {"COGNOME", "Cognome"}, {"NOME", "Nome"},
                   {"INDIRIZZO", "Indirizzo"}, {"CAP", "CAP"}, {"LOCALITA", "Località"},
                   {"PROVINCIA", "Prov"}, {"TELEFONO", "Tel."}, {"CELLULARE", "Cell."},
                   {"E_MAIL", "Email"}, {"DATANASC", "Data Nasc."}, {"NOTE", "note"}});
        widths(p, {{"CODANAG", 1}});
        hide(p, {"FAX", "COMPL", "PARTICOLARE", "CODFISC", "TERAPISTA", "COMECONO"});
        p.setStandardOrdering(names({"CODANAG", "COGNOME", "NOME", "INDIRIZZO", "CAP", "LOCALITA",
                                     "PROVINCIA", "TELEFONO", "CELLULARE", "E_MAIL", "DATANASC"}),
                              2);
    }

    m_q.IB_Anamnesi = makeDataset(QStringLiteral("IB_Anamnesi"), ric,
                              {QStringLiteral("SELECT *"), QStringLiteral("FROM ANAMNESI")}, this);
    setTable(IB_Anamnesi(), QStringLiteral("ANAMNESI"),
             names({"IDTERAPIA", "IDPAZIENTE", "PATOLOGIA", "TERAPIA", "ALTRO", "DATATERAPIA",
                    "NR_TERAPIA"}),
             QStringLiteral("IDTERAPIA"));
    {
        Presentation &p = IB_Anamnesi()->presentation();
        labels(p, {{"IDTERAPIA", "Id"}, {"IDPAZIENTE", "Paz."}, {"PATOLOGIA", "Patologia"},
                   {"TERAPIA", "Terapia"}, {"ALTRO", "Altro"}, {"DATATERAPIA", "Data Terap."},
                   {"NR_TERAPIA", "Nr.Ter."}});
        widths(p, {{"IDTERAPIA", 35}, {"IDPAZIENTE", 45}, {"TERAPIA", 600}, {"PATOLOGIA", 200},
                   {"ALTRO", 600}, {"DATATERAPIA", 90}, {"NR_TERAPIA", 60}});
        hide(p, {"IDTERAPIA", "IDPAZIENTE", "NR_TERAPIA"});
        p.setStandardOrdering(names({"IDTERAPIA", "IDPAZIENTE", "PATOLOGIA", "DATATERAPIA",
                                     "NR_TERAPIA"}),
                              0);
    }

    m_q.IB_Utenti = makeDataset(QStringLiteral("IB_Utenti"), ric,
                            {QStringLiteral("SELECT *"), QStringLiteral("FROM UTENTI")}, this);
    {
        // Every column but the policy text, which the program never writes.
        const EditStatements s = EditStatements::forTable(
            QStringLiteral("UTENTI"),
            names({"COD_UTE", "RAG_SOC", "TIPO_UTE", "PASSW", "INDIR", "CITTA", "PROV", "CAP", "TEL",
                   "CELL", "E_MAIL", "ATTIVO"}),
            QStringLiteral("COD_UTE"));
        IB_Utenti()->setEditStatements(s.insertSql, s.updateSql, s.deleteSql);
        IB_Utenti()->setKeyFields({QStringLiteral("COD_UTE")});
        Presentation &p = IB_Utenti()->presentation();
        labels(p, {{"COD_UTE", "Cod."}, {"RAG_SOC", "Ragione Sociale"}, {"TIPO_UTE", "Tipo U."}});
        labels(p, {{"ATTIVO", "Attivo"}, {"STRPOLICY", "Encripted Policy"}}, false);
        widths(p, {{"COD_UTE", 50}, {"RAG_SOC", 200}});
        hide(p, {"PASSW", "INDIR", "CITTA", "PROV", "CAP", "TEL", "CELL", "E_MAIL"});
        p.shown.insert(QStringLiteral("TIPO_UTE"));
        p.setStandardOrdering(names({"COD_UTE", "RAG_SOC", "TIPO_UTE", "ATTIVO"}), 2);
        p.booleans.insert(QStringLiteral("ATTIVO"), {1, 0});
    }

    m_q.IB_Comuni = makeDataset(QStringLiteral("IB_Comuni"), ric,
                            {QStringLiteral("SELECT *"), QStringLiteral("FROM COMUNI")}, this);
    setTable(IB_Comuni(), QStringLiteral("COMUNI"),
             names({"ID_COM", "COD_COM", "DES_COM", "PROV", "CODFISC", "CODISTCOM"}),
             QStringLiteral("ID_COM"));
    {
        Presentation &p = IB_Comuni()->presentation();
        labels(p, {{"CODFISC", "Cod. Fisc."}, {"CODISTCOM", "Istat"}});
        labels(p, {{"ID_COM", "Cod."}, {"COD_COM", "CAP"}, {"DES_COM", "Comune"}, {"PROV", "Prov."}},
               false);
        p.setStandardOrdering(names({"ID_COM", "COD_COM", "DES_COM", "PROV", "CODFISC",
                                     "CODISTCOM"}),
                              3);
    }

    m_q.IB_Prov = makeDataset(QStringLiteral("IB_Prov"), ric,
                          {QStringLiteral("SELECT *"), QStringLiteral("FROM PROVINCE")}, this);
    setTable(IB_Prov(), QStringLiteral("PROVINCE"), names({"COD_PROV", "DES_PROV"}),
             QStringLiteral("COD_PROV"));
    {
        Presentation &p = IB_Prov()->presentation();
        labels(p, {{"COD_PROV", "Sigla"}, {"DES_PROV", "Provincia"}});
        p.setStandardOrdering(names({"COD_PROV", "DES_PROV"}), 2);
        p.centered.insert(QStringLiteral("COD_PROV"));
    }

    m_q.IB_VistaComu = makeDataset(QStringLiteral("IB_VistaComu"), ric,
                               {QStringLiteral("SELECT *"), QStringLiteral("FROM V_PROVCOMU")}, this);
    {
        // Rows of the view are addressed by the engine's row identifier.
        const QStringList cols = names({"COD_PROV", "DES_PROV", "COD_COM", "DES_COM", "PROV",
                                        "CODFISC", "CODISTCOM"});
        EditStatements s = EditStatements::forTable(QStringLiteral("V_PROVCOMU"), cols,
                                                    QStringLiteral("DB_KEY"));
        QStringList sets;
        for (const QString &c : cols)
            sets << QStringLiteral("   ") + c + QStringLiteral(" = :") + c;
        s.updateSql = QStringLiteral("UPDATE V_PROVCOMU SET\n") + sets.join(QStringLiteral(",\n"))
                      + QStringLiteral("\nWHERE\n   RDB$DB_KEY = :DB_KEY");
        s.deleteSql = QStringLiteral("DELETE FROM V_PROVCOMU\nWHERE\n   RDB$DB_KEY = :DB_KEY");
        IB_VistaComu()->setEditStatements(s.insertSql, s.updateSql, s.deleteSql);
        IB_VistaComu()->setKeyFields({QStringLiteral("DB_KEY")});
        Presentation &p = IB_VistaComu()->presentation();
        labels(p, {{"COD_PROV", "Prov"}, {"DES_PROV", "Provincia"}, {"COD_COM", "CAP"},
                   {"DES_COM", "Comune"}, {"CODFISC", "Cod. Fisc."}});
        widths(p, {{"DES_COM", 230}});
        hide(p, {"PROV", "CODISTCOM", "DB_KEY"});
        p.setStandardOrdering(cols, 4);
    }

    m_q.IB_QryGen1 = makeDataset(QStringLiteral("IB_QryGen1"), ric, {}, this);
    m_q.IB_Cursor1 = makeDataset(QStringLiteral("IB_Cursor1"), ric, {}, this);
    IB_Cursor1()->setReadOnly(true);

    // Insert hooks: the next key is the highest one plus one, read in the
    // shared transaction so rows already posted in it count.
    const struct
    {
        Dataset *query;
        Dataset *cursor;
        const char *sql;
        bool patient;
    } hooks[] = {
        {IB_GrpFarm(), IB_Cursor(), "Select max(COD_GRP) MaxCodTb from GRPFARM", false},
        {IB_Malattie(), IB_Cursor(), "Select max(COD_MAL) MaxCodTb from MALATTIE", false},
        {IB_Farmaci(), IB_Cursor(), "Select max(IDFARMACO) MaxCodTb from FARMACI", false},
        {IB_Patologie(), IB_Cursor(), "Select max(IDPATOLOGIA) MaxCodTb from PATOLOGIE", false},
        {IB_VistaPatFar(), IB_Cursor(), "Select max(ID_PATFAR) MaxCodTb from TB_PATFAR", false},
        {IB_Prescr(), IB_Cursor(), "Select max(COD_PRESC) MaxCodTb from PRESCRIZ", false},
        {IB_PatPres(), IB_Cursor(), "Select max(ID_PP) MaxCodTb from PATPRES", false},
        {IB_Anag(), IB_Cursor1(), "Select max(CODANAG) MaxCodCli from ANAG", true},
        {IB_Anamnesi(), IB_Cursor1(), "Select max(IDTERAPIA) MaxCodTb from ANAMNESI", false},
    };
    for (const auto &h : hooks) {
        Dataset *cursor = h.cursor;
        const QString sql = QLatin1String(h.sql);
        int *result = h.patient ? &m_user.MaxCodCli : &m_user.MaxCodTb;
        h.query->setBeforeInsert([this, cursor, sql, result] { runInsertHook(cursor, sql, result); });
    }
}

void TDmFitox::runInsertHook(Dataset *cursor, const QString &sql, int *result)
{
    *result = 0;
    cursor->close();
    cursor->setSql(sql);
    cursor->open();
    *result = cursor->isEmpty() ? 0 : cursor->value(0).toInt();
}

void TDmFitox::createCaches()
{
    // Each cache reads through a query of its own, a copy of the shared one:
    // reloading a cache while a window browses the shared query must not
    // close it under the window.
    const auto make = [this](const char *name, Dataset *shared, const char *key,
                             const char *value) {
        auto *d = new Dataset(QLatin1String(name) + QLatin1String("_Source"),
                              shared->transaction(), this);
        d->setReadOnly(true);
        d->setSql(shared->sql());
        d->presentation() = shared->presentation();
        auto *c = new TCacheQuery(this);
        c->setObjectName(QLatin1String(name));
        c->setDataSet(d);
        c->setKeyFields(QLatin1String(key));
        c->setValueFields({QLatin1String(value)});
        return c;
    };
    m_q.CQ_GrpFarm = make("CQ_GrpFarm", IB_GrpFarm(), "COD_GRP", "DESCGRP");
    m_q.CQ_Malattie = make("CQ_Malattie", IB_Malattie(), "COD_MAL", "DESCMAL");
    m_q.CQ_Patologie = make("CQ_Patologie", IB_Patologie(), "IDPATOLOGIA", "DESCRIZIONE");
    m_q.CQ_Prov = make("CQ_Prov", IB_Prov(), "COD_PROV", "DES_PROV");
}

// --- routines

void TDmFitox::CercaCliente(const QString &code)
{
    const QString failure = translated(QStringLiteral("Errore ricerca Anagrafica Clienti"), 237);
    IB_Anag()->close();
    IB_Anag()->setSql(QStringLiteral("select * from ANAG where CODANAG = :Codice"));
    IB_Anag()->setParam(QStringLiteral("Codice"), code);
    try {
        IB_Anag()->open();
    } catch (const DbError &) {
        IB_Anag()->close();
        MessageService::instance().plain(failure);
    }
}

bool TDmFitox::EsisteUtente(const QString &code)
{
    if (code.isEmpty())
        return false;
    IB_Utenti()->close();
    // The code travels as a parameter, never inside the statement.
    IB_Utenti()->setSql(QStringLiteral("Select * From Utenti where cod_ute = :CodUte"));
    IB_Utenti()->setParam(QStringLiteral("CodUte"), code);
    IB_Utenti()->open();
    return !IB_Utenti()->isEmpty();
}

bool TDmFitox::CopiaFile(const QString &source, const QString &destination, int overwrite) const
{
    const QString to = Fs::nativePath(destination);
    if (overwrite != 1 && QFileInfo::exists(to))
        return false;
    // A copy that fails half way, or a rename that fails, leaves the old
    // file as it was.
    return FileCopy::replace(Fs::nativePath(source), to, m_env.copyProgress).ok();
}

void TDmFitox::CercaFarmaco(const QString &code)
{
    const QString warning = translated(QStringLiteral("Attenzione: Farmaco non trovato!! "), 238);
    IB_Farmaci()->close();
    IB_Farmaci()->setSql(QStringLiteral("Select * from FARMACI WHERE IDFARMACO = :CodFarm"));
    IB_Farmaci()->setParam(QStringLiteral("CodFarm"), code);
    IB_Farmaci()->open();
    if (IB_Farmaci()->isEmpty())
        MessageService::instance().show(warning + code, MessageService::Kind::Warning,
                                        MessageService::Buttons::Ok);
}

void TDmFitox::CercaPatologia(const QString &code)
{
    const QString warning = translated(QStringLiteral("Attenzione: Patologia non trovata!! "), 239);
    IB_Patologie()->close();
    IB_Patologie()->setSql(QStringLiteral("Select * from PATOLOGIE WHERE IDPATOLOGIA = :CodPat"));
    IB_Patologie()->setParam(QStringLiteral("CodPat"), code);
    IB_Patologie()->open();
    if (IB_Patologie()->isEmpty())
        MessageService::instance().show(warning + code, MessageService::Kind::Warning,
                                        MessageService::Buttons::Ok);
}

bool TDmFitox::EsisteAnagrafica(const QString &surname, const QString &name)
{
    IB_QryGen1()->close();
    IB_QryGen1()->setSql(QStringLiteral("SELECT * FROM ANAG WHERE COGNOME = :Cogn and NOME = :Nome"));
    IB_QryGen1()->setParam(QStringLiteral("Cogn"), surname);
    IB_QryGen1()->setParam(QStringLiteral("Nome"), name);
    IB_QryGen1()->open();
    const bool found = !IB_QryGen1()->isEmpty();
    IB_QryGen1()->close();
    return found;
}

int TDmFitox::NuovoNrTerapia()
{
    IB_Cursor1()->close();
    IB_Cursor1()->setSql(QStringLiteral("Select max(NR_TERAPIA) MaxTer from ANAMNESI"));
    IB_Cursor1()->open();
    return (IB_Cursor1()->isEmpty() ? 0 : IB_Cursor1()->value(0).toInt()) + 1;
}

QString TDmFitox::NomeModelloLingua(const QString &templateName) const
{
    if (!Catalogue::isTranslated(Lingua()))
        return templateName;
    const int dot = int(templateName.indexOf(QLatin1Char('.')));
    if (dot < 0)
        return templateName;
    return templateName.left(dot) + QLatin1Char('_') + Catalogue::tag(Lingua())
           + QLatin1String(".rtf");
}

QStringList TDmFitox::DescrGruppo(const QString &code) const
{
    return CQ_GrpFarm()->GetValues(code);
}

QStringList TDmFitox::DescrMalattia(const QString &code) const
{
    return CQ_Malattie()->GetValues(code);
}

QStringList TDmFitox::DescrPatologia(const QString &code) const
{
    return CQ_Patologie()->GetValues(code);
}

QStringList TDmFitox::DescrProvincia(const QString &code) const
{
    return CQ_Prov()->GetValues(code);
}

void TDmFitox::RicaricaCache()
{
    for (TCacheQuery *c : {CQ_GrpFarm(), CQ_Malattie(), CQ_Patologie()}) {
        c->ClearValues();
        c->LoadValues();
    }
}

void TDmFitox::CaricaProvince()
{
    CQ_Prov()->ClearValues();
    CQ_Prov()->LoadValues();
}

// --- connections

void TDmFitox::closeConnections()
{
    // No query may stay alive on a connection whose file is to be replaced.
    for (QObject *child : children()) {
        if (auto *d = qobject_cast<Dataset *>(child))
            d->close();
    }
    if (m_printer)
        m_printer->closeConnections();
    IBTransaction()->reset();
    IBTransaction1()->reset();
    IB_DbFitox().close();
    IB_Ricettario().close();
}

QList<TDmFitox::Failure> TDmFitox::connectAll()
{
    // The prescription database and the print module's two connections go
    // together: the print module exists exactly when the prescription file
    // was found at start-up.
    QList<Failure> failures;
    QString reason;
    if (!connect(m_kbName, m_knowledgeConnection, &reason))
        failures.append({translated(QStringLiteral("Errore Apertura Database Fisso"), 233), reason});
    if (!m_printer)
        return failures;
    if (!connect(m_ricName, m_prescriptionConnection, &reason))
        failures.append({translated(QStringLiteral("Errore Apertura Database Ricette"), 234), reason});
    if (!m_printer->connectFisso(m_knowledgeConnection, &reason))
        failures.append(
            {translated(QStringLiteral("Errore Apertura Database Stampe Fix"), 236), reason});
    if (!m_printer->connectRicette(m_prescriptionConnection, &reason))
        failures.append(
            {translated(QStringLiteral("Errore Apertura Database Stampe Ric"), 235), reason});
    return failures;
}

QStringList TDmFitox::openConnections()
{
    QStringList out;
    for (const Failure &f : connectAll())
        out << f.text + QLatin1Char('\n') + f.reason;
    return out;
}
