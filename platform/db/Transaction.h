#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSqlDatabase>

#include <functional>

class Dataset;

// The one shared transaction of a connection. Windows start it when none is
// active and commit right after their change; datasets that post a row start
// it themselves, so the row stays pending until the commit.
class Transaction : public QObject
{
    Q_OBJECT

public:
    explicit Transaction(QString connectionName, QObject *parent = nullptr);

    QString connectionName() const { return m_connectionName; }
    QSqlDatabase database() const;

    bool inTransaction() const { return m_active; }
    // Starts a transaction; DbError when one is active or the engine refuses.
    void startTransaction();
    // Starts one unless one is active.
    void startIfNone();
    // Posts every dataset of this transaction that is editing or inserting,
    // then commits. Without an active transaction it posts (which starts
    // one) and commits that. DbError when posting or committing fails; a
    // failed post leaves the transaction active so the caller can roll back,
    // a commit the engine refuses is rolled back already.
    void commit();
    // Cancels open edits and undoes what was posted since the start.
    void rollback();

    // The one way to write in a transaction: starts one unless one is active,
    // runs `work`, commits (posting open edits first). On any error, in `work`
    // or in the commit, rolls back and rethrows the original error, so what
    // was written is whole or not at all.
    //     dm.IBTransaction1()->run([&] { ...statements and posts... });
    void run(const std::function<void()> &work);

    // Ends the transaction before its connection is closed: what was posted
    // and not committed is rolled back.
    void reset();

    void attach(Dataset *dataset);
    void detach(Dataset *dataset);

signals:
    void started();
    void committed();
    void rolledBack();

private:
    QString m_connectionName;
    bool m_active = false;
    QList<QPointer<Dataset>> m_datasets;
};
