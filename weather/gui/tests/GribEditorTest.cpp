/*
 * Drives the GRIB edit window as a user would. Each test builds a forecast in memory, loads it
 * into the fixture's grid and opens a VGRIBEditFrm whose host callbacks count grid changes,
 * overlay changes and closes. The test then types into the edit bar, clicks check boxes or drags
 * in the view, and checks the grid's records, those counters and the messages RecordingUi
 * collected. Controls are found by object name, the decimal text of their id. TearDown clears the
 * modified flag before closing, so the close finds nothing unsaved.
 */
#include "GribEditor.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTest>

#include <cerrno>
#include <cmath>
#include <cstring>
#include <ctime>

#include "IsochroneRouter.h"
#include "RouterTestSupport.h"
#include "TestSupport.h"

namespace {

// A wind of 12 knots from the west over 59 to 61 N and 21 to 25 E at 12:00 local time on
// 15 June 2024 and the hours after it.
CgfFile Forecast(int times, int32_t west = 21 * kDeg, int32_t east = 25 * kDeg) {
    std::tm noon{};
    noon.tm_year = 124, noon.tm_mon = 5, noon.tm_mday = 15, noon.tm_hour = 12;
    // timegm reads the fields as UTC, and UtcOffsetSeconds() is added to that instant to give the
    // first record's valid time.
    const int32_t start = static_cast<int32_t>(timegm(&noon) + UtcOffsetSeconds());
    CgfFile f;
    f.kind = kCgfKindWind;
    for (int k = 0; k < times; ++k) {
        CgfRecord r;
        // Records are one hour apart: record k is valid k hours after the first, so record 3 is at
        // start + 10800.
        r.validTime = start + 3600 * k;
        r.rows = 5, r.columns = 5;
        r.west = west, r.east = east, r.north = 61 * kDeg, r.south = 59 * kDeg;
        // All 25 cells of the 5 by 5 grid hold the same vector, so every point inside the box
        // reads the same wind.
        r.cells.assign(25, vec(12.0f, 270.0f));
        f.records.push_back(r);
    }
    return f;
}

class GribEditorTest : public ::testing::Test {
protected:
    // The callbacks capture the fixture, so each grid change, overlay change and close the frame
    // reports raises a counter the tests read. chooseSavePath hands back whatever savePath holds
    // at the moment it is asked.
    void Open(const CgfFile& file) {
        ASSERT_EQ(grid.Load(file), 1);
        GribEditorHost host;
        host.gridChanged = [this] { ++gridChanges; };
        host.overlayChanged = [this] { ++overlayChanges; };
        host.closed = [this] { ++closes; };
        host.chooseSavePath = [this] { return savePath; };
        frame = new VGRIBEditFrm(router, grid, host);
        // The fixed size sets the view's projection, which the drag tests' pixel arithmetic
        // depends on. processEvents lets show and layout finish before visibility is checked.
        frame->resize(800, 400);
        frame->show();
        QApplication::processEvents();
    }
    void TearDown() override {
        // frame is a QPointer, so it reads null once a test's close has already destroyed the
        // window.
        if (!frame.isNull()) {
            frame->Document().SetModified(false);
            frame->CloseEditor(true);
        }
        QApplication::processEvents();
    }
    template <typename W>
    W* Child(int id) {
        // Returns null when no child carries that id as its name.
        return frame->findChild<W*>(QString::number(id));
    }
    /// Types into an edit of the edit bar, as a user does.
    void Type(int id, const char* text) {
        QLineEdit* edit = Child<QLineEdit>(id);
        // Selecting first makes the typed keys replace the box's text rather than add to it.
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    void Enter(int id) {
        QTest::keyClick(Child<QLineEdit>(id), Qt::Key_Return);
        QApplication::processEvents();
    }
    // Hours are counted from record 0's time before any shift, because record 0's own offset is
    // added back. In the three-hour test, record 2 gives 5.
    int64_t Hours(int record) const { return (grid.Record(record).EffectiveTime() - grid.Record(0).EffectiveTime() + grid.Record(0).timeOffset) / 3600; }

    // Declared first, so it is built before, and torn down after, the members below it.
    TempDataFolder data;
    RecordingUi ui;
    MaskHost host;
    IsochroneRouter router{&host};
    GribGrid grid;
    QPointer<VGRIBEditFrm> frame;
    std::optional<std::string> savePath;
    int gridChanges = 0, overlayChanges = 0, closes = 0;
};

}  // namespace

TEST_F(GribEditorTest, OpensOnTheEditTabWithTheTimesAndPairs) {
    Open(Forecast(4));
    EXPECT_EQ(frame->windowTitle(), "Edit GRIBs");
    EXPECT_EQ(frame->Tabs()->count(), 2);
    EXPECT_EQ(frame->Tabs()->tabText(0), "link");
    EXPECT_EQ(frame->Tabs()->currentIndex(), 1);
    EXPECT_EQ(Child<QComboBox>(VGRIBEditFrm::kTimes)->count(), 4);
    EXPECT_EQ(Child<QComboBox>(VGRIBEditFrm::kPairs)->count(), 3);
    EXPECT_TRUE(Child<QWidget>(VGRIBEditFrm::kEditBar)->isVisible());
    EXPECT_FALSE(Child<QWidget>(VGRIBEditFrm::kLinkBar)->isVisible());
    EXPECT_EQ(Child<QLineEdit>(VGRIBEditFrm::kScale)->text(), "0");
    EXPECT_FALSE(frame->Document().IsModified());
}

TEST_F(GribEditorTest, ThreeHoursLaterOnTimeTwoPushesTimeThree) {
    Open(Forecast(4));
    // Time 2 is at +2 h; only the selected time takes the typed offset.
    Child<QComboBox>(VGRIBEditFrm::kTimes)->setCurrentIndex(2);
    Type(VGRIBEditFrm::kTimeOffset, "3");
    Enter(VGRIBEditFrm::kTimeOffset);
    EXPECT_EQ(grid.Record(2).timeOffset, 3 * 3600);
    // Record 2 goes from +2 h to 5. Record 3 moves from +3 h to 6 although nothing was typed for
    // it, so later times are pushed along. Record 1 stays at 1.
    EXPECT_EQ(Hours(2), 5);
    EXPECT_EQ(Hours(3), 6) << "one hour after the new time 2";
    EXPECT_EQ(Hours(1), 1);
    // One Enter gives one grid change for the whole edit.
    EXPECT_EQ(gridChanges, 1);
    EXPECT_TRUE(frame->Document().IsModified());
    // Enter with nothing typed sends nothing.
    Enter(VGRIBEditFrm::kTimeOffset);
    EXPECT_EQ(gridChanges, 1);
}

TEST_F(GribEditorTest, AllAndLinkApplyToEveryTime) {
    Open(Forecast(4));
    Child<QComboBox>(VGRIBEditFrm::kTimes)->setCurrentIndex(1);
    Child<QCheckBox>(VGRIBEditFrm::kAll)->setChecked(true);
    Child<QCheckBox>(VGRIBEditFrm::kLinkOffsets)->setChecked(true);
    Type(VGRIBEditFrm::kTimeOffset, "-2");
    // 0.5 degree is 180000 in the 1/360000-degree offset unit.
    Type(VGRIBEditFrm::kLatOffset, "0.5");
    Type(VGRIBEditFrm::kRotate, "20");  // without its Link: time 1 only
    // A single Enter in any box applies every typed box of the bar; the time and latitude boxes
    // were never entered themselves.
    Enter(VGRIBEditFrm::kRotate);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(grid.Record(i).timeOffset, -2 * 3600) << i;
        EXPECT_EQ(grid.Record(i).latOffset, 180000) << i;
        EXPECT_EQ(grid.Record(i).rotation, i == 1 ? 20.0f : 0.0f) << i;
    }
}

