/*
 * Checks how DatasetModel puts a Dataset in front of item views: which columns show, in what order
 * and under which titles; how each kind of value reads in a cell under the current locale and
 * presentation; centred columns and the bold current row; and the model signals that follow
 * opening, editing, appending, deleting and closing the dataset. Most tests fill the Presentation
 * first, then build the model, then open the dataset, so the model sees the open as it happens.
 * The last test puts a DataGrid over 100,000 rows and counts which rows the view asks the model
 * for.
 */
#include "DbWidgetsFixture.h"

#include "dbwidgets/DataGrid.h"
#include "dbwidgets/DatasetModel.h"

#include <QAbstractItemModelTester>
#include <QFont>
#include <QSignalSpy>
#include <QTest>

namespace {

class DatasetModelTest : public DbWidgetsFixture
{
protected:
    // Reads the horizontal header of every model section in order, so one list comparison checks
    // both the titles and the column order.
    static QStringList titles(const DatasetModel &m)
    {
        QStringList out;
        for (int s = 0; s < m.columnCount(); ++s)
            out << m.headerData(s, Qt::Horizontal).toString();
        return out;
    }
};

} // namespace

TEST_F(DatasetModelTest, ColumnsAreTheShownOnesInGridOrderWithTheirTitles)
{
    auto d = dataset(kb.get(), QStringLiteral("SELECT * FROM FARMACI"));
    Presentation &p = d->presentation();
    p.gridLabels = {{"IDFARMACO", "Id"}, {"DESCRIZIONE", "Descrizione"}, {"CODICE", "Codice"},
                    {"PREZZO", "Prezzo"}, {"PSICHE", "Psiche"}};
    // IDGRPFARMACO has no grid label, so it takes its display label; CODICE has both, and the
    // expected titles show the grid label is used.
    p.displayLabels = {{"IDGRPFARMACO", "Gruppo"}, {"CODICE", "not used: a grid label wins"}};
    // PSICHE is hidden even though it has a grid label, so hiding wins over labelling.
    p.hidden = {"POSOLOGIA", "INDICAZIONE", "COMPOSIZIONE", "OSSERVAZIONI", "PSICHE"};
    // Ten fields in grid order; after removing the five hidden ones, IDFARMACO, CODICE,
    // DESCRIZIONE, IDGRPFARMACO and PREZZO remain, which gives the titles Id, Codice, Descrizione,
    // Gruppo, Prezzo.
    p.fieldsIndex = {"IDFARMACO", "CODICE", "DESCRIZIONE", "IDGRPFARMACO", "POSOLOGIA",
                     "INDICAZIONE", "COMPOSIZIONE", "OSSERVAZIONI", "PSICHE", "PREZZO"};
    // The model is built before the dataset opens, so it must pick up the open on its own.
    DatasetModel m(d.get());
    d->open();

    EXPECT_EQ(titles(m), QStringList({"Id", "Codice", "Descrizione", "Gruppo", "Prezzo"}));
    EXPECT_EQ(m.rowCount(), d->rowCount());
    // The field name is matched regardless of case: "prezzo" finds PREZZO at section 4. A hidden
    // field has no section and gives -1.
    EXPECT_EQ(m.section(QStringLiteral("prezzo")), 4);
    EXPECT_EQ(m.section(QStringLiteral("PSICHE")), -1);
    // Cells read the dataset through the grid's column order.
    EXPECT_EQ(m.data(m.index(3, 1), Qt::EditRole), d->value(3, d->columnIndex("CODICE")));

    // With visibility ignored, all ten fields show in fieldsIndex order. Fields with no label,
    // such as POSOLOGIA, are titled with their own name.
    m.setIgnoreVisibility(true);
    EXPECT_EQ(titles(m), QStringList({"Id", "Codice", "Descrizione", "Gruppo", "POSOLOGIA",
                                      "INDICAZIONE", "COMPOSIZIONE", "OSSERVAZIONI", "Psiche",
                                      "Prezzo"}));
}

