/*
 * Loads user-variable rows from the [USERVARIABLES] section of the variables file. Each row gets a
 * calibration and a damping filter built from files in the data folder, and Update runs every row
 * on each pass. A separate list of CalibrationEntry values, appended by LoadList from svcals.txt
 * or damping.txt, lets the interface read each row's coefficient or damping time, and SetListValue
 * pushes a change into the row's object. Rows are found by destination through FindRow, and m_lock
 * keeps passes apart from adjustments and file rewrites. LoadList only appends, so ReleaseList
 * clears the entries before a fresh load.
 */
#include "UserVariables.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "CNumbers.h"
#include "DataFolder.h"
#include "FileText.h"
#include "StringTable.h"
#include "TextUtil.h"
#include "Tokenizers.h"
#include "UiServices.h"
#include "VariableAccess.h"

namespace {

constexpr int kVariableFileString = 900;

std::filesystem::path VariableFile() {
    // String-table entry 900 names the file. An empty entry falls back to "j_vars06.d".
    std::string name = LoadString(kVariableFileString);
    if (name.empty()) name = "j_vars06.d";
    return DataFile(name);
}

/// True for a one-token line naming the user-variables section, in any letter case.
bool IsSectionHeader(const char* token) {
    std::string t(token);
    // A token shorter than 15 characters cannot hold the section name.
    if (t.size() < 15) return false;
    // Only the characters after the first one and before ']' are upper-cased, and only the first
    // 15 are compared. So "[UserVariables]" matches, and so does the same name followed by extra
    // text.
    for (std::size_t i = 1; i < t.size() && t[i] != ']'; ++i)
        t[i] = static_cast<char>(AsciiUpper(static_cast<unsigned char>(t[i])));
    return t.compare(0, 15, "[USERVARIABLES]") == 0;
}

/// The folder under the data folder, created when missing (message on failure).
std::filesystem::path EnsureFolder(const char* name, const char* failure) {
    const auto folder = DataFile(name);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        std::filesystem::create_directories(folder, ec);
        // On failure the message is shown, but the path is still returned and the row is built
        // from it.
        if (ec || !std::filesystem::is_directory(folder)) Ui().MessageBox(failure);
    }
    return folder;
}

/// One record of svcals.txt ("%s %c %d %d %d %d") or damping.txt ("%s %c %d %d %d").
struct ListRecord {
    std::string name;
    char code = 0;
    int destination = 0, width = 0, decimals = 0, adjustKind = 0;
};

bool ReadRecord(std::istream& in, ListRecord& r, bool withAdjustKind) {
    // Stream extraction reads the name as one blank-free word and the code as the next non-blank
    // character.
    if (!(in >> r.name >> r.code >> r.destination >> r.width >> r.decimals)) return false;
    if (withAdjustKind && !(in >> r.adjustKind)) return false;
    return true;
}

}  // namespace

UserVariables::UserVariables() {
    std::ifstream in(VariableFile());
    if (!in) return;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<char> buffer(line.begin(), line.end());
        buffer.push_back('\0');
        char* tokens[8];
        const int count = SplitBlanks(buffer.data(), tokens, 8);
        if (!inSection) {
            // Lines before the section are ignored. Only a line made of that single token opens
            // the section.
            inSection = count == 1 && IsSectionHeader(tokens[0]);
            continue;
        }
        if (count == 0) continue;
        // The first non-blank line without exactly four tokens ends the section, which includes
        // the next section's header.
        if (count != 4) break;

        const int variables = VariableCount();
        UserVariableRow row;
        // atoi gives 0 for a token that is not a number, so such a source reads variable 0 without
        // a message.
        row.source = std::atoi(tokens[1]);
        if (row.source < 0 || row.source >= variables) {
            Ui().MessageBox("Error: the user source number is too large");
            row.source = 0;
        }
        row.destination = std::atoi(tokens[0]);
        if (row.destination < 0 || row.destination >= variables) {
            Ui().MessageBox("Error: the user destination number is too large");
            row.destination = kNoDestination;
        }
        // Both folders are checked again for each row, so when a folder cannot be created its
        // message appears once per row.
        const auto calibs = EnsureFolder("Calibs", "Cannot create Calibs folder");
        row.calibration = std::make_unique<CalibrationFunction>(ResolveIn(calibs, tokens[2]), 1);
        const auto filters = EnsureFolder("Filters", "Cannot create Filters folder");
        row.filter = std::make_unique<DampingFilter>(ResolveIn(filters, tokens[3]), 1);
        m_rows.push_back(std::move(row));
    }
}

UserVariables::~UserVariables() = default;

bool UserVariables::Update() {
    // This check runs without the lock, since only the constructor fills m_rows.
    if (m_rows.empty()) return false;
    std::lock_guard<std::mutex> lock(m_lock);
    for (auto& row : m_rows) {
        const float raw = VariableValueOr(row.source, 0.0f);
        // The calibration is applied first and the filter damps the calibrated value.
        const float value = row.filter->Filter(row.calibration->Evaluate(raw));
        SetVariableValue(row.destination, value);  // a row without a destination writes nothing
    }
    return true;
}