TEST_F(GribEditorTest, ValuesOutsideTheirRangesAreRefusedAndNothingIsApplied) {
    Open(Forecast(2));
    Type(VGRIBEditFrm::kRotate, "200");
    Enter(VGRIBEditFrm::kRotate);
    // The refusal names the box's range; 200 is past 179.
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Please enter an integer between -180 and 179."});
    Type(VGRIBEditFrm::kRotate, "10");
    Type(VGRIBEditFrm::kLonOffset, "95");
    Enter(VGRIBEditFrm::kLonOffset);
    // The valid rotation typed before the refused longitude is held back as well.
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Please enter a number between -90 and 90."});
    EXPECT_EQ(grid.Record(0).rotation, 0.0f);
    EXPECT_EQ(gridChanges, 0);
    // -90 is taken, so the range bounds are inclusive.
    Type(VGRIBEditFrm::kLonOffset, "-90");
    Type(VGRIBEditFrm::kScale, "500");
    Enter(VGRIBEditFrm::kScale);
    EXPECT_TRUE(ui.TakeTexts().empty());
    EXPECT_EQ(grid.Record(0).lonOffset, -90 * kDeg);
    EXPECT_EQ(grid.Record(0).scale, 500.0f);
    // The rotation typed two steps earlier lands only now, with this Enter.
    EXPECT_EQ(grid.Record(0).rotation, 10.0f);
}

