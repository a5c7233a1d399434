// Our stand-in of the Euronav chart library: the charting system starts only for its licensed
// program, its child chart window draws the installed cells at the pixels its conversions give,
// and its chart actions install, select, scale and remove charts.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <deque>
#include <filesystem>

#include "EncDraw.h"
#include "EncTestCell.h"
#include "EuronavStandIn.h"
#include "Mercator.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
namespace tc = enc::testcell;

namespace {

constexpr int kWidth = 400, kHeight = 300;

int32_t Units(double degrees) { return static_cast<int32_t>(std::lround(degrees * 1e7)); }

int Start(int mode = 0) {
    return EC_initChartingSystem(ec::kLicensedOem1, 0, nullptr, ec::kLicensedOem2, "Veltrane", 0,
                                 mode);
}

// Answers the chart actions' questions from a script.
class ScriptedChoices : public ec::UserChoices {
public:
    std::optional<std::string> CellToInstall() override { return cell; }
    std::optional<int> PickChart(const std::string& caption,
                                 const std::vector<std::string>& names) override {
        captions.push_back(caption);
        offered = names;
        return pick;
    }
    bool EditDisplay(const std::vector<std::string>&, std::vector<bool>& on) override {
        if (!display) return false;
        on = *display;
        return true;
    }
    std::optional<std::string> cell;
    std::optional<int> pick;
    std::optional<std::vector<bool>> display;
    std::vector<std::string> captions;
    std::vector<std::string> offered;
};

class EuronavLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(data.Path() / "charts");
        tc::Write((data.Path() / "charts" / "FI4TEST.000").string());
        EcSetUserChoices(&choices);
    }
    void TearDown() override {
        EC_ExitChartingSystem();
        EcSetUserChoices(nullptr);
    }
    // A chart window over the whole test cell in a host window of 400 x 300.
    EcWindowHandle ShowCell() {
        host.resize(kWidth, kHeight);
        const EcWindowHandle w = EC_VBcreateChildChartWindow(&host, 0, 0, kWidth, kHeight);
        EXPECT_NE(w, 0);
        EXPECT_EQ(1, EC_ChangeChartArea(w, Units(tc::kWest), Units(tc::kNorth), Units(tc::kEast),
                                        Units(tc::kSouth)));
        return w;
    }
    // The window pixel of a point, worked out from the Mercator projection of the area shown
    // about its middle, as large as the window allows.
    static QPointF Expected(const enc::GeoPoint& g) {
        const double y0 = MercatorOrdinate(tc::kSouth), y1 = MercatorOrdinate(tc::kNorth);
        const double k = std::min(kWidth / (tc::kEast - tc::kWest), kHeight / (y1 - y0));
        return {kWidth / 2.0 + (g.lon - (tc::kWest + tc::kEast) / 2) * k,
                kHeight / 2.0 - (MercatorOrdinate(g.lat) - (y0 + y1) / 2) * k};
    }

    TempDataFolder data;
    RecordingUi ui;
    ScriptedChoices choices;
    QWidget host;
};

