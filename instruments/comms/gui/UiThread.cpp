/*
 * Runs f on the application object's thread: directly when already there or when there is no
 * application, otherwise queued with a blocking wait.
 */
#include "UiThread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

void RunOnUiThread(const std::function<void()>& f) {
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() == app->thread()) {
        f();
        return;
    }
    QMetaObject::invokeMethod(app, f, Qt::BlockingQueuedConnection);
}
