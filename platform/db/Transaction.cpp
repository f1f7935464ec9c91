#include "Transaction.h"

#include "Dataset.h"
#include "DbError.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

QString engineText(const QSqlError &e)
{
    return e.databaseText().isEmpty() ? e.text() : e.databaseText();
}

// When the engine refuses a commit, the driver lets go of the transaction's
// handle while the engine keeps the transaction alive, with its changes and
// its locks: every later write to the same rows would meet them. Nothing can
// roll it back through the driver any more, and the engine refuses to detach
// an attachment with an open transaction. So a second attachment ends this
// one (the engine rolls its transaction back) and the connection is opened
// afresh with its own settings.
void endOrphanedTransaction(QSqlDatabase db)
{
    QString id;
    {
        QSqlQuery q(db);
        if (q.exec(QStringLiteral("SELECT CURRENT_CONNECTION FROM RDB$DATABASE")) && q.next())
            id = q.value(0).toString();
    }
    if (!id.isEmpty()) {
        const QString name = db.connectionName() + QStringLiteral("#end");
        {
            QSqlDatabase other = QSqlDatabase::cloneDatabase(db, name);
            if (other.open()) {
                QSqlQuery q(other);
                q.exec(QStringLiteral("DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ")
                       + QString::number(id.toLongLong()));
                q.clear();
                other.close();
            }
        }
        QSqlDatabase::removeDatabase(name);
    }
    db.close();
    db.open();
}

} // namespace

Transaction::Transaction(QString connectionName, QObject *parent)
    : QObject(parent)
    , m_connectionName(std::move(connectionName))
{}

QSqlDatabase Transaction::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Transaction::startTransaction()
{
    if (m_active)
        throw DbError(QStringLiteral("A transaction is already active"));
    QSqlDatabase db = database();
    if (!db.isOpen())
        throw DbError(QStringLiteral("The database is not open (%1)").arg(m_connectionName));
    if (!db.transaction())
        throw DbError(engineText(db.lastError()));
    m_active = true;
    emit started();
}

void Transaction::startIfNone()
{
    if (!m_active)
        startTransaction();
}

void Transaction::commit()
{
    const auto datasets = m_datasets;
    for (const QPointer<Dataset> &d : datasets) {
        if (d && d->isEditing())
            d->post();
    }
    if (!m_active)
        return;
    QSqlDatabase db = database();
    if (!db.commit()) {
        const QString reason = engineText(db.lastError());
        endOrphanedTransaction(db);
        m_active = false;
        for (const QPointer<Dataset> &d : datasets) {
            if (d)
                d->transactionEnded(false);
        }
        emit rolledBack();
        throw DbError(reason);
    }
    m_active = false;
    for (const QPointer<Dataset> &d : datasets) {
        if (d)
            d->transactionEnded(true);
    }
    emit committed();
}

void Transaction::rollback()
{
    const auto datasets = m_datasets;
    for (const QPointer<Dataset> &d : datasets) {
        if (d && d->isEditing())
            d->cancel();
    }
    if (!m_active)
        return;
    QSqlDatabase db = database();
    const bool ok = db.rollback();
    m_active = false;
    for (const QPointer<Dataset> &d : datasets) {
        if (d)
            d->transactionEnded(false);
    }
    emit rolledBack();
    if (!ok)
        throw DbError(engineText(db.lastError()));
}

void Transaction::run(const std::function<void()> &work)
{
    startIfNone();
    try {
        work();
        commit();
    } catch (...) {
        // The caller wants the first error, not one from undoing it.
        try {
            rollback();
        } catch (const DbError &) {
        }
        throw;
    }
}

void Transaction::reset()
{
    // The driver cannot detach a connection while a transaction is open on
    // it: end it on the engine first, or the closed connection would keep
    // the old file attached.
    if (m_active) {
        try {
            rollback();
        } catch (const DbError &) {
        }
    }
    m_active = false;
}

void Transaction::attach(Dataset *dataset)
{
    m_datasets.removeAll(QPointer<Dataset>());
    if (!m_datasets.contains(dataset))
        m_datasets.append(dataset);
}

void Transaction::detach(Dataset *dataset)
{
    m_datasets.removeAll(dataset);
    m_datasets.removeAll(QPointer<Dataset>());
}
