// The Nordlyx chart layer in the chart plot: the world chart and the folio at open, the best
// chart at every fit, and a damaged chart or drawing giving up the chart without ending the
// program.

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "AtomicFile.h"
#include "ChartPlot.h"
#include "NordlyxDisplay.h"
#include "NordlyxFixtures.h"
#include "NordlyxLayer.h"
#include "Profile.h"
#include "TestSupport.h"
#include "WaypointStore.h"

using namespace nordlyx;

namespace {

// Degrees and minutes to position units (1/360000 degree).
constexpr int32_t P(double deg) { return int32_t(deg * 360000); }

// The 800 by 600 client rectangle used by every fit and window check here, so the centre of a
// fitted area is expected near pixel (400, 300).
const ChartRect kClient{0, 0, 800, 600};

// Each test gets its own temporary data folder and a RecordingUi, so the messages the chart code
// shows can be taken and compared. SetUp installs the Nordlyx layer before any plot opens, and
// TearDown clears the layer maker for later tests.
class NordlyxLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_waypointStore.changedForChart = 0;
        // Plots opened after this get a NordlyxLayer, which Layer() depends on.
        InstallNordlyxChartLayer();
    }
    void TearDown() override { SetVectorChartLayerMaker(nullptr); }
    std::filesystem::path Folder() const { return data.Path() / "nordlyxs"; }
    // The sample charts (Europe, Gulf of Finland, Hanko) in the data folder.
    void CopySampleCharts() { data.CopySample("nordlyxs"); }
    // Opens the chart with a null first argument and kClient. With no "path" profile entry, the
    // chart folder is the data folder's "nordlyxs", as ChartFolderSetting checks.
    std::unique_ptr<ChartPlot> OpenPlot() {
        auto plot = std::make_unique<ChartPlot>();
        plot->OpenChart(nullptr, kClient);
        return plot;
    }
    // The dynamic_cast result is dereferenced unchecked, so this is only for plots whose layer is
    // a NordlyxLayer.
    static NordlyxLayer& Layer(ChartPlot& plot) {
        return *dynamic_cast<NordlyxLayer*>(plot.GetChartLayer());
    }
    // Takes the corners in degrees and drops the scale. It returns FixZoom's result, which these
    // tests expect to be 1 when a chart took the view and 0 otherwise.
    static int Fix(ChartPlot& plot, double lat1, double lon1, double lat2, double lon2) {
        float scale = 0;
        return plot.GetChartLayer()->FixZoom(kClient, position(P(lat1), P(lon1)),
                                             position(P(lat2), P(lon2)), &scale);
    }

    TempDataFolder data;
    RecordingUi ui;
};

TEST_F(NordlyxLayerTest, ChartSourceOneOpensTheWorldChartAndFitsPickTheBestChart) {
    CopySampleCharts();
    auto plot = OpenPlot();
    NordlyxLayer& layer = Layer(*plot);
    ASSERT_TRUE(layer.HasDisplay());
    EXPECT_EQ(Folder(), layer.ChartFolder());
    EXPECT_EQ("nxworld", layer.CurrentChart());
    // A mile or two around the boat off Hanko: the harbour chart.
    float scale = 0;
    // A box of 0.02 by 0.04 degrees around 59.85N 23.40E picks the harbour chart, and its centre
    // must land within 3 pixels of the window centre.
    ASSERT_EQ(1, layer.FixZoom(kClient, position(P(59.84), P(23.38)), position(P(59.86), P(23.42)),
                               &scale));
    EXPECT_EQ("HANKO", layer.CurrentChart());
    EXPECT_GT(scale, 100.0f);  // pixels per nautical mile
    int x = 0, y = 0;
    ASSERT_EQ(1, layer.PosToWin(position(P(59.85), P(23.40)), &x, &y));
    EXPECT_NEAR(400, x, 3);
    EXPECT_NEAR(300, y, 3);
    position back;
    ASSERT_EQ(1, layer.WinToPos(&back, x, y));
    // Sixty position units is 60/360000 degree, or 0.01 minute, so the round trip must come back
    // within a hundredth of a mile of latitude.
    EXPECT_NEAR(P(59.85), back.Lat(), 60);
    EXPECT_NEAR(P(23.40), back.Lon(), 60);
    // The gulf and the continent.
    EXPECT_EQ(1, Fix(*plot, 59.5, 22.5, 60.2, 25.5));
    EXPECT_EQ("GULFFIN", layer.CurrentChart());
    EXPECT_EQ(1, Fix(*plot, 50.0, 0.0, 60.0, 20.0));
    EXPECT_EQ("nxworld", layer.CurrentChart());
    // Drawn into the view's image: sea and land colours of the harbour chart.
    Fix(*plot, 59.7, 22.9, 60.0, 23.6);
    QImage image(800, 600, QImage::Format_RGB32);
    image.fill(Qt::black);
    TheNordlyxDisplay().engine.SetNoticeCounter(0);
    {
        QPainter painter(&image);
        layer.Render(&painter);
    }
    // Every tenth pixel is sampled, 80 by 60 = 4800 points, and each colour must cover more than
    // 500 of them, about a tenth of the view.
    int sea = 0, land = 0;
    for (int py = 0; py < 600; py += 10)
        for (int px = 0; px < 800; px += 10) {
            sea += image.pixel(px, py) == 0xFFC5EBF4u;
            land += image.pixel(px, py) == 0xFFF6C86Eu;
        }
    EXPECT_GT(sea, 500);
    EXPECT_GT(land, 500);
}

