/*
 * Table-driven tests of PhraseList. Each case edits a four-row list loaded with codes 11 to 14 and
 * orders 0 to 3, then checks the edit's return value, the codes in row sequence and each row's
 * order field. The cases show three things: moves and removals change the sequence but keep each
 * row's stored order; an edit out of range returns false and changes nothing; an added row takes
 * the row count at the moment of adding as its order.
 */
#include "PhraseList.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// Four phrases loaded with their stored orders 0..3.
PhraseList four()
{
    PhraseList list;
    list.load({{11, 0, "uno"}, {12, 1, "due"}, {13, 2, "tre"}, {14, 3, "quattro"}});
    return list;
}

// Collects each row's order field in the current row sequence, kept apart from codes() because the
// cases show the two disagreeing after a move.
QVector<int> orders(const PhraseList &list)
{
    QVector<int> out;
    for (const PhraseRow &r : list.rows())
        out.append(r.order);
    return out;
}

struct EditCase
{
    const char *name;
    std::function<bool(PhraseList &)> edit;
    bool changed;
    QVector<int> codes;  // what confirming would store, in order
    QVector<int> orders; // the order column as shown
};

// Used by gtest when it prints a parameter, so a failure shows the case name rather than the
// struct's bytes.
void PrintTo(const EditCase &c, std::ostream *os)
{
    *os << c.name;
}

class PhraseListEdits : public ::testing::TestWithParam<EditCase>
{};

TEST_P(PhraseListEdits, KeepTheShownOrdersAndChangeOnlyThePositions)
{
    const EditCase &c = GetParam();
    PhraseList list = four();
    EXPECT_EQ(c.edit(list), c.changed);
    EXPECT_EQ(list.codes(), c.codes);
    EXPECT_EQ(orders(list), c.orders);
}

// The last lambda names each instance after EditCase::name, so the failing case is named in the
// test's name, for example .../third_up.
INSTANTIATE_TEST_SUITE_P(
    Cases, PhraseListEdits,
    ::testing::Values(
        EditCase{"third_up", [](PhraseList &l) { return l.moveUp(2); }, true,
                 {11, 13, 12, 14}, {0, 2, 1, 3}},
        EditCase{"first_up", [](PhraseList &l) { return l.moveUp(0); }, false,
                 {11, 12, 13, 14}, {0, 1, 2, 3}},
        EditCase{"last_down", [](PhraseList &l) { return l.moveDown(3); }, false,
                 {11, 12, 13, 14}, {0, 1, 2, 3}},
        EditCase{"second_down", [](PhraseList &l) { return l.moveDown(1); }, true,
                 {11, 13, 12, 14}, {0, 2, 1, 3}},
        EditCase{"drag_first_to_last", [](PhraseList &l) { return l.move(0, 3); }, true,
                 {12, 13, 14, 11}, {1, 2, 3, 0}},
        EditCase{"drag_outside", [](PhraseList &l) { return l.move(0, 4); }, false,
                 {11, 12, 13, 14}, {0, 1, 2, 3}},
        EditCase{"remove_last", [](PhraseList &l) { return l.remove(3); }, true,
                 {11, 12, 13}, {0, 1, 2}},
        EditCase{"remove_second", [](PhraseList &l) { return l.remove(1); }, true,
                 {11, 13, 14}, {0, 2, 3}},
        EditCase{"remove_none", [](PhraseList &l) { return l.remove(-1); }, false,
                 {11, 12, 13, 14}, {0, 1, 2, 3}},
        // An added row shows its position at the moment of adding; the same
        // phrase may come twice.
        EditCase{"add_twice_after_remove",
                 [](PhraseList &l) {
                     // After removing the first row three remain, so the first add gets order 3
                     // and the second gets 4, giving {1, 2, 3, 3, 4}: a new order may repeat one
                     // already shown.
                     l.remove(0);
                     l.add(12, "due");
                     l.add(12, "due");
                     return true;
                 },
                 true, {12, 13, 14, 12, 12}, {1, 2, 3, 3, 4}}),
    [](const ::testing::TestParamInfo<EditCase> &info) { return std::string(info.param.name); });

} // namespace
