/*
 * Connects the windows to the running program's globals. TableVariables exposes the variable table
 * through DisplayVariables, and small wrappers read the position, GPS, fix-warning and
 * current-update state. The navigation options flow runs in three steps: LoadNavigationOptions,
 * then the dialog, then ApplyNavigationOptions. Load gathers the fields from the variable table,
 * the magnetic model, the chart plot (or the cached g_chart when no plot exists) and the position
 * offsets. Apply stores them back, pushes them into a live chart plot, calls redraw and then
 * writes them to a file.
 */
#include "ProgramState.h"

#include <cmath>
#include <cstdio>
#include <fstream>

#include "ChartPlot.h"
#include "CNumbers.h"
#include "CommsGlobals.h"
#include "DataFolder.h"
#include "InstrumentSystem.h"
#include "DisplayVariables.h"
#include "FloatValue.h"
#include "MagneticModel.h"
#include "NavPositions.h"
#include "NavigationOptionsDialog.h"
#include "NoTelemetryDialog.h"
#include "RaceGlobals.h"
#include "InstrumentCommands.h"
#include "ProcessingGlobals.h"
#include "ShellLinks.h"
#include "StartUp.h"
#include "UiServices.h"
#include "VariableAccess.h"

namespace {

// Forwards each call to the global variable-table functions and holds no state, so the single
// static instance in ProgramVariables serves every caller.
class TableVariables : public DisplayVariables {
public:
    int Count() const override { return VariableCount(); }
    std::string Name(int i) const override { return VariableName(i); }
    float Value(int i) const override { return VariableValue(i); }
    std::string Format(int i, float v, int width) const override {
        return FormatVariableValue(i, v, width);
    }
    // Clones the variable's own value object, so the smoothing keeps its kind, and primes the
    // clone with the present value. The result is nullptr when the table has no object for i.
    std::unique_ptr<FloatValue> NewSmoothingValue(int i) const override {
        const FloatValue* present = VariableObject(i);
        if (present == nullptr) return nullptr;
        auto v = present->Clone();
        v->Set(present->Value());
        return v;
    }
};

// Settings of the chart plot that the dialog shows while no navigation window (and so no chart
// plot) exists.
struct ChartSettings {
    float scale = 10;
    float gap = 10;
    float spacing = 60;
    int gridType = 0;
};
// Outlives any chart plot. Load refreshes it from a live plot and Apply overwrites it, so chart
// values chosen while no plot exists reach the next dialog and the saved lines.
ChartSettings g_chart;

// The route step of line 3 as the file holds it (the active waypoint's route belongs to the
// navigation windows, which keep it there).
int StoredRouteStep() {
    std::ifstream in(DataFile("j_nav31.d"));
    std::string line;
    // The empty loop only advances to the third line. With fewer than three lines, the failing
    // getline leaves line empty, so the parse fails and the result is 0.
    for (int i = 0; i < 3 && std::getline(in, line); ++i) {
    }
    float rate = 0, dir = 0;
    int step = 0;
    // The step is the third field. Any line that does not parse into all three numbers gives 0.
    return CSscanf(line.c_str(), "%f %f %d", &rate, &dir, &step) == 3 ? step : 0;
}

std::string Coordinate(int32_t units, bool lon) {
    const char hemi = lon ? (units < 0 ? 'W' : 'E') : (units < 0 ? 'S' : 'N');
    // Works on the magnitude, and the hemisphere letter carries the sign. Example: 18300000 units
    // give 3050 minutes, which is 50 degrees with 50.000 minutes left, so "50 50.000N", or as a
    // longitude "050 50.000E".
    const double minutes = std::fabs(static_cast<double>(units)) / 6000.0;
    const int deg = static_cast<int>(minutes / 60.0);
    char buf[32];
    CSnprintf(buf, sizeof buf, lon ? "%03d %06.3f%c" : "%02d %06.3f%c", deg,
              minutes - deg * 60.0, hemi);
    return buf;
}

}  // namespace

DisplayVariables& ProgramVariables() {
    static TableVariables v;
    return v;
}

std::string BoatPositionText() {
    // Points at either the GPS or the estimated position, as chosen by ApplyNavigationOptions.
    const fineposition* p = g_currentPosition.load();
    if (p == nullptr) return "no position";
    return Coordinate(p->Lat(), false) + "  " + Coordinate(p->Lon(), true);
}

std::pair<int, int> GpsStatusVariables() { return {g_gpsFixVariable, g_gpsSatellitesVariable}; }

void ShowFixWarning(QWidget* parent, const std::string& text, int* state) {
    NoTelemetryDialog::Raise(parent, text, state);
}

float CurrentUpdateMinutes() { return g_currentUpdateMinutes.load(); }
void SetCurrentUpdateMinutes(float minutes) { g_currentUpdateMinutes.store(minutes); }
bool CurrentServerLoaded() { return IsCurrentServerLoaded(); }
int InstrumentSystemTypeNow() { return InstrumentSystemType(); }

