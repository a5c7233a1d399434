// The time-series and wind plots drawn offscreen from a real data log and real wind averages:
// the pixels of known series, the scroll, the side bars, and the windows' prompts.
#include <gtest/gtest.h>

#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>

#include <functional>

#include "CWindDoc.h"
#include "ColourContrast.h"
#include "DataLog.h"
#include "DialogScript.h"
#include "LogsTestSupport.h"
#include "SelectTimeSeriesDialog.h"
#include "StripChart.h"
#include "TestSupport.h"
#include "TypedFields.h"
#include "VTimserDoc.h"
#include "WindAverages.h"
#include "WindPlot.h"

namespace {

bool IsBlack(const QImage& image, int x, int y) { return image.pixel(x, y) == qRgb(0, 0, 0); }

// A time-series window (document and view) of 500 x 400 on the given series, shown offscreen.
struct TimeSeriesWindow {
    TimeSeriesWindow(std::vector<int32_t> series, std::vector<std::pair<float, float>> limits,
                     const QFont& font) {
        TimeSeriesBlock block;
        block.series = std::move(series);
        block.limits = std::move(limits);
        opened = doc.Open(block);
        if (!opened) return;
        view.SetDocument(&doc);
        view.setFont(font);
        view.resize(500, 400);
        view.OnInitialUpdate();
        view.show();
    }
    ~TimeSeriesWindow() { view.SetDocument(nullptr); }
    VTimserDoc doc;
    VTimserView view;
    bool opened = false;
};

class PlotWindowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVariableGlobals();
        ResetNavPositions();
        m_font.setPixelSize(12);
    }
    void TearDown() override {
        g_dataLog.reset();
        g_windAverages = nullptr;
        ResetVariableGlobals();
        ResetNavPositions();
    }
    // A data log on rows, started and then given one sample a call of Sample.
    void MakeLog(const std::string& rows) {
        tmp.Write("j_vars06.d", VariablesFile(rows));
        g_variables.Load(tmp.Path() / "j_vars06.d");
        g_dataLog = std::make_unique<DataLog>(g_variables, tmp.Path());
        clock.Advance(13);
        g_dataLog->Update();
    }
    void Sample() {
        clock.Advance(DataLog::kPeriodSeconds);
        g_dataLog->Update();
    }
    // A log of boat speed at 7 knots for five samples, in a chart of one band from 0 to 10.
    std::unique_ptr<StripChart> SevenKnotsChart() {
        MakeLog("0 1 0 10\n");
        SetVar(1, 7.0f);
        for (int i = 0; i < 5; ++i) Sample();
        auto chart = std::make_unique<StripChart>(g_dataLog.get(), g_variables);
        chart->SetTraces({0}, {{10.0f, 0.0f}}, 600);
        chart->Layout(500, 300, m_font, true, clock.Now());
        return chart;
    }
    // The pixels of row y from x0 to x1 that are not black, leaving out the grid's columns.
    static std::vector<int> Gaps(const QImage& image, const StripLayout& g, int y, int x0, int x1) {
        const int grid1 = g.plotWidth / 3 + 1;
        std::vector<int> gaps;
        for (int x = x0; x <= x1; ++x)
            if (x != grid1 && x != 2 * grid1 - 1 && !IsBlack(image, x, y)) gaps.push_back(x);
        return gaps;
    }

    TempDataFolder tmp;
    RecordingUi ui;
    ClockScope clock;
    QFont m_font;
};

TEST_F(PlotWindowsTest, ATimeSeriesPlotDrawsTheLoggedSeriesAndScrollsWithTime) {
    const auto drawn = SevenKnotsChart();
    StripChart& chart = *drawn;
    const StripLayout& g = chart.Geometry();
    const QImage& image = chart.Image();
    const int y = chart.Trace(0).ValueToY(7.0f);
    const int oldest = g.TimeToX(48.0);
    EXPECT_TRUE(Gaps(image, g, y, oldest, g.plotWidth).empty()) << "the line of 7 knots";
    EXPECT_FALSE(IsBlack(image, oldest - 3, y)) << "older than the log: blank";
    EXPECT_FALSE(IsBlack(image, (oldest + g.plotWidth) / 2, chart.Trace(0).ValueToY(3.0f)));

    // Twelve seconds later the picture has moved left and the present value joins on.
    SetVar(1, 3.0f);
    clock.Advance(12);
    chart.UpdateCycle(clock.Now());
    const int s = static_cast<int>(std::floor(12.0 / g.secondsPerPixel + 0.5));
    EXPECT_TRUE(Gaps(image, g, y, oldest - s, g.plotWidth - s - 1).empty());
    // The live point joins on: a line from the old right edge (7 knots) to the new one (3).
    const int y3 = chart.Trace(0).ValueToY(3.0f);
    const int column = g.plotWidth - s / 2;
    bool joined = false;
    for (int yy = y; yy <= y3; ++yy) joined = joined || IsBlack(image, column, yy);
    EXPECT_TRUE(joined) << "the live point";
    EXPECT_EQ(chart.LastUpdate(), clock.Now());

    // No value now: nothing is drawn for it, the line starts again when there is one.
    SetVar(1, -999.0f);
    clock.Advance(12);
    chart.UpdateCycle(clock.Now());
    for (int x = g.plotWidth + 1 - s; x <= g.plotWidth; ++x)
        EXPECT_EQ(Gaps(image, g, y3, x, x).size(), 1u) << x;
}

