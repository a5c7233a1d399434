/*
 * Tests the GRIB request dialog. Each test opens a fresh dialog on an area of whole degrees,
 * negative for west and south, with the fixture's string as the request target. It then checks the
 * area edits' texts, the list selections restored from sdsetup.txt in the data folder, the request
 * line written on accept, and the file written back. Errors are the texts RecordingUi records.
 */
#include "GribRequestDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "TestSupport.h"

namespace {

class GribRequestTest : public ::testing::Test {
protected:
    void Open(int left, int top, int right, int bottom) {
        // The area and request target are set before Initialise, which reads the setup file and
        // fills the controls. A second call replaces the earlier dialog.
        d = std::make_unique<GribRequestDialog>();
        d->SetArea(left, top, right, bottom);
        d->SetRequestText(&request);
        d->Initialise();
    }
    template <typename W>
    W* Child(int id) {
        return d->findChild<W*>(QString::number(id));
    }
    std::string Text(int id) { return Child<QLineEdit>(id)->text().toStdString(); }
    void Select(int list, std::initializer_list<int> rows) {
        auto* l = Child<QListWidget>(list);
        // Clears every row first, so the rows given become the whole selection; an empty list
        // selects nothing.
        for (int i = 0; i < l->count(); ++i) l->item(i)->setSelected(false);
        for (int r : rows) l->item(r)->setSelected(true);
    }

    TempDataFolder data;
    RecordingUi ui;
    std::string request;
    std::unique_ptr<GribRequestDialog> d;
};

}  // namespace

TEST_F(GribRequestTest, FirstUseWritesTheDefaultsAndShowsTheArea) {
    Open(-10, 50, 5, 40);
    // A fresh folder gets the defaults written at once.
    EXPECT_EQ(data.Read("sdsetup.txt"), "resolution 2 2\ntimes 17 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1 1\nfields 3 1 0 0\n");
    // Longitudes show three digits and a hemisphere letter, latitudes two.
    EXPECT_EQ(Text(GribRequestDialog::kLeft), "010W");
    EXPECT_EQ(Text(GribRequestDialog::kTop), "50N");
    EXPECT_EQ(Text(GribRequestDialog::kRight), "005E");
    EXPECT_EQ(Text(GribRequestDialog::kBottom), "40N");
    EXPECT_EQ(Child<QListWidget>(GribRequestDialog::kTimes)->selectedItems().size(), 17);
    ASSERT_EQ(Child<QListWidget>(GribRequestDialog::kVariables)->selectedItems().size(), 1);
    EXPECT_EQ(Child<QListWidget>(GribRequestDialog::kVariables)->selectedItems()[0]->text(), "surface wind");
    EXPECT_EQ(Child<QComboBox>(GribRequestDialog::kLatResolution)->currentText(), "2");
    EXPECT_TRUE(ui.TakeTexts().empty());
}

TEST_F(GribRequestTest, OkWritesTheRequestLineAndRemembersTheChoices) {
    Open(-10, 50, 5, 40);
    Select(GribRequestDialog::kTimes, {0, 1, 2});
    Select(GribRequestDialog::kVariables, {0});
    d->accept();
    EXPECT_EQ(d->result(), QDialog::Accepted);
    // The line gives bottom, top, left and right, then the latitude and longitude resolution, the
    // chosen hours (rows 0 to 2 are 0, 12 and 24) and the fields.
    EXPECT_EQ(request, "grib:40N,50N,010W,005E|2,2|0,12,24|WIND\n\n");
    // The saved times now mark only the three chosen rows.
    EXPECT_EQ(data.Read("sdsetup.txt"), "resolution 2 2\ntimes 17 1 1 1 0 0 0 0 0 0 0 0 0 0 0 0 0 0\nfields 3 1 0 0\n");
    // The next request starts from them.
    Open(0, 1, 1, 0);
    Select(GribRequestDialog::kVariables, {});
    // Row 4 of the resolution box is 5, so the line reads 2,5.
    Child<QComboBox>(GribRequestDialog::kLonResolution)->setCurrentIndex(4);
    d->accept();
    EXPECT_EQ(request, "grib:00N,01N,000E,001E|2,5|0,12,24|\n\n") << "zero is N and E";
}

