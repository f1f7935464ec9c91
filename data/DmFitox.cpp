/*
 * Builds the data module: the constructor fills in the missing environment parts, then
 * DataModuleCreate registers two uniquely named connections, builds the shared queries and caches
 * from the shared query table, reads the settings, finds the prescription database, connects and
 * loads the caches. The routines reuse shared queries by closing them, setting new SQL and
 * parameters and opening them again, so results appear in the same Dataset objects windows browse.
 * CambiaLingua uses closeConnections and connectAll together to swap the knowledge base file while
 * nothing holds it. Start-up failures are shown and also recorded in order.
 */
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

// "A B C" -> {"A", "B", "C"}
QStringList words(const char *text)
{
    // SkipEmptyParts drops the gaps, so doubled spaces or blank text give no empty words.
    return QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// "A=x|B=y" -> {("A", "x"), ("B", "y")}; an item without "=" pairs with itself.
QList<std::pair<QString, QString>> pairs(const QString &text)
{
    QList<std::pair<QString, QString>> out;
    for (const QString &item : text.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const int at = int(item.indexOf(QLatin1Char('=')));
        // The split is at the first "=", so "A=x=y" gives ("A", "x=y") and "A=" pairs A with empty
        // text.
        out.append(at < 0 ? std::pair(item, item) : std::pair(item.left(at), item.mid(at + 1)));
    }
    return out;
}

QList<std::pair<QString, QString>> pairs(const char *text)
{
    return pairs(QString::fromUtf8(text));
}

void presentFromRow(Presentation &p, const SharedQueryRow &row)
{
    for (const auto &[column, title] : pairs(row.gridLabels))
        p.gridLabels.insert(column, title);
    for (const auto &[column, title] : pairs(row.displayLabels))
        p.displayLabels.insert(column, title);
    for (const auto &[column, width] : pairs(row.widths))
        p.displayWidths.insert(column, width.toInt());
    for (const QString &column : words(row.hidden))
        p.hidden.insert(column);
    for (const QString &column : words(row.shown))
        p.shown.insert(column);
    p.fieldsIndex = words(row.fieldsIndex);
    for (const QString &column : words(row.upperCase))
        p.upperCase.insert(column);
    for (const auto &[column, format] : pairs(row.formats))
        p.displayFormats.insert(column, format);
    for (const QString &column : words(row.centered))
        p.centered.insert(column);
    for (const auto &[column, values] : pairs(row.booleans)) {
        const QStringList v = values.split(QLatin1Char('/'));
        // "1/0" gives {1, 0}; a missing half, as in "1", takes value()'s default text and converts
        // to 0.
        p.booleans.insert(column, {v.value(0).toInt(), v.value(1).toInt()});
    }
    // Each ordering sorts both ways on its expression; the column searches
    // on itself.
    for (const auto &[column, expression] : pairs(words(row.orderings).join(QLatin1Char('|')))) {
        p.orderingItems.append({column, expression, expression + QLatin1String(" DESC")});
        // The link is the item's 1-based position, the size just after appending: the first
        // ordering links to 1.
        p.orderingLinks.insert(column, int(p.orderingItems.size()));
        p.searchingLinks.insert(column, column);
    }
    p.orderingItemNo = row.initialOrdering;
}

} // namespace

// Delegates with an empty Environment, so every part gets the default filled in below.
TDmFitox::TDmFitox(QObject *parent)
    : TDmFitox(Environment(), parent)
{}

TDmFitox::TDmFitox(Environment environment, QObject *parent)
    : QObject(parent)
    , m_env(std::move(environment))
{
    setObjectName(QStringLiteral("DmFitox"));
    // Only empty parts are replaced; a test that supplies its own keeps it.
    if (m_env.iniPath.isEmpty())
        m_env.iniPath = Config::iniPath();
    if (!m_env.fileExists) // a folder of that name is no database
        m_env.fileExists = [](const QString &path) { return QFileInfo(path).isFile(); };
    if (!m_env.volumes)
        m_env.volumes = Fs::mountedVolumes;
#ifdef Q_OS_WIN
    // Set on Windows whatever the environment says, so drive letters are always the candidates
    // there.
    m_env.windowsDrives = true;
#endif
    // Runs at construction, so connections, queries and settings are ready when the constructor
    // returns.
    DataModuleCreate();
}

