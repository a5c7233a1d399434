/*
 * Tests of the mesh dialogs: each test builds a dialog, finds its controls by id with Child, types
 * into line edits or clicks buttons, then checks the dialog's result and getters. RecordingUi
 * collects the messages a dialog shows, so TakeTexts can compare them after a refused value.
 */
#include "MeshDialogs.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "ControlById.h"
#include "TestSupport.h"

namespace {

// Puts text into the dialog's line edit with the given id.
void Set(QWidget* d, int id, const char* text) { Child<QLineEdit>(d, id)->setText(text); }

}  // namespace

TEST(MeshDialogsTest, NewMeshIsWindUnlessCurrentIsChosen) {
    NewMeshDialog d;
    // The grid type is 0 until the kCurrent button is checked, then 1.
    EXPECT_EQ(d.GridType(), 0);
    Child<QRadioButton>(&d, NewMeshDialog::kCurrent)->setChecked(true);
    EXPECT_EQ(d.GridType(), 1);
    // No child button is named "2"; the streamed note says the dialog has OK only.
    EXPECT_EQ(d.findChild<QPushButton*>("2"), nullptr) << "OK only";
}

TEST(MeshDialogsTest, NodeValuesAreCheckedAndDeleteClosesAsCancel) {
    RecordingUi ui;
    struct Case {
        const char* speed;
        const char* direction;
        const char* message;
    } cases[] = {{"101", "10", "Please enter a number between 0 and 100."},
                 {"5", "360", "Please enter a number between 0 and 359.9."},
                 {"-1", "10", "Please enter a number between 0 and 100."},
                 {"12.5", "359.9", nullptr}};
    // Each case opens a fresh dialog with speed 10 and direction 45. Speed is checked before
    // direction, so "101" with "10" reports the 0 to 100 range, and "5" with "360" reports 0 to
    // 359.9.
    for (const auto& c : cases) {
        EditNodeDialog d(10, 45);
        EXPECT_EQ(Child<QLineEdit>(&d, EditNodeDialog::kSpeed)->text(), "10");
        Set(&d, EditNodeDialog::kSpeed, c.speed);
        Set(&d, EditNodeDialog::kDirection, c.direction);
        d.accept();
        if (c.message != nullptr) {
            EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{c.message});
            EXPECT_NE(d.result(), QDialog::Accepted);
        } else {
            EXPECT_EQ(d.result(), QDialog::Accepted);
            EXPECT_EQ(d.Speed(), 12.5f);
            // 359.9 has no exact float form, hence the tolerance.
            EXPECT_NEAR(d.Direction(), 359.9f, 1e-4);
        }
    }
    EditNodeDialog d(10, 45);
    // Delete sets DeleteNode but closes the dialog as Rejected.
    Child<QPushButton>(&d, EditNodeDialog::kDelete)->click();
    EXPECT_TRUE(d.DeleteNode());
    EXPECT_EQ(d.result(), QDialog::Rejected);
}

TEST(MeshDialogsTest, DeleteGroupClosesAsOkOnlyWithinTheRanges) {
    RecordingUi ui;
    GroupChangeDialog d;
    Set(&d, GroupChangeDialog::kRotate, "200");
    Child<QPushButton>(&d, GroupChangeDialog::kDeleteGroup)->click();
    // 200 is outside -181 to 181, so Delete Group is refused and DeleteGroup stays false.
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Please enter a number between -181 and 181."});
    EXPECT_FALSE(d.DeleteGroup());
    EXPECT_NE(d.result(), QDialog::Accepted);
    // The bounds are inclusive: -181 passes.
    Set(&d, GroupChangeDialog::kRotate, "-181");
    Set(&d, GroupChangeDialog::kScale, "0.1");
    Child<QPushButton>(&d, GroupChangeDialog::kDeleteGroup)->click();
    EXPECT_TRUE(d.DeleteGroup());
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Rotate(), -181.0f);
    EXPECT_FLOAT_EQ(d.Scale(), 0.1f);
}

TEST(MeshDialogsTest, SaveOptionsForANewFileAndAnExistingOne) {
    RecordingUi ui;
    MeshSaveOptions fresh;
    SaveOptionsDialog d(fresh);
    // The dialog is shown so that isVisible reports each control's own visibility.
    d.show();
    EXPECT_TRUE(Child<QLabel>(&d, SaveOptionsDialog::kNewFile)->isVisible());
    EXPECT_FALSE(Child<QRadioButton>(&d, SaveOptionsDialog::kOverwrite)->isVisible());
    EXPECT_TRUE(d.findChild<QPushButton*>("1")->isEnabled());
    // A five-digit date is refused and the dialog stays open; the six-digit "240615" is then
    // accepted with the time kept at "1200".
    Set(&d, SaveOptionsDialog::kDate, "24061");
    Set(&d, SaveOptionsDialog::kTime, "1200");
    d.accept();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Please enter a valid date and time"});
    EXPECT_TRUE(d.isVisible());
    Set(&d, SaveOptionsDialog::kDate, "240615");
    d.accept();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.Options().date, "240615");
    EXPECT_EQ(d.Options().time, "1200");

    MeshSaveOptions existing;
    existing.fileExists = true;
    SaveOptionsDialog e(existing);
    e.show();
    EXPECT_FALSE(Child<QLabel>(&e, SaveOptionsDialog::kNewFile)->isVisible());
    EXPECT_TRUE(Child<QRadioButton>(&e, SaveOptionsDialog::kAppend)->isVisible());
    // For an existing file, button "1" stays disabled until a choice is made; clicking kAppend
    // enables it and sets choice to 1.
    EXPECT_FALSE(e.findChild<QPushButton*>("1")->isEnabled()) << "a choice first";
    Child<QRadioButton>(&e, SaveOptionsDialog::kAppend)->click();
    EXPECT_TRUE(e.findChild<QPushButton*>("1")->isEnabled());
    EXPECT_EQ(e.Options().choice, 1);
}