TEST_F(PlotWindowsTest, AfterABlockLongerThanTheSpanEveryLineStartsAgainAtTheRightEdge) {
    const auto drawn = SevenKnotsChart();
    StripChart& chart = *drawn;
    const StripLayout& g = chart.Geometry();
    const QImage& image = chart.Image();
    const int y7 = chart.Trace(0).ValueToY(7.0f);
    const int y3 = chart.Trace(0).ValueToY(3.0f);
    ASSERT_TRUE(IsBlack(image, g.plotWidth - 1, y7));

    SetVar(1, 3.0f);
    clock.Advance(601);
    chart.UpdateCycle(clock.Now());
    // Every pixel of these rows but the grid's two columns is blank.
    for (int y : {y7, (y7 + y3) / 2, y3})
        EXPECT_EQ(Gaps(image, g, y, 1, g.plotWidth).size() + 2, static_cast<std::size_t>(g.plotWidth))
            << "cleared, and nothing joins the old point (row " << y << ")";
    clock.Advance(12);
    chart.UpdateCycle(clock.Now());
    const int s = static_cast<int>(std::floor(12.0 / g.secondsPerPixel + 0.5));
    // The line ends short of the right edge, as lines do.
    EXPECT_TRUE(Gaps(image, g, y3, g.plotWidth - s + 1, g.plotWidth - 1).empty()) << "the new line";
    EXPECT_FALSE(IsBlack(image, g.plotWidth - s - 2, y3));
}

TEST_F(PlotWindowsTest, TheReplaysSideBarFollowsSeriesNineOnlyWhenTheLogHasIt) {
    std::string tenRows;
    for (int i = 0; i < 10; ++i) tenRows += std::to_string(i) + " " + std::to_string(i == 9 ? 8 : 1) + " 0 10\n";
    struct Case {
        const char* name;
        std::string rows;
        float twa;
        bool bar;
    } cases[] = {
        {"ten series, the wind on the positive side", tenRows, 30.0f, true},
        {"ten series, the other side", tenRows, -30.0f, false},
        {"one series: no series 9", "0 1 0 10\n", 30.0f, false},
    };
    for (const auto& c : cases) {
        g_dataLog.reset();
        std::filesystem::remove(tmp.Path() / "data.d");
        std::filesystem::remove(tmp.Path() / "jrnl.d");
        MakeLog(c.rows);
        SetVar(8, c.twa);
        SetVar(1, 5.0f);
        for (int i = 0; i < 4; ++i) Sample();
        SetVar(8, -30.0f);  // the live side plays no part in the replay
        StripChart chart(g_dataLog.get(), g_variables);
        chart.SetTraces({0}, {{10.0f, 0.0f}}, 600);
        chart.Layout(500, 300, m_font, true, clock.Now());
        const StripLayout& g = chart.Geometry();
        const StripTrace& t = chart.Trace(0);
        const auto gaps = Gaps(chart.Image(), g, t.bottom - 1, g.TimeToX(36.0), g.plotWidth - 1);
        EXPECT_EQ(gaps.empty(), c.bar) << c.name;
    }
}

