#include "PlanningDialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "Clock.h"
#include "CNumbers.h"
#include "ControlById.h"
#include "DesktopLook.h"
#include "FileChooserProbe.h"
#include "IsochroneRouter.h"
#include "NavPositions.h"
#include "PlanFile.h"
#include "RouterTestSupport.h"
#include "TestSupport.h"
#include "TextGeometry.h"
#include "VariableAccess.h"
#include "VariableTable.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

PlanFile WrittenPlan(const TempDataFolder& data) {
    return ParsePlanFile(ReadFile(data.Path() / "plan3.d"));
}

// A row of a table, its cells joined by tabs as in the route file.
std::string RowText(const QTreeWidgetItem* row) {
    QStringList cells;
    for (int c = 0; c < row->columnCount(); ++c) cells << row->text(c);
    return cells.join('\t').toStdString();
}

}  // namespace

TEST(PlanningSetupDialogTest, SourcesThatCannotBeUsedFallBackToTheTidalDatabase) {
    struct Case {
        const char* name;
        int mode;
        std::string keys;
        int expected;
    } cases[] = {
        {"server while none is loaded", 2, "", 0},
        {"current GRIB without a file", 1, "", 0},
        {"current GRIB with its file", 1, "currfile=/wx/current.cgf\n", 1},
        {"current table", 3, "", 3},
    };
    for (const auto& c : cases) {
        TempDataFolder data;
        RecordingUi ui;
        PrepareRouting(data, 0, 0, 0, 6000 * 10);
        data.Write("plan3.d", PlanText(10, 0, {"1200 10 0"}, c.mode, {}, c.keys));
        PlanningSetupDialog d;
        EXPECT_EQ(d.CurrentSource(), c.expected) << c.name;
        EXPECT_FALSE(Child<QRadioButton>(&d, PlanningSetupDialog::kServer)->isEnabled()) << c.name;
        EXPECT_EQ(Child<QWidget>(&d, PlanningSetupDialog::kPredictCurrent)->isEnabled(), c.expected == 3);
        EXPECT_EQ(Child<QWidget>(&d, PlanningSetupDialog::kCurrentFile)->isEnabled(), c.expected == 1);
        // Without a wind file the wind table is the source.
        EXPECT_EQ(d.WindSource(), 1);
        EXPECT_TRUE(Child<QWidget>(&d, PlanningSetupDialog::kPredictWind)->isEnabled());
    }
}

TEST(PlanningSetupDialogTest, OkWritesThePlanWithTheChosenSources) {
    TempDataFolder data;
    RecordingUi ui;
    PrepareRouting(data, 0, 0, 0, 6000 * 10);
    data.Write("plan3.d", PlanText(10, 0, {"1200 10 0"}, 3, {}));
    PlanningSetupDialog d;
    EXPECT_EQ(d.LegCount(), 1);  // the boat's leg only: the active mark ends the route
    d.m_chooseFile = [](const std::string&) { return std::optional<std::string>("/wx/wind.cgf"); };
    Child<QRadioButton>(&d, PlanningSetupDialog::kWindGrib)->click();
    Child<QPushButton>(&d, PlanningSetupDialog::kWindFile)->click();
    EXPECT_EQ(Child<QLabel>(&d, PlanningSetupDialog::kWindFileText)->text(), "/wx/wind.cgf");
    Child<QRadioButton>(&d, PlanningSetupDialog::kTidal)->click();
    d.OnCurrentSource(2);  // refused: no server (its button is greyed too)
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Local Knowledge current server not loaded"});
    EXPECT_EQ(d.CurrentSource(), 0);
    d.accept();
    const PlanFile plan = WrittenPlan(data);
    EXPECT_EQ(plan.windFile.value_or(""), "/wx/wind.cgf");
    EXPECT_EQ(plan.currentMode.value_or(-1), 0);
}

TEST(PlanningSetupDialogTest, CancelAsksBeforeDroppingChanges) {
    struct Case {
        int answer;
        bool written;
        bool closed;
    } cases[] = {{IDYES, true, true}, {IDNO, false, true}, {IDCANCEL, false, false}};
    for (const auto& c : cases) {
        TempDataFolder data;
        RecordingUi ui;
        PrepareRouting(data, 0, 0, 0, 6000 * 10);
        const std::string before = PlanText(10, 0, {"1200 10 0"}, 3, {});
        data.Write("plan3.d", before);
        PlanningSetupDialog d;
        d.show();
        Child<QRadioButton>(&d, PlanningSetupDialog::kTidal)->click();
        ui.ScriptAnswers({c.answer});
        d.reject();
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Save changes to new plan?"});
        EXPECT_EQ(WrittenPlan(data).currentMode.value_or(-1), c.written ? 0 : 3) << c.answer;
        EXPECT_EQ(d.isVisible(), !c.closed) << c.answer;
    }
}

