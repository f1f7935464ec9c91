/*
 * Tests DataGrid, bound to a Dataset through a DatasetModel, on shown windows with real mouse
 * clicks and keys sent through QTest. The current row is kept the same in grid and dataset in both
 * directions and kept in sight. Column widths come from the presentation or from the widest value.
 * A click on a title sorts by the linked ordering item and a second click reverses it. Activation
 * signals and the title row's height, compared with a plain QTableView, are checked too.
 */
#include "DbWidgetsFixture.h"

#include "dbwidgets/DataGrid.h"
#include "dbwidgets/DatasetModel.h"

#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

namespace {

class DataGridTest : public DbWidgetsFixture
{
protected:
    // Gives the grid a fixed size and waits until it is exposed, since visualRect, header
    // positions and clicks all need laid-out geometry.
    void show(DataGrid &grid)
    {
        grid.resize(900, 400);
        grid.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    }

    // A real click on the title of a section.
    static void clickTitle(DataGrid &grid, int section)
    {
        // Clicks the middle of the section on the header's viewport, so the grid handles the same
        // mouse event a user would cause rather than a direct call.
        QHeaderView *h = grid.horizontalHeader();
        const QPoint at(h->sectionViewportPosition(section) + h->sectionSize(section) / 2,
                        h->height() / 2);
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {}, at);
    }

    static QString column(const Dataset &d, const char *name, int row)
    {
        return d.value(row, d.columnIndex(QLatin1String(name))).toString();
    }

    static QStringList surnames(const Dataset &d)
    {
        QStringList out;
        for (int r = 0; r < d.rowCount(); ++r)
            out << column(d, "COGNOME", r);
        return out;
    }
};

} // namespace

TEST_F(DataGridTest, CurrentRowIsTheSameInGridAndDatasetBothWays)
{
    auto d = patients();
    DataGrid grid;
    grid.setDataset(d.get());
    d->open();
    show(grid);
    EXPECT_EQ(grid.currentIndex().row(), 0);

    d->setCurrentRow(5);
    EXPECT_EQ(grid.currentIndex().row(), 5);
    EXPECT_TRUE(grid.selectionModel()->isRowSelected(5, QModelIndex()));

    // Down from row 5 moves the dataset to row 6. A click on row 2, column 1 moves it to row 2 and
    // leaves exactly one selected row.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(d->currentRow(), 6);
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.visualRect(grid.model()->index(2, 1)).center());
    EXPECT_EQ(d->currentRow(), 2);
    EXPECT_EQ(grid.selectionModel()->selectedRows().size(), 1);

    // Reopening starts from the first row again, in the grid too.
    d->close();
    d->open();
    EXPECT_EQ(grid.currentIndex().row(), 0);
}

// In a grid that shows only a few rows, the current row is brought into
// sight wherever it is: back at the first row, and when the rows come again
// from the start.
TEST_F(DataGridTest, TheCurrentRowIsAlwaysInSight)
{
    auto d = patients();
    DataGrid grid;
    grid.setDataset(d.get());
    d->open();
    ASSERT_GT(d->rowCount(), 6);
    // Only room for the header and a few rows, so most rows start out of sight.
    grid.resize(300, grid.horizontalHeader()->height() + 3 * 16 + 6);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const auto inSight = [&grid](int row) {
        const QRect r = grid.visualRect(grid.model()->index(row, 0));
        return grid.viewport()->rect().contains(r);
    };
    EXPECT_TRUE(inSight(0));

    const int last = d->rowCount() - 1;
    d->setCurrentRow(last);
    EXPECT_TRUE(inSight(last));
    // Reaching the last row must scroll the view.
    EXPECT_GT(grid.verticalScrollBar()->value(), 0);
    d->setCurrentRow(0);
    EXPECT_TRUE(inSight(0));
    // The grid is left at the last row before reopening, so the checks below show that reopening
    // scrolls back to row 0.
    d->setCurrentRow(last);

    d->close();
    d->open();
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_TRUE(inSight(0));
}

TEST_F(DataGridTest, WidthsComeFromThePresentation)
{
    auto d = patients();
    d->presentation().displayWidths.insert(QStringLiteral("COGNOME"), 230);
    DataGrid grid;
    grid.setDataset(d.get());
    d->open();
    const DatasetModel *m = grid.datasetModel();
    // CODANAG gets width 1, COGNOME the 230 from displayWidths, and NOME a fitted width.
    EXPECT_EQ(grid.columnWidth(m->section("CODANAG")), 1); // practically invisible
    EXPECT_EQ(grid.columnWidth(m->section("COGNOME")), 230);
    EXPECT_GT(grid.columnWidth(m->section("NOME")), 1);
}

