#pragma once

#include "DmFitox.h"
#include "FrmRicerca.h"
#include "Modal.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "TestSql.h"
#include "db/Dataset.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <utility>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{' << list.join(QLatin1String(", ")).toStdString() << '}';
}

// The demo practice opened by the data module, with the working folder in
// the practice (where the windows keep their placement) and a second
// connection to the knowledge base that sees only what was committed.
class KnowledgeFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
        previousDir = QDir::currentPath();
        QDir::setCurrent(practice.dir.path());
        TDmFitox::Environment env;
        env.iniPath = practice.ini(iniExtra());
        dm = std::make_unique<TDmFitox>(env);
        ASSERT_TRUE(dm->IB_DbFitox().isOpen());
        other = practice.dbs.open(practice.dbs.knowledgePath());
        ASSERT_TRUE(other.isOpen());
    }
    void TearDown() override
    {
        closeWindows();
        dm.reset();
        QDir::setCurrent(previousDir);
    }
    virtual QString iniExtra() const { return QString(); }
    virtual void closeWindows() {}

    // What the other connection reads: committed rows only.
    QVariant committed(const QString &sql) { return scalar(other, sql); }
    void run(const QString &sql)
    {
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << "\n" << sql.toStdString();
    }
    // The phrase codes stored for a pathology, and their orders.
    std::pair<QList<int>, QList<int>> storedPhrases(int pathology)
    {
        std::pair<QList<int>, QList<int>> out;
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec(QStringLiteral("SELECT COD_PRE, COD_ORD FROM PATPRES WHERE COD_PAT = %1 "
                                          "ORDER BY COD_ORD, ID_PP")
                               .arg(pathology)));
        while (q.next()) {
            out.first << q.value(0).toInt();
            out.second << q.value(1).toInt();
        }
        return out;
    }

    // Picks the row whose column holds the value in the next search dialog.
    static void pickInSearch(const QString &column, const QVariant &value)
    {
        whenModalOf<TfrmRicerca>([column, value](TfrmRicerca *search) {
            ASSERT_NE(search, nullptr);
            ASSERT_TRUE(search->IB_QryElenco()->locate(column, value)) << value.toString().toStdString();
            QTest::keyClick(search, Qt::Key_Return);
        });
    }

    void answerNext(MessageService::Answer answer)
    {
        messages.answers.clear();
        messages.answers.enqueue(answer);
    }

    ScriptedMessages messages;
    TestPractice practice{TestDatabases::Kind::Demo};
    QString previousDir;
    std::unique_ptr<TDmFitox> dm;
    QSqlDatabase other;
};
