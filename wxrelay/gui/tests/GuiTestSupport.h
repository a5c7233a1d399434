#pragma once
// Helpers of the dialog tests: acting on modal dialogs as they appear, and waiting while the
// window thread goes on serving events.

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <functional>

/// Calls act with each new modal widget of the given type as it appears, until act returns
/// true (it has dealt with the window) or timeoutMs passes. Returns the timer (owned by qApp).
template <typename W>
QTimer* WhenModal(std::function<bool(W*)> act, int timeoutMs = 20000) {
    auto* timer = new QTimer(qApp);
    auto* clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, clock, act, timeoutMs] {
        W* w = qobject_cast<W*>(QApplication::activeModalWidget());
        if ((w != nullptr && act(w)) || clock->elapsed() > timeoutMs) {
            timer->stop();
            timer->deleteLater();
            delete clock;
        }
    });
    timer->start(20);
    return timer;
}

/// Processes events until done() or timeoutMs; true when done.
inline bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs) return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

/// Clicks the button named id (a control number) in w, once the current event is done (so a
/// modal window the click opens does not run inside the caller's timer).
inline void Click(QWidget* w, const char* id) {
    if (auto* b = w->findChild<QAbstractButton*>(QString::fromLatin1(id)))
        QMetaObject::invokeMethod(b, &QAbstractButton::click, Qt::QueuedConnection);
}