TEST_F(PlotWindowsTest, ATimeSeriesWindowEditsItsLimitsAndSpanThroughItsLabels) {
    MakeLog("0 1 0 10\n1 9 0 30\n");
    SetVar(1, 6.0f);
    Sample();
    TimeSeriesWindow window({0, 1}, {{10.0f, 0.0f}, {30.0f, 0.0f}}, m_font);
    ASSERT_TRUE(window.opened);
    VTimserDoc& doc = window.doc;
    VTimserView& view = window.view;
    EXPECT_FALSE(VTimserDoc().Open(TimeSeriesBlock{})) << "a window of no series is refused";
    StripChart& chart = *view.Chart();
    const StripTrace& speed = chart.Trace(0);

    // The upper limit of the boat speed band: move over its box, click, answer.
    const QPoint a(speed.boxA.right - 2, speed.boxA.top + 2);
    QTest::mouseMove(&view, a);
    ui.ScriptNumbers({std::string("12")});
    QTest::mouseClick(&view, Qt::LeftButton, {}, a);
    ASSERT_EQ(ui.Prompts().size(), 1u);
    EXPECT_EQ(ui.Prompts()[0], "BSP limit:  10");
    EXPECT_FLOAT_EQ(speed.Upper(), 12.0f);
    EXPECT_FLOAT_EQ(g_dataLog->GetSeries(0)->GetMaximum(), 12.0f) << "later windows start from it";
    EXPECT_FLOAT_EQ(doc.Block().limits[0].first, 12.0f);
    EXPECT_EQ(doc.GetTitle(), "BSP - TWS");

    // A lower limit too close to the upper one is not taken.
    const QPoint b(speed.boxB.right - 2, speed.boxB.top + 2);
    QTest::mouseMove(&view, b);
    ui.ScriptNumbers({std::string("11.8")});
    QTest::mouseClick(&view, Qt::LeftButton, {}, b);
    EXPECT_FLOAT_EQ(speed.Lower(), 0.0f);

    // The span: 0 minutes gives one.
    const CRect& box = chart.Geometry().spanBox;
    const QPoint span(box.left + 2, box.top + 2);
    QTest::mouseMove(&view, span);
    ui.ScriptNumbers({std::string("0")});
    QTest::mouseClick(&view, Qt::LeftButton, {}, span);
    EXPECT_EQ(chart.Span(), 60);
    EXPECT_EQ(doc.Block().span, 60);
    EXPECT_TRUE(chart.RedrawPending());

    // A click in the plot drags a cursor line; the once-a-second step waits for it.
    const int before = static_cast<int>(chart.LastUpdate());
    QTest::mousePress(&view, Qt::LeftButton, {}, QPoint(50, speed.mid));
    EXPECT_TRUE(view.CursorActive());
    EXPECT_EQ(view.CursorY(), speed.mid);
    {
        // Dragged on, the value at the cursor shows in red on the grey label column, readable:
        // the reddest pixel of its line against the line's grey.
        QTest::mouseMove(&view, QPoint(50, speed.mid + 1));
        const QImage& image = chart.Image();
        const QColor grey = image.pixelColor(image.width() - 1, speed.valueY);
        QColor ink = grey;
        for (int x = chart.Geometry().labelX; x < image.width(); ++x)
            for (int y = speed.valueY; y < speed.valueY + QFontMetrics(view.font()).height(); ++y) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() - c.green() > ink.red() - ink.green()) ink = c;
            }
        EXPECT_GT(ink.red() - ink.green(), 100) << "the value at the cursor is drawn in red";
        EXPECT_GE(ContrastRatio(ink, grey), 4.5) << ink.name().toStdString() << " on "
                                                 << grey.name().toStdString();
    }
    clock.Advance(5);
    doc.UpdateAllViews(nullptr, 1);
    EXPECT_EQ(chart.LastUpdate(), before);
    QTest::mouseRelease(&view, Qt::LeftButton, {}, QPoint(50, speed.mid));
    EXPECT_FALSE(view.CursorActive());
    doc.UpdateAllViews(nullptr, 1);
    EXPECT_EQ(chart.LastUpdate(), clock.Now());
}

