// The program on a Finnish desktop. ctest starts this test program with the environment such a
// desktop session sets (LANG=fi_FI.UTF-8, LANGUAGE=fi:en and the format categories LC_NUMERIC,
// LC_TIME, LC_MONETARY, LC_PAPER and LC_MEASUREMENT in Finnish, no LC_ALL), so that the
// application object, which takes the C library's locale from the environment, runs with a
// decimal comma. One session of a navigator runs twice on fresh copies of the sample data
// folder: as started, then with the process switched to the C locale. What the program reads
// (the marks, the shoreline, the raster chart's place, the polars, an RMC), the files it writes
// (the marks, the navigation settings, the plan, an optimum route) and the sentences it sends
// must be the same in both, and the C locale's.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <locale.h>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "ChartViewProgram.h"
#include "DataFolder.h"
#include "InstrumentSystem.h"
#include "ModalHelper.h"
#include "MtSdk.h"
#include "NavPositions.h"
#include "NavigationOptionsDialog.h"
#include "NmeaChecksum.h"
#include "PlanningDialogs.h"
#include "Profile.h"
#include "ProgramRun.h"
#include "PtyFixture.h"
#include "ShoreFile.h"
#include "SplineTables.h"
#include "TestSupport.h"
#include "VariableAccess.h"
#include "WaypointStore.h"

namespace {

// The environment of a Finnish desktop session, as ctest gives it to this program.
constexpr const char* kFinnish = "fi_FI.UTF-8";
constexpr const char* kFinnishVariables[] = {"LANG", "LC_NUMERIC", "LC_TIME", "LC_MONETARY",
                                             "LC_PAPER", "LC_MEASUREMENT"};

// The files of the data folder the session has the program write, in the order it writes them.
constexpr const char* kWrittenFiles[] = {"j_way01.d", "j_way.dc", "j_nav31.d", "plan3.d",
                                         "route.txt"};

// What one session read, wrote and sent.
struct Session {
    std::vector<std::string> marks;        ///< "name latitude longitude" as the program holds them
    std::vector<int32_t> shoreline;        ///< lat, lon of every point of shore.d, 1/12000 degree
    std::vector<double> rasterChart;       ///< lat, lon of the sample raster chart's pixels
    std::vector<float> polars;             ///< the three polars over a grid of angles and winds
    std::string gpsPosition;               ///< the boat's position from the RMC
    float speedOverGround = 0;             ///< knots, from the RMC
    std::vector<std::string> sentences;    ///< sent on the instrument line
    std::vector<std::string> optionTexts;  ///< Navigation Options' buttons after the edits
    std::vector<std::string> files;        ///< bytes of kWrittenFiles
    std::vector<std::string> messages;     ///< every message box shown
};

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::string(name) + "=" + v : std::string(name) + " unset";
}

// Whether the machine has the locale (without touching the process's).
bool LocaleExists(const char* name) {
    locale_t l = newlocale(LC_ALL_MASK, name, nullptr);
    if (l == nullptr) return false;
    freelocale(l);
    return true;
}

std::string WithChecksum(const std::string& body) {
    const uint8_t sum = NmeaChecksum(std::string_view(body).substr(1));
    const char* hex = "0123456789ABCDEF";
    return body + "*" + hex[sum >> 4] + hex[sum & 15] + "\r\n";
}

// The sample data folder's marks as its text gives them: "name latitude longitude".
std::vector<std::string> SampleMarks() {
    std::vector<std::string> marks;
    std::ifstream in(SampleDataDir() / "j_way01.d");
    for (std::string line; std::getline(in, line);) {
        std::istringstream tokens(line);
        std::string number, name, code, lat, lon, more;
        if (tokens >> number >> name >> code >> lat >> lon && !(tokens >> more))
            marks.push_back(name + " " + lat + " " + lon);
    }
    return marks;
}

std::vector<std::string> MarksHeld() {
    std::vector<std::string> marks;
    for (int32_t i = 0; i < g_waypointStore.WaypointCount(); ++i) {
        Waypoint w;
        if (!g_waypointStore.GetWaypoint(i, w)) break;
        marks.push_back(std::string(w.Name()) + " " + w.LatitudeText() + " " + w.LongitudeText());
    }
    return marks;
}

struct ShorePoints : ShoreSink {
    void MoveTo(int32_t lat, int32_t lon) override { LineTo(lat, lon); }
    void LineTo(int32_t lat, int32_t lon) override {
        points.push_back(lat);
        points.push_back(lon);
    }
    std::vector<int32_t> points;
};

// The sample waters off Hanko in 1/12000 degree: 59.5N to 60.2N, 22.5E to 24.5E.
constexpr ShoreRect kSampleWaters{22 * 12000 + 6000, 60 * 12000 + 2400, 24 * 12000 + 6000,
                                  59 * 12000 + 6000};