// The folder is built by hand with two charts, and the folio lists both, hence 2. A layer state
// set after the first fit to HARBOUR must survive a second fit to the same box. A reopen would
// reset it, since the first open shows state 0.
TEST_F(NordlyxLayerTest, TheSameAreaAgainDoesNotReopenTheChart) {
    std::filesystem::create_directories(Folder());
    auto world = nxtest::BoxChart("nxworld", 0, 500000000, 400000000, 700000000, 10000000);
    auto harbour = nxtest::TestChart("HARBOUR");
    nxtest::WriteSet(Folder(), {world, harbour});
    ASSERT_EQ(2, NordlyxEngine().BuildFolioFromCatalogue(Folder()));
    auto plot = OpenPlot();
    NordlyxLayer& layer = Layer(*plot);
    ASSERT_EQ("nxworld", layer.CurrentChart());
    ASSERT_EQ(1, Fix(*plot, 59.7, 23.4, 59.8, 23.6));
    ASSERT_EQ("HARBOUR", layer.CurrentChart());
    NordlyxEngine& nx = TheNordlyxDisplay().engine;
    EXPECT_EQ(0, nx.GetLayerState(0));  // the plot's feature states are all off
    nx.SetLayerState(0, 2);
    ASSERT_EQ(1, Fix(*plot, 59.7, 23.4, 59.8, 23.6));
    EXPECT_EQ(2, nx.GetLayerState(0));
}

// "update chart folio" said nothing when "nx.fol" could not be written.
TEST_F(NordlyxLayerTest, AFolioThatCannotBeWrittenIsToldOnceAndTheOldOneStays) {
    CopySampleCharts();
    auto plot = OpenPlot();
    ASSERT_EQ("nxworld", Layer(*plot).CurrentChart());
    const std::filesystem::path folio = Folder() / "nx.fol";
    std::filesystem::remove(folio);
    data.Write("nordlyxs/nx.fol/kept", "kept");
    EXPECT_EQ(0, plot->UpdateFolio());
    EXPECT_EQ(std::vector<std::string>{CannotWriteMessage(folio, std::strerror(EISDIR))},
              ui.TakeTexts());
    EXPECT_EQ("kept", data.Read("nordlyxs/nx.fol/kept"));

    std::filesystem::remove_all(folio);
    EXPECT_EQ(1, plot->UpdateFolio());
    EXPECT_TRUE(ui.TakeTexts().empty());
    EXPECT_TRUE(std::filesystem::is_regular_file(folio));
}

// With no charts copied, the open reports the missing world chart once, the layer has no display,
// and a fit returns 0.
TEST_F(NordlyxLayerTest, NoChartsLeaveThePlainProjection) {
    auto plot = OpenPlot();
    EXPECT_EQ(std::vector<std::string>{
                  "Error: cannot find nxworld.b chart. Check directories in veltrane.ini"},
              ui.TakeTexts());
    EXPECT_FALSE(Layer(*plot).HasDisplay());
    EXPECT_FALSE(plot->ChartShown());
    EXPECT_EQ(0, Fix(*plot, 59.8, 23.3, 59.9, 23.5));
}

