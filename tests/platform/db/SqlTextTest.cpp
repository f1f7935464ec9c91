/*
 * Tests SqlText on tables of cases: which colon names in a statement are parameters, how the
 * distinct names are gathered, and which ORDER BY withoutOrderBy removes. A last table opens a
 * Dataset whose presentation's standard ordering replaces the statement's own trailing ORDER BY.
 * It checks the codes read back, and that sql() still returns the statement as it was set.
 */
#include "DatasetFixture.h"

#include "db/SqlText.h"

// Statement text: named parameters, and the ORDER BY that a grid's ordering
// replaces.

namespace {

struct ParamCase
{
    const char *name;
    const char *sql;
    // Kept in order and once per use, so :P and :p both appear in the Repeated case.
    QStringList params; // in order, repeats included
};

void PrintTo(const ParamCase &c, std::ostream *os)
{
    *os << c.name;
}

class SqlTextParams : public ::testing::TestWithParam<ParamCase>
{};

} // namespace

// parse must list each parameter in order, once per use. Its text must hold one \x01 mark per
// parameter and no block comment.
TEST_P(SqlTextParams, FindsOnlyRealParameters)
{
    const ParamCase &c = GetParam();
    const SqlText::Parsed parsed = SqlText::parse(QString::fromUtf8(c.sql));
    EXPECT_EQ(parsed.params, c.params);
    EXPECT_EQ(parsed.text.count(QChar(u'\x01')), c.params.size());
    EXPECT_FALSE(parsed.text.contains(QLatin1String("/*")));
}

// Colons inside literals (also after a doubled quote), inside quoted names and inside comments are
// not parameters. Neither is a colon followed by a digit, a quote or another colon. A $ inside a
// name such as RDB$DB_KEY does not hide the parameter DB_KEY that follows.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlTextParams,
    ::testing::Values(
        ParamCase{"Plain", "select * from tb_patfar where cod_pat = :CodPat", {"CodPat"}},
        ParamCase{"OldKeyAndMarker", "UPDATE GRPFARM SET\n   COD_GRP = :COD_GRP, /*PK*/\n"
                                     "   DESCGRP = :DESCGRP\nWHERE\n   COD_GRP = :OLD_COD_GRP",
                  {"COD_GRP", "DESCGRP", "OLD_COD_GRP"}},
        ParamCase{"Repeated", "select * from t where a = :P or b = :p", {"P", "p"}},
        ParamCase{"ColonInLiteral", "select * from t where a = '10:30' and b = 'x:abc'", {}},
        ParamCase{"DoubledQuoteInLiteral", "select * from t where a = 'l''ora :x' and b = :Y",
                  {"Y"}},
        ParamCase{"ColonInQuotedName", "select \"a:b\" from t where c = :C", {"C"}},
        ParamCase{"ColonInLineComment", "select * from t -- :Nessuno\nwhere a = :A", {"A"}},
        ParamCase{"ColonInBlockComment", "select * /* :x\n :y */ from t where a = :A", {"A"}},
        ParamCase{"DollarInName", "select * from v where RDB$DB_KEY = :DB_KEY", {"DB_KEY"}},
        ParamCase{"NotANameAfterColon", "select a || ':' || b, '::' from t where x = :1", {}}),
    [](const ::testing::TestParamInfo<ParamCase> &info) { return std::string(info.param.name); });

// Distinct names keep the first spelling seen, so :COGN adds nothing after :Cogn, and :Other in
// the line comment is skipped.
TEST(SqlText, DistinctParamNamesIgnoreCase)
{
    EXPECT_EQ(SqlText::paramNames(QStringLiteral(
                  "select * from t where a = :Cogn and b = :Nome or c = :COGN -- :Other")),
              (QStringList{"Cogn", "Nome"}));
}

namespace {

struct OrderCase
{
    const char *name;
    const char *sql;
    const char *expected;
};

void PrintTo(const OrderCase &c, std::ostream *os)
{
    *os << c.name;
}

class SqlTextOrderBy : public ::testing::TestWithParam<OrderCase>
{};

} // namespace

// Only an ORDER BY at the end, outside parentheses, literals and comments, is dropped, together
// with the whitespace before it.
TEST_P(SqlTextOrderBy, DropsOnlyTheTrailingTopLevelClause)
{
    const OrderCase &c = GetParam();
    EXPECT_EQ(SqlText::withoutOrderBy(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected));
}

