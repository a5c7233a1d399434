/*
 * Tests the drawing passes of ChartPlot through layers that record each call into the fixture's
 * log. It covers the order of calls in full and update passes, redrawing overlays over a kept
 * chart, marks-only passes, hidden layers, data-log replay over the display time, and layline
 * offsets. PassesTest builds an opened, fitted plot whose clock, log reader and layer chooser the
 * test sets, then clears the log. Run draws one pass into an offscreen image and returns only that
 * pass's calls. Expected call lists are built from the listed layer order with Each and Append.
 */
#include "ChartPlot.h"

#include "ChartPlotTestSupport.h"

#include <chrono>

#include "Clock.h"
#include "DataLog.h"
#include "DataLogReplay.h"
#include "VariableTable.h"

namespace {

// A data log of samples one second apart, newest first.
class SecondsLog : public ReplayReader {
public:
    // m_at counts steps back from the newest sample. With newest 1'000'000 and count 5, ReadLatest
    // gives 1'000'000 and four ReadPrevious calls give 999'999 down to 999'996. The fifth
    // ReadPrevious returns 0, as does ReadLatest on an empty log.
    SecondsLog(int32_t newest, int count) : m_newest(newest), m_count(count) {}
    int ReadLatest(ReplaySample* s) override {
        if (m_count == 0) return 0;
        m_at = 0;
        s->time = m_newest;
        return 1;
    }
    int ReadPrevious(ReplaySample* s) override {
        // Stops once the step after m_at would reach count, so exactly count samples are read in
        // all.
        if (m_at + 1 >= m_count) return 0;
        ++m_at;
        s->time = m_newest - m_at;
        return 1;
    }

private:
    int32_t m_newest;
    int m_count;
    int m_at = 0;
};

class PassesTest : public ChartPlotFixture {
protected:
    // The default now equals the newest time used by most replay cases, so those logs end at the
    // clock. chooseLayers captures this and returns chosen as it stands when the plot asks, so a
    // test can set chosen before calling ChooseLayers.
    std::unique_ptr<ChartPlot> MakeOpenPlot(std::unique_ptr<ReplayReader> reader = nullptr,
                                            int32_t now = 1'000'000) {
        ChartPlotSetup setup = RecordingSetup(&log);
        setup.logReader = std::move(reader);
        setup.now = [now] { return now; };
        setup.chooseLayers = [this](const std::string&, const std::vector<LayerChoice>&) {
            return chosen;
        };
        auto plot = std::make_unique<ChartPlot>(std::move(setup));
        plot->OpenChart(nullptr, client);
        // The view runs from the boat at (0,0) to the mark at (6000,6000) and is fitted to the
        // 800x600 client.
        plot->SetViewEnds(position(6000, 6000), position(0, 0), ViewBoatToMark);
        plot->SetClientRect(client);
        plot->FitToClient(client);
        // The log is cleared so that layer creation and chart opening do not appear in the calls a
        // test checks.
        log.calls.clear();
        return plot;
    }
    // The calls of the pass, without the layer creation.
    std::vector<std::string> Run(ChartPlot& plot, bool full) {
        // The log is cleared first so only this pass's calls come back; full picks DrawAll,
        // otherwise DrawUpdate. The image matches the fixture's client size.
        log.calls.clear();
        QImage image(800, 600, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        if (full)
            plot.DrawAll(&p);
        else
            plot.DrawUpdate(&p);
        return log.calls;
    }
    // For example, Each("Draw", {3, 17}) gives {"Draw 3", "Draw 17"}.
    static std::vector<std::string> Each(const char* what, const std::vector<int>& indices) {
        std::vector<std::string> out;
        for (int i : indices) out.push_back(std::string(what) + " " + std::to_string(i));
        return out;
    }
    static void Append(std::vector<std::string>& to, const std::vector<std::string>& more) {
        to.insert(to.end(), more.begin(), more.end());
    }
    std::optional<std::vector<int>> chosen;
    // listed is the draw-list order that ChartPlotTest checks: layer 3 first, then highest index
    // down. overlaysButBoat is the same order without layer 3 and layer 10, which the passes
    // handle apart from the others.
    const std::vector<int> listed{3, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 2, 1, 0};
    const std::vector<int> overlaysButBoat{17, 16, 15, 14, 13, 12, 11, 9, 8, 7, 6, 5, 4, 2, 1, 0};
};

// The expected full pass draws layer 3, then each overlay in listed order. Layer 10 then gets
// PrepareOutline, ReleaseBackground and Update, and finally every listed layer gets DrawTransient.
TEST_F(PassesTest, FullPassDrawsChartOverlaysBoatThenTransients) {
    auto plot = MakeOpenPlot();
    std::vector<std::string> want{"Draw 3"};
    Append(want, Each("Draw", overlaysButBoat));
    Append(want, {"PrepareOutline 10", "ReleaseBackground 10", "Update 10"});
    Append(want, Each("DrawTransient", listed));
    EXPECT_EQ(Run(*plot, true), want);
    // The full pass keeps a snapshot the size of the client; RedrawOverlays later depends on that
    // size.
    EXPECT_TRUE(plot->Snapshot().MatchesSize(client));
}

// The expected update pass samples layer 16 and draws every transient once before touching layer
// 10. Layer 10 is outlined, erased and drawn, every other layer is updated in listed order, layer
// 10 is updated last, and the transients are drawn again.
TEST_F(PassesTest, UpdatePassErasesTransientsMovesTheBoatAndRedrawsTransients) {
    auto plot = MakeOpenPlot();
    std::vector<std::string> want{"Sample 16"};
    Append(want, Each("DrawTransient", listed));
    Append(want, {"PrepareOutline 10", "EraseBoat 10", "Draw 10"});
    std::vector<int> updated = listed;
    std::erase(updated, 10);
    Append(want, Each("Update", updated));
    Append(want, {"Update 10"});
    Append(want, Each("DrawTransient", listed));
    EXPECT_EQ(Run(*plot, false), want);

    log.calls.clear();
    // With a null painter the update pass makes no layer calls at all.
    plot->DrawUpdate(nullptr);
    EXPECT_TRUE(log.calls.empty());
}

// Drawing the overlays again puts back the chart the last full pass kept, then makes the same
// calls as that pass after its chart: the picture of a full pass without drawing the chart.
TEST_F(PassesTest, OverlaysAgainOverTheKeptChartMakeTheFullPassPicture) {
    auto plot = MakeOpenPlot();
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::white);
    EXPECT_FALSE(plot->RedrawOverlays(nullptr));
    {
        QPainter p(&image);
        EXPECT_FALSE(plot->RedrawOverlays(&p)) << "no chart kept before a full pass";
        p.fillRect(QRect(0, 0, 100, 100), Qt::blue);  // the chart of this pass
        plot->DrawAll(&p);
    }
    // The red fill means the later comparison only passes if RedrawOverlays puts back the kept
    // chart rather than keeping what the image holds.
    const QImage full = image.copy();
    image.fill(Qt::red);  // whatever was drawn over it since
    log.calls.clear();
    {
        QPainter p(&image);
        ASSERT_TRUE(plot->RedrawOverlays(&p));
    }
    std::vector<std::string> want = Each("Draw", overlaysButBoat);
    Append(want, {"PrepareOutline 10", "ReleaseBackground 10", "Update 10"});
    Append(want, Each("DrawTransient", listed));
    EXPECT_EQ(log.calls, want);
    // Pixel equality shows that the kept chart plus the overlay calls reproduce the full pass
    // exactly.
    EXPECT_EQ(image, full);

