// Setting the start line's ends, the windward/leeward course laid from the line, and the start
// display's files. Every change is stored at once in "start.d" and copied into the waypoint store
// (the starboard end is waypoint 4, the port end waypoint 5).
#include "StartModel.h"
#include "Position.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "AtomicFile.h"
#include "Clock.h"
#include "DataFolder.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "RaceGlobals.h"
#include "RaceTime.h"
#include "StartFiles.h"
#include "StringTable.h"
#include "TypedNumber.h"
#include "TypedPosition.h"
#include "UiServices.h"
#include "VariableAccess.h"
#include "VariableDescriptor.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

// Prompts and messages by id; MessageBoxId(703) and MessageBoxId(707) below show two of them.
const StringRegistrar kStrings{
    {700, "Set Port End"},
    {701, "Set Port & Lee"},
    {702, "Set Starboard End"},
    {703, "No Set: ends overlap"},
    {704, "Laser Port End"},
    {705, "Laser Port & Lee"},
    {706, "Laser Starboard End"},
    {707, "No set: no laser shot received"},
    {709, "nudge port (metres +upwind/-down)"},
    {710, "nudge stbd (metres +upwind/-down)"},
    {711, "bearing along line to port end"},
    {712, "bearing along line to stbd end"},
    {713, "set Port using line length"},
    {714, "set Stbd using line length"},
    {715, "port end"},
    {716, "stbd end"},
    {717, "check port/pin end of start line"},
    {718, "check stbd/committee end of start line"},
};

using geo::kMetresPerNm;
using geo::kFeetPerNm;
// Latitude in the same units as position, 360000 to a degree.
constexpr int32_t kLatitudeLimit = 32400000;  // 90 degrees
constexpr char kDegreeSign[] = "\xC2\xB0";
constexpr char kBeyondThePole[] = "No Set: latitude beyond 90 degrees";

// Waypoint numbers of the line and the course.
constexpr int kLeewardMark = 0;
constexpr int kWindwardMark = 1;
constexpr int kStarboardEndWaypoint = 4;
constexpr int kPortEndWaypoint = 5;

// The current position as stored, with no beam offset; the default position when g_currentPosition
// is null.
position CurrentPosition() {
    const fineposition* p = g_currentPosition.load();
    return p != nullptr ? position(*p) : position();
}

// A number typed on the keypad, with a point or a comma before its decimals; nullopt when
// cancelled, empty or refused.
std::optional<float> AskFloat(const std::string& prompt) {
    const auto text = Ui().AskNumber(prompt);
    if (!text || text->empty()) return std::nullopt;
    return ReadTypedFloat(*text);
}

// Stores the given waypoints (by number) with new positions; the active waypoint follows the
// first of them that is its record. A number beyond the store is skipped: it would fold onto
// another mark.
void StoreWaypoints(std::initializer_list<std::pair<int, position>> marks) {
    // Only records that are fetched and then updated count. g_navWaypoint follows the first stored
    // record that is its own, and the chart is flagged only when something was stored.
    WaypointStore& store = g_waypointStore;
    std::vector<Waypoint> stored;
    for (const auto& [number, place] : marks) {
        Waypoint w;
        if (number >= store.WaypointCount() || !store.GetWaypoint(number, w)) continue;
        w.CopyLatLon(place);
        if (store.UpdateWaypoint(w)) stored.push_back(w);
    }
    if (stored.empty()) return;
    for (const Waypoint& w : stored) {
        if (g_navWaypoint.SameRecord(w)) {
            g_navWaypoint.CopyLatLon(w);
            break;
        }
    }
    store.changedForChart = 1;
}

}  // namespace

// ---- files ---------------------------------------------------------------------------------

// A failure is posted rather than waited on: the once-a-second update pass writes these files
// too, as the countdown passes zero.
void StartModel::SaveStartFiles() {
    // Writes start.d, then the countdown end as a UTC calendar time. g_raceStartTime follows only
    // when that write succeeds, keeping its own day of the week since the file holds none. The
    // buoy lines and the line's waypoints come last.
    WriteFileOrPost(DataFile("start.d"),
                    FormatStartFile(portEnd, starboardEnd, flags, countdownEnd));

    SystemTime t = UtcTimeOf(countdownEnd);
    if (WriteFileOrPost(DataFile("starttimeutc.d"), FormatStartTimeFile(t))) {
        t.dayOfWeek = g_raceStartTime.dayOfWeek;
        t.milliseconds = 0;
        g_raceStartTime = t;
    }

    AppendBuoyLines();
    StoreLineWaypoints();
}

