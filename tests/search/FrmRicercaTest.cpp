/*
 * Tests for the TfrmRicerca search dialog and for searchAndPick, run against the demo practice.
 * The fixture opens the data module with the practice folder as working folder, and puts the old
 * folder back afterwards. dialog() builds a dialog on the main transaction and can copy a
 * dataset's presentation lists into it. Each test first registers a whenModal or whenModalOf
 * callback that drives the dialog once it shows, and then calls Execute. ScriptedMessages captures
 * message boxes in place of showing them. The cases cover empty results in three languages, engine
 * errors, upper-casing, hidden columns, three ways of picking, cancelling, title-click ordering,
 * and the one-call searchAndPick.
 */
#include "DmFitox.h"
#include "FrmRicerca.h"
#include "SearchAndPick.h"

#include "Modal.h"
#include "ScriptedMessages.h"
#include "TestPractice.h"
#include "db/DbError.h"
#include "dbwidgets/DataGrid.h"
#include "dbwidgets/DatasetModel.h"
#include "dbwidgets/IncrementalSearch.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// Lets gtest print QStringLists as "{a, b}" in failure messages, instead of raw bytes.
inline void PrintTo(const QStringList &list, std::ostream *os)
{
    *os << '{' << list.join(QLatin1String(", ")).toStdString() << '}';
}

namespace {

// The demo practice opened by the data module, whose queries carry the
// presentation lists the callers hand to the dialog. The working folder is
// the practice's, where the dialog keeps its placement in Fitox.ini.
class FrmRicercaTest : public ::testing::Test
{
protected:
    // An invalid practice aborts SetUp, and gtest then skips the test body.
    void SetUp() override
    {
        ASSERT_TRUE(practice.dbs.isValid()) << practice.dbs.error().toStdString();
        previousDir = QDir::currentPath();
        QDir::setCurrent(practice.dir.path());
        TDmFitox::Environment env;
        env.iniPath = practice.ini();
        dm = std::make_unique<TDmFitox>(env);
        ASSERT_TRUE(dm->IB_DbFitox().isOpen());
        ASSERT_TRUE(dm->IB_Ricettario().isOpen());
        // Messages left from opening the module are dropped, so each test counts only its own.
        messages.shown.clear();
    }
    void TearDown() override
    {
        // The data module is destroyed before the old working folder is restored, the reverse
        // order of SetUp.
        dm.reset();
        QDir::setCurrent(previousDir);
    }

    // A null listsFrom leaves the dialog without presentation lists. lingua picks the language,
    // and 0 is the Italian of the first no-rows case.
    std::unique_ptr<TfrmRicerca> dialog(const Dataset *listsFrom, int lingua = 0)
    {
        auto d = std::make_unique<TfrmRicerca>(dm->IBTransaction(), lingua);
        if (listsFrom)
            d->setPresentation(listsFrom->presentation());
        return d;
    }

    // Rows of a statement as lists of texts.
    QList<QStringList> rows(QSqlDatabase on, const QString &sql)
    {
        QList<QStringList> out;
        QSqlQuery q(on);
        // A failed statement is recorded as a test failure and yields an empty list.
        EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
        while (q.next()) {
            QStringList r;
            for (int i = 0; i < q.record().count(); ++i)
                r << q.value(i).toString();
            out << r;
        }
        return out;
    }

    // The grid is found by its object name, so renaming it in the form breaks every lookup here.
    static DataGrid *grid(QWidget *w) { return w->findChild<DataGrid *>("IB_GrSelezDaQry"); }

    // The click lands 4 pixels inside the section, halfway down the header. The ASSERT only leaves
    // this helper, so the caller carries on.
    static void clickTitle(DataGrid *g, const QString &column)
    {
        const int section = g->datasetModel()->section(column);
        ASSERT_GE(section, 0) << column.toStdString();
        QHeaderView *h = g->horizontalHeader();
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(section) + 4, h->height() / 2));
    }

    ScriptedMessages messages;
    TestPractice practice{TestDatabases::Kind::Demo};
    QString previousDir;
    std::unique_ptr<TDmFitox> dm;
};

} // namespace

// --- no rows, errors, language

struct NoRowsCase
{
    const char *name;
    int lingua;
    // The message text the dialog is expected to show for no rows, in this language.
    const char *text;
    const char *caption;
    // The expected text of the LbCod label.
    const char *searchBy;
};

void PrintTo(const NoRowsCase &c, std::ostream *os)
{
    *os << c.name;
}

