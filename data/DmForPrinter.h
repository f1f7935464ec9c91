#pragma once

#include "db/Dataset.h"
#include "db/Transaction.h"

#include <QObject>
#include <QSqlDatabase>

// The read-only queries that feed printouts, on connections of their own.
class TDmForPrinter : public QObject
{
    Q_OBJECT

public:
    TDmForPrinter(const QString &user, const QString &password, QObject *parent = nullptr);
    ~TDmForPrinter() override;

    // Connects one of the two connections; false and *error on failure.
    bool connectFisso(const QString &connection, QString *error);
    bool connectRicette(const QString &connection, QString *error);
    void closeConnections();

    QSqlDatabase IBDbForPrintFisso() const;
    QSqlDatabase IBDbForPrint() const;

    Dataset *IBOFarm = nullptr;        // knowledge base: one remedy with its group
    Dataset *IBOAnag = nullptr;        // one patient
    Dataset *IBOAnagAll = nullptr;     // every patient by name
    Dataset *IBOAnamnesi = nullptr;    // the rows of one prescription
    Dataset *IBOPrnGenerica = nullptr; // statement set by each print

private:
    bool connect(const QString &name, const QString &connection, QString *error);

    QString m_user, m_password;
    QString m_fissoName, m_ricName;
    Transaction *m_fissoTx = nullptr;
    Transaction *m_ricTx = nullptr;
};
