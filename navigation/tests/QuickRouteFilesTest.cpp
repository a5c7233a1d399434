/*
 * Tests saving a quick route into the waypoint and route files. SaveQuickMarks rewrites j_way01.d
 * with the quick area "qkroute" last, holding only the new marks named by QuickMarkName. It fills
 * a SavedMarks record of the renumbering, and both SaveQuickRoute and RenumberRouteFile need that
 * record, so they run after it. SaveQuickRoute writes selseq.d from the steps; RenumberRouteFile
 * shifts the indices of the route already there. A failed write gives one CannotWriteMessage and
 * leaves the old file unchanged.
 */
#include "QuickRouteFiles.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "AtomicFile.h"
#include "FileSizeLimit.h"
#include "TestSupport.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

// "qkroute" sits between two areas, so saving moves "Solent" up by two places.
constexpr const char* kMarks =
    "Race marks\n"
    "Start\n"
    "   1 Committee  CB   5045.5000N  00118.2500W\n"
    "   2 Pin        PN   5045.6000N  00118.4000W\n"
    "qkroute\n"
    "   3 q1         q1   5046.0000N  00118.0000W\n"
    "   4 q2         q2   5046.5000N  00118.5000W\n"
    "Solent\n"
    "   5 Bramble    BRM  5047.3000N  00117.8500W\n"
    "   6 Mark10     M10  5048.0000N  00120.0000W\n"
    "===========\n";

// Builds a position from latitude and longitude text in the file's ddmm.mmmm form.
position At(const char* lat, const char* lon) {
    position p;
    p.SetLatitudeText(lat);
    p.SetLongitudeText(lon);
    return p;
}

// A step at a new position. quickMark and waypointIndex keep their defaults, which the tests use
// for a new quick mark.
QuickRouteStep Quick(const char* lat, const char* lon, int rounding) {
    QuickRouteStep s;
    s.pos = At(lat, lon);
    s.rounding = rounding;
    return s;
}

class QuickRouteFilesTest : public ::testing::Test {
protected:
    // Both the waypoint and route paths point at the temporary folder.
    void SetUp() override { store.SetPaths(tmp.Path(), tmp.Path()); }
    void Load(const char* marks, const char* route) {
        tmp.Write("j_way01.d", marks);
        tmp.Write("selseq.d", route);
        store.Load();
    }
    TempDataFolder tmp;
    RecordingUi ui;
    WaypointStore store;
};

// Each letter covers a hundred marks: 101 starts again at "r1", 201 at "s1".
TEST(QuickMarkNameTest, LettersAdvanceEveryHundred) {
    const std::pair<int, const char*> cases[] = {
        {1, "q1"}, {100, "q100"}, {101, "r1"}, {200, "r100"}, {201, "s1"}};
    for (const auto& [k, name] : cases) EXPECT_EQ(QuickMarkName(k), name) << k;
}

TEST_F(QuickRouteFilesTest, MarksMoveQuickAreaToTheEndAndRouteFollowsByAreaAndName) {
    // Route lines read rounding, zero-based mark index, area and name. Neither step is in qkroute,
    // so no quick marks are used yet.
    Load(kMarks, "  0   5     Solent     Mark10\n  1   0      Start  Committee\n");
    EXPECT_FALSE(RouteUsesQuickMarks(store));
    const QuickArea area = FindQuickArea(store);
    // q1 is the third mark, so its zero-based index is 2.
    EXPECT_EQ(area.firstIndex, 2);
    EXPECT_EQ(area.count, 2);

    // A new mark, the existing Mark10 (old index 5) and another new mark.
    QuickRouteStep picked;
    // This step names the existing Mark10, old index 5, so no new mark is made for it.
    picked.pos = At("5048.0000N", "00120.0000W");
    picked.quickMark = 0;
    picked.waypointIndex = 5;
    picked.rounding = 1;
    const std::vector<QuickRouteStep> route = {Quick("5050.0000N", "00110.0000W", 0), picked,
                                               Quick("5051.2500N", "00111.5000E", 0)};
    SavedMarks saved;
    ASSERT_TRUE(SaveQuickMarks(store, route, &saved));
    // The "Race marks" heading becomes a blank line and the old q1 and q2 are dropped. Solent
    // moves up before qkroute, which holds only the two new marks. Numbering restarts at 1.
    EXPECT_EQ(tmp.Read("j_way01.d"),
              "\n"
              "Start\n"
              "   1 Committee  CB  5045.5000N 00118.2500W\n"
              "   2 Pin        PN  5045.6000N 00118.4000W\n"
              "Solent\n"
              "   3 Bramble    BRM 5047.3000N 00117.8500W\n"
              "   4 Mark10     M10 5048.0000N 00120.0000W\n"
              "qkroute\n"
              "   5 q1         q1  5050.0000N 00110.0000W\n"
              "   6 q2         q2  5051.2500N 00111.5000E\n"
              "\n===========\n"
              "IMPORTANT: do NOT remove the line above (=====)!\n");
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "j_way.n"));
    // The first new mark, q1, is fifth in the file, zero-based index 4.
    EXPECT_EQ(saved.firstNewMarkIndex, 4);

    // The route written now refers to Mark10 by its new index 3, not the old 5.
    ASSERT_TRUE(SaveQuickRoute(store, route, saved));
    EXPECT_EQ(tmp.Read("selseq.d"),
              "0    4     qkroute         q1\n"
              "1    3      Solent     Mark10\n"
              "0    5     qkroute         q2\n");

    // Compiled, the route's steps land on the marks they name.
    ASSERT_TRUE(store.CompileWaypoints());
    ASSERT_TRUE(store.CompileRoute());
    const char* names[] = {"q1", "Mark10", "q2"};
    for (int s = 0; s < 3; ++s) {
        Waypoint w;
        ASSERT_TRUE(store.GetRouteStep(s, w));
        EXPECT_STREQ(w.Name(), names[s]) << s;
    }
    // Once compiled, the route does use quick marks.
    EXPECT_TRUE(RouteUsesQuickMarks(store));
}