// How values read in cells, for each kind of column the presentation knows.
struct CellCase
{
    // Used as the suffix of the test name and printed by PrintTo.
    const char *name;
    const char *expression; // a column of the one-row statement, as N
    // An empty string means no display format is set for N.
    const char *format;
    // Made the default locale before the dataset is built; the fixture's TearDown puts C back.
    QLocale locale;
    QString display;
    QVariant check; // the CheckStateRole for BOOLEAN=1,0, or invalid
};

// Prints only the case name, so a failing case is named in the gtest output.
void PrintTo(const CellCase &c, std::ostream *os)
{
    *os << c.name;
}

class DatasetModelCells : public DatasetModelTest, public ::testing::WithParamInterface<CellCase>
{};

TEST_P(DatasetModelCells, ShowTheValueAsThePresentationSays)
{
    const CellCase &c = GetParam();
    QLocale::setDefault(c.locale);
    // RDB$DATABASE has one row, which the ASSERT below checks, so the cell at (0, 0) is the
    // expression.
    auto d = dataset(kb.get(), QStringLiteral("SELECT %1 AS N FROM RDB$DATABASE")
                                   .arg(QLatin1String(c.expression)));
    Presentation &p = d->presentation();
    // Tests the first character, so an empty format leaves displayFormats untouched.
    if (*c.format)
        p.displayFormats.insert(QStringLiteral("N"), QLatin1String(c.format));
    // Columns with check values display no text and give a check state: 1 is Checked, 0 is
    // Unchecked, and NULL is also Unchecked.
    if (c.check.isValid())
        p.booleans.insert(QStringLiteral("N"), {1, 0});
    DatasetModel m(d.get());
    d->open();
    ASSERT_EQ(m.rowCount(), 1);
    EXPECT_EQ(m.data(m.index(0, 0)).toString(), c.display);
    EXPECT_EQ(m.data(m.index(0, 0), Qt::CheckStateRole), c.check);
}

const QLocale italian(QLocale::Italian, QLocale::Italy);
const QLocale english(QLocale::English, QLocale::UnitedStates);

// For example, 1234.5 with "#,##0.00" reads "1.234,50" in Italian and "1,234.50" in English, while
// "0.0" has no grouping and reads "1234,5". Dates without a format follow the locale: 14/03/1978
// in Italian, 12/3/2001 in English. A timestamp at midnight shows only the date, and NULL shows as
// empty text.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetModelCells,
    ::testing::Values(
        CellCase{"PriceItalian", "CAST(1234.5 AS NUMERIC(15,2))", "#,##0.00", italian,
                 "1.234,50", {}},
        CellCase{"PriceEnglish", "CAST(1234.5 AS NUMERIC(15,2))", "#,##0.00", english,
                 "1,234.50", {}},
        CellCase{"NoGroupingInFormat", "CAST(1234.5 AS NUMERIC(15,2))", "0.0", italian,
                 "1234,5", {}},
        CellCase{"DateItalian", "DATE '1978-03-14'", "", italian, "14/03/1978", {}},
        CellCase{"DateEnglish", "DATE '2001-12-03'", "", english, "12/3/2001", {}},
        CellCase{"MidnightIsADate", "TIMESTAMP '2024-03-02 00:00:00'", "", italian,
                 "02/03/2024", {}},
        CellCase{"Null", "CAST(NULL AS VARCHAR(5))", "", italian, "", {}},
        CellCase{"Ticked", "1", "", italian, "", int(Qt::Checked)},
        CellCase{"Cleared", "0", "", italian, "", int(Qt::Unchecked)},
        CellCase{"NullBooleanIsCleared", "CAST(NULL AS INTEGER)", "", italian, "",
                 int(Qt::Unchecked)}),
    [](const ::testing::TestParamInfo<CellCase> &info) { return std::string(info.param.name); });

