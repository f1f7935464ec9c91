/*
 * Sets up a fixture for the prescribing tests: a demo practice, a data module opened on a
 * generated settings file, and SQL helpers that read back what the composer loaded and what filing
 * wrote. The settings give the language, the template folder and a Stampe print folder inside the
 * practice directory, plus two extra sections. A test can call openDataModule again to switch
 * language or template folder. messages collects the messages shown and supplies queued answers.
 */
#pragma once

#include "DmFitox.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "TestSql.h"

#include <QDir>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>

// Lets gtest print QString values in failure messages as quoted text.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

// Prints a list as braces around quoted items, each followed by a space, e.g. {"1" "7" }.
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{';
    for (const QString &text : list) {
        PrintTo(text, os);
        *os << ' ';
    }
    *os << '}';
}

// The demo practice with a data module on it, the owner's data the prints
// read, a print folder and the shipped templates; what the composer and its
// services are tested on.
class ComposerPractice : public ::testing::Test
{
protected:
    void SetUp() override { openDataModule(0); }

    void openDataModule(int lingua, const QString &reportDir = QStringLiteral(FITONEX_REPORT_DIR))
    {
        // Resetting first destroys any previous module before the new one is built on the same
        // practice.
        dm.reset();
        // On failure ASSERT returns from this helper only, leaving dm empty while the calling test
        // goes on.
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
        QDir().mkpath(practice.dir.filePath("Stampe"));
        TDmFitox::Environment env;
        // The settings lines end in CRLF. %1 takes lingua, and %2 and %3 are filled by one
        // two-argument arg call, so a % inside a path is not scanned again.
        env.iniPath = practice.ini(
            QStringLiteral(
                "ChekLNG=%1\r\nDirReport=%2\r\nDirStampe=%3\r\n"
                "[Azienda]\r\nRagSocDitta=Studio Erbe & Salute\r\nRagSocDott=Dott. Verdi\r\n"
                "[BsSkMemo]\r\nLine1=Lontano dai pasti\r\nLine2=Tel. 051=123\r\n")
                .arg(lingua)
                .arg(reportDir, practice.dir.filePath("Stampe")));
        dm = std::make_unique<TDmFitox>(env);
    }

    // The phrases of a pathology in their stored order.
    QStringList phrases(int pathology) const
    {
        QStringList out;
        QSqlQuery q(dm->IB_DbFitox());
        // Joins the pathology's links to their phrase texts in COD_ORD order, the order the
        // composer's check list is expected to show.
        q.exec(QStringLiteral("SELECT C.DES_PRESC FROM PATPRES A JOIN PRESCRIZ C ON A.COD_PRE = "
                              "C.COD_PRESC WHERE A.COD_PAT = %1 ORDER BY A.COD_ORD")
                   .arg(pathology));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    QString description(int pathology) const
    {
        return scalar(dm->IB_DbFitox(),
                      QStringLiteral("SELECT DESCRIZIONE FROM PATOLOGIE WHERE IDPATOLOGIA = %1")
                          .arg(pathology))
            .toString();
    }

    // Counts the history rows filed under one prescription number.
    int filedRows(int nr) const
    {
        return scalar(dm->IB_Ricettario(),
                      QStringLiteral("SELECT COUNT(*) FROM ANAMNESI WHERE NR_TERAPIA = %1").arg(nr))
            .toInt();
    }

    // PATOLOGIA of the rows filed under a number, in filing order.
    QStringList filedPathologies(int nr) const
    {
        QStringList out;
        QSqlQuery q(dm->IB_Ricettario());
        q.exec(QStringLiteral("SELECT PATOLOGIA FROM ANAMNESI WHERE NR_TERAPIA = %1 "
                              "ORDER BY IDTERAPIA")
                   .arg(nr));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }

    int historyRows() const
    {
        return scalar(dm->IB_Ricettario(), "SELECT COUNT(*) FROM ANAMNESI").toInt();
    }

    ScriptedMessages messages;
    TestPractice practice;
    // Declared after practice, so it is destroyed first, while the practice it was opened on still
    // exists.
    std::unique_ptr<TDmFitox> dm;
};