TDmFitox::~TDmFitox()
{
    // Every query, the transactions and the print module let go of the connections before their
    // names are removed.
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
    // fetchAndAddRelaxed returns the old value and one counter serves all bases, so a first data
    // module gets "IB_DbFitox#1" and "IB_Ricettario#2".
    return base + QLatin1Char('#') + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

QString TDmFitox::translated(const QString &italian, int entry) const
{
    return Catalogue::traduci(Lingua(), italian, entry);
}

QSqlDatabase TDmFitox::IB_DbFitox() const
{
    // Passing false returns the handle without opening it, so isOpen reports the real state of a
    // closed connection.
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
    // Only names and file names are cut; a 200-character company name keeps its first 150, while
    // folders and database paths stay whole.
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
    // The account read here is used for both connections and is handed to the print module.
    m_dbUser = Config::DbUser.read(ini);
    m_dbPassword = Config::DbPassword.read(ini);
}

void TDmFitox::showStartupFailure(const QString &text, const QString &reason)
{
    // Only the text is recorded; the engine's reason goes only to the message box.
    m_startupMessages << text;
    MessageService::instance().plain(reason.isEmpty() ? text : text + QLatin1Char('\n') + reason);
}

bool TDmFitox::connect(const QString &connectionName, const QString &connection, QString *error)
{
    return Connection::open(connectionName, connection, m_dbUser, m_dbPassword, error);
}

void TDmFitox::DataModuleCreate()
{
    // Names are made unique before registering, because adding a connection under a name already
    // in use replaces that connection.
    m_kbName = uniqueName(QStringLiteral("IB_DbFitox"));
    m_ricName = uniqueName(QStringLiteral("IB_Ricettario"));
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_kbName);
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_ricName);
    m_q.IBTransaction = new Transaction(m_kbName, this);
    m_q.IBTransaction1 = new Transaction(m_ricName, this);
    // createCaches copies SQL and presentation from the shared queries, so createQueries must run
    // first.
    createQueries();
    createCaches();

    readConfiguration();
    const QString failFisso = translated(QStringLiteral("Errore Apertura Database Fisso"), 233);
    const QString failRicette = translated(QStringLiteral("Errore Apertura Database Ricette"), 234);
    {
        // The wait cursor lasts only for this block; it is gone while the caches load.
        const WaitCursor wait;
        m_set.DriveRicette = CercaDriveRicette();
        // When no drive holds the file, DirDataRic is empty and the prescription connection string
        // is built from Server and FileGdbRic alone.
        m_set.DirDataRic = DriveRicette().isEmpty() ? QString() : folderOnDrive(DriveRicette());
        // A relative DirData is a folder inside the practice, wherever the
        // program was started from.
        const QString dirFisso = Fs::isRelative(DirData()) ? practiceFolder() + DirData() : DirData();
        m_knowledgeConnection = Server() + Fs::nativePath(dirFisso + FileGdb());
        m_prescriptionConnection = Server() + Fs::nativePath(DirDataRic() + FileGdbRic());

        bool found = false;
        try {
            // The exact composed path is tested once more; a throwing test counts as not found,
            // and the print module is then not created.
            found = !DriveRicette().isEmpty()
                    && m_env.fileExists(Fs::nativePath(DirDataRic() + FileGdbRic()));
        } catch (...) {
            found = false;
        }
        // The print module is created only here, so its existence marks a found prescription
        // database for connectAll and CambiaLingua.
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
            // The province cache needs the prescription connection, which connectAll opens only
            // when the print module exists.
            CaricaProvince();
        } catch (const DbError &e) {
            showStartupFailure(e.message(), QString());
        }
    }
}

QString TDmFitox::practiceFolder() const
{
    // "/home/p/Fitox.ini" gives "/home/p/".
    return QFileInfo(m_env.iniPath).absolutePath() + QLatin1Char('/');
}