TEST_F(PlotWindowsTest, ABandTakesAnotherSeriesOnlyWhenOneIsChosen) {
    MakeLog("0 1 0 10\n1 9 0 30\n2 7 0 360\n");
    Sample();
    TimeSeriesWindow window({0, 1}, {{10.0f, 0.0f}, {25.0f, 5.0f}}, m_font);
    ASSERT_TRUE(window.opened);
    VTimserDoc& doc = window.doc;
    VTimserView& view = window.view;
    StripChart& chart = *view.Chart();
    const StripTrace& wind = chart.Trace(1);
    const QPoint name(wind.boxC.left + 2, wind.boxC.top + 2);

    // The single-variable dialog answered: OK without a selection, Cancel on a choice, OK on the
    // band's own series, then OK on TWD. Only the last changes the band.
    auto answer = [](int row, bool ok) {
        return [row, ok](QDialog* d) {
            auto* list = d->findChild<QListWidget*>("1057");
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->count(), 3);
            list->setCurrentRow(row < 0 ? 0 : row);
            if (row < 0) list->clearSelection();
            if (ok)
                d->accept();
            else
                d->reject();
        };
    };
    DialogScript script({answer(-1, true), answer(2, false), answer(1, true), answer(2, true)});
    for (std::size_t click = 1; click <= 4; ++click) {
        QTest::mouseMove(&view, name);
        QTest::mouseClick(&view, Qt::LeftButton, {}, name);
        ASSERT_EQ(script.Done(), click);
        if (click == 4) break;
        EXPECT_EQ(wind.Series(), 1) << click;
        EXPECT_FLOAT_EQ(wind.Upper(), 25.0f) << click;
        EXPECT_EQ(doc.Block().series, (std::vector<int32_t>{0, 1})) << click;
    }
    EXPECT_EQ(wind.Series(), 2);
    EXPECT_FLOAT_EQ(wind.Upper(), 360.0f) << "the new series' limits";
    EXPECT_FLOAT_EQ(wind.Lower(), 0.0f);
    EXPECT_TRUE(wind.replayNeeded);
    EXPECT_EQ(doc.Block().series, (std::vector<int32_t>{0, 2}));
    EXPECT_EQ(doc.Block().limits[1], (std::pair<float, float>{360.0f, 0.0f}));
    EXPECT_EQ(doc.GetTitle(), "BSP - TWD");
}

TEST_F(PlotWindowsTest, TheSeriesDialogKeepsTheClickOrderAndPutsAReturnedSeriesBackInPlace) {
    MakeLog("0 1 0 10\n1 9 0 30\n2 7 0 360\n3 8 -180 180\n");
    SelectTimeSeriesDialog dlg;
    dlg.show();
    auto* available = dlg.findChild<QListWidget*>("1053");
    auto* chosen = dlg.findChild<QListWidget*>("1055");
    ASSERT_NE(available, nullptr);
    ASSERT_NE(chosen, nullptr);
    auto texts = [](QListWidget* l) {
        QStringList t;
        for (int i = 0; i < l->count(); ++i) t << l->item(i)->text();
        return t;
    };
    auto click = [](QListWidget* l, int row) {
        QTest::mouseClick(l->viewport(), Qt::LeftButton, {},
                          l->visualItemRect(l->item(row)).center());
    };
    EXPECT_EQ(texts(available), (QStringList{"BoatSpeed", "TWS", "TWD", "TWA"}));
    click(available, 2);  // TWD
    click(available, 0);  // BoatSpeed
    click(available, 1);  // TWA (TWS and TWA are left)
    EXPECT_EQ(texts(chosen), (QStringList{"TWD", "BoatSpeed", "TWA"}));
    click(chosen, 1);  // BoatSpeed goes back ahead of TWS
    EXPECT_EQ(texts(available), (QStringList{"BoatSpeed", "TWS"}));
    dlg.accept();
    EXPECT_EQ(dlg.Chosen(), (std::vector<int>{2, 3}));
}

TEST_F(PlotWindowsTest, WithoutWindHistoryTheHalvesCentreOnThePresentValuesAfterASecond) {
    tmp.Write("j_vars06.d", VariablesFile(""));
    g_variables.Load(tmp.Path() / "j_vars06.d");
    WindAverages averages(g_variables);
    WindPlot plot(&averages, g_variables);
    plot.Layout(QRect(0, 0, 400, 560), WindPlotMetrics{});
    plot.MakeImage();
    plot.FullRedraw();  // nothing to replay
    SetVar(7, 250.0f);
    SetVar(9, 14.0f);
    clock.Advance(1);
    averages.Update();
    plot.UpdateCycle(clock.Now());
    EXPECT_FLOAT_EQ(plot.Direction().centre, 250.0f);
    EXPECT_FLOAT_EQ(plot.Speed().centre, 14.0f);
    // From then on the present values draw at the centres.
    clock.Advance(3);
    averages.Update();
    plot.UpdateCycle(clock.Now());
    const int g = static_cast<int>(std::floor(3.0 / plot.SecondsPerPixel() + 0.5));
    ASSERT_GE(g, 2);
    for (int y = plot.Direction().y0 + 1; y <= plot.Direction().y0 + g; ++y)
        EXPECT_TRUE(IsBlack(plot.Image(), plot.Direction().centreX - 1, y)) << y;
}