TEST_F(EuronavLibraryTest, EveryCallAnswersZeroUntilTheLicensedProgramStartsTheSystem) {
    int x = -7, y = -7;
    int32_t lon = -7, lat = -7, w = -7, n = -7, e = -7, s = -7;
    EXPECT_EQ(0, EC_SetMainWindowScreenId(&host));
    EXPECT_EQ(0, EC_VBcreateChildChartWindow(&host, 0, 0, kWidth, kHeight));
    EXPECT_EQ(0, EC_GeosToPixel(0, 0, &x, &y, 1));
    EXPECT_EQ(0, EC_PixelToGeos(0, 0, &lon, &lat, 1));
    EXPECT_EQ(0, EC_ChangeChartArea(1, 0, 10, 10, 0));
    EXPECT_EQ(0, EC_GetChartArea(1, &w, &n, &e, &s));
    EXPECT_EQ(0, EC_CenterChartAt(0, 0, 1, 1, 0));
    EXPECT_EQ(0, EC_ChartZoomFull(1));
    EXPECT_EQ(0, EC_oemChart_doAction(ec::kActionUpdateCharts));
    EXPECT_EQ(0, EC_ExitChartingSystem());
    EXPECT_EQ(-7, x);
    EXPECT_EQ(-7, lon);
    EXPECT_EQ(-7, w);
    EXPECT_TRUE(host.findChildren<QWidget*>().isEmpty());

    struct Case {
        int oem1, oem2;
        const char* maker;
        int mode;
        int started;
    } cases[] = {
        {ec::kLicensedOem1 + 1, ec::kLicensedOem2, "Veltrane", 0, 0},
        {ec::kLicensedOem1, 0, "Veltrane", 0, 0},
        {ec::kLicensedOem1, ec::kLicensedOem2, "", 0, 0},
        {ec::kLicensedOem1, ec::kLicensedOem2, nullptr, 0, 0},
        {ec::kLicensedOem1, ec::kLicensedOem2, "Veltrane", 3, 0},
        {ec::kLicensedOem1, ec::kLicensedOem2, "Veltrane", -1, 0},
        {ec::kLicensedOem1, ec::kLicensedOem2, "Veltrane", 2, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.started, EC_initChartingSystem(c.oem1, 0, &host, c.oem2, c.maker, 0, c.mode))
            << c.oem1 << " " << c.oem2 << " " << c.mode;
        if (c.started) {
            EXPECT_EQ(2, ec::System().Mode());
            EXPECT_EQ(&host, ec::System().MainScreen());
            EXPECT_EQ(1, ec::System().Engine().Cells().size());
        }
    }
    // Running already: the running system stays.
    EXPECT_EQ(1, Start(0));
    EXPECT_EQ(2, ec::System().Mode());
}

TEST_F(EuronavLibraryTest, TheChildChartWindowDrawsTheCellAtThePixelsItsConversionsGive) {
    ASSERT_EQ(1, Start());
    const EcWindowHandle w = ShowCell();
    QWidget* window = EcChartWindowWidget(w);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(&host, window->parentWidget());
    EXPECT_EQ(QSize(kWidth, kHeight), window->size());

    const QImage shown = window->grab().toImage();
    struct Case {
        const char* what;
        enc::GeoPoint at;
        QColor colour;
    } cases[] = {
        {"land", tc::kLandInside, enc::ChartColours::Land()},
        {"buoy", tc::kBuoy, QColor(220, 0, 0)},
        {"depth contour", tc::kContourPoint, enc::ChartColours::Contour()},
        {"open sea", {59.85, 23.29}, enc::ChartColours::Sea()},
    };
    for (const auto& c : cases) {
        int x = 0, y = 0;
        ASSERT_EQ(1, EC_GeosToPixel(Units(c.at.lon), Units(c.at.lat), &x, &y, w)) << c.what;
        const QPointF expected = Expected(c.at);
        EXPECT_NEAR(expected.x(), x, 1.0) << c.what;
        EXPECT_NEAR(expected.y(), y, 1.0) << c.what;
        // A line may fall on the pixel row next to the rounded one.
        bool found = false;
        for (int dy = -1; dy <= 1; ++dy) found |= c.colour.rgb() == shown.pixel(x, y + dy);
        EXPECT_TRUE(found) << c.what << " at " << x << "," << y;
        int32_t lon = 0, lat = 0;
        ASSERT_EQ(1, EC_PixelToGeos(x, y, &lon, &lat, w));
        // Within a pixel: the area spans 0.3 degree over 400 pixels.
        EXPECT_NEAR(c.at.lon * 1e7, lon, 0.3e7 / kWidth) << c.what;
        EXPECT_NEAR(c.at.lat * 1e7, lat, 0.3e7 / kWidth) << c.what;
    }
}

