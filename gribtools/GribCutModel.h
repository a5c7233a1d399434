#pragma once
// The GRIB cutter's model, behind its one dialog: the messages of the file, one CutArea per
// distinct valid time with its save flag and thinning, the edits of the areas (which carry over
// to the later forecast times), moving the later areas along a course, and saving the chosen
// cuts of the chosen messages as a new GRIB file.

#include <filesystem>
#include <string>
#include <vector>

#include "CutArea.h"
#include "GribFile.h"

/// Which messages a save takes, in the order of the dialog's list: all, all but pressure
/// (parameter 2), pressure only.
enum class CutFilter { All = 0, Wind = 1, Press = 2 };

/// The four area edits of the dialog.
enum class AreaField { CentreLat, CentreLon, LatRange, LonRange };

/// What stands in the way of a save.
enum class SaveCheck { Ok, NoMessages, NoAreas };

inline constexpr const char* kNoGribDataText = "does not contain GRIB data";
inline constexpr const char* kNoGribsText = "No GRIBs in list";
inline constexpr const char* kNoCutsText = "No cut GRIBs to save";
inline constexpr const char* kCannotOpenText = "Cannot open file ";

class GribCutModel {
public:
    /// Reads a GRIB file in place of the present one: true when it holds at least one message.
    /// The messages are kept by valid time; each later valid time makes an area set to the
    /// grid of its first message. The time index goes to 0 (or -1 without messages).
    bool ReadFile(const std::filesystem::path& path);
    /// Drops every message and area.
    void Clear();

    const GribMessageList& Messages() const { return m_messages; }
    const std::vector<CutArea>& Areas() const { return m_areas; }
    /// The forecast time list: the date text of each area's first message.
    const std::vector<std::string>& TimeTexts() const { return m_timeTexts; }

    /// The chosen forecast time (index into Areas(); -1 when there is none).
    int TimeIndex() const { return m_timeIndex; }
    void SelectTime(int index);
    /// The chosen area, null when there is none.
    CutArea* CurrentArea();
    const CutArea* CurrentArea() const;

    CutFilter Filter() const { return m_filter; }
    void SetFilter(CutFilter filter) { m_filter = filter; }
    static bool Passes(CutFilter filter, int parameter);

    /// "Same Resolution": a step change goes to every area.
    bool SameResolution() const { return m_sameResolution; }
    void SetSameResolution(bool on) { m_sameResolution = on; }
    void SetSaveFlag(bool save);
    /// Steps 0 to 3 (list index: "1", "1/2", "1/3", "1/4"); others are ignored.
    void SetLatStep(int step);
    void SetLonStep(int step);

    /// The current area's text for a field ("" without an area).
    std::string AreaText(AreaField field) const;
    /// Applies an edited text to the current area, rewrites the text from the area and applies
    /// the rewritten text to every area from the current one to the last; returns the rewritten
    /// text (the old one when the text held no number, and nothing changes). A centre the typed
    /// reading refuses (not blank) is said in a message box with what was typed and the form.
    std::string ApplyAreaText(AreaField field, const std::string& text);

    /// Moves the centre of every later area along bearingDeg (degrees true) at stepNmPerDay
    /// (nautical miles a day) from the current area's centre, by the time between them.
    void Project(float stepNmPerDay, float bearingDeg);

    SaveCheck CheckSave() const;
    /// Writes, for each area to be saved and each message of exactly its valid time that passes
    /// the filter, the cut of that message; through a temporary file and a rename, so that a
    /// file already there stays as it was when the write fails. False when the file cannot be
    /// written, with the system's reason in *why (optional). cutsWritten (optional) receives the
    /// number of messages.
    bool Save(const std::filesystem::path& path, int* cutsWritten = nullptr,
              std::string* why = nullptr) const;

private:
    GribMessageList m_messages;
    std::vector<CutArea> m_areas;
    std::vector<std::string> m_timeTexts;
    int m_timeIndex = -1;
    CutFilter m_filter = CutFilter::All;
    bool m_sameResolution = true;
};
