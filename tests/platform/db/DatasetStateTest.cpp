/*
 * Drives a Dataset over the GRPFARM table through its life cycle and uses QSignalSpy to check
 * which signals each step emits, and in what order. Refused calls come from a table of cases. Each
 * case starts in Inactive or Browse, expects a DbError, then checks that the state, the pending
 * updates, the transaction and the table are all unchanged. A second table types values into the
 * edit buffer of a FARMACI row, checks the conversion, then posts, commits and reopens to read
 * back the same value. Other tests cover a failed post, refresh following the key, and a new
 * statement keeping parameter values.
 */
#include "DatasetFixture.h"

#include <QSignalSpy>

#include <functional>

// Life cycle, signals, refusals and the conversion of typed values.

namespace {

using State = Dataset::State;

// Reads the first argument of each recorded emission as a State, oldest first, so a whole run of
// transitions can be compared in one EXPECT_EQ.
QList<State> states(const QSignalSpy &spy)
{
    QList<State> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).value<State>();
    return out;
}

// The same for signals whose first argument is a row number, such as currentRowChanged,
// rowInserted and rowRemoved.
QList<int> ints(const QSignalSpy &spy)
{
    QList<int> out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).toInt();
    return out;
}

class DatasetState : public DatasetFixture
{
protected:
    // Codes 1 to 3. The expected rows, positions and table contents in the tests below are counted
    // from exactly these three.
    void seedGroups()
    {
        exec(QStringLiteral("INSERT INTO GRPFARM VALUES (1, 'Fiori')"));
        exec(QStringLiteral("INSERT INTO GRPFARM VALUES (2, 'Gemme')"));
        exec(QStringLiteral("INSERT INTO GRPFARM VALUES (3, 'Sali')"));
    }
};

} // namespace

TEST_F(DatasetState, RunsThroughEveryStateAndReportsEachChange)
{
    seedGroups();
    auto d = grpFarm();
    QSignalSpy stateSpy(d.get(), &Dataset::stateChanged);
    EXPECT_EQ(d->state(), State::Inactive);

    d->prepare();
    EXPECT_EQ(d->state(), State::Prepared);
    EXPECT_FALSE(d->isActive());
    // Prepared fetches nothing, so there are no rows and the dataset is not yet active.
    EXPECT_EQ(d->rowCount(), 0);

    d->open();
    EXPECT_EQ(d->state(), State::Browse);
    EXPECT_EQ(d->rowCount(), 3);
    EXPECT_EQ(d->currentRow(), 0);

    d->edit();
    EXPECT_EQ(d->state(), State::Edit);
    d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Fiori di Bach"));
    d->post();
    EXPECT_EQ(d->state(), State::Browse);

    d->append();
    EXPECT_EQ(d->state(), State::Insert);
    d->setValue(QStringLiteral("COD_GRP"), 9);
    // The appended row is dropped on cancel, so the count stays 3 and code 9 never reaches the
    // table.
    d->cancel();
    EXPECT_EQ(d->state(), State::Browse);
    EXPECT_EQ(d->rowCount(), 3);

    d->insert();
    d->setValue(QStringLiteral("COD_GRP"), 4);
    d->post();
    // Only COD_GRP was set before the post, so DESCGRP is stored as NULL and shows as <null> in
    // the final check.
    EXPECT_EQ(d->rowCount(), 4);

    d->close();
    EXPECT_EQ(d->state(), State::Inactive);
    EXPECT_EQ(d->rowCount(), 0);
    // With no rows, -1 stands for no current row.
    EXPECT_EQ(d->currentRow(), -1);

    // Nine changes, one per call: cancel and each post return to Browse separately, and both
    // insert() and append() report Insert.
    EXPECT_EQ(states(stateSpy),
              (QList<State>{State::Prepared, State::Browse, State::Edit, State::Browse,
                            State::Insert, State::Browse, State::Insert, State::Browse,
                            State::Inactive}));
    tr->commit();
    // The cancelled code 9 is absent, the edit is kept, and the inserted row has a NULL
    // description.
    EXPECT_EQ(groups(), (QStringList{"1|Fiori di Bach", "2|Gemme", "3|Sali", "4|<null>"}));
}

