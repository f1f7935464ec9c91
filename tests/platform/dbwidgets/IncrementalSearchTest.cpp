/*
 * Types into the IncrementalSearch box over the fixture's patient dataset and checks two things:
 * the box shows the text upper-cased, and the dataset's current row moves to the nearest match in
 * the ordering column. A table of SeekCase rows varies the ordering item number, the searching
 * link of COGNOME and the typed text. Two further tests cover the column chosen from the order in
 * force and the key interval that decides when typing starts a new text. Every test sets
 * presentation fields before open() and attaches the dataset before show().
 */
#include "DbWidgetsFixture.h"

#include "dbwidgets/IncrementalSearch.h"

#include <QTest>

namespace {

class IncrementalSearchTest : public DbWidgetsFixture
{};

// One row of the parametrised table; its name also becomes the generated test name, through
// PrintTo and the name generator at the end of the instantiation.
struct SeekCase
{
    const char *name;
    // Written into the presentation before open(): in these cases 2 orders by COGNOME ascending,
    // -2 orders it descending and 0 sets no order, so typing searches nothing.
    int orderingItemNo;
    const char *searchingLink; // of the COGNOME column; "" keeps the standard one
    const char *typed;
    const char *expected; // surname of the row found; "" when nothing is searched
};

// Used by the test framework to print a parameter in failure messages; only the case name is
// printed.
void PrintTo(const SeekCase &c, std::ostream *os)
{
    *os << c.name;
}

class IncrementalSeek : public IncrementalSearchTest,
                        public ::testing::WithParamInterface<SeekCase>
{};

} // namespace

TEST_P(IncrementalSeek, FindsTheNearestRowInTheOrderingColumn)
{
    const SeekCase &c = GetParam();
    auto d = patients();
    d->presentation().orderingItemNo = c.orderingItemNo;
    // An empty searchingLink leaves the map untouched, so the box keeps its standard link for
    // COGNOME.
    if (*c.searchingLink)
        d->presentation().searchingLinks.insert(QStringLiteral("COGNOME"),
                                                QLatin1String(c.searchingLink));
    d->open();
    // Row 7 is the starting point; the surname read here is what must still be current when no
    // order is in force.
    d->setCurrentRow(7);
    const QString before = d->text(QStringLiteral("COGNOME"));

    IncrementalSearch box;
    box.setDataset(d.get());
    box.show();
    typeText(&box, QString::fromUtf8(c.typed));
    // The box shows the typed text upper-cased, so "patanè" shows as "PATANÈ".
    EXPECT_EQ(box.text(), QString::fromUtf8(c.typed).toUpper());
    // An empty expected surname means the current row must not have moved.
    EXPECT_EQ(d->text(QStringLiteral("COGNOME")),
              *c.expected ? QString::fromUtf8(c.expected) : before);
}

// In PastTheEndGoesToTheLast, "zz" sorts after every surname, so the last row in ascending order
// (Rossi) becomes current; descending, the same text lands on the first row, which is again Rossi.
INSTANTIATE_TEST_SUITE_P(
    Cases, IncrementalSeek,
    ::testing::Values(
        SeekCase{"FirstAtOrAfter", 2, "", "r", "Ricci"},
        SeekCase{"Prefix", 2, "", "ro", "Rossi"},
        SeekCase{"ComparedUpperCased", 2, "", "de", "De Luca"},
        SeekCase{"AccentedLetter", 2, "", "patanè", "Patanè"},
        SeekCase{"PastTheEndGoesToTheLast", 2, "", "zz", "Rossi"},
        SeekCase{"Descending", -2, "", "c", "Colombo"},
        SeekCase{"DescendingPastTheEndGoesToTheFirst", -2, "", "zz", "Rossi"},
        SeekCase{"QualifiedSearchingLink", 2, "A.COGNOME", "ma", "Mancini"},
        SeekCase{"NoOrderNoSearch", 0, "", "ro", ""}),
    [](const ::testing::TestParamInfo<SeekCase> &info) { return std::string(info.param.name); });

TEST_F(IncrementalSearchTest, SearchesTheColumnOfTheOrderInForce)
{
    auto d = patients();
    d->presentation().orderingItemNo = 3; // by first name
    d->open();
    IncrementalSearch box;
    box.setDataset(d.get());
    // searchColumn follows the order set before setDataset, here the NOME column, so typing "gab"
    // seeks first names.
    EXPECT_EQ(box.searchColumn(), d->columnIndex(QStringLiteral("NOME")));
    box.show();
    QTest::keyClicks(&box, QStringLiteral("gab"));
    EXPECT_EQ(d->text(QStringLiteral("NOME")), QStringLiteral("Gabriele"));
}

TEST_F(IncrementalSearchTest, APauseLongerThanTheKeyIntervalStartsANewText)
{
    auto d = patients();
    d->open();
    IncrementalSearch box;
    box.setDataset(d.get());
    // A 150 ms interval; the 300 ms wait below exceeds it, so the next key replaces the text
    // instead of extending it.
    box.setKeyInterval(150);
    box.show();

    QTest::keyClicks(&box, QStringLiteral("ro"));
    EXPECT_EQ(box.text(), QStringLiteral("RO"));
    QTest::qWait(300);
    QTest::keyClicks(&box, QStringLiteral("b"));
    EXPECT_EQ(box.text(), QStringLiteral("B"));
    EXPECT_EQ(d->text(QStringLiteral("COGNOME")), QStringLiteral("Barbieri"));
    // Keys within the interval extend the text; Backspace searches again.
    QTest::keyClicks(&box, QStringLiteral("r"));
    EXPECT_EQ(box.text(), QStringLiteral("BR"));
    EXPECT_EQ(d->text(QStringLiteral("COGNOME")), QStringLiteral("Bruno"));
    // Backspace trims "BR" back to "B" and seeks again, so the row returns from Bruno to Barbieri.
    QTest::keyClick(&box, Qt::Key_Backspace);
    EXPECT_EQ(d->text(QStringLiteral("COGNOME")), QStringLiteral("Barbieri"));
}
