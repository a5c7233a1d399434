#pragma once
// The start display's model: the two ends of the start line, the wind in use, the boat's place
// relative to the line, the countdown and the display options. At every update pass (once a
// second, every 200 ms while the start window is active, and on every repaint) it works out the
// line's wind direction and bias, the boat's distance to the line, the distance and time to each
// end and to the line on each tack, and the time to burn; it lays them out in the start picture's
// draw list and writes them into the start display's variables of the variable table, from
// where the data bar, the logs and the output sentences take them.
//
// Units: distances in nautical miles inside the model (1852 m, 6076 ft), speeds in knots,
// angles in degrees, times in whole seconds; bearings are true unless said otherwise.
//
// The line set-up (StartLineSetup.cpp), the countdown (StartCountdown.cpp) and the picture's
// layout and zoom (StartLayout.cpp) are parts of this class in files of their own. Everything runs
// on the user-interface thread; what waits on the instruments goes to the start-timer thread.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "BoatOutline.h"
#include "LaserInput.h"
#include "ManoeuvreModel.h"
#include "Position.h"
#include "StartDrawList.h"
#include "StartRay.h"
#include "Vec.h"

/// The measures of one of the display fonts the layout needs, in pixels.
struct StartFontMetrics {
    int height = 0;
    int externalLeading = 0;
    int averageCharWidth = 0;
    int maxCharWidth = 0;
    /// The width of the font's sample text: "Dm" for the distance font, "TB" for the times
    /// font, "99:99" for the countdown font (0 for the others).
    int sampleWidth = 0;
};
using StartFontSet = std::array<StartFontMetrics, kStartFontCount>;

/// The laser shot or the plain "SET" of the line-end dialog.
struct LineEndAnswer {
    bool shotReceived = false;
    LaserShot shot;
};

/// The windward/leeward course the start display lays from its line.
struct WindwardLeewardSetup {
    float bearingMagnetic = 0.0f;    ///< from the leeward to the windward mark, degrees
    float lineToLeeward = 0.25f;     ///< NM
    float leewardToWindward = 3.0f;  ///< NM
    int reference = 2;               ///< 0 port end, 1 middle of the line, 2 starboard end
};

class StartModel;

/// The dialogs the line set-up opens. The start window gives its own; tests script them. A
/// missing hook counts as a cancelled dialog.
struct StartDialogs {
    /// "Set Line End" with a title, in its laser form or not: the answer on "SET", nullopt on
    /// "Cancel".
    std::function<std::optional<LineEndAnswer>(const std::string& title, bool laser)> lineEnd;
    /// The check dialog on one end (0 port, 1 starboard), working on the model's history and
    /// redo lists; true when it ended with OK.
    std::function<bool(StartModel& model, int end, const std::string& title)> checkEnd;
    /// The windward/leeward dialog with the course it starts from; nullopt on Cancel.
    std::function<std::optional<WindwardLeewardSetup>(const WindwardLeewardSetup&)>
        windwardLeeward;
};

/// The start display's special variables: their numbers come from the variables file.
namespace start_vars {
enum : int {
    kPortEndTime = 0, kPortEndDistance, kStbdEndTime, kStbdEndDistance, kPortTackTime,
    kPortTackDistance, kStbdTackTime, kStbdTackDistance, kBoatToLine, kCountdown, kStbdUpwindCog,
    kPortUpwindCog, kLineWind, kBiasDistance, kBiasAngle,
};
}

class StartModel {
public:
    // Flags, kept in "start.d".
    static constexpr int16_t kFlagMetres = 1;        ///< distances in metres (else boat lengths)
    static constexpr int16_t kFlagTimeToBurn = 2;    ///< times as time to burn
    static constexpr int16_t kFlagRunning = 4;       ///< countdown running
    static constexpr int16_t kFlagSquareLine = 8;    ///< square line shown
    static constexpr int16_t kFlagPastZero = 16;     ///< countdown past zero

    static constexpr int kPort = 0;
    static constexpr int kStarboard = 1;
    static constexpr int kPortAndLee = 2;

    static constexpr int kDefaultCountdownLength = 600;  ///< seconds
    /// The closest two ends may lie, NM (about 3.7 m).
    static constexpr float kMinimumLineLength = 0.002f;

    StartModel();
    /// Deletes the manoeuvre model, then goes back to the normal adjustment tables.
    ~StartModel();
    StartModel(const StartModel&) = delete;
    StartModel& operator=(const StartModel&) = delete;

    // ---- the line and the update pass (StartModel.cpp) ----------------------------------
    /// The unit normal of the line towards windward, from the port end.
    void ComputeLineFrame();
    /// After every change of a line end: frame, half length, full scale, line wind direction
    /// and the boat placed afresh.
    void UpdateLine();
    /// The boat point's distance to the line, NM: positive to leeward, negative over it.
    float DistanceToLine() const;
    /// The boat point (the hull on the line's side), its vectors to the ends, and its place on
    /// the picture with the zoom.
    void PlaceBoat();
    /// Wind, current and the start polar's optimum beat and run velocities over the ground.
    void UpdateTargets();
    /// The heading offset (degrees) that makes the course over the ground follow wanted's
    /// bearing in the current; 0 in a current below 0.1 knot.
    float SolveHeadingOffset(const vec& wanted) const;
    /// The update pass: fills the draw list and writes the variables.
    void DrawAll(StartDrawList& list);