UserVariableRow* UserVariables::FindRow(int destination) {
    for (auto& row : m_rows)
        if (row.destination == destination) return &row;
    return nullptr;
}

void UserVariables::LoadList(int mode) {
    // The mode is recorded even when it is neither 1 nor 2; such a mode then loads nothing.
    m_listMode = mode;
    const char* name = mode == 2 ? "Calibs\\svcals.txt" : "Filters\\damping.txt";
    if (mode != 1 && mode != 2) return;
    std::ifstream in(DataFile(name));
    if (!in) {
        // A missing list file leaves the entries as they were.
        Ui().MessageBox(mode == 2 ? "WARNING: no svcals.txt file\n" : "WARNING: no damping.txt file\n");
        return;
    }
    // The instruments thread may be rebuilding a filter from its file right now: ask the rows'
    // objects under the lock.
    std::lock_guard<std::mutex> lock(m_lock);
    ListRecord r;
    // Mode 2 records carry a sixth field, the adjustment kind, which GetValue and Adjust take.
    while (ReadRecord(in, r, mode == 2)) {
        UserVariableRow* row = FindRow(r.destination);
        // A record whose destination has no row stops the whole list, so later records are not
        // read.
        if (!row) break;
        float value = 0;
        const int got = mode == 2 ? row->calibration->GetValue(&value, r.adjustKind, r.destination)
                                  : row->filter->GetParameter(&value);
        if (!got) break;
        CalibrationEntry e;
        e.SetName(r.name);
        e.code = r.code;
        e.destination = r.destination;
        e.width = r.width;
        e.decimals = r.decimals;
        e.SetValue(value);
        m_entries.push_back(e);
    }
}

const CalibrationEntry* UserVariables::ListName(int i) const {
    if (i < 0 || i >= ListCount()) return nullptr;
    return &m_entries[static_cast<std::size_t>(i)];
}

bool UserVariables::ListText(int i, std::string& out) const {
    const CalibrationEntry* e = ListName(i);
    if (!e) return false;
    char text[64];
    // Decimals are clamped to 0–20 before use as the precision. For example, decimals 0 and value
    // 7 give "   7", and decimals 3 and value 1.5 give "1.500".
    const int decimals = e->decimals < 0 ? 0 : (e->decimals > 20 ? 20 : e->decimals);
    CSnprintf(text, sizeof text, "%4.*f", decimals, static_cast<double>(e->value));
    out = text;
    return true;
}

void UserVariables::SetListValue(int i, float value) {
    // The index is checked before the lock is taken, so a bad index returns without waiting on a
    // pass.
    if (i < 0 || i >= ListCount()) return;
    std::lock_guard<std::mutex> lock(m_lock);
    CalibrationEntry& e = m_entries[static_cast<std::size_t>(i)];
    e.SetValue(value);
    // The entry's shown value changes even when no row has its destination.
    UserVariableRow* row = FindRow(e.destination);
    if (!row) return;
    if (m_listMode == 2) {
        // The entries do not keep the adjustment kind, so svcals.txt is read again. The first
        // record with this destination supplies it, and without such a record the calibration is
        // left as it is.
        std::ifstream in(DataFile("Calibs\\svcals.txt"));
        if (!in) return;
        ListRecord r;
        while (ReadRecord(in, r, true)) {
            if (r.destination == e.destination) {
                row->calibration->Adjust(value, r.adjustKind, e.destination);
                break;
            }
        }
    } else if (m_listMode == 1) {
        row->filter->SetParameter(value);
    }
}

void UserVariables::ListFileVariables(std::vector<UserVariableFile>& files, int calibrations) const {
    std::lock_guard<std::mutex> lock(m_lock);  // a pass may be rebuilding a filter
    // Walking in reverse puts the last row's variable first in the list.
    for (auto it = m_rows.rbegin(); it != m_rows.rend(); ++it) {
        const int loaded = calibrations != 0 ? it->calibration->IsLoaded() : it->filter->IsLoaded();
        if (loaded) files.push_back({VariableName(it->destination).substr(0, 12), it->destination});
    }
}

std::string UserVariables::GetFileText(int destination, int calibration) {
    UserVariableRow* row = FindRow(destination);
    if (!row) return {};
    return calibration != 0 ? row->calibration->ReadText() : row->filter->ReadText();
}

bool UserVariables::SetFileText(int destination, int calibration, std::string_view text,
                                std::filesystem::path* file, std::string* why) {
    UserVariableRow* row = FindRow(destination);
    if (!row) return false;
    // The text is cut before the lock is taken, so at most 2,046 characters reach the file.
    text = text.substr(0, 2046);
    std::lock_guard<std::mutex> lock(m_lock);
    if (file != nullptr)
        *file = calibration != 0 ? row->calibration->FileName() : row->filter->FileName();
    return calibration != 0 ? row->calibration->WriteText(text, why)
                            : row->filter->WriteText(text, why);
}