TEST_F(GribEditorTest, DraggingTheSelectedBoxMovesItsTime) {
    Open(Forecast(2));
    VGRIBEditView* view = frame->View();
    // The projection is copied before the drag, so the expected offsets use the scale the drag
    // started with.
    const GridProjection p = frame->Document().Projection();
    view->OnLButtonDown(QPoint(300, 150));
    // A move of 10 px right and 10 px up. Up raises latitude, and longitude degrees are narrower
    // on screen by lonFactor.
    view->OnMouseMove(QPoint(310, 140));
    EXPECT_EQ(grid.Record(0).latOffset, static_cast<int32_t>(10 * 360000.0 / p.pixelsPerDegree));
    EXPECT_EQ(grid.Record(0).lonOffset, static_cast<int32_t>(10 * 360000.0 / (p.pixelsPerDegree * p.lonFactor)));
    // Only the selected time moves.
    EXPECT_EQ(grid.Record(1).latOffset, 0);
    // The edit box now shows the new offset in degrees (ends with the degree sign).
    EXPECT_TRUE(Child<QLineEdit>(VGRIBEditFrm::kLatOffset)->text().endsWith(QChar(0xB0)));
    // Moves change the record at once but report nothing; the grid change is sent on release.
    EXPECT_EQ(gridChanges, 0);
    view->OnLButtonUp(QPoint(310, 140));
    EXPECT_EQ(gridChanges, 1);
}

TEST_F(GribEditorTest, DraggingALinkEndMovesOnlyThatEnd) {
    Open(Forecast(3));
    frame->Tabs()->setCurrentIndex(0);
    QApplication::processEvents();
    EXPECT_TRUE(Child<QWidget>(VGRIBEditFrm::kLinkBar)->isVisible());
    const GridLink before = grid.links[0];
    LinkMarker* marker = frame->Document().Marker();
    ASSERT_NE(marker, nullptr);
    const QPoint end = marker->EarlierEnd();
    EXPECT_LT(end.x(), frame->View()->width() / 2) << "the earlier end is in the left panel";
    // The left panel's projection: the pair's box fitted into the left half.
    const GridProjection left = FitProjection(0, 0, frame->View()->width() / 2, frame->View()->height(),
                                              UnionBounds({21 * kDeg, 61 * kDeg, 25 * kDeg, 59 * kDeg},
                                                          {21 * kDeg, 61 * kDeg, 25 * kDeg, 59 * kDeg}));
    frame->View()->OnLButtonDown(end);
    frame->View()->OnMouseMove(end + QPoint(10, 0));
    EXPECT_EQ(marker->EarlierEnd(), end + QPoint(10, 0));
    // Within 2 units to allow for rounding of the pixel-to-offset step.
    EXPECT_NEAR(grid.links[0].lon0 - before.lon0, 10 * 360000.0 / (left.pixelsPerDegree * left.lonFactor), 2);
    EXPECT_EQ(grid.links[0].lat0, before.lat0);
    EXPECT_EQ(grid.links[0].lon1, before.lon1);
    EXPECT_EQ(grid.links[0].lat1, before.lat1);
    // With "Use links" off the chart is not asked to recompute.
    frame->View()->OnLButtonUp(end + QPoint(10, 0));
    EXPECT_EQ(gridChanges, 0);
    EXPECT_TRUE(frame->Document().IsModified());
    // Turning on "Use links" is itself one grid change, since the chart must now apply links.
    Child<QCheckBox>(VGRIBEditFrm::kUseLinks)->click();
    QApplication::processEvents();
    EXPECT_EQ(grid.linkMode, 1);
    EXPECT_EQ(gridChanges, 1);
    frame->View()->OnLButtonDown(end);
    frame->View()->OnMouseMove(end + QPoint(0, 5));
    frame->View()->OnLButtonUp(end + QPoint(0, 5));
    // With links in use, releasing a link drag asks the chart to recompute.
    EXPECT_EQ(gridChanges, 2);
}