    /// A distance (NM) in the unit shown; no value when the boat length is 0.
    std::optional<float> DistanceShown(float nm) const;
    /// Shows a distance in a cell (four characters, right-aligned) and writes it to the given
    /// start variable and, with send, to the current-tack distance variable.
    void ShowDistance(StartDrawList& list, int cell, float nm, bool send, int variable);
    /// The time shown for s seconds to a place: the time to burn while the countdown runs in
    /// that mode, else s.
    long TimeShown(long s) const;
    /// Shows a time (five characters) in a cell of the times row and writes it like
    /// ShowDistance; seconds with no value (a place that cannot be reached) clear the cell and
    /// give the variables no value.
    void ShowTime(StartDrawList& list, int cell, std::optional<long> seconds, bool send,
                  int variable);
    void ShowEndFigures(StartDrawList& list, int column, const vec& toEnd, int timeVariable,
                        int distanceVariable);
    void ShowTackFigures(StartDrawList& list, int column, const vec& upwind, const vec& downwind,
                         bool send, int timeVariable, int distanceVariable);
    /// One tack's distance and time to the line along velocity v; false when v runs along the
    /// line (nothing shown).
    bool ShowCrossingFigures(StartDrawList& list, int column, const vec& v, bool starboardTriangle,
                             bool send, int timeVariable, int distanceVariable);
    /// The time to a point on two legs a and b.
    void ShowTwoLegTime(StartDrawList& list, int column, const vec& toPoint, const vec& a,
                        const vec& b, int timeVariable);
    /// The time to a point sailed straight, heading corrected for the current.
    void ShowDirectTime(StartDrawList& list, int column, const vec& toPoint, int timeVariable);

    void ToggleUnits();
    void ToggleTimeMode();

    // ---- layout and zoom (StartLayout.cpp) -------------------------------------------------
    /// Lays the picture out for a client of w x h pixels with these fonts, then UpdateLine.
    void Layout(const StartFontSet& fonts, int w, int h);
    /// One drawing: the layout again when it was requested (with the fonts of the last layout),
    /// then the update pass.
    void Draw(StartDrawList& list);
    /// Gives each text of the list its font and place from its cell.
    void PlaceTexts(StartDrawList& list) const;
    /// The next drawing lays the picture out again first (after a font change).
    void RequestLayout() { m_relayout = true; }
    bool LayoutRequested() const { return m_relayout; }
    void ClearLayoutRequest() { m_relayout = false; }
    /// The window pixel of a position on the plan.
    OutlinePixel ToScreen(const position& p) const;
    /// The plan of the line, laylines, square line, boat and course line, and the bias texts.
    void DrawPicture(StartDrawList& list);
    /// Panels and labels.
    void DrawPanels(StartDrawList& list);

    // ---- countdown and instruments (StartCountdown.cpp) -----------------------------------
    void StartCountdown();
    /// "reset countdown": resets a running countdown, continues one past zero.
    void ResetCountdown();
    /// Rounds the time to go to whole minutes; 0 when the countdown is not running.
    int SyncCountdown();
    /// 0 stopped, 1 running, 2 past zero.
    int CountdownState() const;
    /// The countdown box; rolls the countdown over at zero.
    void DrawCountdown(StartDrawList& list);
    /// Switches the KRX's start timer ("toggle instruments").
    void ToggleInstrumentTimer();
    /// B&G Hercules only: asks the instruments for the timer commands' ending (on the start-timer
    /// thread).
    void QueryTimerFormat();
    void UseStartTables();
    void UseNormalTables();
    /// A countdown length typed as minutes and seconds ("mmss"), normalised: seconds above 59
    /// carry into the minutes; at least 1 s.
    static int CountdownLengthFromTyped(int mmss);
    /// Sets the countdown length (at least 1 s) and resets the countdown.
    void SetCountdownLength(int seconds);
    /// The B&G Hercules timer commands' ending, as the instruments gave it.
    std::string TimerEnding() const;

    // ---- line set-up and files (StartLineSetup.cpp) ---------------------------------------
    /// At the window's first display: "start.d", "beam.d", the histories, the start tables, the
    /// boat outlines and the manoeuvre model. (The fonts are the picture's.)
    void LoadSettings();
    /// Write "start.d" and "starttimeutc.d" / "beam.d". A file that cannot be written is posted
    /// (the update pass writes them too, and never waits), naming the file and the system's
    /// reason; the old file stays.
    void SaveStartFiles();
    void SaveBoatDimensions();

