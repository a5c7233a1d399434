#pragma once
// The turn-and-accelerate times of the start display. For each of four manoeuvres (turn now onto
// port or starboard tack, by tacking or by gybing) the boat is simulated from the boat point:
// it turns in 12 equal steps at the rate of turn for its speed, its speed approaching the start
// polar's speed for each heading exponentially (at the time-to-speed table's rate), then
// accelerates to the target speed and sails the target course over the ground to the line, all
// with the current. The time is where the track crosses the line between its ends; the track is
// drawn on the start picture. The model exists only when "RateofTurn.d" and "TimetoSpeed.d" both
// load.

#include <memory>
#include <vector>

#include "FinePosition.h"
#include "ManoeuvreTable.h"
#include "Vec.h"

class StartModel;
class ManoeuvreModel;
struct StartDrawList;

/// One of the four questions the model answers at every update pass.
struct ManoeuvreRequest {
    enum Tack { kPortTack = 0, kStarboardTack = 1 };
    enum Turn { kGybe = 0, kTack = 1 };
    /// Solve's answers.
    enum Result { kDone = 0, kSkipped = 1, kOverTheLine = 2, kNotReachable = 3 };

    StartModel* owner = nullptr;
    ManoeuvreModel* model = nullptr;
    int targetTack = kPortTack;
    int turnWay = kGybe;
    int resultVariable = 0;  ///< the variable number the time goes to (0 or less: none)
    float resultTime = 0.0f; ///< seconds

    /// A gybe onto the tack the boat is already on is skipped (time 0, kSkipped); otherwise
    /// Solve, and the time goes to the result variable.
    int Run(StartDrawList& list);
};

class ManoeuvreModel {
public:
    explicit ManoeuvreModel(StartModel& owner) : m_owner(owner) {}

    /// Loads "RateofTurn.d", then "TimetoSpeed.d"; false when either cannot be loaded.
    bool Load();
    /// Boat speed (variable 1), the owner's course and wind angle, the rate of turn.
    void UpdateInputs();
    /// Simulates one manoeuvre; the time in request.resultTime, the track drawn into list.
    /// Returns kDone, kOverTheLine or kNotReachable (the line cannot be reached between its ends,
    /// or the tables or polar give no way to move: a rate of turn, target speed or rate of 0).
    int Solve(int targetTack, int turnWay, ManoeuvreRequest& request, StartDrawList& list);
    /// Shortens the step to where it meets the line, from the vector to the port end; false
    /// (step unchanged) when the step runs along the line.
    bool DistanceToLine(vec& step, const vec& toPort, const vec& toStarboard) const;

    std::unique_ptr<ManoeuvreTable> rateTable;
    std::unique_ptr<TimeToSpeedTable> speedTable;
    float boatSpeed = 0.0f;   ///< knots
    float rateOfTurn = 0.0f;  ///< degrees per second
    float course = 0.0f;      ///< true
    float windAngle = 0.0f;   ///< wind direction - course, [-180, 180): 0 or more on starboard
    fineposition trackPoint;
    std::vector<position> track;  ///< the last simulated track (drawn only when it reached the line)

private:
    StartModel& m_owner;
};