QString TDmFitox::folderOnDrive(const QString &drive) const
{
    const bool relative = Fs::isRelative(DirData());
    // For drive "D" on Windows, a relative "Dati\" gives "D:\Dati\" and an absolute "\Fitox\Dati\"
    // gives "D:\Fitox\Dati\"; for volume "/mnt/usb" elsewhere, "Dati\" gives "/mnt/usb/Dati\".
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
        // Walks the letters up to the terminating zero; each becomes a one-letter candidate.
        for (const char *c = kDriveLetters; *c; ++c)
            candidates << QString(QLatin1Char(*c));
    } else {
        candidates << m_env.volumes();
    }
    // The first candidate holding the file wins: the practice folder, then drives or volumes in
    // order.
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
    // The query stored at index i belongs to table row i, so query(q) returns the row whose index
    // is the enum value of q.
    for (std::size_t i = 0; i < kSharedQueryCount; ++i) {
        const SharedQueryRow &row = sharedQueryTable()[i];
        Transaction *tx = row.database == SharedQueryRow::Database::Knowledge ? IBTransaction()
                                                                              : IBTransaction1();
        auto *d = new Dataset(QLatin1String(row.name), tx, this);
        m_q.queries[i] = d;
        if (*row.sql)
            d->setSql(QString::fromUtf8(row.sql).split(QLatin1Char('\n')));
        d->setReadOnly(row.readOnly);
        for (const auto &[param, value] : pairs(row.params))
            d->setParamDefault(param, value.toInt());
        if (*row.table) {
            const QString key = QLatin1String(row.key);
            // A DB_KEY row is edited through the row identifier; any other through its table key
            // column, which also becomes the single key field.
            const EditStatements s
                = key == QLatin1String("DB_KEY")
                      ? EditStatements::byRowIdentifier(QLatin1String(row.table), words(row.columns))
                      : EditStatements::forTable(QLatin1String(row.table), words(row.columns), key);
            d->setEditStatements(s.insertSql, s.updateSql, s.deleteSql);
            d->setKeyFields({key});
        }
        presentFromRow(d->presentation(), row);
        // The next key is the highest one plus one, read in the shared
        // transaction so rows already posted in it count.
        if (*row.nextKey) {
            const SharedQuery cursor = row.database == SharedQueryRow::Database::Knowledge
                                           ? SharedQuery::IB_Cursor
                                           : SharedQuery::IB_Cursor1;
            const QString sql = QLatin1String(row.nextKey);
            // Rows marked MaxCodCli write their result there; every other row with a next-key
            // statement shares MaxCodTb.
            int *result = row.nextKeyInto == SharedQueryRow::KeyInto::MaxCodCli ? &m_user.MaxCodCli
                                                                                : &m_user.MaxCodTb;
            d->setBeforeInsert(
                [this, cursor, sql, result] { runInsertHook(query(cursor), sql, result); });
        }
    }
}

void TDmFitox::runInsertHook(Dataset *cursor, const QString &sql, int *result)
{
    *result = 0;
    // The cursor is shared, so whatever it held before is closed; an empty result gives 0.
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
    for (std::size_t i = 0; i < kSharedQueryCount; ++i) {
        const SharedQueryRow &row = sharedQueryTable()[i];
        // Rows with no cache name get no cache.
        if (!*row.cacheName)
            continue;
        const Dataset *shared = m_q.queries[i];
        auto *d = new Dataset(QLatin1String(row.cacheName) + QLatin1String("_Source"),
                              shared->transaction(), this);
        d->setReadOnly(true);
        // SQL and presentation are copied once here; later changes to the shared query do not
        // reach the cache.
        d->setSql(shared->sql());
        d->presentation() = shared->presentation();
        auto *c = new TCacheQuery(this);
        c->setObjectName(QLatin1String(row.cacheName));
        c->setDataSet(d);
        c->setKeyFields(QLatin1String(row.cacheKey));
        // One value column, so each GetValues answer holds a single text.
        c->setValueFields({QLatin1String(row.cacheValue)});
        // The slot comes from the row's cache enum, not from the row index.
        m_q.caches[std::size_t(row.cache)] = c;
    }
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
    // An empty code answers false without a query.
    if (code.isEmpty())
        return false;
    IB_Utenti()->close();
    // The code travels as a parameter, never inside the statement.
    IB_Utenti()->setSql(QStringLiteral("Select * From Utenti where cod_ute = :CodUte"));
    IB_Utenti()->setParam(QStringLiteral("CodUte"), code);
    IB_Utenti()->open();
    // The query stays open, so the caller can read the user's row.
    return !IB_Utenti()->isEmpty();
}