// The sample raster chart's pixels (x, y) converted to latitude and longitude: its corners and
// the reference point in its middle (REF/5 at 59.85215321N 23.5E).
std::vector<double> RasterChartPlaces() {
    std::vector<double> out;
    if (mtsdk::Initialise(0) == 0) return out;
    int32_t handle = 0;
    mtsdk::ChartHeader* header = nullptr;
    const std::string kap = DataFile("charts/hanko.kap").string();
    if (mtsdk::OpenChart(kap.c_str(), &handle, &header, 0) >= 0) {
        for (const auto& [x, y] : {std::pair{800.0, 557.0}, {0.0, 0.0}, {1599.0, 1114.0}}) {
            mtsdk::Conversion c;
            c.x = x;
            c.y = y;
            if (mtsdk::PixelToLatLon(&c, header, 0) == 0) continue;
            out.push_back(c.lat);
            out.push_back(c.lon);
        }
        mtsdk::CloseChart(handle);
    }
    mtsdk::Shutdown();
    return out;
}

// Boat speed of the three polars at angles and wind speeds on and between the tables' own,
// then the optimum beat and run angles and speeds.
std::vector<float> PolarValues() {
    std::vector<float> out;
    for (const PolarTable* polar : {&g_navPolar, &g_perfPolar, &g_startPolar}) {
        for (float wind : {4.0f, 6.0f, 7.5f, 10.0f, 12.5f, 16.0f, 25.0f, 30.0f}) {
            for (float angle : {30.0f, 42.0f, 52.0f, 67.5f, 90.0f, 110.0f, 135.0f, 150.0f, 180.0f})
                out.push_back(polar->ValueAt(angle, wind));
            for (int side : {1, 0}) {
                float angle = 0, speed = 0;
                polar->OptimumAt(side, wind, &angle, &speed);
                out.push_back(angle);
                out.push_back(speed);
            }
        }
    }
    return out;
}

template <class T>
std::string Join(const std::vector<T>& v, std::size_t from, std::size_t count) {
    std::ostringstream out;
    out.precision(9);
    for (std::size_t i = from; i < v.size() && i < from + count; ++i)
        out << (i > from ? " " : "") << v[i];
    return out.str();
}

// "" when a and b are equal, else where they part with the figures around it.
template <class T>
std::string Difference(const std::vector<T>& a, const std::vector<T>& b) {
    if (a == b) return "";
    std::size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    const std::size_t from = i < 2 ? 0 : i - 2;
    return "sizes " + std::to_string(a.size()) + " and " + std::to_string(b.size()) +
           ", first difference at " + std::to_string(i) + ": [" + Join(a, from, 6) +
           "] against [" + Join(b, from, 6) + "]";
}

