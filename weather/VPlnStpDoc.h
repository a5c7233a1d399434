#pragma once
// The plan set-up document: everything the isochrone router needs to plan one leg, as the
// "Planning Setup" dialog edits it and "plan3.d" keeps it (PlanFile.h): which leg of the route,
// the start date and time, the time step and number of steps, the fan of first headings, the
// hand-made wind and current tables, the current source, the wind and current grid files and
// the route-to-finish switch. A table is edited one at a time (the list under edit), with a
// copy kept aside so that the edit can be cancelled, and a cut entry kept for a paste.
#include <ctime>
#include <optional>
#include <string>
#include <vector>

#include "PlanFile.h"
#include "Waypoint.h"

/// One entry of a wind or current table.
struct PlanEntry {
    std::string time;        ///< "[dd]hhmm" from the start day (at most 15 characters)
    float speed = 0.0f;      ///< knots
    float direction = 0.0f;  ///< degrees magnetic
    std::string SpeedText() const;      ///< "%5.1f"
    std::string DirectionText() const;  ///< "%5.0f"

    /// Keypad prompts "enter time [dd]hhmm?", "enter speed?" and "enter direction?", with a
    /// blank and the present value after the text when showCurrent is set. A confirmed time
    /// keeps its first 6 characters; a speed or direction is taken only when the entry reads
    /// as one number. True when the value was taken; a cancelled or empty entry, or one that
    /// is not a number, changes nothing. No range is tested.
    bool EditTime(bool showCurrent);
    bool EditSpeed(bool showCurrent);
    bool EditDirection(bool showCurrent);
};

/// The time step suggested for a tenth of the leg time (whole minutes): the largest of 1, 5,
/// 10, 15, 20, 30, 60, 120, 480, 720 and 1440 minutes that is not above it (1 below 1), and
/// whole days once 1440 is not above it, so that 1440 gives 2880.
long long SuggestedTimeStep(long long tenthOfLegMinutes);

class VPlnStpDoc {
public:
    /// Current source modes.
    enum CurrentMode : int { kDiamonds = 0, kGrid = 1, kServer = 2, kTable = 3 };

    /// Reads "plan3.d" of the data folder, or takes the defaults when it cannot be read (and is
    /// then modified, so that they are written at the next save); then ComputeLeg.
    void Load();
    /// The document's plan as the file holds it.
    PlanFile ToPlanFile(int useWindTable) const;
    /// When modified: takes currentMode, writes "plan3.d" and is no longer modified. False when
    /// the file could not be written (it is then left as it was and the document stays
    /// modified), with the system's reason in *why when given.
    bool Save(int useWindTable, int currentMode, std::string* why = nullptr);
    /// Leg offset 0 and the present local date and time; a wind entry of the present time and
    /// the ground wind (variables 11 and 10) goes to the head of the wind table.
    void StartFromNow();
    /// The leg end, range and bearing from the leg offset (reduced to the steps ahead).
    void ComputeLeg();
    /// Time step, number of steps and the fan from the leg and the present wind. The step and
    /// the fan are the leg's; with route to finish the steps go on to the finish.
    void SuggestSteps();
    /// The number of steps at the present time step for the leg, or with route to finish for
    /// the course to the finish; a backward plan (negative step), which sails the leg alone,
    /// keeps its number.
    void SuggestStepCount();
    void KeepSettings();
    void RestoreSettings();

    // Table editing.
    void EditWindList();
    void EditCurrentList();
    /// The list under edit (the wind table until another is chosen).
    std::vector<PlanEntry>& ListUnderEdit();
    bool EditingCurrent() const { return m_editingCurrent; }
    void BeginListEdit();
    void CancelListEdit();
    void CommitListEdit();
    void AddEntry(const PlanEntry& e);
    /// Before row (at the head when row is not in the list).
    void InsertEntry(const PlanEntry& e, int row);
    /// A new entry, not yet in a list, after the time, speed and direction prompts (without
    /// present values); the prompts that were confirmed mark the list under edit modified.
    PlanEntry NewEntry();
    /// The keypad edit of one value of a row of the list under edit (0 time, 1 speed,
    /// 2 direction), showing its present value; a value taken marks the list modified.
    bool EditEntry(int row, int field);
    /// Removes the row and keeps it as the cut entry (the previous cut entry is dropped).
    void CutEntry(int row);
    std::optional<PlanEntry> TakeCutEntry();
    bool HasCutEntry() const { return m_cut.has_value(); }
    bool ListModified() const { return m_listModified; }
    void SetListModified() { m_listModified = true; }

    bool IsModified() const { return m_modified; }
    void SetModified(bool on = true) { m_modified = on; }

    std::string windFile;
    std::string currentFile;
    int routeToFinish = 0;
    int legOffset = 0;
    Waypoint legEnd;
    float legRange = 0.0f;    ///< nautical miles
    float legBearing = 0.0f;  ///< degrees true
    std::tm start{};          ///< date, hour and minute of the start (local)
    float fanDirection = 200.0f;  ///< degrees magnetic, kept in [0, 360)
    float fanStep = 5.0f;
    int fanSteps = 5;
    int timeStep = 30;  ///< minutes; negative plans backward
    int steps = 10;
    int currentMode = kDiamonds;
    std::vector<PlanEntry> windTable;
    std::vector<PlanEntry> currentTable;

private:
    /// Hours to sail the leg from its start, and with route to finish on through every later
    /// mark of the route to its last, in the present wind (variables 11 and 10), each leg on
    /// the navigation polar. None when the polar gives no speed on the leg.
    std::optional<double> PassageHours() const;

    struct Kept {
        std::tm start{};
        float fanDirection = 0, fanStep = 0;
        int fanSteps = 0, timeStep = 0, steps = 0;
    } m_kept;
    bool m_modified = false;
    bool m_editingCurrent = false;
    bool m_listModified = false;
    std::vector<PlanEntry> m_backup;
    std::optional<PlanEntry> m_cut;
};

/// True while the outside current server is loaded.
bool IsCurrentServerLoaded();