namespace {

// The Planning Setup over a route of the data folder, with the sample polar and variables, the
// ground wind set by the test and the present time held still.
class PlanningLegTest : public ::testing::Test {
protected:
    PlanningLegTest() {
        g_variables.Load(SampleDataDir() / "j_vars06.d");
        clock.SetWall(std::chrono::system_clock::from_time_t(1'781'516'460));  // a June morning
        SetClock(&clock);
    }
    ~PlanningLegTest() override {
        SetClock(nullptr);
        g_waypointStore.Close();
        ResetNavWaypoint();
        ResetNavPositions();
        ResetVariableGlobals();
    }
    // The route's first step is the active waypoint; the boat at (lat, lon).
    void Course(int32_t boatLat, int32_t boatLon) {
        PrepareRouting(data, boatLat, boatLon, boatLat, boatLon);
        g_waypointStore.SetPaths(data.Path(), data.Path());
        g_waypointStore.Load();
        ASSERT_TRUE(g_waypointStore.GetRouteStep(0, g_navWaypoint));
    }
    // Variables 11 and 10, as the instruments give them.
    static void Wind(float speedKn, float fromDeg) {
        ASSERT_TRUE(SetVariableValue(11, speedKn));
        ASSERT_TRUE(SetVariableValue(10, fromDeg));
    }
    // A line of the leg list picked from its list, as the user does: also the line shown.
    static void ChooseLeg(PlanningSetupDialog& d, int line) {
        auto* legs = Child<QComboBox>(&d, PlanningSetupDialog::kLegList);
        legs->setCurrentIndex(line);
        emit legs->activated(line);
    }
    // The present local hour and minute as a table's time text.
    std::string NowText() const {
        const std::time_t t = std::chrono::system_clock::to_time_t(clock.WallNow());
        std::tm local{};
        localtime_r(&t, &local);
        char text[8];
        CSnprintf(text, sizeof text, "%02d%02d", local.tm_hour, local.tm_min);
        return text;
    }

    TempDataFolder data;
    RecordingUi ui;
    ManualClock clock;
};

// Alpha, Bravo and Charlie 10 NM apart northward from 50 N on 1 W, the boat 5 NM south of Alpha.
void WriteNorthwardRoute(const TempDataFolder& data) {
    data.Write("j_way01.d", "Area\n 1 Alpha A 5000.0000N 00100.0000W\n"
                            " 2 Bravo B 5010.0000N 00100.0000W\n"
                            " 3 Charlie C 5020.0000N 00100.0000W\n");
    data.Write("selseq.d", "  0   0 Area Alpha\n  1   1 Area Bravo\n  2   2 Area Charlie\n");
}

}  // namespace

// The leg list and "reset" once only moved the leg: the plan kept its time step and fan, so that
// a short leg was planned in steps longer than the leg, and picking the leg already shown did
// nothing at all. Every leg runs due north, so the fan opens at 345; the figures are worked by
// hand from the sample polar (navpol.d) at 10 knots: on 90 degrees 7.86 knots; the beat 42
// degrees at 6.50, so 6.50 cos 42 / cos 10 = 4.905 knots 10 degrees off the wind; the run 150
// degrees at 6.69, so 6.69 cos 150 / cos 180 = 5.794 knots dead downwind. The leg's time over
// 10 picks the step (1, 5, 10, ... minutes), and the steps are the time over the step, plus 1.
TEST_F(PlanningLegTest, ALegPickedOrResetSuggestsTheStepsAndFanOfThatLeg) {
    constexpr int kReset = -1;
    struct Case {
        const char* name;
        int shown;  // the leg offset of the plan as the dialog opens
        int pick;   // the line picked, or reset
        float windFrom;
        int legOffset;
        float rangeNm;
        int step, steps;  // 5 NM at 7.86 kn: 38.2 min; 10 NM at 4.905: 122.3; at 5.794: 103.6
        bool fromNow;     // the plan starts now, from the boat, on the wind at hand
    } cases[] = {
        {"the boat's leg", 1, 0, 90, 0, 5, 1, 39, true},
        {"the next leg, a beat", 0, 1, 10, 1, 10, 10, 13, false},
        {"the leg already shown, a run", 2, 2, 180, 2, 10, 10, 11, false},
        {"reset", 2, kReset, 90, 0, 5, 1, 39, true},
    };
    WriteNorthwardRoute(data);
    Course(50 * kDeg - 5 * 6000, -kDeg);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plan = PlanText(12, 100, {"1200 10 0", "1500 12 20"}, 0, {});
        data.Write("plan3.d", std::to_string(c.shown) + plan.substr(plan.find('\n')));
        Wind(10, c.windFrom);
        PlanningSetupDialog d;
        ASSERT_EQ(d.LegCount(), 3);
        ASSERT_EQ(Child<QComboBox>(&d, PlanningSetupDialog::kLegList)->currentIndex(), c.shown);
        if (c.pick == kReset)
            Child<QPushButton>(&d, PlanningSetupDialog::kReset)->click();
        else
            ChooseLeg(d, c.pick);
        const VPlnStpDoc& doc = d.Document();
        EXPECT_EQ(doc.legOffset, c.legOffset);
        EXPECT_EQ(Child<QComboBox>(&d, PlanningSetupDialog::kLegList)->currentIndex(), c.legOffset);
        EXPECT_NEAR(doc.legRange, c.rangeNm, 0.01f);
        EXPECT_NEAR(Child<QLabel>(&d, PlanningSetupDialog::kRangeText)->text().trimmed().toFloat(),
                    c.rangeNm, 0.01f);
        EXPECT_EQ(doc.timeStep, c.step);
        EXPECT_EQ(doc.steps, c.steps);
        EXPECT_NEAR(doc.fanDirection, 345.0f, 0.01f);
        EXPECT_EQ(doc.fanStep, 5.0f);
        EXPECT_EQ(doc.fanSteps, 10);
        EXPECT_TRUE(doc.IsModified());
        // From now: the present wind heads the wind table, at the present hour and minute.
        EXPECT_EQ(doc.windTable.size(), c.fromNow ? 3u : 2u);
        ASSERT_FALSE(doc.windTable.empty());
        const PlanEntry& head = doc.windTable.front();
        if (c.fromNow) {
            EXPECT_EQ(head.time, NowText());
            EXPECT_EQ(head.speed, 10.0f);
            EXPECT_EQ(head.direction, c.windFrom);
            EXPECT_EQ(doc.windTable[1].time, "1200");
            char start[8];
            CSnprintf(start, sizeof start, "%02d%02d", doc.start.tm_hour, doc.start.tm_min);
            EXPECT_EQ(start, NowText());
        } else {
            EXPECT_EQ(head.time, "1200");
        }
        EXPECT_TRUE(ui.TakeTexts().empty());
    }
}

// On the sample course, "Start to Windward" (1.97 NM on 220.5 degrees) kept the default
// 30-minute step, longer than the whole leg. Its step now follows the leg: 1 minute, the fan
// from 205.5 (written "206") in 10 steps of 5 degrees, and one step for each minute of the leg's
// time, plus one. The winds of the sample recording (instruments/comms/tests/data/plaka-head.log):
// - the ground wind the program holds after replaying it through the NMEA driver and the
//   once-a-second wind update with the sample tables: 337.5 degrees, 8.87 knots (the recording
//   gives no heading, so its true wind angle is taken from north); 117 degrees off the leg,
//   short of the run's 147, the polar gives 7.44 knots: 15.9 minutes, 16 steps;
// - the wind over the ground its own sentences give (track 224.4 with the true wind 47 degrees
//   to port, 8.16 knots): 177.4 degrees, 43.1 off the leg, inside the beat's 43.4 degrees at
//   6.01 knots, so 6.01 cos 43.4 / cos 43.1 = 5.98 knots: 19.8 minutes, 20 steps.
TEST_F(PlanningLegTest, TheSampleCoursesStartToWindwardGetsAOneMinuteStep) {
    const struct {
        const char* name;
        float speedKn, fromDeg;
        int steps;
    } winds[] = {
        {"the program's ground wind from the recording", 8.87f, 337.5f, 16},
        {"the recording's wind over the ground", 8.16f, 177.4f, 20},
    };
    data.CopySample("j_way01.d");
    data.CopySample("selseq.d");
    Course(59 * kDeg + 51 * 6000, 23 * kDeg + 24 * 6000);  // the boat at the start
    for (const auto& w : winds) {
        SCOPED_TRACE(w.name);
        std::filesystem::remove(data.Path() / "plan3.d");  // the first plan of all
        Wind(w.speedKn, w.fromDeg);
        PlanningSetupDialog d;
        ASSERT_EQ(Child<QComboBox>(&d, PlanningSetupDialog::kLegList)->itemText(1),
                  "Start to Windward");
        EXPECT_EQ(d.Document().timeStep, 30);
        ChooseLeg(d, 1);
        EXPECT_NEAR(d.Document().legRange, 1.97f, 0.005f);
        d.accept();
        const std::string text = ReadFile(data.Path() / "plan3.d");
        const PlanFile plan = ParsePlanFile(text);
        EXPECT_EQ(plan.legOffset, 1);
        EXPECT_EQ(plan.step, 1);
        EXPECT_EQ(plan.steps, w.steps);
        const auto fan = text.find('\n', text.find('\n') + 1) + 1;
        EXPECT_EQ(text.substr(fan, text.find('\n', fan) - fan), "206 05 10");
    }
}

// Ticking "Route to finish" left the steps at those of the leg alone, so that the router, going
// on to the finish, ran out of steps at the leg's end. The steps now follow the box at the step
// in hand: on the sample course in 10 knots from 200, "Start to Windward" takes 22.95 minutes and
// the course from the start to the finish 53.85 (worked by hand in the plan document's tests),
// so 1-minute steps number 23 for the leg and 54 for the course, 5-minute steps 5 and 11. A
// backward plan sails the leg alone, box or not, and keeps its steps. With the box ticked, a leg
// picked is suggested for the course, at that leg's step.
TEST_F(PlanningLegTest, RouteToFinishTickedMakesTheStepsCoverTheCourse) {
    const struct {
        const char* name;
        int step;              // the plan's, as the dialog opens with 12 steps
        int ticked, unticked;  // the steps then
    } cases[] = {
        {"the leg's suggested one-minute step", 1, 54, 23},
        {"five-minute steps", 5, 11, 5},
        {"a backward plan", -5, 12, 12},
    };
    data.CopySample("j_way01.d");
    data.CopySample("selseq.d");
    Course(59 * kDeg + 51 * 6000, 23 * kDeg + 24 * 6000);  // the boat at the start
    Wind(10, 200);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string plan = PlanText(12, 100, {"1200 10 200"}, 0, {}, {}, c.step);
        data.Write("plan3.d", "1" + plan.substr(plan.find('\n')));  // "Start to Windward"
        PlanningSetupDialog d;
        const VPlnStpDoc& doc = d.Document();
        auto* box = Child<QCheckBox>(&d, PlanningSetupDialog::kRouteToFinish);
        ASSERT_FALSE(box->isChecked());
        box->click();
        EXPECT_EQ(doc.routeToFinish, 1);
        EXPECT_EQ(doc.timeStep, c.step);
        EXPECT_EQ(doc.steps, c.ticked);
        EXPECT_TRUE(doc.IsModified());
        box->click();
        EXPECT_EQ(doc.routeToFinish, 0);
        EXPECT_EQ(doc.steps, c.unticked);
        box->click();
        ChooseLeg(d, 1);
        EXPECT_EQ(doc.timeStep, 1);
        EXPECT_EQ(doc.steps, 54);
        d.accept();
        const PlanFile written = WrittenPlan(data);
        EXPECT_EQ(written.routeToFinish.value_or(0), 1);
        EXPECT_EQ(written.step, 1);
        EXPECT_EQ(written.steps, 54);
        EXPECT_TRUE(ui.TakeTexts().empty());
    }
}

