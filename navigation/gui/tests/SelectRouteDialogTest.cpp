#include "SelectRouteDialog.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "AtomicFile.h"
#include "TestSupport.h"

namespace {

TEST(SelectRouteDialog, BuildsTheRouteAndWritesItsLinesOnOk) {
    TempDataFolder tmp;
    RecordingUi ui;
    tmp.Write("j_way01.d",
              "Start\n   1 Pin        PN   5045.6000N  00118.4000W\n"
              "   2 Committee  CB   5045.5000N  00118.2500W\n"
              "Solent\n   3 Mark10     M10  5048.0000N  00120.0000W\n===\n");
    tmp.Write("selseq.d", "  1   2 Solent Mark10\n");
    SelectRouteDialog dlg(tmp.Path());
    ASSERT_EQ(dlg.Areas()->count(), 2);
    EXPECT_EQ(dlg.Waypoints()->count(), 2);
    ASSERT_EQ(dlg.Route()->count(), 1);
    EXPECT_EQ(dlg.Route()->item(0)->text(), "S Solent     Mark10    ");

    // OK with one step keeps the dialog open with its message.
    dlg.accept();
    EXPECT_EQ(ui.TakeTexts(),
              (std::vector<std::string>{"At least two waypoints are required in a route"}));
    EXPECT_EQ(dlg.result(), 0);

    dlg.OnWaypointChosen(1);  // Committee, appended
    dlg.OnWaypointChosen(1);  // again: refused
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{"repeated waypoint"}));
    dlg.OnSwitch();           // no selection: the last step
    ASSERT_EQ(dlg.Route()->count(), 2);
    EXPECT_EQ(dlg.Route()->item(1)->text(), "S Start      Committee ");
    dlg.OnSort();
    EXPECT_EQ(dlg.SortButton()->text(), "sor&ted");
    EXPECT_EQ(dlg.Waypoints()->item(0)->text(), "Committee ");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(tmp.Read("selseq.d"),
              "  1   2 Solent     Mark10    \n"
              "  1   1 Start      Committee \n"
              "\n");
}

// OK where the route file cannot be written closed the dialog without a word, and the route
// chosen was lost. The navigator is told the file and the reason, and the dialog stays.
TEST(SelectRouteDialog, OkWhenTheRouteCannotBeWrittenKeepsTheDialogOpen) {
    TempDataFolder tmp;
    RecordingUi ui;
    tmp.Write("j_way01.d",
              "Start\n   1 Pin        PN   5045.6000N  00118.4000W\n"
              "   2 Committee  CB   5045.5000N  00118.2500W\n===\n");
    const std::filesystem::path route = tmp.Path() / "selseq.d";
    std::filesystem::create_directory(route);
    SelectRouteDialog dlg(tmp.Path());
    dlg.OnWaypointChosen(0);
    dlg.OnWaypointChosen(1);
    ASSERT_EQ(dlg.Route()->count(), 2);
    dlg.accept();
    EXPECT_EQ(ui.TakeTexts(),
              (std::vector<std::string>{CannotWriteMessage(route, std::strerror(EISDIR))}));
    EXPECT_EQ(dlg.result(), 0) << "not accepted";
    EXPECT_EQ(dlg.Route()->count(), 2) << "the route chosen is still there";
    EXPECT_TRUE(std::filesystem::is_directory(route));
}

}  // namespace
