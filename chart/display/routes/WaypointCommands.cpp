/*
 * Carries out the chart's waypoint commands on the shared g_navWaypoint (the active waypoint) and
 * g_waypointStore. Each move computes new positions and writes them to the store; through Store,
 * it also keeps the active waypoint's copy in step. SetWaypoint then lets the view follow the
 * active waypoint in the leg views and sends it to the instruments. Prompts show magnetic bearings
 * through ShownBearing, and typed ones are made true again with TypedBearing.
 */
#include "WaypointCommands.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "ChartPlot.h"
#include "FloatValue.h"
#include "InstrumentCommands.h"
#include "NavPositions.h"
#include "RaceGlobals.h"
#include "TypedNumber.h"
#include "TypedPosition.h"
#include "UiServices.h"
#include "VariableDescriptor.h"
#include "Waypoint.h"
#include "WaypointStore.h"

namespace {

// Falls back to a default-constructed position when no current position source is set.
position Boat() {
    const fineposition* p = g_currentPosition.load();
    return p != nullptr ? position(*p) : position();
}

// Stores w; when it is the active waypoint's record, the active waypoint takes its position.
void Store(Waypoint& w) {
    g_waypointStore.UpdateWaypoint(w);
    // The address check skips the copy when w is g_navWaypoint itself. Any other copy of the same
    // record pushes its new latitude and longitude into the active waypoint.
    if (w.SameRecord(g_navWaypoint) && &w != &g_navWaypoint) g_navWaypoint.CopyLatLon(w);
}

void MoveTo(Waypoint& w, const position& p) { w.CopyLatLon(p); }

// One keypad prompt, with a point or a comma before its decimals; nullopt when cancelled or
// refused.
std::optional<float> AskValue(const std::string& prompt) {
    const auto reply = Ui().AskNumber(prompt, {});
    if (!reply) return std::nullopt;
    return ReadTypedFloat(*reply);
}

struct Labels {
    const char* range;
    const char* bearing;
};
// Indexed by kind - 1, so kinds 1 to 4 each pick their own prompt texts.
constexpr Labels kLabels[] = {
    {"Y-M range", "Y-M bearing"}, {"M-M range", "M-M bearing"},
    {"T45 range", "T45 bearing"}, {"M45 range", "M45 bearing"}};

// The view runs from the active waypoint to the boat. In the this-leg view it runs instead to the
// waypoint before it, when the store can step back.
void FollowActiveWaypoint(ChartPlot& plot, bool previousInThisLeg) {
    const position mark(g_navWaypoint);
    position boat = Boat();
    if (previousInThisLeg) {
        Waypoint previous(g_navWaypoint);
        if (g_waypointStore.StepBack(previous)) boat = previous;
    }
    plot.SetViewEnds(mark, boat, plot.ViewMode());
    plot.SaveSettings();
}

}  // namespace

float ShownBearing(float trueBearing) { return TrueToMagnetic(trueBearing); }
float TypedBearing(float magneticBearing) { return MagneticToTrue(magneticBearing); }

int AskPosition(position& p) {
    position texts(p);
    const auto typed = AskTypedPosition(FormatText("lat: %s", texts.LatitudeText()),
                                        FormatText("lng: %s", texts.LongitudeText()));
    if (!typed) return 0;
    p.SetLat(typed->Lat());
    p.SetLon(typed->Lon());
    return 1;
}

