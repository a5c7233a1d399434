#pragma once
// User variables: instrument variables the user derives himself. Each row of the
// [USERVARIABLES] section of "j_vars06.d"
//     destination source calibration-file filter-file
// sets destination = filter(calibration(source)) on every pass. Calibration files live in the
// data folder's "Calibs", filter files in "Filters". The instrument window lists and changes
// the rows' coefficients ("Calibs\svcals.txt") and damping times ("Filters\damping.txt").
//
// Threads: Update runs on the instruments thread; SetListValue and SetFileText on the
// user-interface thread. Both take the object's lock, so an adjustment never interleaves with a
// pass. LoadList takes it too while it asks the rows' objects for their values (a pass may be
// rebuilding a filter meanwhile). The list operations belong to the user-interface thread.

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "CalibrationEntry.h"
#include "CalibrationFunction.h"
#include "DampingFilter.h"

/// A row's file as the file dialog lists it: the destination variable's name and number.
struct UserVariableFile {
    std::string name;  ///< at most 12 characters
    int destination = 0;
};

struct UserVariableRow {
    int source = -1;
    int destination = -1;
    std::unique_ptr<CalibrationFunction> calibration;
    std::unique_ptr<DampingFilter> filter;
};

class UserVariables {
public:
    /// The destination given to a row whose number the table does not hold; such a row is
    /// never written.
    static constexpr int kNoDestination = 999;

    /// Reads the rows from the data folder's "j_vars06.d" (no rows when it or the section is
    /// missing) and builds each row's calibration and filter from their files.
    UserVariables();
    ~UserVariables();
    UserVariables(const UserVariables&) = delete;
    UserVariables& operator=(const UserVariables&) = delete;

    /// One pass over the rows: each destination takes its source through the row's calibration
    /// and filter. The instruments thread paces the calls (every 200 ms). False when there are
    /// no rows.
    bool Update();

    bool HasAny() const { return !m_rows.empty(); }
    int RowCount() const { return static_cast<int>(m_rows.size()); }
    const UserVariableRow& Row(int i) const { return m_rows[static_cast<std::size_t>(i)]; }
    /// The first row with this destination, or null.
    UserVariableRow* FindRow(int destination);

    /// Appends the calibration list (mode 2, "Calibs\svcals.txt") or the damping list (mode 1,
    /// "Filters\damping.txt") to the entries; a record whose row is missing or whose object has
    /// no value ends the list there.
    void LoadList(int mode);
    int ListCount() const { return static_cast<int>(m_entries.size()); }
    /// Entry i, or null when there is none.
    const CalibrationEntry* ListName(int i) const;
    /// Entry i's value with its decimals ("%4.*f"); false (no text) when there is no entry i.
    bool ListText(int i, std::string& out) const;
    /// Changes the coefficient or damping time behind entry i (rewriting its file; a file that
    /// cannot be written is posted to the navigator, with the system's reason).
    void SetListValue(int i, float value);
    void ReleaseList() { m_entries.clear(); }
    int ListMode() const { return m_listMode; }

    /// Appends the destination variables (names cut to 12 characters) of the rows, last row
    /// first, whose calibration (calibrations != 0) or filter file was loaded. The destination
    /// is the number GetFileText and SetFileText take.
    void ListFileVariables(std::vector<UserVariableFile>& files, int calibrations) const;
    /// The whole text of the calibration (calibration != 0) or filter file of the row with this
    /// destination; empty when there is no such row.
    std::string GetFileText(int destination, int calibration);
    /// Replaces the calibration or filter file of the row with this destination by text (cut to
    /// 2,046 characters); false when there is no such row or the file could not be written (the
    /// old file stays). On a failed write *file names the file and *why gives the system's
    /// reason, when given.
    bool SetFileText(int destination, int calibration, std::string_view text,
                     std::filesystem::path* file = nullptr, std::string* why = nullptr);

private:
    mutable std::mutex m_lock;
    std::vector<UserVariableRow> m_rows;
    std::vector<CalibrationEntry> m_entries;
    int m_listMode = 0;
};