// OK wrote "plan3.d" whatever was done, so a look at the plan rewrote the file. Only a change is
// written now.
TEST_F(PlanningLegTest, OkWritesThePlanOnlyWhenItChanged) {
    WriteNorthwardRoute(data);
    Course(50 * kDeg - 5 * 6000, -kDeg);
    Wind(10, 90);
    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "a leg picked" : "nothing changed");
        const auto file = data.Write("plan3.d", PlanText(12, 100, {"1200 10 0"}, 0, {}));
        const auto old = std::filesystem::last_write_time(file) - std::chrono::hours(1);
        std::filesystem::last_write_time(file, old);
        const std::string before = ReadFile(file);
        PlanningSetupDialog d;
        if (change) ChooseLeg(d, 1);
        d.accept();
        EXPECT_EQ(ReadFile(file) == before, !change);
        EXPECT_EQ(std::filesystem::last_write_time(file) == old, !change);
        if (change) {
            EXPECT_EQ(ParsePlanFile(ReadFile(file)).step, 5);  // 10 NM at 7.86 kn: 76.3 min
        }
    }
}

// A plan that could not be written closed the dialog all the same, without a word, and the
// router went on with the old plan. Now OK, and "yes" to the question on Cancel, tell that
// "plan3.d" cannot be written and keep the dialog open with the plan; "no" still closes it.
TEST_F(PlanningLegTest, APlanThatCannotBeWrittenIsToldAndTheDialogStaysOpen) {
    WriteNorthwardRoute(data);
    Course(50 * kDeg - 5 * 6000, -kDeg);
    Wind(10, 90);
    const std::string plan = PlanText(12, 100, {"1200 10 0"}, 0, {});
    data.Write("plan3.d", plan);
    PlanningSetupDialog d;
    d.show();
    ChooseLeg(d, 1);
    // A folder in the file's place: the new plan cannot be renamed over it.
    std::filesystem::remove(data.Path() / "plan3.d");
    std::filesystem::create_directories(data.Path() / "plan3.d" / "keep");
    const std::string told =
        "cannot write " + (data.Path() / "plan3.d").string() + ": " + std::strerror(EISDIR);

    d.accept();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{told});
    EXPECT_TRUE(d.isVisible());
    EXPECT_TRUE(d.Document().IsModified());

    ui.ScriptAnswers({IDYES});
    d.reject();
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{"Save changes to new plan?", told}));
    EXPECT_TRUE(d.isVisible());

    std::filesystem::remove_all(data.Path() / "plan3.d");
    d.accept();
    EXPECT_TRUE(ui.TakeTexts().empty());
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(ParsePlanFile(ReadFile(data.Path() / "plan3.d")).step, 5);
}