TEST_F(DatasetState, BrokenStatementIsTheEnginesErrorAndLeavesItInactive)
{
    Dataset d(QStringLiteral("IB_QryGen"), tr.get());
    d.setSql(QStringLiteral("SELECT * FROM NO_SUCH_TABLE"));
    // prepare() and open() are tried in turn on the same object. Each must throw a DbError whose
    // message names the missing table and leave the state Inactive, so the second step starts from
    // the same place as the first.
    for (const auto &step : {std::function<void()>([&] { d.prepare(); }),
                             std::function<void()>([&] { d.open(); })}) {
        try {
            step();
            // Reached only if the step returned without throwing.
            ADD_FAILURE() << "no error for a missing table";
        } catch (const DbError &e) {
            EXPECT_TRUE(e.message().contains(QLatin1String("NO_SUCH_TABLE"))) << e.what();
        }
        EXPECT_EQ(d.state(), State::Inactive);
    }
}

TEST_F(DatasetState, MovesAndEditsAreSignalled)
{
    seedGroups();
    auto d = grpFarm();
    QSignalSpy rowSpy(d.get(), &Dataset::currentRowChanged);
    QSignalSpy dataSpy(d.get(), &Dataset::dataChanged);
    QSignalSpy insertedSpy(d.get(), &Dataset::rowInserted);
    QSignalSpy removedSpy(d.get(), &Dataset::rowRemoved);

    d->open();
    EXPECT_EQ(ints(rowSpy), QList<int>{0});
    // Opening may emit dataChanged more than once, so only at least one emission is required.
    EXPECT_GE(dataSpy.count(), 1);

    // Walking the rows visits each once.
    int visited = 0;
    // first() on the row already current emits nothing new, and next() from row 2 sets eof without
    // a row change. That is why the spy holds 0, 1, 2 and the body runs three times.
    for (d->first(); !d->eof(); d->next())
        ++visited;
    EXPECT_EQ(visited, 3);
    EXPECT_EQ(ints(rowSpy), (QList<int>{0, 1, 2}));

    // Row 1 is Gemme. The spies are cleared after the move so that only the edit's signals are
    // counted.
    d->setCurrentRow(1);
    rowSpy.clear();
    dataSpy.clear();
    d->edit();
    d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Gemme bis"));
    EXPECT_GE(dataSpy.count(), 1);
    dataSpy.clear();
    d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Gemme bis")); // no change
    EXPECT_EQ(dataSpy.count(), 0);
    d->post();
    // Posting an edit does not move the current row.
    EXPECT_TRUE(rowSpy.isEmpty());

    // A cancelled insert leaves no row behind.
    d->insert();
    d->cancel();
    EXPECT_TRUE(insertedSpy.isEmpty());
    // Cancelling the insert returns to row 1, the row that was current before it.
    EXPECT_EQ(d->currentRow(), 1);

    // insert() puts the row before the current one.
    d->insert();
    d->setValue(QStringLiteral("COD_GRP"), 7);
    d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Nuovo"));
    d->post();
    // The new row takes index 1, before Gemme, which moves to index 2. value(2, 0) reads column 0
    // of that row and finds code 2.
    EXPECT_EQ(ints(insertedSpy), QList<int>{1});
    EXPECT_EQ(d->currentRow(), 1);
    EXPECT_EQ(d->value(QStringLiteral("COD_GRP")).toInt(), 7);
    EXPECT_EQ(d->value(2, 0).toInt(), 2);

    // Deleting moves to the row that takes the place of the deleted one...
    rowSpy.clear();
    // Deleting code 7 at row 1 lets Gemme bis slide back into index 1, which stays current.
    d->deleteRow();
    EXPECT_EQ(ints(removedSpy), QList<int>{1});
    EXPECT_EQ(d->currentRow(), 1);
    EXPECT_EQ(d->value(QStringLiteral("COD_GRP")).toInt(), 2);
    // ...or to the new last row.
    d->last();
    d->deleteRow();
    EXPECT_EQ(ints(removedSpy), (QList<int>{1, 2}));
    EXPECT_EQ(d->currentRow(), 1);
    EXPECT_EQ(ints(rowSpy).last(), 1);

    d->close();
    EXPECT_EQ(ints(rowSpy).last(), -1);
    tr->commit();
    // Codes 7 and 3 were deleted before the commit, so only Fiori and the edited Gemme remain.
    EXPECT_EQ(groups(), (QStringList{"1|Fiori", "2|Gemme bis"}));
}

