#pragma once

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

// Runs `action` on the next modal widget that appears (polling every 10 ms,
// giving up after timeoutMs), so a test can answer a dialog opened by exec().
// Call it before the code that opens the dialog.
inline void whenModal(std::function<void(QWidget *)> action, int timeoutMs = 5000)
{
    auto *timer = new QTimer;
    auto elapsed = std::make_shared<QElapsedTimer>();
    elapsed->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, elapsed, action, timeoutMs] {
        if (QWidget *w = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            action(w);
        } else if (elapsed->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// Same, for a modal widget of a given class.
template<typename T>
void whenModalOf(std::function<void(T *)> action, int timeoutMs = 5000)
{
    whenModal([action](QWidget *w) { action(qobject_cast<T *>(w)); }, timeoutMs);
}
