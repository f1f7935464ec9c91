#pragma once

#include <QValidator>

// Turns every letter typed or pasted into a line edit into upper case; any
// text is acceptable.
class UpperCaseValidator : public QValidator
{
public:
    using QValidator::QValidator;

    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
    void fixup(QString &input) const override { input = input.toUpper(); }
};