void StartModel::AppendBuoyLines() {
    const std::filesystem::path log = LogFolder() / "waylog.d";
    std::error_code ec;
    // Lines are added only to a log that already exists; this never creates it.
    if (!std::filesystem::exists(log, ec)) return;
    const std::time_t local = std::chrono::system_clock::to_time_t(GetClock().WallNow());
    std::ofstream out(log, std::ios::app | std::ios::binary);
    out << FormatBuoyLines(local, portEnd, starboardEnd);
}

void StartModel::StoreLineWaypoints() {
    StoreWaypoints({{kStarboardEndWaypoint, starboardEnd}, {kPortEndWaypoint, portEnd}});
}

void StartModel::SaveBoatDimensions() {
    WriteFileOrPost(DataFile("beam.d"), FormatBeamFile(beam, gpsToCentreline));
}

// Takes the ends, flags and countdown end from start.d as far as the file was read. Fields come in
// file order, so with fieldsRead = 3 only the port end is taken and the rest keep their values.
void StartModel::LoadSettings() {
    now = WallSeconds();
    if (const auto file = ReadStartFile(DataFile("start.d"))) {
        if (file->fieldsRead >= 2) portEnd = file->portEnd;
        if (file->fieldsRead >= 4) starboardEnd = file->starboardEnd;
        if (file->fieldsRead >= 5) flags = file->flags;
        if (file->fieldsRead >= 6) countdownEnd = file->countdownEnd;
    } else {
        // A first start: the starboard end at the boat, the port end a tenth of a mile to port
        // of it looking into the wind (the wind direction is magnetic: made true first).
        starboardEnd = CurrentPosition();
        // Wind from 180 magnetic gives a bearing of MagneticToTrue(180) - 90, which is east when
        // there is no variation.
        float wind = VariableValueOr(7, 0.0f);
        if (wind == kNoValue) wind = 0.0f;
        portEnd = starboardEnd + vec(0.1f, NormaliseBearing(MagneticToTrue(wind) - 90.0f));
        flags = 0;
        // A countdown end of now leaves no time on the countdown; saving creates start.d and
        // starttimeutc.d for the next start.
        countdownEnd = now;
        SaveStartFiles();
    }

    if (const auto dims = ReadBeamFile(DataFile("beam.d"))) {
        if (dims->beam) beam = *dims->beam;
        if (dims->gpsToCentreline) gpsToCentreline = *dims->gpsToCentreline;
    } else {
        // A missing beam.d is written with the current beam and GPS offset.
        SaveBoatDimensions();
    }

    // The histories start from the loaded ends, which CheckEnd restores; the redo lists start
    // empty.
    starboardHistory.push_back(starboardEnd);
    portHistory.push_back(portEnd);
    starboardRedo.clear();
    portRedo.clear();

    // The start tables are used unless kFlagPastZero is set; the destructor returns to the normal
    // ones.
    if (!(flags & kFlagPastZero)) UseStartTables();

    // Both outlines are grey, filled and outlined; DrawPicture copies the template's shape into
    // drawnBoat on each pass.
    for (BoatOutline* b : {&drawnBoat, &boatTemplate}) {
        b->fillRed = b->fillGreen = b->fillBlue = 128;
        b->outlined = true;
        b->hollow = false;
        b->labelFont = -1;
    }
    drawnBoat.penWidth = 1;
    boatTemplate.penWidth = 3;
    boatTemplate.Build(g_boatLength.load());

    LoadManoeuvreModel();
}

void StartModel::LoadManoeuvreModel() {
    auto model = std::make_unique<ManoeuvreModel>(*this);
    // When the model fails to load, manoeuvres is left null and DrawAll runs no requests.
    if (!model->Load()) {
        manoeuvres.reset();
        return;
    }
    manoeuvres = std::move(model);
    // Four requests in this order: port gybe, port tack, starboard gybe and starboard tack, bound
    // to g_newVars 3 to 6 respectively.
    static constexpr struct {
        int tack, turn, newVar;
    } kRequests[4] = {{ManoeuvreRequest::kPortTack, ManoeuvreRequest::kGybe, 3},
                      {ManoeuvreRequest::kPortTack, ManoeuvreRequest::kTack, 4},
                      {ManoeuvreRequest::kStarboardTack, ManoeuvreRequest::kGybe, 5},
                      {ManoeuvreRequest::kStarboardTack, ManoeuvreRequest::kTack, 6}};
    for (std::size_t i = 0; i < requests.size(); ++i) {
        requests[i] = ManoeuvreRequest{this,
                                       manoeuvres.get(),
                                       kRequests[i].tack,
                                       kRequests[i].turn,
                                       g_newVars[kRequests[i].newVar],
                                       0.0f};
    }
}