namespace {

// The viewport point at the middle of a cell of the table.
QPoint CellPoint(const VVecTabView* view, int row, int kind) {
    return view->Rows()[static_cast<std::size_t>(row)].cells[kind].rect.center() -
           QPoint(0, view->ScrollOffset());
}

std::vector<std::string> Times(const std::vector<PlanEntry>& list) {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.time);
    return out;
}

class VectorTableTest : public ::testing::Test {
protected:
    void Open(std::vector<PlanEntry> entries, bool current = false) {
        (current ? doc.currentTable : doc.windTable) = std::move(entries);
        if (current) doc.EditCurrentList();
        else doc.EditWindList();
        dialog = std::make_unique<VectorTableDialog>(doc, "time", "TWS", "TWD", "wind");
        dialog->show();
        view = dialog->Table();
    }
    void Click(int row, int kind) { view->OnLButtonDown(CellPoint(view, row, kind)); }
    bool Enabled(int id) { return Child<QWidget>(dialog.get(), id)->isEnabled(); }

    TempDataFolder data;
    RecordingUi ui;
    VPlnStpDoc doc;
    std::unique_ptr<VectorTableDialog> dialog;
    VVecTabView* view = nullptr;
};

}  // namespace

TEST_F(VectorTableTest, AnEmptyListShowsTheStarRowAndInsertingThereAddsTheFirstEntry) {
    Open({}, true);
    ASSERT_EQ(view->Rows().size(), 1u);
    EXPECT_FALSE(view->Rows()[0].hasEntry);
    EXPECT_FALSE(Enabled(VectorTableDialog::kInsert));
    Click(0, VVecTabView::kMarker);
    EXPECT_EQ(view->Selection(), 0);
    EXPECT_TRUE(Enabled(VectorTableDialog::kInsert));
    EXPECT_FALSE(Enabled(VectorTableDialog::kPaste));
    ui.ScriptNumbers({std::string("0100"), std::string("2.5"), std::string("90")});
    Child<QPushButton>(dialog.get(), VectorTableDialog::kInsert)->click();
    ASSERT_EQ(doc.currentTable.size(), 1u);
    EXPECT_EQ(doc.currentTable[0].time, "0100");
    EXPECT_EQ(doc.currentTable[0].speed, 2.5f);
    EXPECT_EQ(doc.currentTable[0].direction, 90.0f);
    ASSERT_EQ(view->Rows().size(), 2u);
    EXPECT_EQ(view->Selection(), 1) << "the new empty row is selected";
    EXPECT_TRUE(view->Rows()[1].selected);
    EXPECT_FALSE(view->Rows()[0].selected);
}