// Wind averages with samples 13 s apart: directions by turns 355 and 5, a steady 10 knots, the
// wind on the positive side.
class WindPlotTest : public PlotWindowsTest {
protected:
    // The wind window: its view on 400 x 560, set up and shown.
    struct WindWindow {
        WindWindow() {
            view.SetDocument(&doc);
            view.resize(400, 560);
            view.OnInitialUpdate();
            view.show();
        }
        CWindDoc doc;
        CWindView view;
    };
    void SetUp() override {
        PlotWindowsTest::SetUp();
        tmp.Write("j_vars06.d", VariablesFile(""));
        g_variables.Load(tmp.Path() / "j_vars06.d");
        m_averages = std::make_unique<WindAverages>(g_variables);
        g_windAverages = m_averages.get();
        SetVar(8, 30.0f);
        SetVar(9, 10.0f);
        for (int i = 0; i < 10; ++i) {
            SetVar(7, i % 2 == 0 ? 355.0f : 5.0f);
            // The first update samples at once; then every 13th, each sample the mean of its
            // own 13 seconds.
            for (int s = 0; s < (i == 0 ? 1 : 13); ++s) {
                clock.Advance(1);
                m_averages->Update();
            }
        }
    }
    // The plot of these averages on 400 x 560, drawn whole.
    std::unique_ptr<WindPlot> DrawnPlot() {
        auto plot = std::make_unique<WindPlot>(m_averages.get(), g_variables);
        plot->Layout(QRect(0, 0, 400, 560), WindPlotMetrics{});
        plot->MakeImage();
        plot->FullRedraw();
        return plot;
    }
    std::unique_ptr<WindAverages> m_averages;
};

TEST_F(WindPlotTest, TheWindPlotCentresOnTheMeanAndMeasuresAcrossNorth) {
    const auto drawn = DrawnPlot();
    WindPlot& plot = *drawn;
    const QImage& image = plot.Image();
    const WindAxis& d = plot.Direction();
    EXPECT_NEAR(NormaliseRelAngle(d.centre), 0.0f, 0.01f);
    // The newest sample (5 degrees) at the top, the one before (355) 13 s below it.
    const int y1 = d.y0 + static_cast<int>(13 / plot.SecondsPerPixel());
    const int right = d.ValueToX(5.0f);
    const int left = d.ValueToX(355.0f);
    EXPECT_LT(left, d.centreX);
    EXPECT_GT(right, d.centreX);
    EXPECT_NEAR(right - d.centreX, d.centreX - left, 1) << "5 degrees either side of 0";
    EXPECT_TRUE(IsBlack(image, right, d.y0));
    EXPECT_TRUE(IsBlack(image, left, y1));
    EXPECT_FALSE(IsBlack(image, d.x1, y1)) << "355 is not 355 degrees away";
    EXPECT_TRUE(IsBlack(image, d.x0 - 1, (d.y0 + y1) / 2)) << "the side bar";
    const WindAxis& s = plot.Speed();
    // The steady speed runs down the middle of its half (beside the grid's inverting centre line).
    EXPECT_TRUE(IsBlack(image, s.ValueToX(10.0f) - 1, (d.y0 + y1) / 2));

    // Three seconds later the picture has moved down and the new point joins the old top.
    clock.Advance(3);
    plot.UpdateCycle(clock.Now());
    const int g = static_cast<int>(std::floor(3.0 / plot.SecondsPerPixel() + 0.5));
    ASSERT_GT(g, 0);
    EXPECT_TRUE(IsBlack(image, left, y1 + g));
    EXPECT_TRUE(IsBlack(image, right, d.y0 + g / 2));
}

TEST_F(WindPlotTest, AfterABlockLongerThanTheSpanBothHalvesStartAfreshAtTheTop) {
    const auto drawn = DrawnPlot();
    WindPlot& plot = *drawn;
    const QImage& image = plot.Image();
    const WindAxis& d = plot.Direction();
    const WindAxis& s = plot.Speed();
    const int right = d.ValueToX(5.0f);
    const int left = d.ValueToX(355.0f);
    const int speed = s.ValueToX(10.0f) - 1;
    const int mid = (d.y0 + d.y1) / 2;
    const int y1 = d.y0 + static_cast<int>(13 / plot.SecondsPerPixel());
    ASSERT_TRUE(IsBlack(image, left, y1));

    clock.Advance(plot.Span() + 1);
    plot.UpdateCycle(clock.Now());
    for (int x : {left, right, speed})
        for (int y : {d.y0 + 2, y1, mid, d.y1 - 2})
            EXPECT_FALSE(IsBlack(image, x, y)) << "cleared, no line to the old point: " << x << "," << y;
    clock.Advance(6);
    plot.UpdateCycle(clock.Now());
    EXPECT_TRUE(IsBlack(image, right, d.y0)) << "the new line at the top";
    EXPECT_TRUE(IsBlack(image, speed, d.y0));
    EXPECT_FALSE(IsBlack(image, right, mid));
}

