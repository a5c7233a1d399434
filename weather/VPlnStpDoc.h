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
};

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
    /// the file could not be written (it is then left as it was).
    bool Save(int useWindTable, int currentMode);
    /// Leg offset 0 and the present local date and time; a wind entry of the present time and
    /// the ground wind (variables 11 and 10) goes to the head of the wind table.
    void StartFromNow();
    /// The leg end, range and bearing from the leg offset (reduced to the steps ahead).
    void ComputeLeg();
    /// Time step, number of steps and the fan from the leg and the present wind.
    void SuggestSteps();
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
