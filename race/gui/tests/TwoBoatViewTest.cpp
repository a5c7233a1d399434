/*
 * Opens the two-boat telemetry window through a one-template app and checks its picture, font
 * file, commands and title with and without a TwoBoatLink. SetUp loads the sample variables and
 * sets variable 7, which the title shows as the original TWD. TearDown deletes any link a test
 * made.
 */
#include "TwoBoatView.h"

#include <gtest/gtest.h>

#include <QApplication>

#include "NavPositions.h"
#include "RaceWindowApp.h"
#include "TestSupport.h"
#include "TwoBoatLink.h"
#include "VariableAccess.h"
#include "VariableTable.h"
#include "ViewFontFile.h"

namespace {

// Template 171 builds a VTwoBtDoc, a ChildFrame and a VTwoBtView. Open returns the frame's active
// view, or null if the frame or the cast fails.
class TwoBoatApp : public RaceWindowApp {
public:
    TwoBoatApp()
        : RaceWindowApp(std::make_unique<DocTemplate>(
              171, "Two Boat\nTwo Boat\n\n", [] { return std::make_unique<VTwoBtDoc>(); },
              [] { return new ChildFrame; }, [] { return new VTwoBtView; })) {}
    VTwoBtView* Open() {
        ChildFrame* frame = RaceWindowApp::Open("two-boat telemetry");
        return frame != nullptr ? dynamic_cast<VTwoBtView*>(frame->GetActiveView()) : nullptr;
    }
};

class TwoBoatViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVariableGlobals();
        g_variables.Load(SampleDataDir() / "j_vars06.d");
        ResetNavPositions();
        g_boatLength = 40.0f;
        SetVariableValue(5, 40.0f);
        // Variable 7 becomes the "orig TWD" in the title, formatted as three digits: 45 → "045".
        SetVariableValue(7, 45.0f);
        SetVariableValue(2, 30.0f);
    }
    void TearDown() override {
        delete g_twoBoatLink;
        g_twoBoatLink = nullptr;
        ResetNavPositions();
        ResetVariableGlobals();
    }
    TempDataFolder data;
    RecordingUi ui;
};

TEST_F(TwoBoatViewTest, WithoutALinkTheViewIsBlankAndTitledWithTheWindOfItsOpening) {
    TwoBoatApp app;
    VTwoBtView* view = app.Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Two Boat: orig TWD 045");
    const QImage picture = view->Picture();
    // The picture is one pixel wider and taller than the view.
    EXPECT_EQ(picture.size(), view->size() + QSize(1, 1));
    EXPECT_EQ(CountPixels(picture, qRgb(255, 255, 255)), picture.width() * picture.height());
    // 144 bytes is 2 × 72, the size of two fonts.
    EXPECT_EQ(std::filesystem::file_size(data.Path() / "twobtfnt.d"), 144u) << "2 fonts made";
}

TEST_F(TwoBoatViewTest, TheOtherBoatsShowAndTheCommandsAddTheOwnBoatTheWindAndTheLabels) {
    g_twoBoatLink = new TwoBoatLink;  // 100 m away on 000 magnetic, then and now
    TwoBoatApp app;
    VTwoBtView* view = app.Open();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Plan().OtherCourseAtReset(), g_twoBoatLink->OtherCourse());
    QImage picture = view->Picture();
    EXPECT_GT(CountPixels(picture, qRgb(0, 0, 0)), 200) << "the other boat now, filled black";
    // With no own boat drawn yet, no grey pixels should appear.
    EXPECT_EQ(CountPixels(picture, qRgb(128, 128, 128)), 0) << "no own boat yet";

    CmdUI unchecked(VTwoBtView::kCmdShowAllBoats);
    view->OnCmdMsg(unchecked.Id(), &unchecked);
    EXPECT_EQ(unchecked.Checked(), false);
    // Executing the command flips the flag, which the second CmdUI then reads as checked.
    view->OnCmdMsg(VTwoBtView::kCmdShowAllBoats, nullptr);
    CmdUI checked(VTwoBtView::kCmdShowAllBoats);
    view->OnCmdMsg(checked.Id(), &checked);
    EXPECT_EQ(checked.Checked(), true);
    picture = view->Picture();
    EXPECT_GT(CountPixels(picture, qRgb(128, 128, 128)), 50)
        << "the own boat in grey, and the apparent wind's dashed line";
    EXPECT_FLOAT_EQ(view->Plan().ReferenceTwd(), 45.0f);

    view->OnCmdMsg(VTwoBtView::kCmdShowText, nullptr);
    EXPECT_EQ(view->Flags(), TwoBoatPlan::kShowAllBoats | TwoBoatPlan::kShowText);
    const QImage labelled = view->Picture();
    EXPECT_NE(labelled, picture) << "the labels are drawn";

    // A reset posted by the link brings a new reference and title.
    SetVariableValue(7, 50.0f);
    // NotifyView only posts the reset; the title changes after the event loop runs it, using
    // variable 7 now at 50.
    g_twoBoatLink->NotifyView();
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Two Boat: orig TWD 045") << "posted, not yet";
    QApplication::processEvents();
    EXPECT_EQ(view->GetDocument()->GetTitle(), "Two Boat: orig TWD 050");
}

}  // namespace