TEST_F(WindPlotTest, TheWindWindowsButtonsSetRangesAndSpan) {
    WindWindow window;
    CWindView& view = window.view;
    EXPECT_EQ(view.Button(210)->text(), " 40");
    EXPECT_EQ(view.Button(211)->text(), "10:00");
    EXPECT_EQ(view.Button(212)->text(), "  8");
    struct Case {
        int button;
        const char* answer;
        const char* text;
    } cases[] = {{210, "2", "  5"}, {212, "0.5", "  1"}, {211, "0", "01:00"},
                 {211, "120", "99:00"}, {210, "x", "  5"}};
    for (const auto& c : cases) {
        ui.ScriptNumbers({std::string(c.answer)});
        QTest::mouseClick(view.Button(c.button), Qt::LeftButton);
        EXPECT_EQ(view.Button(c.button)->text(), c.text) << c.button << " " << c.answer;
    }
    EXPECT_EQ(view.Plot()->Span(), 7200) << "the plot keeps 120 minutes";
    EXPECT_EQ(m_averages->WindowLength(), 7200);
    EXPECT_FLOAT_EQ(view.Plot()->DirectionRange(), 5.0f);
    EXPECT_FLOAT_EQ(view.Plot()->SpeedRange(), 1.0f);
    view.SetDocument(nullptr);
}

// Every prompt of the plot windows where a navigator types a decimal number, typed as on a
// desktop that writes a decimal comma: read as meant, or refused without changing the plot.
TEST_F(WindPlotTest, ACommaIsReadAsMeantAndNothingElseChangesAPlot) {
    // A button of the wind window answered on the keypad.
    auto windButton = [this](int button, float (WindPlot::*range)() const,
                             const std::string& text) {
        WindWindow window;
        CWindView& view = window.view;
        const double before = (view.Plot()->*range)();
        ui.ScriptNumbers({text});
        QTest::mouseClick(view.Button(button), Qt::LeftButton);
        const double after = (view.Plot()->*range)();
        view.SetDocument(nullptr);
        return HeldValues{before, after};
    };
    // A limit box of the boat speed band (upper: box A) clicked and answered on the keypad.
    auto speedLimit = [this](bool upper, const std::string& text) {
        MakeLog("0 1 0 10\n");
        TimeSeriesWindow window({0}, {{10.0f, 0.0f}}, m_font);
        const StripTrace& speed = window.view.Chart()->Trace(0);
        const CRect& box = upper ? speed.boxA : speed.boxB;
        const QPoint at(box.right - 2, box.top + 2);
        const double before = upper ? speed.Upper() : speed.Lower();
        QTest::mouseMove(&window.view, QPoint(1, 1));  // the view sees the mouse come to the box
        QTest::mouseMove(&window.view, at);
        ui.ScriptNumbers({text});
        QTest::mouseClick(&window.view, Qt::LeftButton, {}, at);
        return HeldValues{before, upper ? speed.Upper() : speed.Lower()};
    };
    const std::vector<TypedDecimalField> kFields = {
        {"Wind window: direction range (210)", "12,5", 12.5, "1,000.5", {},
         [&](const std::string& t) { return windButton(210, &WindPlot::DirectionRange, t); }},
        {"Wind window: speed range (212)", "2,5", 2.5, "1,000.5", {},
         [&](const std::string& t) { return windButton(212, &WindPlot::SpeedRange, t); }},
        // The time-series rows load a log of their own: after the wind's rows.
        {"Time series window: upper limit", "7,5", 7.5, "1,000.5", {},
         [&](const std::string& t) { return speedLimit(true, t); }},
        {"Time series window: lower limit", "2,5", 2.5, "1,000.5", {},
         [&](const std::string& t) { return speedLimit(false, t); }},
    };
    const std::size_t asked = ui.Prompts().size();
    ExpectTypedDecimalFields(kFields, ui);
    EXPECT_EQ(ui.Prompts().size(), asked + 2 * kFields.size()) << "each text was asked for";
}

}  // namespace