int SetWaypointByRangeBearing(int kind, const WaypointDialogs& dialogs) {
    Waypoint w0, w1, w2, w3, previous(g_navWaypoint);
    const position boat = Boat();
    float range = 0.0f, bearing = 0.0f;
    position laserOrigin;
    // Kinds 1 to 4 first measure the leg being replaced, so each prompt can show its present range
    // and magnetic bearing.
    if (kind >= 1 && kind <= 4) {
        vec d;
        switch (kind) {
        case 1: d = position(g_navWaypoint) - boat; break;
        case 2:
            g_waypointStore.StepBack(previous);
            d = position(g_navWaypoint) - position(previous);
            break;
        case 3:
            g_waypointStore.GetWaypoint(0, w0);
            g_waypointStore.GetWaypoint(1, w1);
            d = position(w1) - position(w0);
            break;
        default:
            g_waypointStore.GetWaypoint(1, w1);
            g_waypointStore.GetWaypoint(3, w3);
            d = position(w1) - position(w3);
            break;
        }
        const Labels& l = kLabels[kind - 1];
        const auto r = AskValue(FormatText("%s:%8.2f", l.range, d.Range()));
        if (!r) return 0;
        const auto b = AskValue(FormatText("%s: %03.0f", l.bearing, ShownBearing(d.Bearing())));
        if (!b) return 0;
        range = *r;
        // The typed bearing is magnetic, but the vector built below needs a true one.
        bearing = TypedBearing(*b);
    } else if (kind == 5) {
        if (!dialogs.laserShot) return 0;
        const auto shot = dialogs.laserShot();
        if (!shot) return 0;
        // The shot is measured from the laser-to-bow distance astern of the boat's position at
        // the shot.
        laserOrigin = shot->boat + vec(static_cast<float>(g_laserToBow.load() / geo::kFeetPerNm),
                                       TypedBearing(shot->heading + 180.0f));
        // Converts feet to nautical miles. The shot's bearing is magnetic and is made true like a
        // typed one.
        range = static_cast<float>(shot->distance / geo::kFeetPerNm);
        bearing = TypedBearing(shot->bearing);
    } else {
        return 0;
    }
    const vec v(range, bearing);
    // Every path reaching here has kind 1 to 5, so the default case is the laser shot, measured
    // from laserOrigin.
    switch (kind) {
    case 1: MoveTo(g_navWaypoint, boat + v); Store(g_navWaypoint); break;
    case 2: MoveTo(g_navWaypoint, position(previous) + v); Store(g_navWaypoint); break;
    case 3:
        MoveTo(w1, position(w0) + v);
        Store(w1);
        g_waypointStore.GetWaypoint(2, w2);
        g_waypointStore.GetWaypoint(3, w3);
        // The wing mark lies at range / √2 (0.707107 × range), 45° off the way back down the leg.
        // This puts it half a range down from the windward mark and half a range to the side; for
        // example, 2 NM gives 1 NM down and 1 NM across.
        MoveTo(w2, position(w1) + vec(0.707107f * range, bearing + 225.0f));
        Store(w2);
        // The middle mark is placed at the midpoint of the beat.
        MoveTo(w3, position(w1) + vec(0.5f * range, bearing + 180.0f));
        Store(w3);
        break;
    case 4:
        MoveTo(w1, position(w3) + v);
        Store(w1);
        g_waypointStore.GetWaypoint(2, w2);
        g_waypointStore.GetWaypoint(0, w0);
        // Measured from the middle mark: the wing mark goes a full range abeam at bearing + 270,
        // and the leeward mark a full range back. The middle mark thus stays halfway between the
        // two ends of the beat.
        MoveTo(w2, position(w3) + vec(range, bearing + 270.0f));
        Store(w2);
        MoveTo(w0, position(w3) + vec(range, bearing + 180.0f));
        Store(w0);
        break;
    default: MoveTo(g_navWaypoint, laserOrigin + v); Store(g_navWaypoint); break;
    }
    // Sent even when only a non-active mark moved.
    SendKrxPosition(g_navWaypoint);
    return 1;
}

