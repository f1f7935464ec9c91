/*
 * Holds the installable message service and its QMessageBox implementation. instance() returns the
 * installed service or a static BoxMessageService. The box maps each Kind to an icon and takes the
 * application name as its title.
 */
#include "MessageService.h"

#include <QApplication>
#include <QMessageBox>

namespace {

MessageService *g_installed = nullptr;

QString title()
{
    const QString name = QApplication::applicationName();
    // "Fitonex" is used when no application name is set.
    return name.isEmpty() ? QStringLiteral("Fitonex") : name;
}

} // namespace

MessageService &MessageService::instance()
{
    static BoxMessageService box;
    return g_installed ? *g_installed : box;
}

void MessageService::install(MessageService *service)
{
    g_installed = service;
}

MessageService::Answer BoxMessageService::show(const QString &text, Kind kind, Buttons buttons)
{
    QMessageBox::Icon icon = QMessageBox::Information;
    switch (kind) {
    case Kind::Warning:
        icon = QMessageBox::Warning;
        break;
    case Kind::Error:
        icon = QMessageBox::Critical;
        break;
    case Kind::Information:
        icon = QMessageBox::Information;
        break;
    case Kind::Confirmation:
        icon = QMessageBox::Question;
        break;
    }
    QMessageBox box(icon, title(), text,
                    buttons == Buttons::YesNo ? QMessageBox::Yes | QMessageBox::No
                                              : QMessageBox::Ok,
                    QApplication::activeWindow());
    // No is the default button, so pressing Enter declines a confirmation.
    if (buttons == Buttons::YesNo)
        box.setDefaultButton(QMessageBox::No);
    const int pressed = box.exec();
    // An Ok box answers Ok however it was closed. For Yes/No, anything but Yes, Escape included,
    // counts as No.
    if (buttons == Buttons::Ok)
        return Answer::Ok;
    return pressed == QMessageBox::Yes ? Answer::Yes : Answer::No;
}

void BoxMessageService::plain(const QString &text)
{
    QMessageBox::information(QApplication::activeWindow(), title(), text);
}