TEST_F(QuickRouteFilesTest, KeptRouteIsRenumberedAfterSavingMarksOnly) {
    Load(kMarks, "  0   5     Solent     Mark10\n  1   0      Start  Committee\n");
    SavedMarks saved;
    ASSERT_TRUE(SaveQuickMarks(store, {Quick("5050.0000N", "00110.0000W", 0)}, &saved));
    // Mark10 moves from 5 to 3. Committee at 0 is before both areas and keeps its index.
    ASSERT_TRUE(RenumberRouteFile(store, saved));
    std::vector<RouteLine> lines;
    ASSERT_TRUE(ReadRouteFile(tmp.Path() / "selseq.d", lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].waypoint, 3);  // Mark10 moved up by the two old quick marks
    EXPECT_EQ(lines[1].waypoint, 0);
}

// Without a quick area, FindQuickArea returns firstIndex -1 and saving appends the area after
// Start. Mark numbers start at 2, and the 101st mark (file number 102) is "r1". In the route its
// zero-based index is 101.
TEST_F(QuickRouteFilesTest, FileWithoutQuickAreaGetsOneAndHundredAndFirstMarkIsR1) {
    Load("Start\n   1 Committee  CB   5045.5000N  00118.2500W\n", "");
    EXPECT_EQ(FindQuickArea(store).firstIndex, -1);
    std::vector<QuickRouteStep> route(101, Quick("5050.0000N", "00110.0000W", 0));
    SavedMarks saved;
    ASSERT_TRUE(SaveQuickMarks(store, route, &saved));
    ASSERT_TRUE(SaveQuickRoute(store, route, saved));
    const std::string marks = tmp.Read("j_way01.d");
    EXPECT_NE(marks.find("Start\n   1 Committee"), std::string::npos);
    EXPECT_NE(marks.find("qkroute\n   2 q1 "), std::string::npos);
    EXPECT_NE(marks.find(" 101 q100       q100 5050.0000N"), std::string::npos);
    EXPECT_NE(marks.find(" 102 r1         r1  "), std::string::npos);
    const std::string steps = tmp.Read("selseq.d");
    EXPECT_NE(steps.find("0  100     qkroute       q100\n"), std::string::npos);
    EXPECT_NE(steps.find("0  101     qkroute         r1\n"), std::string::npos);
}

// Saving a quick route where a file cannot be written (the disk takes no more, or a folder stands
// in its place) said nothing: the chart took the route as saved. Each write now tells the file
// and the system's reason, reports failure, and leaves the old file as it was.
TEST_F(QuickRouteFilesTest, AFailedWriteIsToldWithTheFileAndTheReasonAndLosesNothing) {
    const std::string route = "  0   5     Solent     Mark10\n  1   0      Start  Committee\n";
    const std::vector<QuickRouteStep> steps = {Quick("5050.0000N", "00110.0000W", 0),
                                               Quick("5051.2500N", "00111.5000E", 1)};
    const struct Case {
        const char* name;
        const char* file;
        std::function<bool(SavedMarks&)> act;
        int error;
    } cases[] = {
        {"the marks", "j_way01.d",
         [&](SavedMarks& saved) {
             FileSizeLimit full(64);
             return SaveQuickMarks(store, steps, &saved);
         },
         EFBIG},
        {"the new route", "selseq.d",
         [&](SavedMarks& saved) { return SaveQuickRoute(store, steps, saved); }, EISDIR},
        {"the kept route renumbered", "selseq.d",
         [&](SavedMarks& saved) {
             FileSizeLimit full(16);
             return RenumberRouteFile(store, saved);
         },
         EFBIG},
    };
    for (const Case& c : cases) {
        // Clears the directory left by the EISDIR case so Load finds a normal route file.
        std::filesystem::remove_all(tmp.Path() / "selseq.d");
        Load(kMarks, route.c_str());
        SavedMarks saved;
        if (std::string(c.file) == "selseq.d") {
            // The route writers need a filled SavedMarks, so the marks are saved first.
            ASSERT_TRUE(SaveQuickMarks(store, steps, &saved));
        }
        const std::filesystem::path file = tmp.Path() / c.file;
        if (c.error == EISDIR) {
            std::filesystem::remove(file);
            std::filesystem::create_directory(file);
        }
        const std::string before = ReadFile(file);
        EXPECT_FALSE(c.act(saved)) << c.name;
        EXPECT_EQ(ui.TakeTexts(),
                  std::vector<std::string>{CannotWriteMessage(file, std::strerror(c.error))})
            << c.name;
        // The failed write leaves the file's content exactly as before.
        EXPECT_EQ(ReadFile(file), before) << c.name;
        if (c.error == EISDIR) {
            EXPECT_TRUE(std::filesystem::is_directory(file)) << c.name;
        }
    }
}

TEST_F(QuickRouteFilesTest, MissingWaypointFileSavesNothing) {
    // Both paths point into a folder that does not exist. Saving fails and does not create the
    // folder.
    store.SetPaths(tmp.Path() / "absent", tmp.Path() / "absent");
    SavedMarks saved;
    EXPECT_FALSE(SaveQuickMarks(store, {Quick("5050.0000N", "00110.0000W", 0)}, &saved));
    EXPECT_FALSE(std::filesystem::exists(tmp.Path() / "absent"));
}

}  // namespace