    int SetEndFromBoat(int end, const std::string& prompt);
    int SetEndByLaser(int end, const std::string& prompt);
    int NudgeEnd(int end, const std::string& prompt);
    int SetEndByBearing(int end, const std::string& prompt);
    int SetEndByLength(int end, const std::string& prompt);
    int SetEndByLatLon(int end, const std::string& prompt);
    int CheckEnd(int end, const std::string& prompt);
    int SetWindwardLeeward();
    /// The new place of an end after the overlap rule: false (and the message "No Set: ends
    /// overlap") when it lies within 0.002 NM of the other end, or when its latitude is beyond
    /// 90 degrees.
    bool EndAllowed(int end, const position& p) const;
    /// Sets an end: the end moves, the place joins its history and its redo list empties.
    void SetEnd(int end, const position& p);
    /// An end set by a line command: the checks, SetEnd (without intoHistory only the end
    /// moves: its history and redo list stay as they are), the leeward mark too for "port +
    /// lee", the files and the line; 1, or 0 when the checks refuse it.
    int MoveEnd(int end, const position& p, bool intoHistory = true);

    StartDialogs dialogs;
    /// The timer commands' ending, shared with the start-timer thread's jobs.
    struct TimerEndingBox;

    // ---- state -----------------------------------------------------------------------------
    float heldWindDirection = 0.0f;  ///< magnetic
    float heldWindSpeed = 0.0f;      ///< knots
    bool windHold = false;
    std::vector<position> portHistory, starboardHistory;
    std::vector<position> portRedo, starboardRedo;
    float beam = 0.0f;             ///< feet, 0 for a monohull
    float gpsToCentreline = 0.0f;  ///< feet, positive to starboard
    int16_t flags = 0;
    position portEnd, starboardEnd;
    position boatPoint;
    int64_t countdownEnd = 0;      ///< seconds since 1970
    int64_t now = 0;               ///< seconds since 1970, the last update pass
    int countdownLength = kDefaultCountdownLength;
    int remaining = kDefaultCountdownLength;
    std::array<StartRay, 8> rays;
    int portX = 0, starboardX = 0, boatX = 0, boatY = 0;
    bool starboardTack = false;
    double scale = 0.0;            ///< picture pixels per NM
    double halfLineLength = 0.0;   ///< NM
    float windSpeed = 0.0f;        ///< in use, knots
    float windDirection = 0.0f;    ///< in use, true
    float course = 0.0f;           ///< in use, true (variable 5)
    vec beatStarboard, beatPort, runStarboard, runPort;
    vec beatStarboardGround, beatPortGround, runStarboardGround, runPortGround;
    vec toStarboardEnd, toPortEnd;
    float lineWindDirection = 0.0f;  ///< the wind direction for which the line is square, true
    vec current;                     ///< north and east components, knots
    std::unique_ptr<ManoeuvreModel> manoeuvres;
    std::array<ManoeuvreRequest, 4> requests;
    BoatOutline drawnBoat{0}, boatTemplate{BoatOutline::kTemplateRole};

    // Layout, window pixels.
    int labelX = 0;
    std::array<int, 5> columnX{}, bottomColumnX{};
    int distanceRowY = 0, timesRowY = 0;
    int pictureTop = 0, pictureBottom = 0;
    int labelRowY = 0, valueRowY = 0;
    StartRect countdownRect;
    int clientWidth = 0, clientHeight = 0;
    int lineCentreX = 0, lineY = 0;
    StartRect outerBox, innerBox;
    int fullLineLength = 0;

    // The line frame.
    double normalEast = 0.0, normalNorth = 1.0;  ///< east in latitude units
    double cosReference = 1.0;
    int32_t referenceLon = 0, referenceLat = 0;

    /// Column indexes of columnX.
    enum Column { kPortEndColumn = 0, kStbdTackColumn, kMiddleColumn, kPortTackColumn, kStbdEndColumn };

private:
    friend class ManoeuvreModel;
    void WriteStartVariable(int index, float value) const;
    void FitAfterLineChange();
    void PlaceOnPicture();
    void StepScale(double factor);
    bool BeyondOuter() const;
    bool BeyondInner() const;
    vec GroundVector(const vec& water) const;
    bool InCurrent() const;
    void AppendBuoyLines();
    void StoreLineWaypoints();
    void LoadManoeuvreModel();

    bool m_relayout = false;
    StartFontSet m_fonts{};
    static std::shared_ptr<TimerEndingBox> NewTimerEnding();
    std::shared_ptr<TimerEndingBox> m_timerEnding;
};

/// A bearing in whole degrees, "%03.0f", 359.5 and above shown as "000".
std::string WholeDegreesText(float deg);
/// Writes x into variable n of the variable table unless n is 0 or less.
void SetSpecialVariable(int n, float x);
/// Whole seconds of a time in seconds (rounded half up); no value when it is not finite or
/// beyond +-10^7 s.
std::optional<long> WholeSeconds(double seconds);