TEST_F(VectorTableTest, TheSelectedRowIsDrawnInvertedWithItsMarker) {
    Open({{"1200", 10, 200}, {"1800", 15, 90}});
    const QImage before = view->Render();
    Click(1, VVecTabView::kMarker);
    const QImage after = view->Render();
    const int x = view->Rows()[0].cells[VVecTabView::kDirection].rect.right() + 3;  // right of every cell
    const int r = view->RowHeight();
    EXPECT_EQ(before.pixelColor(x, r + r / 2), QColor(Qt::white));
    EXPECT_EQ(after.pixelColor(x, r + r / 2), QColor(Qt::black)) << "row 1 inverted";
    EXPECT_EQ(after.pixelColor(x, r / 2), QColor(Qt::white)) << "row 0 as it was";
    // A second click on the marker clears the selection.
    Click(1, VVecTabView::kMarker);
    EXPECT_FALSE(view->HasSelection());
    EXPECT_EQ(view->Render(), before);
}

TEST_F(VectorTableTest, CutIsRefusedOnTheEmptyRowAndCuttingTheLastEntryEndsTheSelection) {
    Open({{"1200", 10, 200}, {"1800", 15, 90}});
    Click(2, VVecTabView::kMarker);
    view->CutSelected();
    EXPECT_EQ(doc.windTable.size(), 2u);
    EXPECT_FALSE(doc.HasCutEntry());
    EXPECT_EQ(view->Selection(), 2);
    Click(1, VVecTabView::kMarker);
    view->CutSelected();
    EXPECT_EQ(Times(doc.windTable), std::vector<std::string>{"1200"});
    EXPECT_EQ(view->Rows().size(), 2u);
    EXPECT_FALSE(view->HasSelection()) << "the row became the empty one";
    EXPECT_FALSE(Enabled(VectorTableDialog::kCut));
}

TEST_F(VectorTableTest, CutAndPasteMovesAnEntryAndASecondCutDropsTheFirst) {
    Open({{"0100", 1, 10}, {"0200", 2, 20}, {"0300", 3, 30}, {"0400", 4, 40}});
    Click(0, VVecTabView::kMarker);
    view->CutSelected();
    EXPECT_EQ(view->Selection(), 0) << "the row stays selected, showing the next entry";
    EXPECT_EQ(Times(doc.windTable), (std::vector<std::string>{"0200", "0300", "0400"}));
    Click(2, VVecTabView::kMarker);
    EXPECT_TRUE(Enabled(VectorTableDialog::kPaste));
    Child<QPushButton>(dialog.get(), VectorTableDialog::kPaste)->click();
    EXPECT_EQ(Times(doc.windTable), (std::vector<std::string>{"0200", "0300", "0100", "0400"}));
    EXPECT_EQ(view->Selection(), 3);
    EXPECT_FALSE(doc.HasCutEntry());
    // Pasting on the empty row appends.
    view->CutSelected();                      // row 3, still selected: 0400 is held
    Click(0, VVecTabView::kMarker);
    view->CutSelected();                      // 0200 is held, 0400 is gone
    Click(2, VVecTabView::kMarker);           // the empty row
    view->Paste();
    EXPECT_EQ(Times(doc.windTable), (std::vector<std::string>{"0300", "0100", "0200"}));
    EXPECT_EQ(view->Selection(), 3);
    EXPECT_TRUE(doc.ListModified());
}