// One call that must be refused: the state to start in, whether the dataset is read-only, whether
// it keeps its edit statements, and the call itself.
struct Refusal
{
    const char *name;
    State startIn;   // Inactive or Browse
    bool readOnly;
    bool statements; // the dataset has its edit statements
    std::function<void(Dataset &)> action;
};

// Google Test prints a case by its name in failure messages instead of dumping the struct.
void PrintTo(const Refusal &r, std::ostream *os)
{
    *os << r.name;
}

class DatasetRefusal : public DatasetState, public ::testing::WithParamInterface<Refusal>
{};

TEST_P(DatasetRefusal, RefusesWithDbErrorAndChangesNothing)
{
    seedGroups();
    const Refusal &c = GetParam();
    auto d = grpFarm();
    // Empty insert, update and delete statements leave the dataset nothing to write through.
    if (!c.statements)
        d->setEditStatements({}, {}, {});
    d->setReadOnly(c.readOnly);
    if (c.startIn == State::Browse)
        d->open();

    // Once the throw has happened nothing may have moved: the same state, no pending updates, no
    // transaction opened, and the three seeded rows untouched.
    EXPECT_THROW(c.action(*d), DbError);
    EXPECT_EQ(d->state(), c.startIn);
    EXPECT_FALSE(d->hasPendingUpdates());
    EXPECT_FALSE(tr->inTransaction());
    EXPECT_EQ(groups(), (QStringList{"1|Fiori", "2|Gemme", "3|Sali"}));
}

// The last lambda turns Refusal::name into the case's test name, as in
// Cases/DatasetRefusal.RefusesWithDbErrorAndChangesNothing/EditClosed. ReadUnknownColumn shows
// that reading a column that doesn't exist also throws rather than returning an empty value.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetRefusal,
    ::testing::Values(
        Refusal{"EditClosed", State::Inactive, false, true, [](Dataset &d) { d.edit(); }},
        Refusal{"DeleteClosed", State::Inactive, false, true, [](Dataset &d) { d.deleteRow(); }},
        Refusal{"SetValueClosed", State::Inactive, false, true,
                [](Dataset &d) { d.setValue(QStringLiteral("DESCGRP"), QStringLiteral("x")); }},
        Refusal{"SetValueInBrowse", State::Browse, false, true,
                [](Dataset &d) { d.setValue(QStringLiteral("DESCGRP"), QStringLiteral("x")); }},
        Refusal{"EditReadOnly", State::Browse, true, true, [](Dataset &d) { d.edit(); }},
        Refusal{"AppendReadOnly", State::Browse, true, true, [](Dataset &d) { d.append(); }},
        Refusal{"InsertReadOnly", State::Browse, true, true, [](Dataset &d) { d.insert(); }},
        Refusal{"DeleteReadOnly", State::Browse, true, true, [](Dataset &d) { d.deleteRow(); }},
        Refusal{"EditWithoutStatements", State::Browse, false, false,
                [](Dataset &d) { d.edit(); }},
        Refusal{"AppendWithoutStatements", State::Browse, false, false,
                [](Dataset &d) { d.append(); }},
        Refusal{"DeleteWithoutStatements", State::Browse, false, false,
                [](Dataset &d) { d.deleteRow(); }},
        Refusal{"ReadUnknownColumn", State::Browse, false, true,
                [](Dataset &d) { d.value(QStringLiteral("NO_SUCH_COLUMN")); }}),
    [](const ::testing::TestParamInfo<Refusal> &info) { return std::string(info.param.name); });