// The keywords may be in any case and spread over lines. Words such as border or order_by are not
// the keyword, and a ) inside a literal does not close a parenthesis.
INSTANTIATE_TEST_SUITE_P(
    Cases, SqlTextOrderBy,
    ::testing::Values(
        OrderCase{"None", "SELECT *\nFROM GRPFARM", "SELECT *\nFROM GRPFARM"},
        OrderCase{"Simple", "SELECT * FROM GRPFARM ORDER BY COD_GRP", "SELECT * FROM GRPFARM"},
        OrderCase{"LowerCaseOverLines", "select * from patpres\norder\n  by cod_ord desc, 2\n",
                  "select * from patpres"},
        OrderCase{"Subquery",
                  "select * from (select first 3 * from GRPFARM order by COD_GRP desc) t "
                  "order by COD_GRP",
                  "select * from (select first 3 * from GRPFARM order by COD_GRP desc) t"},
        OrderCase{"OnlyInSubquery",
                  "select * from (select first 3 * from GRPFARM order by COD_GRP desc) t",
                  "select * from (select first 3 * from GRPFARM order by COD_GRP desc) t"},
        OrderCase{"InLiteral", "select * from t where a = 'order by x'",
                  "select * from t where a = 'order by x'"},
        OrderCase{"InComments", "select * from t /* order by a */ -- order by b",
                  "select * from t /* order by a */ -- order by b"},
        OrderCase{"NameContainingOrder", "select border, order_by from t",
                  "select border, order_by from t"},
        OrderCase{"AfterLiteralWithParenthesis", "select * from t where a = ')' order by a",
                  "select * from t where a = ')'"}),
    [](const ::testing::TestParamInfo<OrderCase> &info) { return std::string(info.param.name); });

// --- the grid's ordering applied when the dataset opens

namespace {

// itemNo 0 keeps the statement's own order. A positive n sorts ascending by item n and a negative
// n descending by it.
struct OrderingCase
{
    const char *name;
    const char *sql;
    int itemNo; // of the standard ordering of COD_GRP (1) and DESCGRP (2)
    QList<int> codes;
};

void PrintTo(const OrderingCase &c, std::ostream *os)
{
    *os << c.name;
}

class DatasetOrdering : public DatasetFixture, public ::testing::WithParamInterface<OrderingCase>
{};

} // namespace

TEST_P(DatasetOrdering, ReplacesTheStatementsOwnOrder)
{
    const OrderingCase &c = GetParam();
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (1, 'Cc')"));
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (2, 'Aa')"));
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (3, 'Bb')"));
    exec(QStringLiteral("INSERT INTO GRPFARM VALUES (4, 'Dd')"));
    Dataset d(QStringLiteral("IB_GrpFarm"), tr.get());
    d.setSql(QString::fromUtf8(c.sql));
    d.setParam(QStringLiteral("Da"), 2);
    // Items 1 and 2 are COD_GRP and DESCGRP, in that order.
    d.presentation().setStandardOrdering({QStringLiteral("COD_GRP"), QStringLiteral("DESCGRP")},
                                         c.itemNo);
    d.open();
    QList<int> codes;
    for (int r = 0; r < d.rowCount(); ++r)
        codes << d.value(r, 0).toInt();
    EXPECT_EQ(codes, c.codes);
    EXPECT_EQ(d.sql(), QString::fromUtf8(c.sql)); // the statement itself is kept
}

// Worked through: Ascending sorts by DESCGRP Aa, Bb, Cc, Dd, giving codes 2, 3, 1, 4, and -2
// reverses that to 4, 1, 3, 2. In SubqueryKeepsItsOrder the inner query still takes codes 4, 3, 2,
// which the outer order then sorts by description to 2, 3, 4. EndsInComment shows the ordering
// still applies after a trailing line comment.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatasetOrdering,
    ::testing::Values(
        OrderingCase{"OwnOrder", "SELECT * FROM GRPFARM ORDER BY COD_GRP DESC", 0, {4, 3, 2, 1}},
        OrderingCase{"Ascending", "SELECT * FROM GRPFARM ORDER BY COD_GRP DESC", 2, {2, 3, 1, 4}},
        OrderingCase{"Descending", "SELECT * FROM GRPFARM ORDER BY COD_GRP", -2, {4, 1, 3, 2}},
        OrderingCase{"KeyDescending", "SELECT *\nFROM GRPFARM", -1, {4, 3, 2, 1}},
        OrderingCase{"WithParameter", "SELECT * FROM GRPFARM WHERE COD_GRP >= :Da", -2,
                     {4, 3, 2}},
        OrderingCase{"EndsInComment", "SELECT * FROM GRPFARM -- tutti", 2, {2, 3, 1, 4}},
        OrderingCase{"SubqueryKeepsItsOrder",
                     "select * from (select first 3 * from GRPFARM order by COD_GRP desc) t "
                     "order by COD_GRP",
                     2, {2, 3, 4}}),
    [](const ::testing::TestParamInfo<OrderingCase> &info) {
        return std::string(info.param.name);
    });
