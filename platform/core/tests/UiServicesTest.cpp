#include "UiServices.h"

#include <gtest/gtest.h>

#include "StringTable.h"
#include "TestSupport.h"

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
    RecordingUi ui;
    RegisterStrings({{410, "Cannot obtain a timer"}});
    ui.ScriptAnswers({IDNO});
    EXPECT_EQ(Ui().MessageBox("Save changes?", MB_YESNO), IDNO);
    EXPECT_EQ(MessageBoxId(410), IDOK);
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{"Save changes?", "Cannot obtain a timer"}));
    ui.ScriptNumbers({"12.5", std::nullopt});
    EXPECT_EQ(Ui().AskNumber("Boat speed"), "12.5");
    EXPECT_EQ(Ui().AskNumber("Heel"), std::nullopt);
}
