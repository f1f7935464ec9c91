#include "Calcolatrice.h"

#include <gtest/gtest.h>

TEST(Calcolatrice, KeySequencesGiveTheirResults)
{
    const struct
    {
        const char *keys; // one key per character; 's' is ±
        const char *display;
    } cases[] = {
        {"12+30=", "42"},
        {"7*6=", "42"},
        {"1.5*4=", "6"},
        {"1,25+1=", "2.25"},   // a decimal comma is a decimal point
        {"10-4-3=", "3"},      // operators chain left to right
        {"8/0=", "Errore"},
        {"5s+2=", "-3"},
        {"200+10%=", "220"},   // percent of the first operand
        {"9C4+1=", "5"},       // clear starts again
        {"3+=", "6"},          // the display is the second operand too
    };
    for (const auto &c : cases) {
        TCalcolatrice calc;
        for (const char k : QByteArray(c.keys))
            calc.press(k == 's' ? QStringLiteral("±") : QString(QLatin1Char(k)));
        EXPECT_EQ(calc.display(), QLatin1String(c.display)) << c.keys;
    }
}