TEST_F(EuronavLibraryTest, AreasCentresAndTheWholeChart) {
    ASSERT_EQ(1, Start());
    const EcWindowHandle w = ShowCell();
    int32_t west, north, east, south;
    ASSERT_EQ(1, EC_GetChartArea(w, &west, &north, &east, &south));
    // The area is wider than the window's shape: the longitudes fit, the latitudes widen.
    EXPECT_NEAR(Units(tc::kWest), west, 2e3);
    EXPECT_NEAR(Units(tc::kEast), east, 2e3);
    EXPECT_GT(north, Units(tc::kNorth));
    EXPECT_LT(south, Units(tc::kSouth));

    // Centring keeps the scale.
    ASSERT_EQ(1, EC_CenterChartAt(Units(10.5), Units(-20.25), w, 1, 0));
    int x = 0, y = 0;
    ASSERT_EQ(1, EC_GeosToPixel(Units(10.5), Units(-20.25), &x, &y, w));
    EXPECT_NEAR(kWidth / 2, x, 1);
    EXPECT_NEAR(kHeight / 2, y, 1);
    int32_t w2, n2, e2, s2;
    ASSERT_EQ(1, EC_GetChartArea(w, &w2, &n2, &e2, &s2));
    EXPECT_NEAR(double(east - west), double(e2 - w2), 2e3);

    // An area across 180 degrees: east below west, both sides on the window.
    ASSERT_EQ(1, EC_ChangeChartArea(w, Units(179.0), Units(-16.0), Units(-179.0), Units(-18.0)));
    ASSERT_EQ(1, EC_GetChartArea(w, &west, &north, &east, &south));
    EXPECT_GT(west, east);
    ASSERT_EQ(1, EC_GeosToPixel(Units(-179.5), Units(-17.0), &x, &y, w));
    EXPECT_GT(x, kWidth / 2);
    EXPECT_LT(x, kWidth);
    int32_t lon = 0, lat = 0;
    ASSERT_EQ(1, EC_PixelToGeos(kWidth - 1, kHeight / 2, &lon, &lat, w));
    EXPECT_LT(lon, Units(-178.0));

    // The whole chart is the cell; beyond the Mercator chart there is no point.
    ASSERT_EQ(1, EC_ChartZoomFull(w));
    ASSERT_EQ(1, EC_GetChartArea(w, &west, &north, &east, &south));
    EXPECT_NEAR(Units(tc::kWest), west, 2e3);
    EXPECT_NEAR(Units(tc::kEast), east, 2e3);
    ASSERT_EQ(1, EC_ChangeChartArea(w, Units(-10.0), Units(80.0), Units(10.0), Units(70.0)));
    ASSERT_EQ(1, EC_CenterChartAt(0, Units(84.9), w, 0, 0));
    EXPECT_EQ(0, EC_PixelToGeos(kWidth / 2, 0, &lon, &lat, w));

    // Unknown windows, bad points and missing outputs are refused.
    EXPECT_EQ(0, EC_GeosToPixel(0, 0, &x, &y, w + 99));
    EXPECT_EQ(0, EC_GeosToPixel(0, Units(91.0), &x, &y, w));
    EXPECT_EQ(0, EC_GeosToPixel(0, 0, nullptr, &y, w));
    EXPECT_EQ(0, EC_ChangeChartArea(w, Units(181.0), 10, 0, 0));
    EXPECT_EQ(0, EC_VBcreateChildChartWindow(nullptr, 0, 0, kWidth, kHeight));
}

// "install chart" that could not write the cell into the chart folder said only that it could
// not copy or install it: not where, nor why.
TEST_F(EuronavLibraryTest, AChartThatCannotBeInstalledIsToldWithTheFileAndTheReason) {
    ASSERT_EQ(1, Start());
    const fs::path outside = data.Root() / "FI4OTHER.000";
    fs::copy_file(data.Path() / "charts" / "FI4TEST.000", outside);
    const fs::path target = data.Path() / "charts" / "FI4OTHER.000";
    data.Write("charts/FI4OTHER.000/kept", "kept");  // a folder in the cell's place
    choices.cell = outside.string();
    EXPECT_EQ(0, EC_oemChart_doAction(ec::kActionInstallChart));
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Cannot install \"FI4OTHER.000\" as \"" +
                                                       target.string() + "\": " +
                                                       std::strerror(EISDIR)});
    EXPECT_EQ(data.Read("charts/FI4OTHER.000/kept"), "kept");
    EXPECT_FALSE(fs::exists(data.Path() / "charts" / "FI4OTHER.000.part"));
    EXPECT_EQ(1, ec::System().ChartNames().size());
    // A chart folder that cannot take the copy at all.
    fs::remove_all(target);
    fs::remove_all(data.Path() / "charts");
    data.Write("charts", "a file in the chart folder's place");
    EXPECT_EQ(0, EC_oemChart_doAction(ec::kActionInstallChart));
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{"Cannot copy \"FI4OTHER.000\" into the chart folder as \"" +
                                       target.string() + "\": " + std::strerror(ENOTDIR)});
}

