/*
 * Helpers for driving the Qt GUI from tests: a one-shot callback for the next modal dialog,
 * draining pending events and deferred deletions, optional window pictures, and copying fixtures.
 * WhenModal's timer fires only while an event loop runs.
 */
#include "GuiTestUtil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <cstdlib>

#include "GribTestUtil.h"

// Polls every 10 ms; the callback runs at most once, on the first modal widget seen, or the test
// fails after timeoutMs with none.
void WhenModal(std::function<void(QWidget*)> act, int timeoutMs) {
    auto* poll = new QTimer;
    auto* clock = new QElapsedTimer;
    clock->start();
    poll->setInterval(10);
    QObject::connect(poll, &QTimer::timeout, [poll, clock, act, timeoutMs] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr && clock->elapsed() < timeoutMs) return;
        // Timer and clock are released before act runs, so a nested WhenModal starts a fresh poll.
        poll->stop();
        poll->deleteLater();
        delete clock;
        if (modal == nullptr) {
            ADD_FAILURE() << "no dialog showed";
            return;
        }
        act(modal);
    });
    poll->start();
}

void Settle() {
    // Three rounds, since each batch of events can post further events and deletions.
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

void GrabToPng(QWidget* window, const std::string& name) {
    const QPixmap picture = window->grab();
    const char* folder = std::getenv("VELTRANE_TEST_PICTURES");
    // If the variable is unset or empty, no picture is kept.
    if (folder == nullptr || *folder == '\0') return;
    const std::filesystem::path file = std::filesystem::path(folder) / name;
    EXPECT_TRUE(picture.save(QString::fromStdString(file.string()))) << file;
}

std::filesystem::path CopyFixture(const std::string& name, const std::filesystem::path& folder) {
    const auto target = folder / name;
    // Overwrites any existing file of that name, so repeated copies into one folder succeed.
    std::filesystem::copy_file(Fixture(name), target,
                               std::filesystem::copy_options::overwrite_existing);
    return target;
}