TEST_F(DatasetModelTest, CentredColumnsAndTheBoldCurrentRow)
{
    auto d = dataset(ric.get(), QStringLiteral("SELECT * FROM PROVINCE ORDER BY COD_PROV"));
    d->presentation().centered.insert(QStringLiteral("COD_PROV"));
    DatasetModel m(d.get());
    // Set before the dataset opens, so the first paint already uses the bold font.
    m.setCurrentRowBold(true);
    d->open();
    // Column 0 was put in the centred set and gets AlignCenter; column 1 was not and gets a
    // different alignment.
    EXPECT_EQ(m.data(m.index(0, 0), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));
    EXPECT_NE(m.data(m.index(0, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignCenter));

    // The spy starts after the open, so it records only the signals caused by moving the current
    // row.
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);
    d->setCurrentRow(3);
    EXPECT_FALSE(m.data(m.index(0, 1), Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(m.data(m.index(3, 1), Qt::FontRole).value<QFont>().bold());
    // Both the old and the new current row repaint.
    QList<int> rows;
    // The first argument of dataChanged is the top-left index. Collecting its rows shows that both
    // row 0, the old current row, and row 3, the new one, were signalled.
    for (const auto &args : changed)
        rows << args.at(0).toModelIndex().row();
    EXPECT_TRUE(rows.contains(0) && rows.contains(3));
}

// Every change of the dataset reaches the views through the matching model
// signal, checked by Qt's own model tester (which aborts on any breach).
TEST_F(DatasetModelTest, FollowsTheDatasetThroughEditsInsertsAndDeletes)
{
    auto d = dataset(kb.get(), QStringLiteral("SELECT * FROM GRPFARM"));
    // The update and delete statements find the row by :OLD_COD_GRP, so a change of the key itself
    // can still be written.
    d->setEditStatements(
        QStringLiteral("INSERT INTO GRPFARM (COD_GRP, DESCGRP) VALUES (:COD_GRP, :DESCGRP)"),
        QStringLiteral("UPDATE GRPFARM SET COD_GRP = :COD_GRP, DESCGRP = :DESCGRP "
                       "WHERE COD_GRP = :OLD_COD_GRP"),
        QStringLiteral("DELETE FROM GRPFARM WHERE COD_GRP = :OLD_COD_GRP"));
    d->presentation().upperCase.insert(QStringLiteral("DESCGRP"));
    d->presentation().setStandardOrdering({QStringLiteral("COD_GRP")}, 1);
    DatasetModel m(d.get());
    // Made before the open and before any spy, so every reset, insert and remove is checked for
    // consistency. Fatal mode aborts the test on the first breach.
    auto tester = std::make_unique<QAbstractItemModelTester>(
        &m, QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy resets(&m, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&m, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&m, &QAbstractItemModel::dataChanged);

    d->open();
    // Opening the dataset gives exactly one model reset.
    EXPECT_EQ(resets.size(), 1);
    const int groups = d->rowCount();
    ASSERT_EQ(m.rowCount(), groups);

    // The row being edited shows the buffer; the grid writes upper case.
    d->setCurrentRow(1);
    // While browsing, no cell can be edited. After edit(), only cells of the current row (row 1)
    // become editable.
    EXPECT_FALSE(m.flags(m.index(1, 1)) & Qt::ItemIsEditable);
    d->edit();
    EXPECT_TRUE(m.flags(m.index(1, 1)) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(m.index(2, 1)) & Qt::ItemIsEditable);
    // Clears earlier signals so the check below counts only the signal from setData.
    changed.clear();
    // The lower-case text is stored as "ESTRATTI" because DESCGRP is in the upperCase set.
    EXPECT_TRUE(m.setData(m.index(1, 1), QStringLiteral("estratti")));
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("ESTRATTI"));
    EXPECT_FALSE(changed.isEmpty());
    // Cancelling throws away the buffer, and the cell shows the stored value again.
    d->cancel();
    EXPECT_EQ(m.data(m.index(1, 1)).toString(), QStringLiteral("Estratti secchi"));

    // The appended row is posted, which gives one rowsInserted; the new row is at index groups,
    // the old row count. It was written as "Nuovo" and reads "NUOVO".
    d->append();
    d->setValue(QStringLiteral("COD_GRP"), 99);
    d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Nuovo"));
    d->post();
    EXPECT_EQ(inserted.size(), 1);
    EXPECT_EQ(m.rowCount(), groups + 1);
    EXPECT_EQ(m.data(m.index(groups, 1)).toString(), QStringLiteral("NUOVO"));

    // Deleting row 0 gives one rowsRemoved, and the former row 1 moves up to row 0.
    d->setCurrentRow(0);
    d->deleteRow();
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(m.rowCount(), groups);
    EXPECT_EQ(m.data(m.index(0, 1)).toString(), QStringLiteral("Estratti secchi"));

    d->close();
    // Closing empties the model.
    EXPECT_EQ(m.rowCount(), 0);
    // Undoes the insert and the delete that post wrote through the transaction.
    kb->rollback();
}

namespace {

// Records which rows the views ask for.
class CountingModel : public DatasetModel
{
public:
    using DatasetModel::DatasetModel;
    // Counts each call and widens the range of rows asked for, then passes the call on to the real
    // model.
    QVariant data(const QModelIndex &index, int role) const override
    {
        ++calls;
        lowest = qMin(lowest, index.row());
        highest = qMax(highest, index.row());
        return DatasetModel::data(index, role);
    }
    // Resets to an empty range, so the first call afterwards sets both lowest and highest.
    void forget() const
    {
        calls = 0;
        lowest = INT_MAX;
        highest = -1;
    }
    // Mutable because data() is const.
    mutable int calls = 0;
    mutable int lowest = INT_MAX;
    mutable int highest = -1;
};

} // namespace

// D counts 0 to 9. Five copies of D crossed with each other give 10^5 = 100,000 rows, and each
// digit is weighted so that N runs from 0 to 99999 with no repeats.
TEST_F(DatasetModelTest, AGridOfAHundredThousandRowsReadsOnlyTheRowsItShows)
{
    // 100,000 numbered rows made by the engine from ten digits.
    auto d = dataset(kb.get(), QStringLiteral(
        "WITH RECURSIVE D (N) AS (SELECT 0 FROM RDB$DATABASE UNION ALL "
        "SELECT N + 1 FROM D WHERE N < 9) "
        "SELECT A.N + 10 * B.N + 100 * C.N + 1000 * E.N + 10000 * F.N AS N, "
        "'RIGA ' || (A.N + 10 * B.N + 100 * C.N + 1000 * E.N + 10000 * F.N) AS T "
        "FROM D A, D B, D C, D E, D F ORDER BY 1"));
    // The dataset is opened before the grid exists, so all 100,000 rows are already loaded when
    // the view first asks for data.
    d->open();
    ASSERT_EQ(d->rowCount(), 100000);

    DataGrid grid;
    auto *m = new CountingModel(d.get());
    grid.setDatasetModel(m);
    grid.resize(700, 440);
    // Clears the calls made while the model was attached, so only painting is counted.
    m->forget();
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QCoreApplication::processEvents();
    EXPECT_GT(m->calls, 0);
    EXPECT_EQ(m->lowest, 0);
    // A 440-pixel viewport holds about 27 rows of 16 pixels, so 60 allows margin while still
    // showing the grid did not read past one screen.
    EXPECT_LT(m->highest, 60); // one screen of 16-pixel rows

    m->forget();
    // The grid follows the dataset's current row and scrolls to it. The repaint paints the new
    // screen at once, and the rows read stay within 60 of row 70000.
    d->setCurrentRow(70000);
    QCoreApplication::processEvents();
    grid.viewport()->repaint();
    EXPECT_EQ(grid.currentIndex().row(), 70000);
    EXPECT_GT(m->calls, 0);
    EXPECT_GT(m->lowest, 70000 - 60);
    EXPECT_LT(m->highest, 70000 + 60);
}