// ---- setting the ends ----------------------------------------------------------------------

bool StartModel::EndAllowed(int end, const position& p) const {
    // Refuses a latitude beyond 90 degrees either way and a line shorter than kMinimumLineLength;
    // any end other than kStarboard is checked against the starboard end.
    if (p.Lat() > kLatitudeLimit || p.Lat() < -kLatitudeLimit) {
        Ui().MessageBox(kBeyondThePole, MB_OK | MB_ICONWARNING);
        return false;
    }
    const position& other = end == kStarboard ? portEnd : starboardEnd;
    if ((p - other).Range() < kMinimumLineLength) {
        MessageBoxId(703, MB_OK | MB_ICONWARNING);
        return false;
    }
    return true;
}

void StartModel::SetEnd(int end, const position& p) {
    if (end == kStarboard) {
        starboardEnd = p;
        starboardHistory.push_back(p);
        starboardRedo.clear();
    } else {
        portEnd = p;
        portHistory.push_back(p);
        portRedo.clear();
    }
}

// Returns 1 when the end moved and 0 when EndAllowed refused it; kPortAndLee moves the port end.
// The change is saved at once, and UpdateLine refits the line and zoom.
int StartModel::MoveEnd(int end, const position& p, bool intoHistory) {
    if (!EndAllowed(end, p)) return 0;
    if (intoHistory)
        SetEnd(end, p);
    else
        (end == kStarboard ? starboardEnd : portEnd) = p;
    // The leeward mark moves with the port end ("port + lee").
    if (end == kPortAndLee) StoreWaypoints({{kLeewardMark, p}});
    SaveStartFiles();
    UpdateLine();
    return 1;
}

// A missing dialog, or one that is refused, leaves the line as it is.
int StartModel::SetEndFromBoat(int end, const std::string& prompt) {
    if (!dialogs.lineEnd || !dialogs.lineEnd(prompt, false)) return 0;
    // "PING port + lee" moves the port end and the leeward mark to the boat; the port end's
    // history and redo list stay as they are.
    return MoveEnd(end, CurrentPosition(), end != kPortAndLee);
}

int StartModel::SetEndByLaser(int end, const std::string& prompt) {
    if (!dialogs.lineEnd) return 0;
    const auto answer = dialogs.lineEnd(prompt, true);
    if (!answer) return 0;
    if (!answer->shotReceived) {
        MessageBoxId(707, MB_OK | MB_ICONWARNING);
        return 0;
    }
    // The laser sits g_laserToBow feet astern of the shot's boat position, along the reverse
    // heading. The target lies the shot's distance along its bearing from there, with both
    // magnetic values made true and feet turned to NM.
    const LaserShot& shot = answer->shot;
    // From the laser (behind the bow) to the target.
    const position laser =
        shot.boat + vec(static_cast<float>(g_laserToBow.load() / kFeetPerNm),
                        MagneticToTrue(shot.heading + 180.0f));
    return MoveEnd(end, laser + vec(static_cast<float>(shot.distance / kFeetPerNm),
                                    MagneticToTrue(shot.bearing)));
}

int StartModel::NudgeEnd(int end, const std::string& prompt) {
    const auto metres = AskFloat(prompt);
    if (!metres) return 0;
    // alongLine points from the starboard end to the port end, which is lineWindDirection - 90, so
    // +90 is upwind. With lineWindDirection 0, +5 metres moves the end 5 / kMetresPerNm NM on
    // bearing 0, and -5 moves it the same distance on bearing 180.
    const float alongLine = (portEnd - starboardEnd).Bearing();
    const position& from = end == kStarboard ? starboardEnd : portEnd;
    return MoveEnd(end, from + vec(static_cast<float>(std::fabs(*metres) / kMetresPerNm),
                                   NormaliseBearing(*metres >= 0 ? alongLine + 90.0f
                                                                 : alongLine - 90.0f)));
}