// One session on a fresh copy of the sample data folder: instruments that take NMEA in and send
// their own sentences out (instrument system 2) on a serial line (a pseudo-terminal), the sample
// data read, then the marks, the navigation options, the plan and an optimum route written as a
// navigator does it.
Session RunSession() {
    Session s;
    TempDataFolder data;
    CopySampleDataFolder(data);
    // A plan made before: the wind table holds a decimal.
    data.Write("plan3.d", "0\n1240615 1200 10 18\n200 05 10\n\n1\n1200   12.5   200\n\n0 0\n");
    PtyLine line;
    EXPECT_TRUE(line.Ok());
    line.MapCom(2);
    WriteProfileString("comms", "port", "2,4800,N,8,1");
    EXPECT_TRUE(WriteInstrumentSystemType(kH1000));
    ResetSplineTables();
    g_waypointStore.Close();
    ResetNavWaypoint();

    RecordingUi ui;
    EXPECT_TRUE(StartWithShell("VeltraneFinnishDesktop"));
    Settle();
    auto* view = theApp.m_navDoc != nullptr
                     ? dynamic_cast<CVeltraneView*>(theApp.m_navDoc->FirstView())
                     : nullptr;
    EXPECT_NE(view, nullptr);
    if (view == nullptr || g_chartPlot == nullptr) {
        ExitProgram();
        s.messages = ui.TakeTexts();
        return s;
    }

    // The instruments: position, speed over ground, boat speed, apparent wind and heading
    // come in; the true wind, the VMG and the targets go out.
    const std::string input =
        WithChecksum("$GPRMC,120000,A,5951.250,N,02323.500,E,5.3,200.0,150624,,") +
        WithChecksum("$IIVHW,,T,200.0,M,5.30,N,9.82,K") +
        WithChecksum("$IIMWV,35.0,R,12.5,N,A") + WithChecksum("$IIHDM,200.0,M");
    std::string sent;
    QElapsedTimer waited;
    waited.start();
    const std::regex trueWind(R"(\$IIMWD,[0-9])");
    while (waited.elapsed() < 15000) {
        line.Send(input);
        QTest::qWait(100);
        sent += line.Drain(10);
        if (std::regex_search(sent, trueWind) && waited.elapsed() > 3000) break;
    }
    for (std::size_t at = 0, end; (end = sent.find('\n', at)) != std::string::npos; at = end + 1)
        s.sentences.push_back(sent.substr(at, end + 1 - at));
    s.gpsPosition = std::string(position(g_gpsPosition).LatitudeText()) + " " +
                    position(g_gpsPosition).LongitudeText();
    s.speedOverGround = VariableValue(17);
    StandStill();

    // What the program read at its start.
    s.marks = MarksHeld();
    ShorePoints shore;
    WalkShoreFile(DataFile("shore.d"), kSampleWaters, 1, shore);
    s.shoreline = shore.points;
    s.rasterChart = RasterChartPlaces();
    s.polars = PolarValues();

    // The active mark typed in by latitude and longitude: the marks' file is written.
    ui.ScriptNumbers({"59 51.125N", "23 23.875E"});
    view->OnCmdMsg(32813, nullptr);  // set waypoint by lat, long
    s.files.push_back(data.Read("j_way01.d"));
    s.files.push_back(data.Read("j_way.dc"));

    // Navigation Options: a manual current of 1.25 knots from 045.5, then OK.
    WhenModalShows<NavigationOptionsDialog>([&](NavigationOptionsDialog& dlg) {
        ui.ScriptNumbers({"1.25", "45.5"});
        dlg.Button(1004)->click();
        dlg.Button(1005)->click();
        for (const auto& b : NavigationOptionsButtons())
            s.optionTexts.push_back(dlg.Button(b.control)->text().toStdString());
        dlg.findChild<QPushButton*>("1")->click();
    });
    view->OnCmdMsg(32786, nullptr);
    s.files.push_back(data.Read("j_nav31.d"));

    // Planning Setup: the leg from the start to the windward mark in the instruments' ground
    // wind, then OK.
    SetVariableValue(11, 10.0f);
    SetVariableValue(10, 206.0f);
    WhenModalShows<PlanningSetupDialog>([](PlanningSetupDialog& dlg) {
        auto* legs = dlg.findChild<QComboBox*>(QString::number(PlanningSetupDialog::kLegList));
        legs->setFocus();
        QTest::keyClick(legs, Qt::Key_Down);
        dlg.findChild<QPushButton*>("1")->click();
    });
    view->OnCmdMsg(32869, nullptr);
    s.files.push_back(data.Read("plan3.d"));

    // The optimum route of the plan, saved from its table.
    view->OnCmdMsg(32783, nullptr);  // do isochrones
    const auto route = data.Path() / "route.txt";
    WhenModalShows<OptimumRouteDialog>([&](OptimumRouteDialog& dlg) {
        dlg.m_chooseSavePath = [&] { return std::optional<std::string>(route.string()); };
        dlg.findChild<QPushButton*>(QString::number(OptimumRouteDialog::kSave))->click();
        dlg.accept();
    });
    view->OnCmdMsg(32784, nullptr);  // optimum details
    s.files.push_back(ReadFile(route));

    ExitProgram();
    s.messages = ui.TakeTexts();
    g_waypointStore.Close();
    ResetNavWaypoint();
    return s;
}

}  // namespace

