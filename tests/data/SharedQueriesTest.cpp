#include "DmFitox.h"

#include "ScriptedMessages.h"
#include "TestDatabases.h"
#include "db/DbError.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class SharedQueries : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dbs.isValid()) << dbs.error().toStdString();
        QString dirData = dbs.dir();
        QFile f(dir.filePath(QStringLiteral("Fitox.ini")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("[Install]\nDirData=%1\nServer=%2\nFileGdb=DBFitox.gdb\n"
                               "FileGdbRic=DBFxRicette.gdb\nDbUser=%3\nDbPassword=%4\n")
                    .arg(dirData, TestDatabases::serverPrefix(),
                         qEnvironmentVariable("FITONEX_TEST_DB_USER", "SYSDBA"),
                         qEnvironmentVariable("FITONEX_TEST_DB_PASSWORD", "bluecrown"))
                    .toUtf8());
        f.close();
        TDmFitox::Environment env;
        env.iniPath = f.fileName();
        dm = std::make_unique<TDmFitox>(env);
    }

    ScriptedMessages messages;
    TestDatabases dbs{TestDatabases::Kind::Demo};
    QTemporaryDir dir;
    std::unique_ptr<TDmFitox> dm;
};

} // namespace

TEST_F(SharedQueries, GroupStatementsReadAsWritten)
{
    EXPECT_EQ(dm->IB_GrpFarm()->insertSql(),
              "INSERT INTO GRPFARM(\n   COD_GRP, /*PK*/\n   DESCGRP)\nVALUES (\n   :COD_GRP,\n"
              "   :DESCGRP)");
    EXPECT_EQ(dm->IB_GrpFarm()->updateSql(),
              "UPDATE GRPFARM SET\n   COD_GRP = :COD_GRP, /*PK*/\n   DESCGRP = :DESCGRP\nWHERE\n"
              "   COD_GRP = :OLD_COD_GRP");
    EXPECT_EQ(dm->IB_GrpFarm()->deleteSql(), "DELETE FROM GRPFARM\nWHERE\n   COD_GRP = :OLD_COD_GRP");
    EXPECT_FALSE(dm->IB_Utenti()->insertSql().contains("STRPOLICY"));
    EXPECT_FALSE(dm->IB_Utenti()->updateSql().contains("STRPOLICY"));
    EXPECT_TRUE(dm->IB_VistaPatFar()->insertSql().startsWith("INSERT INTO TB_PATFAR("));
}

TEST_F(SharedQueries, EveryQueryOpensInItsInitialOrderAndSortsByEveryLink)
{
    const struct
    {
        Dataset *query;
        const char *firstColumnSorted; // the column the initial order sorts on, or null
    } cases[] = {
        {dm->IB_GrpFarm(), "COD_GRP"},     {dm->IB_Farmaci(), "DESCRIZIONE"},
        {dm->IB_Malattie(), nullptr},      {dm->IB_Patologie(), "DESCRIZIONE"},
        {dm->IB_VistaPatFar(), nullptr},   {dm->IB_Prescr(), "DES_PRESC"},
        {dm->IB_PatPres(), nullptr},       {dm->IB_Anag(), "COGNOME"},
        {dm->IB_Anamnesi(), nullptr},      {dm->IB_Utenti(), "RAG_SOC"},
        {dm->IB_Comuni(), "DES_COM"},      {dm->IB_Prov(), "DES_PROV"},
        {dm->IB_VistaComu(), "DES_COM"},
    };
    dm->IB_VistaPatFar()->setParam("CodPat", 1);
    for (const auto &c : cases) {
        Dataset *q = c.query;
        SCOPED_TRACE(q->objectName().toStdString());
        const int initial = q->presentation().orderingItemNo;
        ASSERT_NO_THROW(q->open());
        ASSERT_FALSE(q->isEmpty());
        if (c.firstColumnSorted) {
            const int col = q->columnIndex(QLatin1String(c.firstColumnSorted));
            ASSERT_GE(col, 0);
            // Compared by the engine's order: the first row is the minimum.
            for (int r = 1; r < q->rowCount(); ++r)
                ASSERT_LE(QString::compare(q->value(0, col).toString(),
                                           q->value(r, col).toString()),
                          0)
                    << r;
        }
        // Every ordering item runs both ways on the engine.
        for (int item = 1; item <= q->presentation().orderingItems.size(); ++item) {
            for (int sign : {1, -1}) {
                q->close();
                q->presentation().orderingItemNo = sign * item;
                EXPECT_NO_THROW(q->open()) << item * sign;
            }
        }
        q->close();
        q->presentation().orderingItemNo = initial;
    }
}
