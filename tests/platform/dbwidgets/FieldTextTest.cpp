#include "dbwidgets/FieldText.h"

#include <QDate>
#include <QDateTime>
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

namespace {

// A date reads as the locale writes it in the date format, in every locale
// (formats with day and month names, quoted text, digits other than 0-9),
// and after the locale changes.
TEST(FieldTextDates, WrittenAsTheLocaleWritesTheDateFormat)
{
    // Every locale Qt knows, the system's and C among them.
    QList<QLocale> locales = QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript,
                                                      QLocale::AnyTerritory);
    locales << QLocale::system() << QLocale::c();
    const QList<QDate> dates{QDate(2026, 12, 13), QDate(1935, 1, 5),  QDate(2000, 2, 29),
                             QDate(1000, 10, 1),  QDate(9999, 12, 31), QDate(999, 3, 4),
                             QDate(10000, 1, 1),  QDate(-44, 3, 15), QDate(2024, 9, 30),
                             QDate(2023, 5, 7)};
    for (const QLocale &locale : locales) {
        QLocale::setDefault(locale);
        const QString format = FieldText::dateFormat();
        for (const QDate &d : dates) {
            const QString expected = QLocale().toString(d, format);
            EXPECT_EQ(FieldText::display(d), expected) << qPrintable(locale.name()) << " "
                                                       << qPrintable(format);
            EXPECT_EQ(FieldText::display(QDateTime(d, QTime(0, 0))), expected)
                << qPrintable(locale.name());
        }
        EXPECT_EQ(FieldText::display(QDate()), QLocale().toString(QDate(), format));
    }
    QLocale::setDefault(QLocale::c());
}

} // namespace