TEST_F(EuronavLibraryTest, ChartActionsInstallSelectScaleAndRemoveCharts) {
    ASSERT_EQ(1, Start());
    const EcWindowHandle w = ShowCell();
    // Install: a second edition of the cell under another name, then a file that is no chart.
    const fs::path outside = data.Root() / "FI4OTHER.000";
    fs::copy_file(data.Path() / "charts" / "FI4TEST.000", outside);
    choices.cell = outside.string();
    EXPECT_EQ(1, EC_oemChart_doAction(ec::kActionInstallChart));
    EXPECT_TRUE(fs::exists(data.Path() / "charts" / "FI4OTHER.000"));
    EXPECT_EQ(2, ec::System().ChartNames().size());
    const fs::path junk = data.Write("junk.000", "not a chart");
    choices.cell = junk.string();
    EXPECT_EQ(0, EC_oemChart_doAction(ec::kActionInstallChart));
    ASSERT_EQ(1, ui.TakeMessages().size());
    EXPECT_FALSE(fs::exists(data.Path() / "charts" / "junk.000"));
    choices.cell.reset();
    EXPECT_EQ(0, EC_oemChart_doAction(ec::kActionInstallChart));

    // Select: the chosen chart fills the window.
    ASSERT_EQ(1, EC_CenterChartAt(0, 0, w, 1, 0));
    choices.pick = 0;
    EXPECT_EQ(1, EC_oemChart_doAction(ec::kActionSelectChart));
    EXPECT_EQ(2, choices.offered.size());
    int32_t west, north, east, south;
    ASSERT_EQ(1, EC_GetChartArea(w, &west, &north, &east, &south));
    EXPECT_NEAR(Units(tc::kWest), west, 2e3);
    EXPECT_NEAR(Units(tc::kEast), east, 2e3);

    // Natural scale: a pixel of 0.28 mm at the cell's 1:50000 is 14 m, so 400 pixels span
    // 5.6 km of ground east to west.
    EXPECT_EQ(1, EC_oemChart_doAction(ec::kActionNaturalScale));
    ASSERT_EQ(1, EC_GetChartArea(w, &west, &north, &east, &south));
    const double lat = (north + south) / 2e7;
    const double groundKm = (east - west) / 1e7 * 111.31949 * std::cos(lat * M_PI / 180);
    EXPECT_NEAR(kWidth * 50000 * 0.00028 / 1000, groundKm, 0.05);

    // Display settings switch the engine's layers.
    std::vector<bool> off(enc::kLayerCount, false);
    choices.display = off;
    EXPECT_EQ(1, EC_oemChart_doAction(ec::kActionChartSettings));
    EXPECT_FALSE(ec::System().Engine().layers[enc::kBuoys]);

    // Remove: asked first; No keeps the file, Yes removes it.
    choices.pick = 1;
    ui.ScriptAnswers({IDNO});
    EXPECT_EQ(0, EC_oemChart_doAction(ec::kActionUninstallChart));
    EXPECT_EQ(2, ec::System().ChartNames().size());
    ui.ScriptAnswers({IDYES});
    const std::string removed = ec::System().ChartNames()[1];
    EXPECT_EQ(1, EC_oemChart_doAction(ec::kActionUninstallChart));
    EXPECT_FALSE(fs::exists(data.Path() / "charts" / removed));
    EXPECT_EQ(2, ui.TakeMessages().size());

    // A file put in the folder by hand shows after the update; unknown actions do nothing.
    fs::copy_file(outside, data.Path() / "charts" / "FI4THIRD.000");
    EXPECT_EQ(1, EC_oemChart_doAction(ec::kActionUpdateCharts));
    EXPECT_EQ(2, ec::System().ChartNames().size());
    EXPECT_EQ(0, EC_oemChart_doAction(4711));
    EXPECT_EQ(1, EC_oemChart_doAction(ec::kActionHelp));
    EXPECT_EQ(1, ui.TakeMessages().size());
}

}  // namespace