TEST_F(VectorTableTest, PasteWithoutASelectedRowKeepsTheCutEntry) {
    Open({{"0100", 1, 10}, {"0200", 2, 20}});
    Click(0, VVecTabView::kMarker);
    view->CutSelected();
    view->SetSelection(-1);
    view->Paste();
    EXPECT_TRUE(doc.HasCutEntry());
    EXPECT_EQ(doc.windTable.size(), 1u);
}

TEST_F(VectorTableTest, InsertingBeyondSevenRowsScrollsDownOneRow) {
    std::vector<PlanEntry> entries;
    for (int i = 0; i < 7; ++i) entries.push_back({"0" + std::to_string(i + 1) + "00", 1.0f * i, 10.0f * i});
    Open(entries);
    EXPECT_EQ(view->ScrollOffset(), 0);
    Click(3, VVecTabView::kMarker);
    ui.ScriptNumbers({std::string("0330"), std::string("5"), std::string("45")});
    view->InsertBefore(std::nullopt);
    EXPECT_EQ(view->Rows().size(), 9u);
    EXPECT_EQ(view->ScrollOffset(), view->RowHeight());
    EXPECT_EQ(doc.windTable[3].time, "0330");
    EXPECT_EQ(doc.windTable[4].time, "0400");
    EXPECT_EQ(view->Selection(), 4) << "the selection moves down with its entry";
}

TEST_F(VectorTableTest, HoverHighlightsAValueAndTheMarkerShowsTheViewsCursor) {
    Open({{"1200", 10, 200}});
    view->OnMouseMove(CellPoint(view, 0, VVecTabView::kSpeed));
    EXPECT_EQ(view->Hover(), std::make_pair(0, int(VVecTabView::kSpeed)));
    EXPECT_FALSE(view->SpecialCursor());
    const QRect speed = view->Rows()[0].cells[VVecTabView::kSpeed].rect;
    EXPECT_EQ(view->Render().pixelColor(speed.left() + 2, speed.bottom() - 2), QColor(255, 255, 128));
    view->OnMouseMove(CellPoint(view, 0, VVecTabView::kMarker));
    EXPECT_EQ(view->Hover(), std::make_pair(0, int(VVecTabView::kMarker)));
    EXPECT_TRUE(view->SpecialCursor());
    EXPECT_EQ(view->Render().pixelColor(speed.left() + 2, speed.bottom() - 2), QColor(Qt::white));
    // Off the table over the dialog: no highlight, the usual cursor.
    view->OnMouseMove(QPoint(-1, -1));
    EXPECT_EQ(view->Hover(), std::make_pair(-1, -1));
    EXPECT_FALSE(view->SpecialCursor());
}

TEST_F(VectorTableTest, AClickOnAValueAsksForItWithItsPresentValue) {
    Open({{"1200", 10, 200}, {"1800", 15, 90}});
    Click(0, VVecTabView::kMarker);
    ui.ScriptNumbers({std::string("215")});
    Click(1, VVecTabView::kDirection);
    EXPECT_EQ(doc.windTable[1].direction, 215.0f);
    EXPECT_EQ(ui.Prompts(), std::vector<std::string>{"enter direction?    90"});
    EXPECT_FALSE(view->HasSelection()) << "a click on another row's value ends the selection";
    Click(2, VVecTabView::kTime);  // the empty row has nothing to edit
    EXPECT_EQ(ui.Prompts().size(), 1u);
}

TEST_F(VectorTableTest, CancelWithNoRestoresTheTableExactly) {
    Open({{"1200", 10, 0}, {"1800", 15, 90}});
    const auto before = doc.windTable;
    ui.ScriptNumbers({std::string("22")});
    Click(0, VVecTabView::kSpeed);
    EXPECT_FLOAT_EQ(doc.windTable[0].speed, 22.0f);
    Click(1, VVecTabView::kMarker);
    dialog->OnCut();
    EXPECT_EQ(doc.windTable.size(), 1u);
    ui.ScriptAnswers({IDNO});
    dialog->reject();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Save changes to new data?"});
    ASSERT_EQ(doc.windTable.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(doc.windTable[i].time, before[i].time);
        EXPECT_EQ(doc.windTable[i].speed, before[i].speed);
        EXPECT_EQ(doc.windTable[i].direction, before[i].direction);
    }
    EXPECT_FALSE(doc.IsModified());
    EXPECT_FALSE(doc.HasCutEntry());
}

TEST_F(VectorTableTest, OkKeepsTheEditsAndMarksThePlanModified) {
    Open({{"1200", 10, 0}, {"1800", 15, 90}});
    Click(0, VVecTabView::kMarker);
    dialog->OnCut();
    dialog->accept();
    EXPECT_EQ(Times(doc.windTable), std::vector<std::string>{"1800"});
    EXPECT_TRUE(doc.IsModified());
    EXPECT_FALSE(doc.HasCutEntry());
    EXPECT_TRUE(ui.TakeTexts().empty());
}

TEST_F(VectorTableTest, TheDialogPlacesTheTableUnderItsColumnTitles) {
    Open({{"1200", 10, 0}});
    const int h = view->LineHeight();
    EXPECT_EQ(view->x(), 10);
    EXPECT_EQ(view->y(), h + 10 + h * 3 / 2 + 10);
    EXPECT_GE(view->height(), 7 * view->RowHeight());
    EXPECT_EQ(Child<QLabel>(dialog.get(), VectorTableDialog::kTitle)->text(), "wind");
}