TEST_F(DatasetState, FailedPostKeepsTheRowInEdit)
{
    seedGroups();
    auto d = grpFarm();
    d->open();
    d->append();
    d->setValue(QStringLiteral("COD_GRP"), 2); // taken
    d->setValue(QStringLiteral("DESCGRP"), QStringLiteral("Doppione"));
    // Code 2 already exists, so the insert statement fails. The buffer keeps its Insert state and
    // typed text, and the failed row is not counted.
    EXPECT_THROW(d->post(), DbError);
    EXPECT_EQ(d->state(), State::Insert);
    EXPECT_EQ(d->text(QStringLiteral("DESCGRP")), QStringLiteral("Doppione"));
    EXPECT_EQ(d->rowCount(), 3);

    // Changing the key to a free code lets the same buffer post.
    d->setValue(QStringLiteral("COD_GRP"), 4);
    d->post();
    tr->commit();
    EXPECT_EQ(groups(), (QStringList{"1|Fiori", "2|Gemme", "3|Sali", "4|Doppione"}));
}

// --- values typed into the edit buffer

struct Typed
{
    const char *name;
    const char *column;
    QVariant input;
    QVariant expected; // invalid: NULL
    bool refused;      // DbError, buffer unchanged
};

void PrintTo(const Typed &t, std::ostream *os)
{
    *os << t.name;
}

class DatasetTypedValue : public DatasetFixture, public ::testing::WithParamInterface<Typed>
{};

TEST_P(DatasetTypedValue, IsConvertedToTheColumnsKindOrRefused)
{
    const Typed &c = GetParam();
    // All the columns of FARMACI, from which patternFor builds the insert, update and delete
    // statements that the dataset is given below.
    const QStringList columns{"IDFARMACO", "DESCRIZIONE", "IDGRPFARMACO", "POSOLOGIA",
                              "INDICAZIONE", "COMPOSIZIONE", "OSSERVAZIONI", "CODICE",
                              "PREZZO", "PSICHE"};
    const EditStatements s = patternFor(QStringLiteral("FARMACI"), columns);
    Dataset d(QStringLiteral("IB_Farmaci"), tr.get());
    d.setSql(QStringLiteral("SELECT * FROM FARMACI"));
    d.setEditStatements(s.insert, s.update, s.remove);
    // CODICE is marked for upper case, which the UpperCaseColumn case relies on.
    d.presentation().upperCase.insert(QStringLiteral("CODICE"));
    d.open();
    d.append();
    d.setValue(QStringLiteral("IDFARMACO"), 1);
    const QVariant before(QStringLiteral("sentinel"));
    const QString column = QLatin1String(c.column);
    // The column first gets a known value of its own kind, a string for text columns and 5
    // otherwise, so that a refused input can be seen to leave that value in place.
    if (d.columnType(d.columnIndex(column)).id() == QMetaType::QString)
        d.setValue(column, before);
    else
        d.setValue(column, 5);
    const QVariant kept = d.value(column);

    if (c.refused) {
        EXPECT_THROW(d.setValue(column, c.input), DbError);
        EXPECT_EQ(d.value(column), kept);
        return;
    }
    d.setValue(column, c.input);
    const QVariant v = d.value(column);
    // An invalid expected value means NULL. Validity must match first, and only a non-NULL result
    // is compared by value.
    EXPECT_EQ(v.isValid(), c.expected.isValid()) << v.toString().toStdString();
    if (c.expected.isValid()) {
        EXPECT_EQ(v, c.expected);
    }

    // What the buffer holds is what the table gets.
    d.post();
    tr->commit();
    d.close();
    d.open();
    ASSERT_EQ(d.rowCount(), 1);
    EXPECT_EQ(d.value(column), v.isValid() ? v : QVariant());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetTypedValue,
    ::testing::Values(
        Typed{"IntegerText", "IDGRPFARMACO", "12", 12, false},
        Typed{"IntegerTextWithBlanks", "IDGRPFARMACO", " 7 ", 7, false},
        Typed{"IntegerEmptyIsNull", "IDGRPFARMACO", "", QVariant(), false},
        Typed{"IntegerLetters", "IDGRPFARMACO", "abc", QVariant(), true},
        Typed{"IntegerDecimals", "IDGRPFARMACO", "12.5", QVariant(), true},
        // Beyond the 32-bit range of INTEGER: must not wrap round.
        Typed{"IntegerOutOfRange", "IDGRPFARMACO", "99999999999", QVariant(), true},
        Typed{"IntegerNumberOutOfRange", "IDGRPFARMACO", qlonglong(4294967297), QVariant(), true},
        Typed{"NumericDecimalPoint", "PREZZO", "12.50", 12.5, false},
        // Prices are typed the Italian way, whatever the machine's locale;
        // a comma is never a thousands separator that multiplies by 1000.
        Typed{"NumericDecimalComma", "PREZZO", "12,50", 12.5, false},
        Typed{"NumericCommaIsNotThousands", "PREZZO", "1,250", 1.25, false},
        Typed{"NumericInfinity", "PREZZO", "inf", QVariant(), true},
        Typed{"NumericNotANumber", "PREZZO", "nan", QVariant(), true},
        Typed{"NumericBeyondRange", "PREZZO", "1e20", QVariant(), true},
        Typed{"NumericEmptyIsNull", "PREZZO", "", QVariant(), false},
        Typed{"NumericLetters", "PREZZO", "abc", QVariant(), true},
        Typed{"NumericRoundedToCents", "PREZZO", 19.994, 19.99, false},
        Typed{"UpperCaseColumn", "CODICE", "ab-12è", "AB-12È", false},
        Typed{"TextKeepsCase", "DESCRIZIONE", "Arnica montana", "Arnica montana", false},
        Typed{"LongTextColumn", "POSOLOGIA", "{\\rtf1 due volte al dì}",
              "{\\rtf1 due volte al dì}", false}),
    [](const ::testing::TestParamInfo<Typed> &info) { return std::string(info.param.name); });