// The session under the Finnish desktop's locale reads, writes and sends what it does in the C
// locale: the sample marks at their places to the ten-thousandth of a minute, the shoreline and
// the raster chart where they lie, the polars' values, the RMC's position and speed; the marks,
// the navigation settings, the plan and the optimum route byte for byte; the instruments'
// sentences with decimal points.
TEST(FinnishDesktop, ProgramReadsWritesAndSendsAsInTheCLocale) {
    std::string environment;
    for (const char* name : {"LANG", "LANGUAGE", "LC_ALL", "LC_NUMERIC"})
        environment += " " + Env(name);
    ASSERT_TRUE(LocaleExists(kFinnish))
        << "the locale " << kFinnish << " is missing on this machine (./build.sh test makes it)";
    const char* const how =
        "this test runs in the environment a Finnish desktop session sets, as ctest gives it "
        "(DESKTOP_LOCALE in app/gui/CMakeLists.txt): LANG, LC_NUMERIC, LC_TIME, LC_MONETARY, LC_PAPER and "
        "LC_MEASUREMENT fi_FI.UTF-8, LANGUAGE=fi:en, no LC_ALL; here";
    for (const char* name : kFinnishVariables)
        ASSERT_EQ(Env(name), std::string(name) + "=" + kFinnish) << how << environment;
    ASSERT_EQ(Env("LC_ALL"), "LC_ALL unset") << how << environment;
    ASSERT_STREQ(localeconv()->decimal_point, ",")
        << "the application object did not take the desktop's locale:" << environment
        << ", numbers in " << std::setlocale(LC_NUMERIC, nullptr);

    const Session finnish = RunSession();
    Session c;
    {
        ScopedLocale scope("C");
        c = RunSession();
    }
    EXPECT_STREQ(localeconv()->decimal_point, ",") << "the desktop's locale again";

    // The C locale's session against the sample files' own text and figures.
    EXPECT_EQ(c.marks, SampleMarks());
    EXPECT_FALSE(c.shoreline.empty());
    for (std::size_t i = 0; i + 1 < c.shoreline.size(); i += 2) {
        const int32_t lat = c.shoreline[i], lon = c.shoreline[i + 1], margin = 1200;
        if (lat < kSampleWaters.south - margin || lat > kSampleWaters.north + margin ||
            lon < kSampleWaters.west - margin || lon > kSampleWaters.east + margin) {
            ADD_FAILURE() << "a shoreline point far off the sample waters: " << lat << " " << lon;
            break;
        }
    }
    ASSERT_EQ(c.rasterChart.size(), 6u) << "the sample raster chart opens";
    EXPECT_NEAR(c.rasterChart[0], 59.85215321, 1e-4);
    EXPECT_NEAR(c.rasterChart[1], 23.5, 1e-4);
    // navpol.d: at 10 knots 7.86 knots at 90 degrees, the beat 6.50 knots at 42.0.
    ASSERT_FALSE(c.polars.empty());
    EXPECT_NEAR(c.polars[3 * 13 + 4], 7.86f, 0.005f) << "navigation polar, 90 degrees, 10 knots";
    EXPECT_NEAR(c.polars[3 * 13 + 9], 42.0f, 0.05f) << "navigation polar, beat angle, 10 knots";
    EXPECT_NEAR(c.polars[3 * 13 + 10], 6.50f, 0.005f) << "navigation polar, beat, 10 knots";
    EXPECT_FLOAT_EQ(c.speedOverGround, 5.3f) << "the RMC's speed over ground";
    ASSERT_EQ(c.files.size(), std::size(kWrittenFiles));
    EXPECT_NE(c.files[0].find(" 5951.1250N  02323.8750E"), std::string::npos) << c.files[0];
    EXPECT_NE(c.files[2].find("\n 1.250 45.500 "), std::string::npos) << c.files[2];
    EXPECT_NE(c.files[3].find("\n1200   12.5   200\n"), std::string::npos) << c.files[3];
    EXPECT_EQ(c.files[4].rfind("   time\tCD\tCR\tTWD\tTWS\tTWA\tTGA\tCse\tTrk\tVS\n", 0), 0u)
        << "the optimum route is saved: " << c.files[4];

    // The instruments' sentences: whole, with decimal points, in both sessions.
    const std::regex trueWind(R"(\$IIMWD,\d+\.\d,T,,M,\d+\.\d,N,,M\*[0-9A-F]{2}\r\n)");
    const Session* const sessions[] = {&finnish, &c};
    for (const Session* s : sessions) {
        const char* name = s == &c ? "C locale: " : "Finnish locale: ";
        int trueWinds = 0;
        for (const std::string& sentence : s->sentences) {
            EXPECT_EQ(CheckNmeaChecksum(sentence), NmeaChecksumState::kGood) << name << sentence;
            if (sentence.rfind("$IIMWD,", 0) == 0 && sentence[7] != ',') {
                ++trueWinds;
                EXPECT_TRUE(std::regex_match(sentence, trueWind)) << name << sentence;
            }
        }
        EXPECT_GT(trueWinds, 0) << name << "no true wind sent with values; sent: "
                                << Join(s->sentences, 0, 8);
    }

    // The Finnish session against the C locale's.
    EXPECT_EQ(Difference(finnish.marks, c.marks), "") << "the marks";
    EXPECT_EQ(Difference(finnish.shoreline, c.shoreline), "") << "the shoreline";
    EXPECT_EQ(Difference(finnish.rasterChart, c.rasterChart), "") << "the raster chart's place";
    EXPECT_EQ(Difference(finnish.polars, c.polars), "") << "the polars";
    EXPECT_EQ(finnish.gpsPosition, c.gpsPosition) << "the RMC's position";
    EXPECT_EQ(finnish.speedOverGround, c.speedOverGround) << "the RMC's speed over ground";
    EXPECT_EQ(finnish.optionTexts, c.optionTexts) << "Navigation Options' buttons";
    ASSERT_EQ(finnish.files.size(), c.files.size());
    for (std::size_t i = 0; i < c.files.size(); ++i)
        EXPECT_EQ(finnish.files[i], c.files[i]) << kWrittenFiles[i];
    EXPECT_EQ(finnish.messages, c.messages) << "the messages shown";
}
