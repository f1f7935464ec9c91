#include "dbwidgets/FieldText.h"

#include <QLocale>
#include <QMetaType>

#include <gtest/gtest.h>

namespace {

struct NumberCase
{
    QLocale::Language language;
    const char *typed;
    double value; // NAN: refused (the text comes back as text)
};

class FieldTextNumbers : public ::testing::TestWithParam<NumberCase>
{
protected:
    void TearDown() override { QLocale::setDefault(QLocale::c()); }
};

// A separator of thousands counts only where it groups thousands: anywhere
// else the number is refused, never read as another number.
TEST_P(FieldTextNumbers, ReadsOnlyWellFormedNumbers)
{
    const NumberCase &c = GetParam();
    QLocale::setDefault(QLocale(c.language));
    const QVariant v = FieldText::parse(QString::fromUtf8(c.typed), QMetaType::fromType<double>());
    if (std::isnan(c.value))
        EXPECT_EQ(v.typeId(), QMetaType::QString) << c.typed << " read as " << v.toDouble();
    else
        EXPECT_DOUBLE_EQ(v.toDouble(), c.value) << c.typed;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FieldTextNumbers,
    ::testing::Values(NumberCase{QLocale::Italian, "1.234,50", 1234.5},
                      NumberCase{QLocale::Italian, "12,5", 12.5},
                      NumberCase{QLocale::Italian, "12.5", 12.5},
                      NumberCase{QLocale::Italian, "-1.234.567,1", -1234567.1},
                      NumberCase{QLocale::Italian, "1.23,4", NAN},
                      NumberCase{QLocale::English, "1,234.50", 1234.5},
                      NumberCase{QLocale::English, "1.234,50", NAN},
                      NumberCase{QLocale::English, "12,5", NAN},
                      NumberCase{QLocale::C, "1.234,50", NAN},
                      NumberCase{QLocale::C, "abc", NAN}));

} // namespace