TEST_F(GribEditorTest, BoxesEitherSideOf180MergeAndTheViewCentresBetweenThem) {
    CgfFile f = Forecast(2, 170 * kDeg, 179 * kDeg);
    // Record 1 lies from 179 W to 170 W, just across 180 from record 0's 170 to 179 E.
    f.records[1].west = -179 * kDeg, f.records[1].east = -170 * kDeg;
    Open(f);
    const GridProjection& p = frame->Document().Projection();
    // The merged box spans 170 E to 170 W, so its centre is 180.
    EXPECT_NEAR(p.centreLon, 180.0f, 1e-4);
    int west = 0, east = 0, y = 0;
    ProjectToWindow(p, 60 * kDeg, 170 * kDeg, &west, &y);
    ProjectToWindow(p, 60 * kDeg, -170 * kDeg, &east, &y);
    EXPECT_LT(west, p.originX);
    EXPECT_GT(east, p.originX);
    // 170 E and 170 W are each 10 degrees from 180, so they land the same pixel distance either
    // side of the centre line. y is only a scratch output.
    EXPECT_NEAR(p.originX - west, east - p.originX, 1);
}

TEST_F(GribEditorTest, OverlayShowsTheSelectedTimeOnTheChart) {
    Open(Forecast(3));
    Child<QComboBox>(VGRIBEditFrm::kTimes)->setCurrentIndex(2);
    QApplication::processEvents();
    // While the overlay is off, the router shows no record.
    EXPECT_EQ(router.SelectedRecord(), -1);
    Child<QCheckBox>(VGRIBEditFrm::kOverlay)->click();
    QApplication::processEvents();
    // Turning the overlay on shows the time chosen in the time box.
    EXPECT_EQ(router.SelectedRecord(), 2);
    // At least two, as other redraws may also be reported.
    EXPECT_GE(overlayChanges, 2);
    Child<QCheckBox>(VGRIBEditFrm::kOverlay)->click();
    QApplication::processEvents();
    EXPECT_EQ(router.SelectedRecord(), -1);
}

TEST_F(GribEditorTest, ColoursChosenAreWrittenAndRedrawTheOverlay) {
    Open(Forecast(2));
    GribEditorHost& h = frame->Host();
    // The hook edits entry 3 of the table; returning true accepts the choice.
    h.chooseColours = [](VectorColourTable& t) {
        t[3] = Rgb(1, 2, 3);
        return true;
    };
    const int before = overlayChanges;
    frame->OnColour();
    QApplication::processEvents();
    EXPECT_EQ(g_vectorColours[3], Rgb(1, 2, 3));
    // The whole colour table is written to the data folder, 64 bytes.
    EXPECT_EQ(data.Read("veccolor.d").size(), 64u);
    EXPECT_EQ(overlayChanges, before + 1);
    LoadVectorColours();
}

TEST_F(GribEditorTest, ClosingAsksOnlyWhenModifiedAndSavesTheEditedGrid) {
    Open(Forecast(2));
    router.ToggleDisplayOption(32893);
    router.SetSelectedRecord(1);
    frame->close();
    // An unmodified grid closes without a question.
    EXPECT_TRUE(ui.TakeTexts().empty()) << "unmodified: no question";
    EXPECT_EQ(closes, 1);
    // Closing clears the router's selected record and turns the display option off again.
    EXPECT_EQ(router.SelectedRecord(), -1);
    EXPECT_EQ(router.IsDisplayOptionOn(32893), 0);

    Open(Forecast(2));
    Type(VGRIBEditFrm::kRotate, "15");
    Enter(VGRIBEditFrm::kRotate);
    ui.ScriptAnswers({IDCANCEL});
    frame->close();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Save changes to GRIBs?"});
    EXPECT_FALSE(frame.isNull());
    // IDCANCEL to the save question leaves the window up and still modified.
    EXPECT_TRUE(frame->isVisible()) << "cancel keeps it open";
    // A file that cannot be written keeps it open with the message.
    savePath = (data.Path() / "no such folder" / "edited.cgf").string();
    ui.ScriptAnswers({IDYES});
    frame->close();
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{"Save changes to GRIBs?",
                                                        "cannot open file " + *savePath + ": " +
                                                            std::strerror(ENOENT)}));
    EXPECT_TRUE(frame->isVisible());
    savePath = (data.Path() / "edited.cgf").string();
    ui.ScriptAnswers({IDYES});
    frame->close();
    QApplication::processEvents();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Save changes to GRIBs?"});
    // After events run the QPointer is null, so the frame has been destroyed.
    EXPECT_TRUE(frame.isNull());
    GribGrid saved;
    ASSERT_EQ(saved.Load(*savePath), 1);
    // The rotation is baked into the saved vectors: the reloaded record has no rotation, yet the
    // west wind (270) now reads 270 + 15 = 285.
    EXPECT_EQ(saved.Record(0).rotation, 0.0f) << "saved edited, loaded without edits";
    vec v;
    ASSERT_EQ(saved.IsInsideRecord(0, position(60 * kDeg, 23 * kDeg), &v), 1);
    EXPECT_NEAR(v.Bearing(), 285.0f, 1e-3);
}

