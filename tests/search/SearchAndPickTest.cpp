#include "DmFitox.h"
#include "FrmRicerca.h"
#include "SearchAndPick.h"

#include "Modal.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "db/Dataset.h"
#include "db/DbError.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

class SearchAndPickTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
        previousDir = QDir::currentPath();
        QDir::setCurrent(practice.dir.path());
        TDmFitox::Environment env;
        env.iniPath = practice.ini();
        dm = std::make_unique<TDmFitox>(env);
        ASSERT_TRUE(dm->IB_Ricettario().isOpen());
    }
    void TearDown() override
    {
        dm.reset();
        QDir::setCurrent(previousDir);
    }
    // The towns of a postcode, as the patient windows look them up.
    SearchRequest towns(const QString &postcode)
    {
        SearchRequest r;
        r.sql = QStringLiteral("SELECT * FROM V_PROVCOMU WHERE COD_COM = :Cap");
        r.params = {{QStringLiteral("Cap"), postcode}};
        r.lists = &dm->IB_VistaComu()->presentation();
        r.orderingItemNo = 4;
        r.transaction = dm->IBTransaction1();
        return r;
    }
    // Picks the row of that town in the next list shown, or closes it
    // without a pick when town is empty; notes the dialog seen.
    void answer(const QString &town)
    {
        whenModalOf<TfrmRicerca>([this, town](TfrmRicerca *frm) {
            seen = frm;
            ASSERT_NE(frm, nullptr);
            if (town.isEmpty()) {
                QTest::keyClick(frm, Qt::Key_Escape);
                return;
            }
            ASSERT_TRUE(frm->IB_QryElenco()->locate(QStringLiteral("DES_COM"), town));
            QTest::keyClick(frm, Qt::Key_Return);
        });
    }

    ScriptedMessages messages;
    TestPractice practice;
    QString previousDir;
    std::unique_ptr<TDmFitox> dm;
    QWidget owner;
    QPointer<TfrmRicerca> seen;
};

} // namespace

// A pick gives the row's shown values in grid order, on the connection and
// with the lists asked for; the dialog is gone when the call returns.
TEST_F(SearchAndPickTest, APickGivesTheRowsValuesAndFreesTheDialog)
{
    answer(QStringLiteral("Vipiteno"));
    const std::optional<QStringList> picked = searchAndPick(*dm, &owner, towns(QStringLiteral("39049")));
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->value(0), QStringLiteral("BZ"));
    EXPECT_EQ(picked->value(2), QStringLiteral("39049"));
    EXPECT_EQ(picked->value(3), QStringLiteral("Vipiteno"));
    EXPECT_TRUE(seen.isNull());
    EXPECT_TRUE(owner.findChildren<TfrmRicerca *>().isEmpty());
}

// No pick, no rows, or a statement the engine refuses: nothing picked, and
// no dialog left behind.
TEST_F(SearchAndPickTest, NoPickLeavesNothingBehind)
{
    answer(QString());
    EXPECT_FALSE(searchAndPick(*dm, &owner, towns(QStringLiteral("39049"))).has_value());

    EXPECT_FALSE(searchAndPick(*dm, &owner, towns(QStringLiteral("00000"))).has_value());
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last().text, QStringLiteral("Non esiste alcun record."));

    SearchRequest wrong = towns(QStringLiteral("39049"));
    wrong.sql = QStringLiteral("SELECT * FROM NO_SUCH_VIEW");
    EXPECT_THROW(searchAndPick(*dm, &owner, wrong), DbError);
    EXPECT_TRUE(owner.findChildren<TfrmRicerca *>().isEmpty());
}