class FrmRicercaNoRows : public FrmRicercaTest, public ::testing::WithParamInterface<NoRowsCase>
{};

TEST_P(FrmRicercaNoRows, OneMessageAndTheDialogIsNeverShown)
{
    const NoRowsCase &c = GetParam();
    auto d = dialog(dm->IB_GrpFarm(), c.lingua);
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8(c.caption));
    EXPECT_EQ(d->findChild<QLabel *>("LbCod")->text(), QString::fromUtf8(c.searchBy));
    bool shown = false;
    // Any modal window that appears sets shown and is closed, so a wrongly shown dialog cannot
    // hang the test.
    whenModal([&shown](QWidget *w) { shown = true; w->close(); }, 300);
    // Results are filled in beforehand, to check that Execute empties them even when nothing is
    // found.
    d->Results() << QStringLiteral("left by the caller");
    d->Execute(QStringLiteral("SELECT * FROM GRPFARM WHERE COD_GRP < :c"), {{"c", 0}});
    // The wait lets a late modal window show up before shown is checked.
    QTest::qWait(400);
    EXPECT_FALSE(shown);
    EXPECT_EQ(d->modalResult(), TfrmRicerca::ModalResult::None);
    EXPECT_TRUE(d->Results().isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(messages.shown.at(0).text, QString::fromUtf8(c.text));
    EXPECT_EQ(messages.shown.at(0).kind, MessageService::Kind::Information);
    EXPECT_EQ(messages.shown.at(0).buttons, MessageService::Buttons::Ok);
    // The message must not be in plain mode.
    EXPECT_FALSE(messages.shown.at(0).plain);
}

// One instance per language, each named after its case.
INSTANTIATE_TEST_SUITE_P(
    Languages, FrmRicercaNoRows,
    ::testing::Values(
        NoRowsCase{"Italian", 0, "Non esiste alcun record.", "Ricerca", "Ricerca per"},
        NoRowsCase{"English", 1, "There is no record", "Search", "Search by"},
        NoRowsCase{"French", 2, "Il n'ya aucune trace.", "Recherche", "Rechercher par"}),
    [](const ::testing::TestParamInfo<NoRowsCase> &info) { return std::string(info.param.name); });

TEST_F(FrmRicercaTest, AnEngineErrorReachesTheCallerAndNothingIsShown)
{
    bool shown = false;
    whenModal([&shown](QWidget *w) { shown = true; w->close(); }, 300);
    {
        auto d = dialog(nullptr);
        // Without lists the engine error must still come out as a DbError, and modalResult stays
        // None.
        EXPECT_THROW(d->Execute(QStringLiteral("SELECT * FROM NO_SUCH_TABLE")), DbError);
        EXPECT_EQ(d->modalResult(), TfrmRicerca::ModalResult::None);
    }
    {
        // The knowledge base is the default connection: towns are not there.
        auto d = dialog(dm->IB_VistaComu());
        EXPECT_THROW(d->Execute(QStringLiteral("SELECT * FROM V_PROVCOMU")), DbError);
    }
    QTest::qWait(400);
    EXPECT_FALSE(shown);
    // Engine errors reach the caller as exceptions, never as message boxes.
    EXPECT_TRUE(messages.shown.isEmpty());
}

// --- what the chosen row gives back

namespace {

// Picks the current row with Enter in the grid once the dialog is up.
void pickWithEnter(int row = -1)
{
    whenModal([row](QWidget *w) {
        DataGrid *g = w->findChild<DataGrid *>("IB_GrSelezDaQry");
        // With the default -1 the current row is left as the dialog placed it.
        if (row >= 0)
            g->dataset()->setCurrentRow(row);
        QTest::keyClick(g, Qt::Key_Return);
    });
}

} // namespace

struct CaseCase
{
    const char *name;
    // The KeepSqlCase setting used for this case.
    bool keepSqlCase;
    const char *statement;
    // The statement the dialog is expected to report back after Execute.
    const char *expectedStatement;
    QStringList expected;
};

void PrintTo(const CaseCase &c, std::ostream *os)
{
    *os << c.name;
}

// A literal with an accented letter, a text parameter and a number one.
const char *const lowerStatement =
    "select cast('abc è' as varchar(9)) as a, cast(:Pattern as varchar(30)) as b, "
    "cast(:n as integer) + 1 as c from rdb$database";