TEST_F(DatasetState, RefreshReturnsToTheSameKey)
{
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (10, 'Dieci')"));
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (20, 'Venti')"));
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (30, 'Trenta')"));
    auto d = grpFarm();
    EXPECT_EQ(d->keyFields(), QStringList{"COD_GRP"});
    d->open();
    // Among 10, 20 and 30, code 20 is at row 1.
    ASSERT_TRUE(d->locate(QStringLiteral("COD_GRP"), QStringLiteral("20")));
    EXPECT_EQ(d->currentRow(), 1);

    // A row sorted before it moves it down one place.
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (5, 'Cinque')"));
    // The rows are now 5, 10, 20, 30. Code 20 is found again at row 2, so the key, not the old
    // index, decides the position.
    d->refresh();
    EXPECT_EQ(d->rowCount(), 4);
    EXPECT_EQ(d->value(QStringLiteral("COD_GRP")).toInt(), 20);

    // A key changed through the dataset is followed.
    d->edit();
    d->setValue(QStringLiteral("COD_GRP"), 25);
    d->post();
    // 20 became 25, still between 10 and 30, so the rows are 5, 10, 25, 30 and the current row is
    // 2.
    d->refresh();
    EXPECT_EQ(d->value(QStringLiteral("COD_GRP")).toInt(), 25);
    EXPECT_EQ(d->currentRow(), 2);

    // A row that is gone leaves the position.
    exec(QStringLiteral("DELETE FROM GRPFARM WHERE COD_GRP = 25"));
    // With 25 gone the rows are 5, 10, 30. Refresh keeps index 2, which now holds 30.
    d->refresh();
    EXPECT_EQ(d->currentRow(), 2);
    EXPECT_EQ(d->value(QStringLiteral("COD_GRP")).toInt(), 30);
    tr->commit();
}

TEST_F(DatasetState, NewStatementClosesAndKeepsParameterValues)
{
    seedGroups();
    auto d = grpFarm(false);
    d->setSql(QStringLiteral("SELECT * FROM GRPFARM WHERE COD_GRP >= :Da ORDER BY COD_GRP"));
    // Parameter names match regardless of case: 'da' sets :Da.
    d->setParam(QStringLiteral("da"), 2);
    d->open();
    EXPECT_EQ(d->rowCount(), 2);
    // setSql closes the dataset. The value 2 set for :Da carries over to :DA, so only code 1 is
    // read.
    d->setSql(QStringLiteral("SELECT * FROM GRPFARM WHERE COD_GRP < :DA"));
    EXPECT_EQ(d->state(), State::Inactive);
    EXPECT_EQ(d->paramNames(), QStringList{"DA"});
    d->open();
    EXPECT_EQ(rowsOf(*d), QStringList{"1|Fiori"});
}