TEST_F(GribRequestTest, StoredValuesBeyondTheListsAndResolutionsOutsideOneToFive) {
    data.Write("sdsetup.txt", "resolution 7 3\ntimes 20 0 1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 1 1 1 1\nfields 2 0 1\n");
    Open(20, 61, 22, 59);
    // A stored resolution of 7 is outside the box, so nothing is current; it is written back as 0.
    EXPECT_EQ(Child<QComboBox>(GribRequestDialog::kLatResolution)->currentIndex(), -1);
    EXPECT_EQ(Child<QComboBox>(GribRequestDialog::kLonResolution)->currentText(), "3");
    // Twenty stored times fill only the 17 rows; the extra ones are dropped on saving.
    EXPECT_EQ(Child<QListWidget>(GribRequestDialog::kTimes)->count(), 17);
    d->accept();
    EXPECT_EQ(request, "grib:59N,61N,020E,022E|0,3|12,36,288|PRMSL\n\n");
    // Two stored fields come back as three, the last off.
    EXPECT_EQ(data.Read("sdsetup.txt"), "resolution 0 3\ntimes 17 0 1 0 1 0 0 0 0 0 0 0 0 0 0 0 0 1\nfields 3 0 1 0\n");
}

TEST_F(GribRequestTest, AnAreaEditAsksTheKeypadAndTheReturningFocusGoesToOk) {
    Open(-10, 50, 5, 40);
    ui.ScriptNumbers({std::string("-45")});
    // Focus on an area edit prompts the keypad with the edit's current text.
    d->OnAreaFocus(GribRequestDialog::kBottom);
    EXPECT_EQ(ui.Prompts(), std::vector<std::string>{"bottom ('-' is South): 40N"});
    EXPECT_EQ(Text(GribRequestDialog::kBottom), "045S") << "three digits after the keypad";
    EXPECT_EQ(d->Bottom(), -45);
    // The focus that returns after the keypad must not prompt again, or each answer would open the
    // keypad once more.
    d->OnAreaFocus(GribRequestDialog::kBottom);  // the focus back from the keypad
    EXPECT_EQ(ui.Prompts().size(), 1u);
    ui.ScriptNumbers({std::nullopt, std::string("abc")});
    d->OnAreaFocus(GribRequestDialog::kLeft);
    // A cancelled keypad leaves the text as it was; this second call is the returning focus.
    d->OnAreaFocus(GribRequestDialog::kLeft);
    d->OnAreaFocus(GribRequestDialog::kRight);
    EXPECT_EQ(Text(GribRequestDialog::kLeft), "010W") << "cancelled";
    EXPECT_EQ(Text(GribRequestDialog::kRight), "005E") << "not a number";
    EXPECT_EQ(ui.Prompts().back(), "right ('-' is West): 005E");
    Select(GribRequestDialog::kTimes, {});
    d->accept();
    // No times chosen leaves the hours field empty.
    EXPECT_EQ(request, "grib:045S,50N,010W,005E|2,2||WIND\n\n");
}

TEST_F(GribRequestTest, AFileThatCannotBeReadOrWrittenKeepsTheDialogOpen) {
    // A folder where the setup file should be makes both reading and writing it fail.
    std::filesystem::create_directory(data.Path() / "sdsetup.txt");
    Open(-10, 50, 5, 40);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"ERROR: cannot read sdsetup.txt file"});
    d->accept();
    const std::string file = (data.Path() / "sdsetup.txt").string();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"ERROR: cannot write sdsetup.txt file \"" +
                                                       file + "\": " + std::strerror(EISDIR)});
    EXPECT_TRUE(std::filesystem::is_directory(file)) << "what was there stays";
    EXPECT_NE(d->result(), QDialog::Accepted);
    // Failing to save keeps the dialog open, with zero resolutions and empty lists in the line.
    EXPECT_EQ(request, "grib:40N,50N,010W,005E|0,0||\n\n") << "the line is written all the same";
}

TEST_F(GribRequestTest, WithoutADataFolderTheDialogOpensEmpty) {
    std::filesystem::remove_all(data.Path());
    Open(-10, 50, 5, 40);
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{"ERROR: cannot create sdsetup.txt file \"" +
                                       (data.Path() / "sdsetup.txt").string() + "\": " +
                                       std::strerror(ENOENT)});
    EXPECT_EQ(Child<QListWidget>(GribRequestDialog::kTimes)->count(), 0);
    EXPECT_EQ(Text(GribRequestDialog::kTop), "50N");
    // The folder is made again so that it exists when the fixture is torn down.
    std::filesystem::create_directories(data.Path());
}