// The upper-cased statement leaves the accented letter as it is, and so do the expected results:
// "perché d'oro" comes back as "PERCHé D'ORO". n = 7 gives C = 8 in both cases.
const char *const upperStatement =
    "SELECT CAST('ABC è' AS VARCHAR(9)) AS A, CAST(:PATTERN AS VARCHAR(30)) AS B, "
    "CAST(:N AS INTEGER) + 1 AS C FROM RDB$DATABASE";

class FrmRicercaCase : public FrmRicercaTest, public ::testing::WithParamInterface<CaseCase>
{};

TEST_P(FrmRicercaCase, StatementAndTextParametersAreUpperCasedUnlessKept)
{
    const CaseCase &c = GetParam();
    auto d = dialog(nullptr);
    // When set, both the statement text and the text parameter keep their case; the number
    // parameter is unaffected.
    d->KeepSqlCase = c.keepSqlCase;
    pickWithEnter();
    d->Execute(QString::fromUtf8(c.statement),
               {{"Pattern", QString::fromUtf8("perché d'oro")}, {"n", 7}});
    EXPECT_EQ(d->modalResult(), TfrmRicerca::ModalResult::Ok);
    EXPECT_EQ(d->sqlText(), QString::fromUtf8(c.expectedStatement));
    EXPECT_EQ(d->Results(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FrmRicercaCase,
    ::testing::Values(CaseCase{"UpperCased", false, lowerStatement, upperStatement,
                               {QStringLiteral("ABC è"), QStringLiteral("PERCHé D'ORO"), "8"}},
                      CaseCase{"Kept", true, lowerStatement, lowerStatement,
                               {QStringLiteral("abc è"), QStringLiteral("perché d'oro"), "8"}}),
    [](const ::testing::TestParamInfo<CaseCase> &info) { return std::string(info.param.name); });

TEST_F(FrmRicercaTest, ALowerCaseSurnameSearchFindsTheUpperCasedPattern)
{
    // As the patient search builds it: the typed pattern goes in lower case.
    auto d = dialog(dm->IB_Anag());
    // Patients are read through the second transaction, as the patient search does.
    d->setTransaction(dm->IBTransaction1());
    pickWithEnter();
    d->Execute(QStringLiteral("select * from anag where upper(cognome) like :p"),
               {{"p", QStringLiteral("ros%")}});
    ASSERT_EQ(d->modalResult(), TfrmRicerca::ModalResult::Ok);
    EXPECT_EQ(d->Results().value(0), QStringLiteral("1")); // Rossi's code
    EXPECT_EQ(d->Results().value(1), QStringLiteral("Rossi"));
}

TEST_F(FrmRicercaTest, HiddenColumnsAreNotReturnedUnlessVisibilityIsIgnored)
{
    const QString one = QStringLiteral("SELECT * FROM PATOLOGIE WHERE IDPATOLOGIA = 50");
    // The row read directly gives the reference values; it must have three columns for the checks
    // below.
    const QStringList row = rows(dm->IB_DbFitox(), one).value(0);
    ASSERT_EQ(row.size(), 3);
    {
        auto d = dialog(dm->IB_Patologie());
        pickWithEnter();
        d->Execute(one);
        EXPECT_EQ(d->Results(), QStringList{row.at(1)}); // the two codes are hidden
    }
    {
        auto d = dialog(dm->IB_Patologie());
        // When set, hidden columns come back too, so the whole row of three is returned.
        d->IgnoreFieldsVisible = true;
        pickWithEnter();
        d->Execute(one);
        EXPECT_EQ(d->Results(), row);
    }
    {
        // Towns: PROV and CODISTCOM are hidden, so the town name is at 3.
        auto d = dialog(dm->IB_VistaComu());
        d->setTransaction(dm->IBTransaction1());
        pickWithEnter();
        d->Execute(QStringLiteral("SELECT * FROM V_PROVCOMU WHERE COD_COM = :cap"),
                   {{"cap", QStringLiteral("40121")}});
        // Five values come back; the town name shows at both 1 and 3.
        ASSERT_EQ(d->Results().size(), 5);
        EXPECT_EQ(d->Results().at(0), QStringLiteral("BO"));
        EXPECT_EQ(d->Results().at(1), QStringLiteral("Bologna"));
        EXPECT_EQ(d->Results().at(2), QStringLiteral("40121"));
        EXPECT_EQ(d->Results().at(3), QStringLiteral("Bologna"));
    }
}

enum class Way { DoubleClick, EnterInGrid, EnterOnForm };

// Names the instances after the way of choosing.
std::string wayName(const ::testing::TestParamInfo<Way> &info)
{
    switch (info.param) {
    case Way::DoubleClick:
        return "DoubleClick";
    case Way::EnterInGrid:
        return "EnterInGrid";
    case Way::EnterOnForm:
        return "EnterOnForm";
    }
    return "Unknown";
}

class FrmRicercaChoose : public FrmRicercaTest, public ::testing::WithParamInterface<Way>
{};

TEST_P(FrmRicercaChoose, EveryWayOfChoosingGivesTheSameRow)
{
    // Remedies in description order (the list's initial item); their column
    // order list is not applied, so the description stays at position 1.
    const QList<QStringList> expected = rows(
        dm->IB_DbFitox(),
        QStringLiteral("SELECT IDFARMACO, DESCRIZIONE, CODICE FROM FARMACI ORDER BY DESCRIZIONE"));
    ASSERT_GT(expected.size(), 5);
    const Way way = GetParam();
    auto d = dialog(dm->IB_Farmaci());
    whenModal([way](QWidget *w) {
        DataGrid *g = w->findChild<DataGrid *>("IB_GrSelezDaQry");
        // The centre of row 4, column 1, the fifth remedy in description order.
        const QPoint cell = g->visualRect(g->model()->index(4, 1)).center();
        switch (way) {
        case Way::DoubleClick:
            // A single click first makes row 4 current; the double click then picks it.
            QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, cell);
            QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, cell);
            break;
        case Way::EnterInGrid:
            // Four steps down from the first row reach row 4. The keypad Enter key is used here,
            // while the other ways press Return.
            for (int i = 0; i < 4; ++i)
                QTest::keyClick(g, Qt::Key_Down);
            QTest::keyClick(g, Qt::Key_Enter);
            break;
        // Enter is pressed in the incremental search box while row 4 is current, to show that the
        // form accepts Enter away from the grid.
        case Way::EnterOnForm: {
            g->dataset()->setCurrentRow(4);
            auto *box = w->findChild<IncrementalSearch *>("IB_IncRicGen");
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            break;
        }
        }
    });
    d->Execute(QStringLiteral("SELECT * FROM FARMACI"));
    ASSERT_EQ(d->modalResult(), TfrmRicerca::ModalResult::Ok);
    // Four values come back, while the reference query has three columns, so only the first three
    // are compared.
    ASSERT_EQ(d->Results().size(), 4); // id, description, code, price
    EXPECT_EQ(d->Results().mid(0, 3), expected.at(4));
}