    QPainter p(&image);
    // A 400x300 client no longer matches the kept snapshot, so RedrawOverlays refuses. The client
    // is restored before checking the marks-only refusal, so that refusal does not come from the
    // size.
    plot->SetClientRect(ChartRect{0, 0, 400, 300});
    EXPECT_FALSE(plot->RedrawOverlays(&p)) << "the kept chart is of another size";
    plot->SetClientRect(client);
    plot->RequestMarksOnlyDraw();
    EXPECT_FALSE(plot->RedrawOverlays(&p)) << "a marks-only pass needs the chart drawn";
}

TEST_F(PassesTest, MarksOnlyDrawDrawsTheChartAndTheMarksOnce) {
    auto plot = MakeOpenPlot();
    plot->RequestMarksOnlyDraw();
    // A marks-only pass draws only layer 3 and layers 13 and 8, with no transients.
    EXPECT_EQ(Run(*plot, true), (std::vector<std::string>{"Draw 3", "Draw 13", "Draw 8"}));
    EXPECT_EQ(plot->MarksOnlyDraw(), 2);
    // 38 calls, the same count as the full pass above: 1 chart draw, 16 overlay draws, 3 calls on
    // layer 10 and 18 transients.
    EXPECT_EQ(Run(*plot, true).size(), 1u + 16u + 3u + 18u);  // a normal pass again
}

// With only layers 0 and 5 chosen, neither layer 3 nor layer 10 gets any call. The update pass
// still opens with Sample 16 although layer 16 is not chosen.
TEST_F(PassesTest, HiddenBoatLayerIsNotTouchedAndHiddenChartIsNotDrawn) {
    auto plot = MakeOpenPlot();
    chosen = std::vector<int>{0, 5};
    ASSERT_EQ(plot->ChooseLayers(), 1);
    EXPECT_EQ(Run(*plot, true),
              (std::vector<std::string>{"Draw 5", "Draw 0", "DrawTransient 5", "DrawTransient 0"}));
    EXPECT_EQ(Run(*plot, false),
              (std::vector<std::string>{"Sample 16", "DrawTransient 5", "DrawTransient 0",
                                        "Update 5", "Update 0", "DrawTransient 5",
                                        "DrawTransient 0"}));
}

// Each case uses a display time of 60 s. With 100 samples and newest equal to the clock, 60
// samples are replayed: one begin time plus 59 steps. With newest 10 s old, the window still ends
// at the clock, so samples 999'990 to 999'941 give 49 steps. A newest time in the future moves the
// end to it. A sample exactly 60 s old falls outside, so nothing is replayed.
TEST_F(PassesTest, ReplayCoversTheDisplayTimeBeforeTheLaterOfNewestSampleAndClock) {
    struct Case {
        const char* name;
        int32_t newest;    // time of the newest sample
        int count;         // samples in the log
        int32_t now;       // the clock
        int wantSteps;     // ReplayStep calls per layer
        bool wantReplay;
    };
    const Case cases[] = {
        {"one a second for 100 s", 1'000'000, 100, 1'000'000, 59, true},
        {"newest 10 s old", 999'990, 100, 1'000'000, 49, true},
        {"newest in the future", 1'000'030, 100, 1'000'000, 59, true},
        {"newest exactly 60 s old", 999'940, 100, 1'000'000, 0, false},
        {"empty log", 1'000'000, 0, 1'000'000, 0, false},
        {"fewer samples than the time", 1'000'000, 5, 1'000'000, 4, true},
    };
    for (const auto& c : cases) {
        log.calls.clear();
        auto plot = MakeOpenPlot(std::make_unique<SecondsLog>(c.newest, c.count), c.now);
        // The scripted answer "1" to AskDisplayTime is expected to leave the display time at 60.
        if (plot->DisplayTime() != 60) {
            ui.ScriptNumbers({"1"});
            ASSERT_EQ(plot->AskDisplayTime(), 1);
        }
        ASSERT_EQ(plot->DisplayTime(), 60u);
        const auto calls = Run(*plot, true);
        // Of searches log.calls, so the pass's calls are put back there before filtering.
        log.calls = calls;
        EXPECT_EQ(log.Of("ReplayBegin").size(), c.wantReplay ? listed.size() : 0u) << c.name;
        // Every one of the 18 listed layers is expected to get the same number of steps.
        EXPECT_EQ(log.Of("ReplayStep").size(), c.wantSteps * listed.size()) << c.name;
        EXPECT_EQ(log.Of("ReplayEnd").size(), c.wantReplay ? listed.size() : 0u) << c.name;
        if (c.wantReplay) {
            auto& wind = static_cast<RecordingLayer&>(*plot->Layer(kWindLayer));
            // replayTimes holds the begin time and one time per step, newest first, so its last
            // entry is newest minus the step count.
            ASSERT_EQ(wind.replayTimes.size(), static_cast<std::size_t>(c.wantSteps + 1));
            EXPECT_EQ(wind.replayTimes.front(), c.newest) << c.name;
            EXPECT_EQ(wind.replayTimes.back(), c.newest - c.wantSteps) << c.name;
        }
    }
}

// Variable 1 takes the values 10 to 14 while the latitude moves 1000 per sample, and the clock
// advances 12 s between logged samples. times is filled at the front, so it ends newest first like
// the reader.
TEST_F(PassesTest, TheReplayReadsTheSamplesOfTheDataLog) {
    // Five samples of a real data log, 12 s apart, with a moving fix and a wind speed series.
    data.Write("j_vars06.d",
               "[variables]\n 0 Heel HEL 0 1 1\n 1 TWS TWS 1 1 0\n[datalog]\n0 1 0 30\n");
    VariableTable table;
    table.Load(data.Path() / "j_vars06.d");
    ManualClock clock;
    SetClock(&clock);
    DataLog dataLog(table, data.Path());
    clock.Advance(std::chrono::seconds(13));
    dataLog.Update();
    std::vector<int32_t> times;
    for (int i = 0; i < 5; ++i) {
        g_gpsPosition.SetLat(1000 * i);
        table.GetVariable(1)->SetValue(10.0f + static_cast<float>(i));
        clock.Advance(std::chrono::seconds(12));
        dataLog.Update();
        times.insert(times.begin(), static_cast<int32_t>(WallSeconds()));
    }
    auto reader = std::make_unique<DataLogReplayReader>(dataLog);
    ReplaySample sample;
    ASSERT_NE(reader->ReadLatest(&sample), 0);
    EXPECT_EQ(sample.time, times.front());
    EXPECT_EQ(sample.GetPosition(1).Lat(), 4000);
    // The sample's value 0 reads 14, the value last set on variable 1. Value 1 reads -999, which
    // the laylines test treats as no value.
    EXPECT_FLOAT_EQ(sample.GetValue(0), 14.0f);
    EXPECT_EQ(sample.GetValue(1), -999.0f);
    ASSERT_NE(reader->ReadPrevious(&sample), 0);
    EXPECT_EQ(sample.GetPosition(1).Lat(), 3000);

    // Setting the clock to the newest sample time puts all five samples within the 60 s window,
    // since they span 48 s. The wind layer is therefore expected to replay exactly the logged
    // times.
    auto plot = MakeOpenPlot(std::make_unique<DataLogReplayReader>(dataLog), times.front());
    Run(*plot, true);
    auto& wind = static_cast<RecordingLayer&>(*plot->Layer(kWindLayer));
    EXPECT_EQ(wind.replayTimes, times);
    SetClock(nullptr);
}

class LaylinesTest : public ChartPlotFixture {};

// In every case the offset is about the screen size of 100 long. For variation 10, the offset is
// 100·sin 10° ≈ 17 across and 100·cos 10° ≈ 98 up. Equal current and boat speed give 100·cos 45° ≈
// 70.7, truncated to 70 on each axis. A 90° screen rotation flips the sign of y. With no speed and
// no current, the result is the straight-up (0,-100).
TEST_F(LaylinesTest, OffsetRunsBackAlongTheCourseOverTheGround) {
    auto plot = MakePlot();
    plot->SetScreenSize(100);
    struct Case {
        const char* name;
        vec current, boat;  // (knots, degrees magnetic)
        float variation, rotation;
        int32_t x, y;
    };
    const Case cases[] = {
        {"north, still water", {0, 0}, {6, 0}, 0, 0, 0, -100},
        {"north, variation 10 E", {0, 0}, {6, 0}, 10, 0, -17, -98},
        {"set east as fast as the boat", {1, 90}, {1, 0}, 0, 0, -70, -70},
        {"the same turned 90 on screen", {1, 90}, {1, 0}, 0, 90, -70, 70},
        {"no speed and no current", {0, 0}, {0, 123}, 0, 0, 0, -100},
    };
    for (const auto& c : cases) {
        // These globals carry over between cases; the fixture resets them only at the end of the
        // test.
        g_magVariation = c.variation;
        plot->SetRotation(c.rotation);
        vec current = c.current;
        // The current is given as speed and bearing and converted to Cartesian form before the
        // call; the boat vector is passed as given.
        current.ToCartesian();
        int32_t x = 0, y = 0;
        plot->LaylineOffset(current, c.boat, &x, &y);
        EXPECT_EQ(x, c.x) << c.name;
        EXPECT_EQ(y, c.y) << c.name;
    }
}

TEST_F(LaylinesTest, WithoutPolarOrCurrentBothPairsAreEqualAndNoWindDrawsNone) {
    g_variables.Load(SampleDataDir() / "j_vars06.d");
    auto plot = MakePlot();
    plot->SetScreenSize(100);
    SetVariableValue(7, 200.0f);
    SetVariableValue(8, 90.0f);  // exactly 90 counts as running
    SetVariableValue(9, 12.0f);
    SetVariableValue(32, -999.0f);  // no current value: taken as none
    plot->ComputeLaylines();
    EXPECT_TRUE(plot->LaylinesValid());
    const auto& o = plot->LaylineOffsets();
    // With no polar or current data, the two pairs of offsets match and the second offset is the
    // full -100 of the screen size.
    EXPECT_EQ(o[0], o[2]);
    EXPECT_EQ(o[1], o[3]);
    EXPECT_EQ(o[1], -100);

    // A -999 in any one of variables 7, 8 or 9 makes ComputeLaylines leave the laylines invalid.
    for (int n : {7, 8, 9}) {
        SetVariableValue(7, 200.0f);
        SetVariableValue(8, 45.0f);
        SetVariableValue(9, 12.0f);
        SetVariableValue(n, -999.0f);
        plot->ComputeLaylines();
        EXPECT_FALSE(plot->LaylinesValid()) << n;
    }
}

}  // namespace