class GribViewPropertiesDialogTest : public ::testing::Test {
protected:
    void Open() {
        d = std::make_unique<GribViewPropertiesDialog>();
        d->m_record = GribViewSettings{};
        d->show();
    }
    void Type(int id, const char* text) { Child<QLineEdit>(d.get(), id)->setText(text); }
    TempDataFolder data;
    RecordingUi ui;
    std::unique_ptr<GribViewPropertiesDialog> d;
};

TEST_F(GribViewPropertiesDialogTest, EveryTextShowsWholeAtTheFirstSize) {
    AtEachDesktopFontSize([&](int) {
        Open();
        QApplication::processEvents();
        std::string all;
        for (const auto& f : TextGeometryFaults(*d)) all += f + "\n";
        EXPECT_EQ(all, "");
    });
}

TEST_F(GribViewPropertiesDialogTest, OutOfRangeValuesKeepTheDialogOpen) {
    struct Case {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {GribViewPropertiesDialog::kThickness, "6", "Please enter an integer between 1 and 5."},
        {GribViewPropertiesDialog::kPressureSpacing, "501", "Please enter an integer between 0 and 500."},
        {GribViewPropertiesDialog::kWindSpacing, "x", "Please enter an integer between 0 and 50."},
        {GribViewPropertiesDialog::kCurrentSpacing, "100.5", "Please enter a number between 0 and 100."},
    };
    for (const auto& c : cases) {
        Open();
        Type(c.id, c.text);
        d->accept();
        EXPECT_TRUE(d->isVisible()) << c.text;
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(d->m_record.thickness, GribViewSettings{}.thickness);
    }
}

TEST_F(GribViewPropertiesDialogTest, OkTakesTheValuesAndCancelKeepsTheRecord) {
    Open();
    d->m_chooseColour = [](ColourRef) { return std::optional<ColourRef>(Rgb(1, 2, 3)); };
    Child<QPushButton>(d.get(), GribViewPropertiesDialog::kWindColour)->click();
    d->reject();
    EXPECT_EQ(d->m_record.windColour, GribViewSettings{}.windColour);

    Open();
    d->m_chooseColour = [](ColourRef) { return std::optional<ColourRef>(Rgb(1, 2, 3)); };
    Child<QPushButton>(d.get(), GribViewPropertiesDialog::kPressureColour)->click();
    Type(GribViewPropertiesDialog::kCurrentSpacing, "0.25");
    Type(GribViewPropertiesDialog::kThickness, "3");
    Child<QComboBox>(d.get(), GribViewPropertiesDialog::kArrowType)->setCurrentIndex(2);
    d->accept();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->m_record.currentSpacing, 0.25f);
    EXPECT_EQ(d->m_record.thickness, 3);
    EXPECT_EQ(d->m_record.pressureColour, Rgb(1, 2, 3));
    EXPECT_EQ(d->m_record.windColour, GribViewSettings{}.windColour);
    EXPECT_EQ(d->m_record.arrowType, 2);
}

