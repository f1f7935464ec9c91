/*
 * Registers two connections through Qt's QIBASE driver, one for the knowledge base (the Fisso
 * name) and one for prescriptions, each with its own Transaction, and binds five read-only
 * datasets to them for printouts. The constructor only registers the connections. connectFisso and
 * connectRicette open them with the stored user and password. closeConnections closes the
 * datasets, then resets the transactions, then closes the connections.
 */
#include "DmForPrinter.h"

#include "db/Connection.h"

#include <QAtomicInt>
#include <QSqlError>

namespace {

// Appends a process-wide count so each instance registers distinct connection names, because
// adding a connection under a name already in use replaces the existing one. Both names draw on
// one counter, so the first instance gets IBDbForPrintFisso#1 and IBDbForPrint#2.
QString uniqueName(const QString &base)
{
    static QAtomicInt counter;
    return base + QLatin1Char('#') + QString::number(counter.fetchAndAddRelaxed(1) + 1);
}

Dataset *readOnly(const QString &name, Transaction *tx, const QStringList &sql, QObject *parent)
{
    auto *d = new Dataset(name, tx, parent);
    d->setReadOnly(true);
    d->setSql(sql);
    return d;
}

} // namespace

TDmForPrinter::TDmForPrinter(const QString &user, const QString &password, QObject *parent)
    : QObject(parent)
    , m_user(user)
    , m_password(password)
    , m_fissoName(uniqueName(QStringLiteral("IBDbForPrintFisso")))
    , m_ricName(uniqueName(QStringLiteral("IBDbForPrint")))
{
    setObjectName(QStringLiteral("DmForPrinter"));
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_fissoName);
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_ricName);
    m_fissoTx = new Transaction(m_fissoName, this);
    m_ricTx = new Transaction(m_ricName, this);

    // Remedies read from the knowledge-base connection; the other four datasets use the
    // prescription connection.
    IBOFarm = readOnly(QStringLiteral("IBOFarm"), m_fissoTx,
                       {QStringLiteral("SELECT a.*, b.* FROM FARMACI A"),
                        QStringLiteral("left join GRPFARM B on a.idgrpfarmaco = b.cod_grp"),
                        QStringLiteral("where a.idfarmaco = :CodFarm")},
                       this);
    IBOAnag = readOnly(QStringLiteral("IBOAnag"), m_ricTx,
                       {QStringLiteral("SELECT * FROM ANAG"),
                        QStringLiteral("WHERE CODANAG = :CodAnag")},
                       this);
    IBOAnag->setParamDefault(QStringLiteral("CodAnag"), 0);
    IBOAnagAll = readOnly(QStringLiteral("IBOAnagAll"), m_ricTx,
                          {QStringLiteral("SELECT * FROM ANAG"),
                           QStringLiteral("ORDER BY COGNOME, NOME")},
                          this);
    IBOAnamnesi = readOnly(QStringLiteral("IBOAnamnesi"), m_ricTx,
                           {QStringLiteral("SELECT * FROM ANAMNESI"),
                            QStringLiteral("WHERE NR_TERAPIA = :NrTer")},
                           this);
    IBOPrnGenerica = new Dataset(QStringLiteral("IBOPrnGenerica"), m_ricTx, this);
    IBOPrnGenerica->setReadOnly(true);
}

// Deletes the datasets and transactions explicitly because QObject's own destructor, which would
// otherwise free these children, runs only after this body. Without the deletes they would still
// exist when removeDatabase drops their connections.
TDmForPrinter::~TDmForPrinter()
{
    closeConnections();
    delete IBOFarm;
    delete IBOAnag;
    delete IBOAnagAll;
    delete IBOAnamnesi;
    delete IBOPrnGenerica;
    delete m_fissoTx;
    delete m_ricTx;
    QSqlDatabase::removeDatabase(m_fissoName);
    QSqlDatabase::removeDatabase(m_ricName);
}

bool TDmForPrinter::connect(const QString &name, const QString &connection, QString *error)
{
    return Connection::open(name, connection, m_user, m_password, error);
}

bool TDmForPrinter::connectFisso(const QString &connection, QString *error)
{
    return connect(m_fissoName, connection, error);
}

bool TDmForPrinter::connectRicette(const QString &connection, QString *error)
{
    return connect(m_ricName, connection, error);
}

void TDmForPrinter::closeConnections()
{
    for (Dataset *d : {IBOFarm, IBOAnag, IBOAnagAll, IBOAnamnesi, IBOPrnGenerica}) {
        if (d)
            d->close();
    }
    m_fissoTx->reset();
    m_ricTx->reset();
    // Passing false fetches the handle without opening it, so closing a connection that was never
    // opened makes no attempt to connect first.
    QSqlDatabase::database(m_fissoName, false).close();
    QSqlDatabase::database(m_ricName, false).close();
}

QSqlDatabase TDmForPrinter::IBDbForPrintFisso() const
{
    // Hands back the registered connection without opening it, so it is open only if connectFisso
    // succeeded earlier.
    return QSqlDatabase::database(m_fissoName, false);
}

QSqlDatabase TDmForPrinter::IBDbForPrint() const
{
    return QSqlDatabase::database(m_ricName, false);
}