INSTANTIATE_TEST_SUITE_P(Ways, FrmRicercaChoose,
                         ::testing::Values(Way::DoubleClick, Way::EnterInGrid, Way::EnterOnForm),
                         wayName);

TEST_F(FrmRicercaTest, TheGridHasTheFocusAndClosingIsCancel)
{
    bool gridHadFocus = false;
    QString look;
    whenModal([&](QWidget *w) {
        gridHadFocus = w->focusWidget() == grid(w);
        look = grid(w)->styleSheet();
        // The current row is moved before Escape, so the empty results show that a cancel returns
        // nothing even with another row current.
        QTest::keyClick(grid(w), Qt::Key_Down);
        QTest::keyClick(grid(w), Qt::Key_Escape);
    });
    auto d = dialog(dm->IB_GrpFarm());
    d->Execute(QStringLiteral("SELECT * FROM GRPFARM"));
    EXPECT_TRUE(gridHadFocus);
    // The grid's style sheet must contain both of these colours.
    EXPECT_TRUE(look.contains(QLatin1String("#69874B")) && look.contains(QLatin1String("#A9C191")));
    EXPECT_EQ(d->modalResult(), TfrmRicerca::ModalResult::Cancel);
    EXPECT_TRUE(d->Results().isEmpty());
    // The placement was kept for the next search.
    QFile ini(QDir::current().filePath(QStringLiteral("Fitox.ini")));
    ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
    // Even a cancelled search writes its placement under this section of Fitox.ini in the working
    // folder.
    EXPECT_TRUE(ini.readAll().contains("[RicSection]"));
}