// Each case overwrites one byte of a sample chart. A damaged world chart is reported at open; a
// damaged harbour chart is reported only when a fit picks it. Either way exactly one message with
// the engine's code appears, the chart is hidden and the engine is closed.
TEST_F(NordlyxLayerTest, DamagedChartsAreGivenUpWithTheirCode) {
    struct Case {
        const char* name;
        const char* damaged;  // chart file to damage
        size_t at;
        uint8_t value;
        int atOpen;           // 1: the message comes at open, else at the fit
        const char* message;
    } cases[] = {
        {"world chart header check", "nxworld.b", 100, 0x55, 1, "Nordlyx Fatal Error 9940"},
        {"harbour chart kind", "HANKO.b", 45, 3, 0, "Nordlyx Fatal Error 9601"},
    };
    for (const auto& c : cases) {
        // A fresh folder and recording for each case, so one case's damage and messages do not
        // reach the next.
        TempDataFolder folder;
        RecordingUi recording;
        folder.CopySample("nordlyxs");
        const auto file = folder.Path() / "nordlyxs" / c.damaged;
        std::string bytes = ReadFile(file);
        bytes[c.at] = char(c.value);
        folder.Write(std::string("nordlyxs/") + c.damaged, bytes);
        auto plot = OpenPlot();
        if (!c.atOpen) {
            EXPECT_TRUE(recording.TakeTexts().empty()) << c.name;
            EXPECT_EQ(0, Fix(*plot, 59.84, 23.38, 59.86, 23.42)) << c.name;
        }
        EXPECT_EQ(std::vector<std::string>{c.message}, recording.TakeTexts()) << c.name;
        EXPECT_FALSE(plot->ChartShown()) << c.name;
        EXPECT_FALSE(TheNordlyxDisplay().engine.IsOpen()) << c.name;
    }
}

TEST_F(NordlyxLayerTest, AMissingChartFallsBackToTheWorldChart) {
    CopySampleCharts();
    auto plot = OpenPlot();
    // The file is removed after open while the folio still lists it. The fit still returns 1 and
    // stays on the world chart.
    std::filesystem::remove(Folder() / "HANKO.b");  // still in the folio
    EXPECT_EQ(1, Fix(*plot, 59.84, 23.38, 59.86, 23.42));
    EXPECT_EQ("nxworld", Layer(*plot).CurrentChart());
    EXPECT_TRUE(plot->ChartShown());
}

// Off every chart, the fit returns 0 but the chart stays shown. Positions then map exactly as the
// plot's plain projection maps them.
TEST_F(NordlyxLayerTest, AnAreaOffEveryChartKeepsThePlainProjection) {
    CopySampleCharts();
    auto plot = OpenPlot();
    NordlyxLayer& layer = Layer(*plot);
    // The gulf of Guinea lies off the sample charts.
    EXPECT_EQ(0, Fix(*plot, -0.1, -0.1, 0.1, 0.1));
    EXPECT_TRUE(plot->ChartShown());
    const position p(P(0.05), P(0.02));
    int x = 0, y = 0, px = 0, py = 0;
    ASSERT_EQ(1, layer.PosToWin(p, &x, &y));
    plot->PlainPosToWin(p, &px, &py);
    EXPECT_EQ(px, x);
    EXPECT_EQ(py, y);
    // Back over the charts, the chart takes the view again.
    EXPECT_EQ(1, Fix(*plot, 59.84, 23.38, 59.86, 23.42));
    ASSERT_EQ(1, layer.PosToWin(position(P(59.85), P(23.40)), &x, &y));
    EXPECT_NEAR(400, x, 3);
}

// The world chart's first layer holds a single symbol item. Drawing it ends with engine error
// 9617, and the plot gives up the chart without ending the test.
TEST_F(NordlyxLayerTest, AFailedDrawingGivesUpTheChart) {
    std::filesystem::create_directories(Folder());
    auto world = nxtest::BoxChart("nxworld", 0, 500000000, 400000000, 700000000, 10000000);
    world.layers[0].items = SymbolItem(0, 30000, 30000, -1, std::string("A\x98", 2));
    nxtest::WriteSet(Folder(), {world});
    auto plot = OpenPlot();
    ASSERT_TRUE(plot->ChartShown());
    QImage image(800, 600, QImage::Format_RGB32);
    TheNordlyxDisplay().engine.SetNoticeCounter(0);
    QPainter painter(&image);
    Layer(*plot).Render(&painter);
    EXPECT_EQ(std::vector<std::string>{"Nordlyx Fatal Error 9617"}, ui.TakeTexts());
    EXPECT_FALSE(plot->ChartShown());
}

// An empty client rectangle makes the fit return 0 while the chart stays shown.
TEST_F(NordlyxLayerTest, ATinyWindowKeepsThePlotsOwnProjection) {
    CopySampleCharts();
    auto plot = OpenPlot();
    float scale = 0;
    EXPECT_EQ(0, Layer(*plot).FixZoom(ChartRect{0, 0, 0, 0}, position(P(59.84), P(23.38)),
                                      position(P(59.86), P(23.42)), &scale));
    EXPECT_TRUE(plot->ChartShown());
}