int StartModel::SetEndByBearing(int end, const std::string& prompt) {
    const position& fixed = end == kStarboard ? portEnd : starboardEnd;
    const position& moving = end == kStarboard ? starboardEnd : portEnd;
    // The other end stays fixed and the line keeps its length; only its bearing becomes the typed
    // one, with the sign ignored, and the prompt shows the present bearing in magnetic.
    vec v = moving - fixed;
    const auto typed = AskFloat(prompt + FormatText(" (%3.0f%s)",
                                                    static_cast<double>(TrueToMagnetic(v.Bearing())),
                                                    kDegreeSign));
    if (!typed) return 0;
    v.SetBearing(MagneticToTrue(std::fabs(*typed)));
    return MoveEnd(end, fixed + v);
}

int StartModel::SetEndByLength(int end, const std::string& prompt) {
    // The line keeps its direction: the port end is set from the starboard end, and the starboard
    // end from the port end along the reversed bearing.
    vec v = portEnd - starboardEnd;
    const auto typed = AskFloat(prompt + FormatText(" (%5.1f)", v.Range() * kMetresPerNm));
    if (!typed) return 0;
    v.SetRange(static_cast<float>(std::fabs(*typed) / kMetresPerNm));
    position p;
    if (end == kStarboard) {
        v.SetBearing(NormaliseBearing(v.Bearing() + 180.0f));
        p = portEnd + v;
    } else {
        p = starboardEnd + v;
    }
    return MoveEnd(end, p);
}

int StartModel::SetEndByLatLon(int end, const std::string& prompt) {
    // The prompts show the end's present latitude and longitude.
    position current = end == kStarboard ? starboardEnd : portEnd;
    const std::string latPrompt = prompt + " lat: " + current.LatitudeText();
    const auto p = AskTypedPosition(latPrompt, prompt + " lng: " + current.LongitudeText());
    if (!p) return 0;
    return MoveEnd(end, *p);
}

int StartModel::CheckEnd(int end, const std::string& prompt) {
    if (!dialogs.checkEnd || !dialogs.checkEnd(*this, end, prompt)) return 0;
    // The end goes back to its last recorded position. A port end moved from the boat with
    // kPortAndLee, which MoveEnd kept out of the history, therefore reverts to the one before it.
    const std::vector<position>& history = end == kStarboard ? starboardHistory : portHistory;
    if (!history.empty()) (end == kStarboard ? starboardEnd : portEnd) = history.back();
    SaveStartFiles();
    UpdateLine();
    return 1;
}

int StartModel::SetWindwardLeeward() {
    WaypointStore& store = g_waypointStore;
    if (!dialogs.windwardLeeward) return 0;
    Waypoint leeward, windward;
    store.GetWaypoint(kLeewardMark, leeward);
    store.GetWaypoint(kWindwardMark, windward);
    WindwardLeewardSetup setup;
    // The dialog starts from the present leeward-to-windward bearing, in magnetic.
    setup.bearingMagnetic = TrueToMagnetic((windward - leeward).Bearing());
    const auto chosen = dialogs.windwardLeeward(setup);
    if (!chosen) return 0;

    position reference = starboardEnd;
    // Reference 0 is the port end, 1 the line's midpoint and any other value the starboard end.
    // With reference 1, lineToLeeward 0.5 and leewardToWindward 1.0, the leeward mark lies 0.5 and
    // the windward mark 1.5 along the chosen bearing from the midpoint.
    if (chosen->reference == 0) {
        reference = portEnd;
    } else if (chosen->reference == 1) {
        vec half = portEnd - starboardEnd;
        half.SetRange(half.Range() / 2.0f);
        reference = starboardEnd + half;
    }
    const float bearing = MagneticToTrue(chosen->bearingMagnetic);
    const position lee = reference + vec(chosen->lineToLeeward, bearing);
    const position wind =
        reference + vec(chosen->lineToLeeward + chosen->leewardToWindward, bearing);
    // The line ends are stored again along with the marks.
    StoreWaypoints({{kLeewardMark, lee},
                    {kWindwardMark, wind},
                    {kStarboardEndWaypoint, starboardEnd},
                    {kPortEndWaypoint, portEnd}});
    SaveStartFiles();
    UpdateLine();
    return 1;
}
