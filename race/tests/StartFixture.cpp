/*
 * Sets up the shared state the start-display tests rely on: a controllable clock standing at
 * kTenOClock, variables loaded from the sample table, freshly reset navigation, processing, race
 * and spline globals, the sample start polar, a waypoint file, and a start-timer worker whose
 * instrument system is null. It places a 200 m line running due east from 60°N 24°E and puts the
 * boat 0.05 south of its middle, with true wind 10 from 0 and a true wind angle of 40. The
 * destructor drops the model and waits for the worker to go idle. Only then does it reset the same
 * globals and unhook the clock.
 */
#include "StartFixture.h"

#include <cmath>

#include "CommsGlobals.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "RaceGlobals.h"
#include "SplineTables.h"
#include "StartTimerWorker.h"
#include "VariableAccess.h"
#include "VariableTable.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

// A waypoint file with a "Race" heading, six marks and an "=======" end line.
constexpr char kWaypoints[] =
    "Race\n"
    "   1 Leeward    LW   5950.0000N  02400.0000E\n"
    "   2 Windward   WW   5955.0000N  02400.0000E\n"
    "   3 Spare      SP   5951.0000N  02401.0000E\n"
    "   4 Other      OT   5951.0000N  02402.0000E\n"
    "   5 Committee  CB   5959.0000N  02400.0000E\n"
    "   6 Pin        PN   5959.0000N  02359.0000E\n"
    "=======\n";

}  // namespace

StartFixture::StartFixture() {
    SetClock(&m_clock);
    m_clock.SetWall(std::chrono::system_clock::time_point(std::chrono::seconds(kTenOClock)));
    ResetVariableGlobals();
    g_variables.Load(m_data.Write("j_vars06.d", ReadFile(SampleDataDir() / "j_vars06.d")));
    ResetNavPositions();
    ResetProcessingGlobals();
    ResetRaceGlobals();
    ResetSplineTables();
    g_boatLength = 40.0f;
    g_magVariation = 0.0f;
    m_data.CopySample("startpol.d");
    g_startPolar.Load((m_data.Path() / "startpol.d").string());
    g_waypointStore.Close();
    ResetNavWaypoint();
    m_data.Write("j_way01.d", kWaypoints);
    g_waypointStore.SetPaths(m_data.Path(), m_data.Path());
    g_waypointStore.Load();
    // With a null instrument system the worker's commands reach no line unless a test supplies its
    // own source.
    g_startTimerWorker.SetSystemSource([] { return static_cast<InstrumentSystem*>(nullptr); });

    m_port = position(60 * 360000, 24 * 360000);
    m_starboard = m_port + vec(200.0f / 1852.0f, 90.0f);
    m_model = std::make_unique<StartModel>();
    m_model->portEnd = m_port;
    m_model->starboardEnd = m_starboard;
    PutBoat(NearLine(-0.05, 0));
    SetVar(9, 10.0f);   // true wind speed
    SetVar(7, 0.0f);    // true wind direction
    SetVar(6, 0.0f);    // heading
    SetVar(5, 0.0f);    // course through water
    SetVar(8, 40.0f);   // true wind angle: starboard tack
    SetVar(32, 0.0f);   // no current
    SetVar(33, 0.0f);
}

StartFixture::~StartFixture() {
    // The model goes first and the worker is waited for, so queued work finishes before the
    // globals are reset.
    m_model.reset();
    Settle();
    g_startTimerWorker.SetSystemSource({});
    g_waypointStore.Close();
    ResetNavWaypoint();
    ResetSplineTables();
    ResetRaceGlobals();
    ResetVariableGlobals();
    ResetNavPositions();
    SetClock(nullptr);
}

StartFontSet StartFixture::Fonts() {
    StartFontSet fonts;
    // Every font gets the same metrics. The distance, times and countdown fonts then get wider
    // sample widths.
    for (StartFontMetrics& f : fonts) f = {16, 2, 8, 16, 0};
    fonts[kFontDistance].sampleWidth = 20;
    fonts[kFontTimes].sampleWidth = 20;
    fonts[kFontCountdown].sampleWidth = 60;
    return fonts;
}

void StartFixture::LayOut(int w, int h) { m_model->Layout(Fonts(), w, h); }

void StartFixture::PutBoat(const position& p) {
    g_gpsPosition = p;
    g_currentPosition = &g_gpsPosition;
}

// dn and de are minutes of arc at the line's middle: dn × 6000 units north, and de east divided by
// cos(latitude) so that de is a distance. At 60° the cosine is 0.5, so de = 0.1 gives 1200 units.
position StartFixture::NearLine(double dn, double de) const {
    const int32_t lat = m_port.Lat() + (m_starboard.Lat() - m_port.Lat()) / 2;
    const int32_t lon = m_port.Lon() + (m_starboard.Lon() - m_port.Lon()) / 2;
    const double cosLat = std::cos(lat / 360000.0 / 57.29578);
    return position(lat + static_cast<int32_t>(std::lround(dn * 6000)),
                    lon + static_cast<int32_t>(std::lround(de * 6000 / cosLat)));
}

StartDrawList StartFixture::Pass() {
    StartDrawList list;
    m_model->Draw(list);
    return list;
}

void StartFixture::SetVar(int n, float x) { SetVariableValue(n, x); }
float StartFixture::Var(int n) const { return VariableValue(n); }
int StartFixture::StartVar(int i) { return g_oracleVars[i]; }

void StartFixture::AdvanceSeconds(long long s) { m_clock.Advance(std::chrono::seconds(s)); }

// Fails the current test if the start-timer worker never goes idle.
void StartFixture::Settle() { EXPECT_TRUE(g_startTimerWorker.WaitIdle()); }
