#pragma once

#include "ScriptedMessages.h"
#include "TestDatabases.h"

#include "db/Dataset.h"
#include "db/DbError.h"
#include "db/Transaction.h"

#include <QApplication>
#include <QWidget>
#include <QKeyEvent>
#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{' << list.join(QLatin1String(", ")).toStdString() << '}';
}

// Types text as key presses carrying it (QTest::keyClicks refuses letters
// outside ASCII, such as the è of an Italian surname).
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

// The demo pair of databases, a connection to each with its shared
// transaction, Italian number and date formats, and a scripted message
// service. Members go in reverse order: datasets, then transactions, then
// the connections and files.
class DbWidgetsFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
        kbDb = dbs.open(dbs.knowledgePath());
        ASSERT_TRUE(kbDb.isOpen()) << kbDb.lastError().text().toStdString();
        ricDb = dbs.open(dbs.prescriptionsPath());
        ASSERT_TRUE(ricDb.isOpen()) << ricDb.lastError().text().toStdString();
        kb = std::make_unique<Transaction>(kbDb.connectionName());
        ric = std::make_unique<Transaction>(ricDb.connectionName());
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    std::unique_ptr<Dataset> dataset(Transaction *on, const QString &sql)
    {
        auto d = std::make_unique<Dataset>(QStringLiteral("D"), on);
        d->setSql(sql);
        return d;
    }

    // Patients, ordered by surname as the data module orders them, with the
    // house edit statements (CODANAG is the key).
    std::unique_ptr<Dataset> patients()
    {
        auto d = dataset(ric.get(), QStringLiteral("SELECT * FROM ANAG"));
        const QString cols = QStringLiteral("CODANAG, COGNOME, NOME, PROVINCIA, DATANASC, NOTE");
        d->setEditStatements(
            QStringLiteral("INSERT INTO ANAG (%1) VALUES (:CODANAG, :COGNOME, :NOME, :PROVINCIA, "
                           ":DATANASC, :NOTE)")
                .arg(cols),
            QStringLiteral("UPDATE ANAG SET COGNOME = :COGNOME, NOME = :NOME, PROVINCIA = "
                           ":PROVINCIA, DATANASC = :DATANASC, NOTE = :NOTE "
                           "WHERE CODANAG = :OLD_CODANAG"),
            QStringLiteral("DELETE FROM ANAG WHERE CODANAG = :OLD_CODANAG"));
        Presentation &p = d->presentation();
        p.gridLabels.insert(QStringLiteral("COGNOME"), QStringLiteral("Cognome"));
        p.gridLabels.insert(QStringLiteral("NOME"), QStringLiteral("Nome"));
        p.gridLabels.insert(QStringLiteral("NOTE"), QStringLiteral("note"));
        p.displayWidths.insert(QStringLiteral("CODANAG"), 1);
        p.setStandardOrdering({QStringLiteral("CODANAG"), QStringLiteral("COGNOME"),
                               QStringLiteral("NOME"), QStringLiteral("DATANASC")},
                              2);
        return d;
    }

    QString scalar(QSqlDatabase on, const QString &sql)
    {
        QSqlQuery q(on);
        if (!q.exec(sql) || !q.next())
            return QStringLiteral("<error>");
        return q.isNull(0) ? QStringLiteral("<null>") : q.value(0).toString();
    }

    ScriptedMessages messages;
    TestDatabases dbs{TestDatabases::Kind::Demo};
    QSqlDatabase kbDb, ricDb;
    std::unique_ptr<Transaction> kb, ric;
};