int SetWindwardLeeward(const WaypointDialogs& dialogs) {
    Waypoint w0, w1, w4, w5;
    g_waypointStore.GetWaypoint(0, w0);
    g_waypointStore.GetWaypoint(1, w1);
    g_waypointStore.GetWaypoint(4, w4);
    g_waypointStore.GetWaypoint(5, w5);
    if (!dialogs.windwardLeeward) return 0;
    WindwardLeewardCourse start;
    // The dialog starts from the present windward-to-leeward bearing, made magnetic.
    start.bearingMagnetic = ShownBearing((position(w0) - position(w1)).Bearing());
    const auto course = dialogs.windwardLeeward(start);
    if (!course) return 0;
    const float b = TypedBearing(course->bearingMagnetic);
    const float d1 = course->lineDistance, d2 = course->markDistance;
    MoveTo(w0, position(w1) + vec(d2, b));
    // The line's reference point lies d1 beyond the leeward mark on the same bearing. With the
    // defaults, that is 3 + 0.25 = 3.25 NM from the windward mark.
    const position axis = position(w1) + vec(d1 + d2, b);
    // The line keeps its present length; only its position and angle change.
    const float length = (position(w4) - position(w5)).Range();
    switch (course->linePoint) {
    case 0:
        MoveTo(w5, axis);
        MoveTo(w4, position(w5) + vec(length, b - 90.0f));
        break;
    case 1:
        MoveTo(w4, axis + vec(length / 2.0f, b - 90.0f));
        MoveTo(w5, axis + vec(length / 2.0f, b + 90.0f));
        break;
    // Any linePoint other than 0 or 1 anchors the starboard end, the same as 2.
    default:
        MoveTo(w4, axis);
        MoveTo(w5, position(w4) + vec(length, b + 90.0f));
        break;
    }
    Waypoint* order[] = {&w0, &w1, &w4, &w5};
    for (Waypoint* w : order) g_waypointStore.UpdateWaypoint(*w);
    // Copies only the first of these four whose record is the active waypoint's.
    for (Waypoint* w : order) {
        if (w->SameRecord(g_navWaypoint)) {
            g_navWaypoint.CopyLatLon(*w);
            break;
        }
    }
    return 1;
}

int SetWaypoint(ChartPlot& plot, char code, const WaypointDialogs& dialogs) {
    int changed = 0;
    switch (code) {
    case 'A':
        MoveTo(g_navWaypoint, Boat());
        g_waypointStore.UpdateWaypoint(g_navWaypoint);
        changed = 1;
        break;
    case 'B': changed = SetWaypointByRangeBearing(3, dialogs); break;
    case 'C': changed = SetWaypointByRangeBearing(1, dialogs); break;
    case 'D': changed = SetWaypointByRangeBearing(4, dialogs); break;
    case 'E': changed = SetWaypointByRangeBearing(2, dialogs); break;
    case 'G': changed = SetWaypointByRangeBearing(5, dialogs); break;
    case 'F':
        changed = AskPosition(g_navWaypoint);
        if (changed != 0) g_waypointStore.UpdateWaypoint(g_navWaypoint);
        break;
    case 'H': changed = SetWindwardLeeward(dialogs); break;
    default: break;
    }
    // Only the this-leg and boat-to-mark views follow the active waypoint; a fixed area stays
    // where it is.
    if (changed != 0 && (plot.ViewMode() == ViewThisLeg || plot.ViewMode() == ViewBoatToMark))
        FollowActiveWaypoint(plot, plot.ViewMode() == ViewThisLeg);
    SendKrxPosition(g_navWaypoint);
    return changed;
}

void SetDeadReckoning(char code) {
    switch (code) {
    case 'A': {
        const fineposition at{position(g_navWaypoint)};
        g_drPosition = at;
        g_estimatedPosition = at;
        break;
    }
    case 'C':
        // Acts only when the current position is read from the GPS itself, not from another
        // source.
        if (g_currentPosition.load() == &g_gpsPosition) {
            const fineposition at{position(g_gpsPosition)};
            g_drPosition = at;
            g_estimatedPosition = at;
        }
        break;
    case 'B':
        if (AskPosition(g_drPosition) != 0) g_estimatedPosition = g_drPosition;
        break;
    default: break;
    }
}

void GotoWaypoint(ChartPlot& plot, int direction) {
    switch (direction) {
    case 1: g_waypointStore.StepBack(g_navWaypoint); break;
    case 2: g_waypointStore.GetRouteStep(0, g_navWaypoint); break;
    default:
        g_waypointStore.StepForward(g_navWaypoint);
        g_waypointStore.activeWaypointAdvanced = 1;
        break;
    }
    // View modes ordered after ViewBoatToMark drop back to it, keeping the present ends, before
    // the view follows the waypoint.
    if (plot.ViewMode() > ViewBoatToMark) plot.SetViewEnds(plot.MarkEnd(), plot.BoatEnd(), ViewBoatToMark);
    FollowActiveWaypoint(plot, plot.ViewMode() == ViewThisLeg);
    SendKrxPosition(g_navWaypoint);
}
