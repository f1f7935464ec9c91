#pragma once

#include "DmFitox.h"
#include "ScriptedDesktop.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{' << list.join(QLatin1String(", ")).toStdString() << '}';
}

// The demo practice opened by the data module (the working folder is the
// practice's, where windows keep their placement), a second connection to
// its prescription database that sees only what was committed, and scripted
// messages and desktop.
class PatientsFixture : public ::testing::Test
{
protected:
    static constexpr int kDemoPatients = 20;

    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
        previousDir = QDir::currentPath();
        QDir::setCurrent(practice.dir.path());
        TDmFitox::Environment env;
        env.iniPath = practice.ini(iniExtra());
        dm = std::make_unique<TDmFitox>(env);
        ASSERT_TRUE(dm->IB_Ricettario().isOpen());
        other = practice.dbs.open(practice.dbs.prescriptionsPath());
        ASSERT_TRUE(other.isOpen());
    }
    void TearDown() override
    {
        dm.reset();
        QDir::setCurrent(previousDir);
    }

    // More settings for Fitox.ini's [Install] section (and further sections).
    virtual QString iniExtra() const { return QString(); }

    // Runs a statement on the second connection and commits it.
    void exec(const QString &sql)
    {
        QSqlQuery q(other);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    // The first column of every row the second connection reads.
    QStringList column(const QString &sql)
    {
        QSqlQuery q(other);
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString();
        QStringList out;
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    QVariant committed(const QString &sql) { return column(sql).value(0); }

    ScriptedMessages messages;
    ScriptedDesktop desktop;
    TestPractice practice;
    QString previousDir;
    std::unique_ptr<TDmFitox> dm;
    QSqlDatabase other;
};
