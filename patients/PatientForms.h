#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <optional>

class Dataset;
class DbLineEdit;
class QLineEdit;
class QWidget;
class TDmFitox;

// What the patient windows share in handling their boxes.
namespace PatientForms {

// A focus change the user made inside the window, as opposed to the window
// losing or regaining the focus (a message box, another program): only the
// former enters or leaves a box.
inline bool movedByUser(const QEvent *event)
{
    const Qt::FocusReason reason = static_cast<const QFocusEvent *>(event)->reason();
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

// An empty box is stored as NULL.
inline QVariant textOrNull(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// A box and the column of the patient's row it shows.
struct BoundBox
{
    DbLineEdit *box;
    const char *column;
};
void bindBoxes(Dataset *anag, std::initializer_list<BoundBox> boxes);

// The code box: the data module gives the code, so it is shown tinted and
// never typed in.
void showCodeBox(DbLineEdit *box, const char *tint);
// The mail box reads as a link: coloured and underlined.
void showAsLink(QLineEdit *box, const char *colour);

// The town lookup of the patient windows: the towns of the statement, on the
// prescription database, listed by town name with the town view's lists.
// The picked town's values (0 province, 1 its name, 2 postcode, 3 town), or
// nothing.
std::optional<QStringList> cercaLocalita(TDmFitox &dm, QWidget *owner, const QString &sql,
                                         const QVariantMap &params = {});
// Writes a picked town into the patient being edited.
void scriviLocalita(Dataset *anag, const QStringList &town);

} // namespace PatientForms