TEST_F(GribViewPropertiesDialogTest, ChosenSpeedColoursAreSavedEvenWhenTheDialogIsCancelled) {
    LoadVectorColours();
    Open();
    d->m_chooseVectorColours = [](VectorColourTable& t) {
        t[3] = Rgb(10, 20, 30);
        return true;
    };
    Child<QPushButton>(d.get(), GribViewPropertiesDialog::kChoose)->click();
    d->reject();
    const auto saved = ParseVectorColours(ReadFile(data.Path() / "veccolor.d"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ((*saved)[3], Rgb(10, 20, 30));
    EXPECT_EQ(g_vectorColours[3], Rgb(10, 20, 30));
    LoadVectorColours();
}

// A route computed on a plan of one wind ("time speed direction") from the boat to a mark ten
// miles east.
class OptimumRouteDialogTest : public ::testing::Test {
protected:
    void Route(const std::string& wind) {
        PrepareRouting(data, 0, 0, 0, 6000 * 10);
        data.Write("plan3.d", PlanText(12, 80, {wind}, 3, {}));
        ASSERT_EQ(0, router.Setup());
        router.Compute();
        ASSERT_TRUE(router.RouteDrawn());
    }
    TempDataFolder data;
    RecordingUi ui;
    MaskHost host;
    IsochroneRouter router{&host};
};

TEST_F(OptimumRouteDialogTest, ListsTheRouteAndSavesItsText) {
    OptimumRouteDialog none(router);
    EXPECT_EQ(none.List()->topLevelItemCount(), 0);  // before any computation
    Route("1200 10 0");
    OptimumRouteDialog d(router);
    QTreeWidget* list = d.List();
    ASSERT_EQ(list->topLevelItemCount(), static_cast<int>(router.RouteLines().size()));
    EXPECT_EQ(RowText(list->topLevelItem(0)), router.RouteLines()[0]);
    const auto path = data.Path() / "route.txt";
    d.m_chooseSavePath = [&] { return std::optional<std::string>(path.string()); };
    Child<QPushButton>(&d, OptimumRouteDialog::kSave)->click();
    EXPECT_EQ(ReadFile(path), router.RouteText());
    // The file reads as the table: its header line, then the rows' cells between tabs.
    std::string shown = "   time\tCD\tCR\tTWD\tTWS\tTWA\tTGA\tCse\tTrk\tVS\n";
    for (int i = 0; i < list->topLevelItemCount(); ++i) shown += RowText(list->topLevelItem(i)) + "\n";
    EXPECT_EQ(ReadFile(path), shown);
}

// The route's save chooser once opened in the program's folder.
TEST_F(OptimumRouteDialogTest, SaveChooserStartedInTheProgramsFolder) {
    Route("1200 10 0");
    OptimumRouteDialog d(router);
    EXPECT_EQ(FolderOfFileChooser([&] { d.m_chooseSavePath(); }),
              QDir(QString::fromStdString(data.Path().string())).absolutePath().toStdString());
}

// Save added ".txt" to a name typed without it only after the file dialog had returned, so the
// dialog's question whether to replace a file was about "leg2", and a route saved as "leg2"
// replaced the navigator's leg2.txt without a word. The dialog now adds the suffix itself and
// asks about the file it will write: "No" keeps the saved route, "Yes" replaces it.
TEST_F(OptimumRouteDialogTest, SavingAsLeg2ReplacedLeg2TxtWithoutAsking) {
    Route("1200 10 0");
    const std::string kept = "   time\tCD\tCR\tTWD\tTWS\tTWA\tTGA\tCse\tTrk\tVS\n15 12:00\t000\t 0.0\n";
    const auto path = data.Write("leg2.txt", kept);
    OptimumRouteDialog d(router);
    for (const bool replace : {false, true}) {
        std::string asked;
        bool typed = false;
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                asked = box->text().toStdString();
                box->button(replace ? QMessageBox::Yes : QMessageBox::No)->click();
            } else if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
                if (typed) {
                    chooser->reject();  // the name was refused: cancelled
                    return;
                }
                typed = true;
                chooser->findChild<QLineEdit*>("fileNameEdit")->setText("leg2");
                QMetaObject::invokeMethod(chooser, "accept", Qt::QueuedConnection);
            }
        });
        answer.start(10);
        Child<QPushButton>(&d, OptimumRouteDialog::kSave)->click();
        answer.stop();
        EXPECT_NE(asked.find("leg2.txt"), std::string::npos) << "asked: \"" << asked << "\"";
        EXPECT_EQ(ReadFile(path), replace ? router.RouteText() : kept) << (replace ? "yes" : "no");
        EXPECT_FALSE(std::filesystem::exists(data.Path() / "leg2")) << "no file without the suffix";
    }
}

// The headings once stood in a label over a list with tab stops of its own, so the fields drifted
// under their neighbours' headings (TWD read 0.0 and TWS 222). Now each field is a column under
// its heading: the plan's wind, 14 knots from 222, reads under TWD and TWS of every leg, and the
// whole table shows at the dialog's first size.
TEST_F(OptimumRouteDialogTest, EachFieldStandsUnderItsOwnHeading) {
    Route("1200 14 222");
    AtEachDesktopFontSize([&](int) {
        OptimumRouteDialog d(router);
        d.show();
        QApplication::processEvents();
        QTreeWidget* list = d.List();
        const std::vector<std::string> headings = {"time", "CD",  "CR",  "TWD", "TWS",
                                                   "TWA",  "TGA", "Cse", "Trk", "VS"};
        ASSERT_EQ(list->columnCount(), static_cast<int>(headings.size()));
        for (int c = 0; c < list->columnCount(); ++c)
            EXPECT_EQ(list->headerItem()->text(c).toStdString(), headings[c]);
        const auto column = [&](const std::string& heading) {
            return static_cast<int>(std::find(headings.begin(), headings.end(), heading) -
                                    headings.begin());
        };
        ASSERT_GT(list->topLevelItemCount(), 1);
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            const QTreeWidgetItem* row = list->topLevelItem(i);
            EXPECT_EQ(row->text(column("TWD")).trimmed(), "222") << i;
            EXPECT_EQ(row->text(column("TWS")).trimmed(), "14.0") << i;
            EXPECT_EQ(row->text(column("CD")).trimmed(), "000") << i;
            EXPECT_EQ(row->text(column("CR")).trimmed(), "0.0") << i;
        }
        std::string faults;
        for (const auto& f : TextGeometryFaults(d)) faults += f + "\n";
        EXPECT_EQ(faults, "");
    });
}

TEST(SelectIsochroneLayersDialogTest, ShowsAndReadsBackTheThreeChoices) {
    bool choices[3] = {true, false, true};
    SelectIsochroneLayersDialog d(choices);
    EXPECT_TRUE(d.List()->item(0)->isSelected());
    EXPECT_FALSE(d.List()->item(1)->isSelected());
    d.List()->item(0)->setSelected(false);
    d.List()->item(1)->setSelected(true);
    d.accept();
    EXPECT_FALSE(choices[0]);
    EXPECT_TRUE(choices[1]);
    EXPECT_TRUE(choices[2]);
}