TEST_F(DataGridTest, AColumnWithoutWidthShowsItsWidestValueWhole)
{
    // The widest value is neither the longest nor the first one.
    const QString wide = QStringLiteral("MMMMMMMMMMMMMM");
    QStringList rows;
    for (const QString &v : {QStringLiteral("Rossi"), QStringLiteral("iiiiiiiiiiiiiiiiiiiiiiiiiiiiii"),
                             wide, QStringLiteral("Bianchi")})
        rows << QStringLiteral("SELECT CAST('%1' AS VARCHAR(40)) AS T FROM RDB$DATABASE").arg(v);
    // Four rows of one VARCHAR(40) column T, joined with UNION ALL, so column 0 is the only one to
    // fit.
    auto d = dataset(ric.get(), rows.join(QLatin1String(" UNION ALL ")));
    DataGrid grid;
    grid.setDataset(d.get());
    d->open();
    ASSERT_EQ(d->rowCount(), 4);
    QFont bold = grid.font();
    bold.setBold(true);
    // Measured with the grid's own font made bold, the column must be at least this wide.
    const int needed = QFontMetrics(bold).horizontalAdvance(wide);
    ASSERT_LT(needed, 280); // within the limit of a fitted column
    EXPECT_GE(grid.columnWidth(0), needed);
}

TEST_F(DataGridTest, TitleClickSortsByTheLinkedItemAndASecondClickReverses)
{
    auto d = patients();
    d->setKeyFields({QStringLiteral("CODANAG")});
    DataGrid grid;
    grid.setDataset(d.get());
    QSignalSpy titles(&grid, &DataGrid::titleClicked);
    d->open();
    show(grid);
    const DatasetModel *m = grid.datasetModel();
    const QStringList ascending = surnames(*d);
    QStringList descending = ascending;
    std::reverse(descending.begin(), descending.end());
    // The patients dataset opens ordered by item 2, the surname item.
    ASSERT_EQ(d->presentation().orderingItemNo, 2);

    // The surname order is in force: a click reverses it, and the row stays.
    d->setCurrentRow(4);
    const QString code = column(*d, "CODANAG", 4);
    // Each click on COGNOME flips orderingItemNo between 2 and -2. With CODANAG as the key, the
    // same patient stays current after the reorder and the grid follows it.
    clickTitle(grid, m->section("COGNOME"));
    EXPECT_EQ(d->presentation().orderingItemNo, -2);
    EXPECT_EQ(surnames(*d), descending);
    EXPECT_EQ(column(*d, "CODANAG", d->currentRow()), code);
    EXPECT_EQ(grid.currentIndex().row(), d->currentRow());
    clickTitle(grid, m->section("COGNOME"));
    EXPECT_EQ(d->presentation().orderingItemNo, 2);
    EXPECT_EQ(surnames(*d), ascending);

    // Another linked column sorts ascending by its own item.
    clickTitle(grid, m->section("NOME"));
    EXPECT_EQ(d->presentation().orderingItemNo, 3);
    for (int r = 1; r < d->rowCount(); ++r)
        EXPECT_LE(column(*d, "NOME", r - 1), column(*d, "NOME", r));

    // A column without a link leaves the order alone but still reports.
    const QStringList before = surnames(*d);
    // NOTE has no linked item, so orderingItemNo stays 3, but the click is still reported.
    clickTitle(grid, m->section("NOTE"));
    EXPECT_EQ(d->presentation().orderingItemNo, 3);
    EXPECT_EQ(surnames(*d), before);

    QStringList reported;
    for (const auto &args : titles)
        reported << args.at(0).toString();
    // One report per click, four in all, each carrying the column's title as shown.
    EXPECT_EQ(reported, QStringList({"Cognome", "Cognome", "Nome", "note"}));
}