bool GpsPaneEnabled() {
    // Reads the global pointer once, so the null check and the call use the same value.
    const InstrumentSystem* system = g_instrumentSystem;
    return system != nullptr && system->GpsPaneFlag() != 0;
}

NavigationOptionsFields LoadNavigationOptions() {
    NavigationOptionsFields f;
    f.direction = VariableValueOr(33, 0);
    f.rate = VariableValueOr(32, 0);
    if (const fineposition* p = g_currentPosition.load(); p != nullptr && MagneticModel::Loaded()) {
        float v = 0;
        // The stored variation is replaced only when the model is loaded, a position exists and
        // the lookup returns 0. Otherwise the previous g_magVariation is shown.
        if (MagneticModel::VariationAt(p->Lat(), p->Lon(), &v) == 0) g_magVariation.store(v);
    }
    f.variation = g_magVariation.load();
    // A live plot takes precedence and also refreshes the cache.
    if (g_chartPlot != nullptr)
        g_chart = {g_chartPlot->VectorScale(), g_chartPlot->VectorGap(),
                   g_chartPlot->GridSpacing(), g_chartPlot->GridType()};
    f.scale = g_chart.scale;
    f.gap = g_chart.gap;
    f.spacing = g_chart.spacing;
    f.gridType = g_chart.gridType;
    // Offsets are held in position units (6000 per minute, as the division shows) and edited in
    // minutes. Apply converts them back with PositionUnitsOfMinutes.
    f.latOffset = static_cast<float>(g_positionOffsetLat.load() / 6000.0);
    f.longOffset = static_cast<float>(g_positionOffsetLon.load() / 6000.0);
    // The source is identified by pointer identity: 1 for the GPS position, 0 for anything else.
    f.positionSource = g_currentPosition.load() == &g_gpsPosition ? 1 : 0;
    f.currentSource = CurrentSourceOfRateVariable(g_currentRateVariable.load());
    return f;
}

NavStateLines CurrentNavStateLines() {
    NavStateLines s = ProgramNavState();
    s.routeStep = StoredRouteStep();
    return s;
}

void ApplyNavigationOptions(const NavigationOptionsFields& f,
                            const std::function<void()>& redraw) {
    SetVariableValue(33, f.direction);
    SetVariableValue(32, f.rate);
    g_magVariation.store(f.variation);
    g_chart = {f.scale, f.gap, f.spacing, f.gridType};
    g_positionOffsetLat.store(PositionUnitsOfMinutes(f.latOffset));
    g_positionOffsetLon.store(PositionUnitsOfMinutes(f.longOffset));
    // One current source selects both the rate and the direction variable together.
    const auto [rateVar, dirVar] = VariablesOfCurrentSource(f.currentSource);
    g_currentRateVariable.store(rateVar);
    g_currentDirectionVariable.store(dirVar);
    // Any positionSource other than 1 selects the estimated position.
    g_currentPosition.store(f.positionSource == 1 ? &g_gpsPosition : &g_estimatedPosition);
    if (g_chartPlot != nullptr) {
        g_chartPlot->SetVectorScale(f.scale);
        g_chartPlot->SetVectorGap(f.gap);
        g_chartPlot->SetGridSpacing(f.spacing);
        g_chartPlot->SetGridType(f.gridType);
    }
    // The redraw comes before the write, so the display already shows the new settings when a
    // write failure is reported.
    if (redraw) redraw();
    bool written = false;
    std::string why;
    const std::filesystem::path file = NavSettingsPath();
    // A live plot writes its own settings. Otherwise the lines come from CurrentNavStateLines,
    // whose route step is re-read from the file itself.
    if (g_chartPlot != nullptr) {
        written = g_chartPlot->SaveSettings(&why);
    } else {
        written = WriteNavStateLines(file, CurrentNavStateLines(), &why);
    }
    // A failed write keeps the applied in-memory settings and only reports the failure.
    if (!written)
        Ui().MessageBox("Cannot write " + file.string() + ": " + why, MB_OK | MB_ICONERROR);
    // Sent only when the chosen source maps the rate to variable 32, and it reads back the values
    // just stored.
    if (rateVar == 32) SendKrxPair(VariableValueOr(33, 0), VariableValueOr(32, 0));
}

bool RunNavigationOptions(QWidget* parent, const std::function<void()>& redraw) {
    NavigationOptionsDialog dlg(parent, {CurrentUpdateMinutes, SetCurrentUpdateMinutes},
                                CurrentServerLoaded);
    dlg.m_fields = LoadNavigationOptions();
    dlg.InitDialog();
    // Cancel applies nothing. The update time, however, was already changed in place through the
    // get/set pair, so it stays changed.
    if (dlg.exec() != QDialog::Accepted) return false;
    ApplyNavigationOptions(dlg.m_fields, redraw);
    return true;
}