bool TDmFitox::CopiaFile(const QString &source, const QString &destination, int overwrite) const
{
    const QString to = Fs::nativePath(destination);
    // Only overwrite 1 replaces; any other value refuses an existing destination and returns
    // false.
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
    // Read before closing, since this general query is closed again before returning.
    const bool found = !IB_QryGen1()->isEmpty();
    IB_QryGen1()->close();
    return found;
}

int TDmFitox::NuovoNrTerapia()
{
    IB_Cursor1()->close();
    IB_Cursor1()->setSql(QStringLiteral("Select max(NR_TERAPIA) MaxTer from ANAMNESI"));
    IB_Cursor1()->open();
    // A highest number of 12 gives 13; no row gives 1.
    return (IB_Cursor1()->isEmpty() ? 0 : IB_Cursor1()->value(0).toInt()) + 1;
}

QString TDmFitox::NomeModelloLingua(const QString &templateName) const
{
    if (!Catalogue::isTranslated(Lingua()))
        return templateName;
    // With tag T, "Ricetta.rtf" becomes "Ricetta_T.rtf"; everything after the first dot is
    // dropped, so "a.b.rtf" becomes "a_T.rtf". A name without a dot, or an untranslated language,
    // comes back unchanged.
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
        // A database error from one cache stops the loop; caches already reloaded keep their new
        // rows and the rest stay cleared.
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
    // The transactions are reset before the connections under them close.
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
    // Without the print module only the knowledge base is tried; the prescription database stays
    // closed.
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

// --- language

QString TDmFitox::languageCopyName(const QString &dirData, const QString &fileGdb,
                                   const QString &tag)
{
    const int firstDot = int(fileGdb.indexOf(QLatin1Char('.')));
    const int lastDot = int(fileGdb.lastIndexOf(QLatin1Char('.')));
    const QString base = firstDot < 0 ? fileGdb : fileGdb.left(firstDot);
    const QString extension = lastDot < 0 ? QString() : fileGdb.mid(lastDot);
    // "Fitox.gdb" with tag T gives DirData + "Fitox_T.gdb"; "kb.v2.gdb" gives "kb_T.gdb"; a name
    // without a dot gets no extension.
    return dirData + base + QLatin1Char('_') + tag + extension;
}

QStringList TDmFitox::CambiaLingua(int code)
{
    QStringList failures;
    try {
        IniFile(m_env.iniPath)
            .writeInteger(QLatin1String(Config::ChekLNG.section),
                          QLatin1String(Config::ChekLNG.key), code);
    } catch (const IniFile::WriteError &e) {
        // The program goes on in the language chosen; the next start asks again.
        failures << QString::fromLocal8Bit(e.what());
    }
    // Set in memory even when writing the settings failed.
    setLingua(code);

    // Every connection lets go of its file, so the knowledge base can be
    // replaced; they are all opened again afterwards, copy or not.
    const WaitCursor wait;
    // Remembered before closing, so a prescription database that fails to reopen can be reported
    // below.
    const bool prescriptionsWereOpen = IB_Ricettario().isOpen();
    closeConnections();
    const QString copy = languageCopyName(DirData(), FileGdb(), Catalogue::tag(code));
    if (QFileInfo::exists(Fs::nativePath(copy)))
        CopiaFile(copy, DirData() + FileGdb(), 1);

    // Its texts are not collected; the checks below report failures in their own words.
    openConnections();
    const bool knowledgeOpen = IB_DbFitox().isOpen();
    if (!knowledgeOpen)
        failures << QStringLiteral("Error_DBLang");
    // Without a prescription database there is no print module to reopen.
    if (m_printer && !m_printer->IBDbForPrintFisso().isOpen())
        failures << QStringLiteral("Error_DBPRNLang");
    if (knowledgeOpen) { // else the caches keep what they held
        try {
            RicaricaCache();
        } catch (const DbError &e) {
            failures << e.message();
        }
    }
    // Reported only when the database had been open before the switch.
    if (prescriptionsWereOpen && !IB_Ricettario().isOpen())
        failures << translated(QStringLiteral("Errore Apertura Database Ricette"), 234);
    return failures;
}