TEST_F(DataGridTest, SortingADatasetWithoutKeyKeepsTheCurrentRow)
{
    // There are no key fields here. After the sort by item 2 the Rossi row must still be current.
    auto d = dataset(ric.get(), QStringLiteral("SELECT COGNOME, NOME FROM ANAG"));
    d->presentation().setStandardOrdering({QStringLiteral("COGNOME"), QStringLiteral("NOME")}, 1);
    DataGrid grid;
    grid.setDataset(d.get());
    d->open();
    ASSERT_TRUE(d->locate(QStringLiteral("COGNOME"), QStringLiteral("Rossi")));
    // Calls titleClick directly for column 1, NOME, without a mouse event.
    grid.titleClick(1);
    EXPECT_EQ(d->presentation().orderingItemNo, 2);
    EXPECT_EQ(d->text(QStringLiteral("COGNOME")), QStringLiteral("Rossi"));
}

TEST_F(DataGridTest, ASortTheEngineRefusesIsReportedAndTheOrderStays)
{
    auto d = patients();
    // The ascending text of orderingItems[2] names a column the engine lacks. The click on NOME
    // must then show exactly one message and leave the dataset active in its old order 2.
    d->presentation().orderingItems[2].ascending = QStringLiteral("NO_SUCH_COLUMN");
    DataGrid grid;
    grid.setDataset(d.get());
    d->open();
    const QStringList before = surnames(*d);
    grid.titleClick(grid.datasetModel()->section("NOME"));
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(d->presentation().orderingItemNo, 2);
    EXPECT_TRUE(d->isActive());
    EXPECT_EQ(surnames(*d), before);
}

TEST_F(DataGridTest, DoubleClickAndEnterActivateTheRow)
{
    auto d = patients();
    DataGrid grid;
    grid.setDataset(d.get());
    d->open();
    show(grid);
    QSignalSpy activated(&grid, &DataGrid::rowActivated);

    // A double click on row 3 makes it current and activates it once. Return and Enter each
    // activate again, three in all.
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
                       grid.visualRect(grid.model()->index(3, 1)).center());
    EXPECT_EQ(activated.size(), 1);
    EXPECT_EQ(d->currentRow(), 3);
    QTest::keyClick(&grid, Qt::Key_Return);
    QTest::keyClick(&grid, Qt::Key_Enter);
    EXPECT_EQ(activated.size(), 3);
    // A double click below the last row activates nothing.
    grid.resize(900, 800);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {},
                       QPoint(10, grid.viewport()->height() - 5));
    EXPECT_EQ(activated.size(), 3);
}

// The title row is as high as a plain header over the same columns would be,
// with or without a style sheet, and when a title runs over two lines.
TEST_F(DataGridTest, TheTitleRowIsAsHighAsItsTallestTitle)
{
    // Each case pairs a style sheet with an optional two-line title for NOME. The grid's header
    // must match a plain QTableView header over the same model, both in size hint and once shown.
    const struct
    {
        const char *styleSheet;
        const char *nameTitle; // title of NOME, or null for the column name
    } cases[] = {
        {"", nullptr},
        {"QHeaderView::section { font-weight: bold; padding: 3px 6px; }", nullptr},
        {"QHeaderView::section { font-size: 22px; padding: 8px; }", nullptr},
        {"", "Nome\ndi battesimo"},
        {"QHeaderView::section { font-weight: bold; padding: 3px 6px; }", "Nome\ndi battesimo"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.styleSheet) + " / " + (c.nameTitle ? c.nameTitle : "-"));
        auto d = patients();
        if (c.nameTitle)
            d->presentation().gridLabels.insert(QStringLiteral("NOME"),
                                                QString::fromUtf8(c.nameTitle));
        DataGrid grid;
        grid.setStyleSheet(QString::fromLatin1(c.styleSheet));
        grid.setDataset(d.get());
        d->open();
        QTableView plain;
        plain.setStyleSheet(QString::fromLatin1(c.styleSheet));
        plain.setModel(grid.model());
        const QHeaderView *g = grid.horizontalHeader();
        QHeaderView *h = plain.horizontalHeader();
        // The plain header copies the grid's sort indicator, so both reserve the same room for it.
        h->setSortIndicatorShown(g->isSortIndicatorShown());
        h->setSortIndicator(g->sortIndicatorSection(), g->sortIndicatorOrder());
        ASSERT_GT(h->count(), 1);
        EXPECT_EQ(g->sizeHint().height(), h->sizeHint().height());
        show(grid);
        EXPECT_EQ(g->height(), h->sizeHint().height());
    }
}