// A point without data (-9999 in the file) used to draw as a line of -6666 pixels pointing the
// wrong way; now the editor draws nothing there.
TEST_F(GribEditorTest, PointsWithoutDataDrawNoVector) {
    CgfFile f = Forecast(1);
    CgfFile holed = f;
    // Every cell set to the no-data value.
    for (auto& c : holed.records[0].cells) c = vec(-9999, -9999);
    // Loads the file into its own grid and draws it on a white 400 by 300 picture. It returns the
    // number of pure black pixels, which are taken as drawn vectors.
    const auto black = [](const CgfFile& file) {
        GribGrid g;
        EXPECT_EQ(g.Load(file), 1);
        VGRIBEditDoc doc(g);
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::white);
        doc.Draw(picture, picture.rect(), 1, 0, true);
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) n += picture.pixelColor(x, y) == QColor(Qt::black);
        return n;
    };
    EXPECT_GT(black(f), 25) << "a vector at each of the 25 points";
    EXPECT_EQ(black(holed), 0);
}

TEST_F(GribEditorTest, TheRoutersResultChangesAfterAnEdit) {
    const auto path = data.Path() / "wind.cgf";
    ASSERT_TRUE(WriteCgf(path, Forecast(4)));
    // The route runs from 60 N 22 E to 60 N 23 E, inside the forecast's box.
    PrepareRouting(data, 60 * kDeg, 22 * kDeg, 60 * kDeg, 23 * kDeg);
    data.Write("plan3.d", PlanText(6, 45, {"1200 10 0"}, 3, {}, "windfile=" + path.string() + "\n"));
    ASSERT_EQ(router.Setup(), 0);
    ASSERT_NE(router.WindGrid(), nullptr);
    router.Compute();
    const auto before = router.RouteRows();
    ASSERT_FALSE(before.empty());
    EXPECT_NEAR(before[0].windDirection, 270.0f, 0.5f);
    GribEditorHost h;
    // Each edit makes the router recompute, so the route below reflects the edited grid.
    h.gridChanged = [this] {
        ++gridChanges;
        router.Recompute();
    };
    // The frame edits the router's own wind grid, so the router sees the change.
    frame = new VGRIBEditFrm(router, *router.WindGrid(), h);
    frame->show();
    Child<QCheckBox>(VGRIBEditFrm::kLinkTurnScale)->setChecked(true);
    Type(VGRIBEditFrm::kRotate, "90");
    Enter(VGRIBEditFrm::kRotate);
    ASSERT_EQ(gridChanges, 1);
    const auto after = router.RouteRows();
    ASSERT_FALSE(after.empty());
    // Rotating 90 degrees takes 270 to 360, read as 0.
    EXPECT_NEAR(after[0].windDirection, 0.0f, 0.5f) << "the west wind turned to north";
    EXPECT_NE(router.RouteText(), std::string()) << "a route all the same";
    EXPECT_NE(before[0].twa, after[0].twa);
}

// The edit bar's offsets, typed with a decimal comma: read as meant, or refused with the box's
// message and nothing applied.
TEST_F(GribEditorTest, OffsetsTypedWithADecimalCommaAreReadAsMeant) {
    struct Box {
        int id;
        // Pointer to the record field the box sets, so one loop checks either offset.
        int32_t GridRecord::*offset;
        const char* typed;
        int32_t want;  // units of 1/360000 degree
        const char* refusal;
    };
    const Box kBoxes[] = {
        {VGRIBEditFrm::kLatOffset, &GridRecord::latOffset, "0,5", 180000,
         "Please enter a number between -60 and 60."},
        {VGRIBEditFrm::kLonOffset, &GridRecord::lonOffset, "-1,25", -450000,
         "Please enter a number between -90 and 90."},
    };
    Open(Forecast(2));
    for (const Box& b : kBoxes) {
        Type(b.id, b.typed);
        Enter(b.id);
        EXPECT_EQ(grid.Record(0).*b.offset, b.want) << b.typed;
        EXPECT_TRUE(ui.TakeTexts().empty()) << b.typed;
        const int changes = gridChanges;
        // A comma and a point together are not a number, so the box's refusal is shown.
        Type(b.id, "1,000.5");
        Enter(b.id);
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{b.refusal});
        EXPECT_EQ(grid.Record(0).*b.offset, b.want) << "nothing applied";
        EXPECT_EQ(gridChanges, changes);
        Type(b.id, b.typed);  // the box mended, for the next
    }
}
