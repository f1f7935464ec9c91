#pragma once

#include <QEvent>
#include <QFocusEvent>
#include <QString>
#include <QVariant>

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

} // namespace PatientForms
