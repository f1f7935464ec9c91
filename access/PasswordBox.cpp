/*
 * Sets up a line edit for new passwords: an upper-casing validator, masked echo, and input hints
 * against prediction.
 */
#include "PasswordBox.h"

#include "ui/UpperCaseValidator.h"

#include <QLineEdit>

void PasswordBox::setup(QLineEdit *box)
{
    box->setValidator(new UpperCaseValidator(box));
    box->setEchoMode(QLineEdit::Password);
    box->setInputMethodHints(Qt::ImhSensitiveData | Qt::ImhNoPredictiveText
                             | Qt::ImhPreferUppercase);
}