// An empty value gives the data folder itself. A value starting with a backslash is taken below
// the data folder, with backslashes as separators. An absolute path is kept as written, even past
// 300 characters.
TEST_F(NordlyxLayerTest, ChartFolderSetting) {
    struct Case {
        std::string value;
        std::filesystem::path expected;
    } cases[] = {
        {"", data.Path()},
        {"\\charts\\baltic", data.Path() / "charts" / "baltic"},
        {"/srv/charts", "/srv/charts"},
        {"/srv/" + std::string(300, 'c'), "/srv/" + std::string(300, 'c')},
    };
    EXPECT_EQ(data.Path() / "nordlyxs", NordlyxLayer::ChartFolderSetting());
    for (const auto& c : cases) {
        WriteProfileString("nordlyx", "path", c.value);
        EXPECT_EQ(c.expected, NordlyxLayer::ChartFolderSetting()) << c.value;
    }
}

// Every mode must set up with 1. Modes 1, 100 and 101 each show one warning with the warning icon,
// and colour slot 9 follows the mode. Font heights follow the screen size: 1024x768 gives 11 and
// 16 for fonts 0 and 2, while 800x600 gives 9 and 13.
TEST_F(NordlyxLayerTest, ColourModesAndFontsOfTheDisplaySetUp) {
    struct Case {
        int mode;
        const char* message;
        uint32_t slot9;
    } cases[] = {
        {0, nullptr, 0xC5EBF4}, {7, nullptr, 0xC5EBF4}, {1, "16 colour mode", 0x00FFFF},
        {100, "Grey Scales selected.", 0xE0E0E0}, {101, "Grey Scales (No sea tints) selected.", 0xFFFFFF},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(1, SetUpNordlyxDisplay(c.mode, 1024, 768));
        const auto messages = ui.TakeMessages();
        if (c.message) {
            ASSERT_EQ(1u, messages.size()) << c.mode;
            EXPECT_NE(std::string::npos, messages[0].text.find(c.message)) << c.mode;
            EXPECT_EQ(unsigned(MB_ICONWARNING), messages[0].style);
        } else {
            EXPECT_TRUE(messages.empty()) << c.mode;
        }
        EXPECT_EQ(c.slot9, TheNordlyxDisplay().engine.SlotColour(9)) << c.mode;
    }
    SetUpNordlyxDisplay(0, 1024, 768);
    EXPECT_EQ(11, TheNordlyxDisplay().drawer.FontHeight(0));
    EXPECT_EQ(16, TheNordlyxDisplay().drawer.FontHeight(2));
    SetUpNordlyxDisplay(0, 800, 600);
    EXPECT_EQ(9, TheNordlyxDisplay().drawer.FontHeight(0));
    EXPECT_EQ(13, TheNordlyxDisplay().drawer.FontHeight(2));
}

// Position units are 1/360000 degree and engine units 1/10000000 degree, so one position unit is
// 27.78 engine units. Both directions truncate toward zero: 27 engine units is 0.972 of a position
// unit, which gives 0.
TEST(NordlyxUnits, PositionsAndEngineUnitsTruncate) {
    EXPECT_EQ(10000000, NordlyxFromPosition(360000));
    EXPECT_EQ(27, NordlyxFromPosition(1));   // 27.78 truncated
    EXPECT_EQ(-27, NordlyxFromPosition(-1));
    EXPECT_EQ(360000, NordlyxToPosition(10000000));
    EXPECT_EQ(359999, NordlyxToPosition(9999999));
    EXPECT_EQ(0, NordlyxToPosition(27));
}

// FitCornersToWindow swaps the corners into south-west and north-east order. It also widens the
// area so that its east-west miles over north-south miles match the window's width over height,
// within 5%.
TEST(NordlyxFit, CornersBecomeSouthWestAndNorthEastWithTheWindowsShape) {
    struct Case {
        ChartRect client;
        double ratio;  // window width over height
    } cases[] = {{{0, 0, 800, 400}, 2.0}, {{0, 0, 400, 800}, 0.5}, {{0, 0, 600, 600}, 1.0}};
    for (const auto& c : cases) {
        // Given north-east first.
        position a(P(59.9), P(23.5)), b(P(59.8), P(23.3));
        FitCornersToWindow(c.client, a, b);
        EXPECT_LT(a.Lat(), b.Lat());
        EXPECT_LT(a.Lon(), b.Lon());
        // Dividing by 6000 gives minutes of arc, which are nautical miles north-south. East-west
        // minutes shrink by the cosine of the middle latitude, 59.85 degrees.
        const double north = (b.Lat() - a.Lat()) / 6000.0;
        const double east = (b.Lon() - a.Lon()) / 6000.0 * std::cos(59.85 * M_PI / 180);
        EXPECT_NEAR(c.ratio, east / north, c.ratio * 0.05) << c.client.right;
        // The area holds the two corners with room to spare.
        EXPECT_LT(a.Lat(), P(59.8));
        EXPECT_GT(b.Lon(), P(23.5));
    }
}

}  // namespace
