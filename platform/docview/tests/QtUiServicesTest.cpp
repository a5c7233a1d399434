#include "QtUiServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {

// Waits (running the event loop) until cond holds or 5 s pass.
template <typename F>
bool RunUntil(F cond) {
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < 5000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    return cond();
}

TEST(QtUiServices, WorkerMessageBoxRunsOnTheUserInterfaceThreadAndReturnsTheAnswer) {
    QtUiServices ui;
    QThread* boxThread = nullptr;
    QString boxText;
    // Answers the box when it appears, noting the thread it was made on.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) return;
        boxThread = box->thread();
        boxText = box->text();
        box->button(QMessageBox::No)->click();
    });
    answer.start(20);

    std::atomic<int> result{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = ui.MessageBox("Save the table?", MB_YESNO, {});
        done = true;
    });
    EXPECT_TRUE(RunUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(result.load(), IDNO);
    EXPECT_EQ(boxThread, QApplication::instance()->thread());
    EXPECT_EQ(boxText, "Save the table?");
}

TEST(QtUiServices, WorkerWaitingWhileTheProgramStopsGetsTheDefaultAnswer) {
    QtUiServices ui;
    std::atomic<int> result{0};
    std::thread worker([&] { result = ui.MessageBox("Port lost", MB_OKCANCEL, {}); });
    // The user-interface thread does not turn its loop, as while it waits for the threads.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ui.SetStopping(true);
    worker.join();
    EXPECT_EQ(result.load(), IDOK);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr) << "the abandoned box never shows";
}

TEST(QtUiServices, NumberPromptGoesToTheInstalledKeypad) {
    QtUiServices ui;
    std::string seenPrompt;
    ui.SetNumberPrompt([&](const std::string& p, const std::string&) {
        seenPrompt = p;
        return std::optional<std::string>("12.5");
    });
    // The answer is read only after the worker ended; the loop waits on an atomic flag.
    std::optional<std::string> got;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        got = ui.AskNumber("enter rate:", {});
        done = true;
    });
    EXPECT_TRUE(RunUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(seenPrompt, "enter rate:");
    EXPECT_EQ(got, "12.5");
}

TEST(PostCall, CarriesACopyToTheUserInterfaceThreadLater) {
    QObject receiver;
    std::vector<int> seen;
    QThread* ranOn = nullptr;
    std::thread worker([&] {
        int value = 41;
        PostCall(&receiver, [&seen, &ranOn, value] {
            seen.push_back(value);
            ranOn = QThread::currentThread();
        });
        value = 0;  // the call carries its own copy
    });
    worker.join();
    EXPECT_TRUE(seen.empty()) << "nothing runs before the event loop turns";
    EXPECT_TRUE(RunUntil([&] { return !seen.empty(); }));
    EXPECT_EQ(seen, std::vector<int>{41});
    EXPECT_EQ(ranOn, QApplication::instance()->thread());
}

}  // namespace