TEST_F(FrmRicercaTest, TitleClicksSortLinkedColumnsAndAlwaysNameTheColumn)
{
    QStringList labels;
    QStringList firstSurnames;
    QString searchedAfter;
    whenModal([&](QWidget *w) {
        DataGrid *g = grid(w);
        auto *label = w->findChild<QLabel *>("LblTipRic");
        Dataset *q = g->dataset();
        // Reads the surname of the first row as the grid shows it now.
        const auto first = [q] { return q->value(0, q->columnIndex("COGNOME")).toString(); };
        labels << label->text();
        firstSurnames << first();
        clickTitle(g, "COGNOME"); // the order in force: reversed
        labels << label->text();
        firstSurnames << first();
        clickTitle(g, "NOTE"); // no ordering link: the order stays
        labels << label->text();
        firstSurnames << first();
        clickTitle(g, "COGNOME"); // back to ascending
        firstSurnames << first();
        auto *box = w->findChild<IncrementalSearch *>("IB_IncRicGen");
        // Typing "ro" makes the incremental search move the current row to the first matching
        // surname.
        QTest::keyClicks(box, "ro");
        searchedAfter = q->value(q->currentRow(), q->columnIndex("COGNOME")).toString();
        w->close();
    });
    auto d = dialog(dm->IB_Anag());
    d->setTransaction(dm->IBTransaction1());
    d->Execute(QStringLiteral("SELECT * FROM ANAG"));
    // The label shows "_" before any click, and then names each column clicked, even NOTE, which
    // has no ordering link.
    EXPECT_EQ(labels, QStringList({"_", "Cognome", "note"}));
    // Barbieri first in ascending order, Rossi after the reversal, Rossi again because NOTE leaves
    // the order, and Barbieri once more after the second COGNOME click.
    EXPECT_EQ(firstSurnames, QStringList({"Barbieri", "Rossi", "Rossi", "Barbieri"}));
    EXPECT_EQ(searchedAfter, QStringLiteral("Rossi"));
}

// --- the one find-and-pick call

namespace {

// Runs the same practice through searchAndPick, with a parent widget and a guarded pointer to the
// dialog seen.
class SearchAndPickTest : public FrmRicercaTest
{
protected:
    // The towns of a postcode, as the patient windows look them up.
    SearchRequest towns(const QString &postcode)
    {
        SearchRequest r;
        r.sql = QStringLiteral("SELECT * FROM V_PROVCOMU WHERE COD_COM = :Cap");
        r.params = {{QStringLiteral("Cap"), postcode}};
        r.lists = &dm->IB_VistaComu()->presentation();
        // The ordering item number passed with the town lookup.
        r.orderingItemNo = 4;
        r.transaction = dm->IBTransaction1();
        return r;
    }
    // Picks the row of that town in the next list shown, or closes it
    // without a pick when town is empty; notes the dialog seen.
    void answer(const QString &town)
    {
        whenModalOf<TfrmRicerca>([this, town](TfrmRicerca *frm) {
            // QPointer turns null once the dialog is deleted, so seen shows whether searchAndPick
            // freed it.
            seen = frm;
            ASSERT_NE(frm, nullptr);
            if (town.isEmpty()) {
                QTest::keyClick(frm, Qt::Key_Escape);
                return;
            }
            // The failed assertion leaves only the callback, and Return is then not pressed.
            ASSERT_TRUE(frm->IB_QryElenco()->locate(QStringLiteral("DES_COM"), town));
            QTest::keyClick(frm, Qt::Key_Return);
        });
    }

    // The parent passed to searchAndPick; its children are checked to make sure no dialog stays
    // behind.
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
    // The guarded pointer is null, so the dialog was deleted before the call returned.
    EXPECT_TRUE(seen.isNull());
    EXPECT_TRUE(owner.findChildren<TfrmRicerca *>().isEmpty());
}

// No pick, no rows, or a statement the engine refuses: nothing picked, and
// no dialog left behind.
TEST_F(SearchAndPickTest, NoPickLeavesNothingBehind)
{
    // Escape without a pick must give an empty optional.
    answer(QString());
    EXPECT_FALSE(searchAndPick(*dm, &owner, towns(QStringLiteral("39049"))).has_value());

    // No town has this postcode, so the no-rows message is shown, in Italian, and nothing is
    // returned.
    EXPECT_FALSE(searchAndPick(*dm, &owner, towns(QStringLiteral("00000"))).has_value());
    ASSERT_FALSE(messages.shown.isEmpty());
    EXPECT_EQ(messages.shown.last().text, QStringLiteral("Non esiste alcun record."));

    SearchRequest wrong = towns(QStringLiteral("39049"));
    wrong.sql = QStringLiteral("SELECT * FROM NO_SUCH_VIEW");
    // An engine error reaches the caller as a DbError, and the dialog is still freed.
    EXPECT_THROW(searchAndPick(*dm, &owner, wrong), DbError);
    EXPECT_TRUE(owner.findChildren<TfrmRicerca *>().isEmpty());
}
