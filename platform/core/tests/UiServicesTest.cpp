/*
 * Tests the message-box services: DefaultAnswer's choice of button, and RecordingUi, which plays
 * back scripted answers and numbers and records each text with its style and whether it was
 * posted. It also reports a thread left waiting for an answer as a test failure. A service that
 * overrides only MessageBox and AskNumber shows a posted message through its own MessageBox.
 */
#include "UiServices.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "StringTable.h"
#include "TestSupport.h"

// The answer is the style's first button unless MB_DEFBUTTON2 picks the second, and icon bits
// change nothing: MB_YESNO | MB_DEFBUTTON2 gives IDNO, MB_YESNOCANCEL | MB_ICONQUESTION gives
// IDYES.
TEST(UiServicesTest, DefaultAnswerIsTheFirstOrSecondButton) {
    struct Case {
        unsigned style;
        int expected;
    } cases[] = {{MB_OK, IDOK},
                 {MB_OKCANCEL, IDOK},
                 {MB_YESNO, IDYES},
                 {MB_YESNO | MB_DEFBUTTON2, IDNO},
                 {MB_YESNOCANCEL | MB_ICONQUESTION, IDYES},
                 {MB_RETRYCANCEL, IDRETRY}};
    for (const auto& c : cases) EXPECT_EQ(DefaultAnswer(c.style), c.expected) << c.style;
}

TEST(UiServicesTest, RecorderKeepsTextsAndAnswersAsScripted) {
    // Calls through Ui() land in this recorder while it lives, as TakeTexts below shows.
    RecordingUi ui;
    RegisterStrings({{410, "Cannot obtain a timer"}});
    ui.ScriptAnswers({IDNO});
    EXPECT_EQ(Ui().MessageBox("Save changes?", MB_YESNO), IDNO);
    // The one scripted answer is already used, so this box gets IDOK, and the recorded text is the
    // one registered for 410.
    EXPECT_EQ(MessageBoxId(410), IDOK);
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{"Save changes?", "Cannot obtain a timer"}));
    // Numbers come back in script order; a nullopt in the script comes back as nullopt.
    ui.ScriptNumbers({"12.5", std::nullopt});
    EXPECT_EQ(Ui().AskNumber("Boat speed"), "12.5");
    EXPECT_EQ(Ui().AskNumber("Heel"), std::nullopt);
}

TEST(UiServicesTest, PostedMessagesAreRecordedAsPostsAndServicesThatNeverWaitJustShowThem) {
    RecordingUi ui;
    Ui().PostMessage("UDP Broadcast is Down.", MB_OK | MB_ICONWARNING);
    const auto told = ui.TakeMessages();
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].text, "UDP Broadcast is Down.");
    EXPECT_EQ(told[0].style, unsigned{MB_OK | MB_ICONWARNING});
    EXPECT_TRUE(told[0].posted);

    // Services that show a box without waiting need nothing more for a posted message.
    struct Printer : UiServices {
        // PostMessage comes from the base class, and it reaches this MessageBox, as shown holding
        // the text proves.
        std::vector<std::string> shown;
        int MessageBox(const std::string& text, unsigned style, const std::string&) override {
            shown.push_back(text);
            return DefaultAnswer(style);
        }
        std::optional<std::string> AskNumber(const std::string&, const std::string&) override {
            return std::nullopt;
        }
    } printer;
    printer.PostMessage("No instruments connected");
    EXPECT_EQ(printer.shown, std::vector<std::string>{"No instruments connected"});
}

// EXPECT_NONFATAL_FAILURE passes only when the block produces a nonfatal failure with this text,
// here raised by the recorder for the worker's unanswered box.
TEST(UiServicesTest, ABoxNobodyAnswersHoldsItsThreadUntilReleasedAndIsReported) {
    // A worker that asks instead of posting is caught: it waits, and the test hears of it.
    EXPECT_NONFATAL_FAILURE(
        {
            RecordingUi ui;
            ui.NeverAnswerOtherThreads();
            std::atomic<bool> answered{false};
            std::thread worker([&] {
                // This call blocks until ReleaseWaiting; answered is still false after the 100 ms
                // sleep, which shows the call waited.
                Ui().MessageBox("Port lost", MB_OK);
                answered = true;
            });
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            EXPECT_FALSE(answered.load());
            EXPECT_EQ(Ui().MessageBox("Save?", MB_YESNO), IDYES) << "the test's own thread is answered";
            ui.ReleaseWaiting();
            worker.join();
            EXPECT_TRUE(answered.load());
            ui.TakeMessages();
        },
        "a thread waited for an answer to: Port lost");
}
