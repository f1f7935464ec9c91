#pragma once

#include "MessageService.h"

#include <QString>

#include <exception>
#include <functional>

// The program's error display: a handler runs through here so that an error
// nobody caught on the way (a database or template error) is shown with its
// own text instead of escaping into the event loop.
namespace ErrorDisplay {

// Runs `work`; an exception is shown as an error message. True when `work`
// finished without one.
inline bool run(const std::function<void()> &work)
{
    try {
        work();
        return true;
    } catch (const std::exception &e) {
        MessageService::instance().show(QString::fromStdString(e.what()),
                                        MessageService::Kind::Error, MessageService::Buttons::Ok);
    }
    return false;
}

// The same, as a slot: connect a signal to a handler that must not let an
// error loose in the event loop.
//     connect(button, &QPushButton::clicked, this, ErrorDisplay::guard([this] { BtnXClick(); }));
template<typename Handler>
auto guard(Handler handler)
{
    return [handler] { run(handler); };
}

} // namespace ErrorDisplay
