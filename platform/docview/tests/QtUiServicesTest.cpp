#include "QtUiServices.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <thread>

namespace {

// Waits (running the event loop) until cond holds, or 20 s pass on a machine that is stuck.
template <typename F>
bool RunUntil(F cond) {
    QElapsedTimer t;
    t.start();
    while (!cond() && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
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

// A latitude or longitude goes to the position keypad when one is installed, else to the
// number prompt.
TEST(QtUiServices, CoordinatePromptGoesToThePositionKeypad) {
    QtUiServices ui;
    std::vector<std::string> asked;
    ui.SetNumberPrompt([&](const std::string& p, const std::string&) {
        asked.push_back("number " + p);
        return std::optional<std::string>("5949.25");
    });
    EXPECT_EQ(ui.AskCoordinate("lat: 0000.0000N", false), "5949.25");
    ui.SetCoordinatePrompt([&](const std::string& p, bool longitude) {
        asked.push_back((longitude ? "lng " : "lat ") + p);
        return std::optional<std::string>("15112.5W");
    });
    EXPECT_EQ(ui.AskCoordinate("lng: 00000.0000E", true), "15112.5W");
    EXPECT_EQ(asked, (std::vector<std::string>{"number lat: 0000.0000N", "lng lng: 00000.0000E"}));
}

// The posted message boxes on screen with this text.
std::vector<QMessageBox*> PostedBoxes(const QString& text) {
    std::vector<QMessageBox*> boxes;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible() &&
                                                       box->text() == text)
            boxes.push_back(box);
    return boxes;
}

TEST(QtUiServices, PostedMessagesLeaveTheWorkerGoingAndABurstShowsOnce) {
    QtUiServices ui;
    // The user-interface thread does not turn its loop while the worker posts: a worker that
    // waited for a box would never come back.
    std::thread worker([&] {
        for (int i = 0; i < 50; ++i) {
            ui.PostMessage("The TCP Connection has been lost so your data has not been sent.",
                           MB_OK | MB_ICONWARNING, {});
            ui.PostMessage("UDP Broadcast is Down.", MB_OK | MB_ICONWARNING, {});
        }
    });
    worker.join();
    const QString lost = "The TCP Connection has been lost so your data has not been sent.";
    EXPECT_TRUE(RunUntil([&] { return PostedBoxes(lost).size() == 1; }));
    QApplication::processEvents();
    ASSERT_EQ(PostedBoxes(lost).size(), 1u);
    ASSERT_EQ(PostedBoxes("UDP Broadcast is Down.").size(), 1u);
    QMessageBox* box = PostedBoxes(lost).front();
    EXPECT_FALSE(box->isModal()) << "the program goes on while it shows";
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // Once closed, the message shows again when it is posted again.
    box->button(QMessageBox::Ok)->click();
    EXPECT_TRUE(RunUntil([&] { return PostedBoxes(lost).empty(); }));
    std::thread again([&] { ui.PostMessage(lost.toStdString(), MB_OK, {}); });
    again.join();
    EXPECT_TRUE(RunUntil([&] { return PostedBoxes(lost).size() == 1; }));

    // Posted on the user-interface thread, as by code that holds a lock: no wait there either.
    ui.PostMessage("No instruments connected", MB_OK, {});
    EXPECT_TRUE(PostedBoxes("No instruments connected").empty()) << "shown when the loop turns";
    EXPECT_TRUE(RunUntil([&] { return PostedBoxes("No instruments connected").size() == 1; }));
}

TEST(QtUiServices, BoxesStillShowingGoWithTheServices) {
    QPointer<QMessageBox> box;
    {
        QtUiServices ui;
        std::thread worker([&] { ui.PostMessage("Left open", MB_OK, {}); });
        worker.join();
        ASSERT_TRUE(RunUntil([&] { return PostedBoxes("Left open").size() == 1; }));
        box = PostedBoxes("Left open").front();
        // One posted after the services went never shows.
        std::thread late([&] { ui.PostMessage("Never shown", MB_OK, {}); });
        late.join();
    }
    EXPECT_TRUE(box.isNull());
    QApplication::processEvents();
    EXPECT_TRUE(PostedBoxes("Never shown").empty());
}

TEST(CallOnUiThread, RunsOnTheUserInterfaceThreadAndHandsTheResultBack) {
    // Plain values written on either side are read on the other only after the hand-over.
    int answer = 0;
    QThread* ranOn = nullptr;
    std::atomic<bool> done{false};
    std::thread worker([&] {
        int asked = 41;
        CallOnUiThread([&] {
            ranOn = QThread::currentThread();
            answer = asked + 1;
        });
        answer *= 2;
        done = true;
    });
    EXPECT_TRUE(RunUntil([&] { return done.load(); }));
    worker.join();
    EXPECT_EQ(answer, 84);
    EXPECT_EQ(ranOn, QApplication::instance()->thread());
    CallOnUiThread([&] { answer = 1; });  // on the user-interface thread: at once
    EXPECT_EQ(answer, 1);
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
