#pragma once

class QLineEdit;

namespace PasswordBox {

// Makes a new-password box: every typed letter becomes upper case (the
// stored digest is that of the upper-case form) and the text is masked, so
// nobody reads the password over the user's shoulder.
void setup(QLineEdit *box);

} // namespace PasswordBox
