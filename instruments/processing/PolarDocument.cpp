/*
 * Support for editing polar tables. It maps each table kind to its names and precision, loads a
 * table file into a sheet, copies a sheet over the navigation or performance polar, and exports a
 * sheet as a tab-separated speed grid. Every change goes through files: the copy writes where the
 * target table reloads from, and the export first fits a table through a temporary file and then
 * formats it.
 */
#include "PolarDocument.h"

#include <cstdio>
#include <filesystem>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "DataFolder.h"
#include "Profile.h"
#include "SplineTables.h"
#include "UiServices.h"

namespace {

// Indexed by kind 0 to 6; the last field is the precision handed to each loaded sheet.
const PolarDocumentKind kKinds[kTableTypes] = {
    {580, "navigation polar", "navpol", "make this the navigation polar?", 2},
    {581, "performance polar", "perfpol", "make this the performance polar?", 2},
    {579, "start polar", "startpol", "make this the start polar?", 2},
    {582, "adjust wind angle", "adjwa", "use this for adjust wind angle?", 1},
    {583, "adjust wind speed", "adjvt", "use this for adjust wind speed?", 1},
    {589, "adj start wind angle", "stadjwa", "use this for adjust start wind angle?", 1},
    {590, "adj start wind speed", "stadjvt", "use this for adjust start wind speed?", 1},
};

constexpr const char* kSecondsSuffix = ": seconds per Nm (targets as VMG)";

}  // namespace

const PolarDocumentKind* PolarKind(int kind) {
    if (kind < 0 || kind >= kTableTypes) return nullptr;
    return &kKinds[kind];
}

bool CountTableFile(const std::string& path, int* rows, int* columns) {
    TableFileBlock block;
    if (!ReadTableFileBlock(path, &block)) return false;
    *rows = static_cast<int>(block.rows.size());
    *columns = static_cast<int>(block.header.size());
    return true;
}

std::unique_ptr<PolarSheet> LoadPolarSheet(int kind, const std::string& path) {
    const PolarDocumentKind* info = PolarKind(kind);
    if (info == nullptr) return nullptr;
    // An empty path loads the file the kind's own table was read from.
    const std::string file = path.empty() ? TableOfType(kind)->GetFileName() : path;
    int rows = 0, columns = 0;
    if (file.empty() || !CountTableFile(file, &rows, &columns)) return nullptr;
    // A sheet needs at least two rows and two columns; smaller files give no sheet.
    if (rows < 2 || columns < 2) return nullptr;
    return std::make_unique<PolarSheet>(file, rows, columns, info->precision);
}

bool CopyPolar(const PolarSheet& sheet, int kind) {
    PolarTable* target = nullptr;
    const char* question = nullptr;
    const char* fallback = nullptr;
    // Kind 0 copies into the performance polar and kind 1 into the navigation polar. Any other
    // kind is refused before the user is asked.
    if (kind == 0) {
        target = &g_perfPolar;
        question = "Confirm copy to performance polar";
        fallback = "perfpol.d";
    } else if (kind == 1) {
        target = &g_navPolar;
        question = "Confirm copy to navigation polar";
        fallback = "navpol.d";
    } else {
        return false;
    }
    // Cancelling writes nothing.
    if (Ui().MessageBox(question, MB_OKCANCEL) != IDOK) return false;
    // The copy goes where the target table reloads from, so the table really takes it.
    std::string file = target->GetFileName();
    if (file.empty()) file = DataFile(fallback).string();
    std::string why;
    if (!sheet.WriteAs(file, &why)) {
        TellCannotWrite(file, why);
        return false;
    }
    // Success means the target table reloaded the written file with result 1.
    return target->Load(file) == 1;
}

std::string SecondsTitle(const std::string& title, bool secondsPerMile) {
    // Example: true turns "navigation polar" into "navigation polar: seconds per Nm (targets as
    // VMG)". false cuts the title at its first colon, which restores the plain title.
    if (secondsPerMile) return title + kSecondsSuffix;
    const auto colon = title.find(':');
    return colon == std::string::npos ? title : title.substr(0, colon);
}

// The first line lists each sheet row's key after "TWA". Then comes one line per wind angle from
// 20 to 180 in steps of 2, 81 lines in all, each giving the table's value at that angle for each
// key.
std::string MaxSeaText(const PolarSheet& sheet, const SplineTable& table) {
    std::string text = "TWA";
    char buffer[64];
    for (int r = 0; r < sheet.Rows(); ++r) {
        CSnprintf(buffer, sizeof buffer, "\t%.0f", sheet.KeyAt(r));
        text += buffer;
    }
    text += "\n";
    for (int angle = 20; angle <= 180; angle += 2) {
        CSnprintf(buffer, sizeof buffer, "%3d", angle);
        text += buffer;
        for (int r = 0; r < sheet.Rows(); ++r) {
            CSnprintf(buffer, sizeof buffer, "\t%.2f",
                      static_cast<double>(table.ValueAt(static_cast<float>(angle), sheet.KeyAt(r))));
            text += buffer;
        }
        text += "\n";
    }
    return text;
}

bool ExportMaxSea(const PolarSheet& sheet, const std::string& path) {
    // The export holds the speeds of the sheet fitted through "polar.tmp": when that cannot be
    // written, nothing is exported.
    const std::string temp = DataFile("polar.tmp").string();
    std::string why;
    if (!sheet.WriteAs(temp, &why)) {
        Ui().MessageBox("cannot open file " + temp + ": " + why, MB_OK | MB_ICONWARNING);
        return false;
    }
    PolarTable table;
    table.Load(temp);
    // Through a temporary file and a rename: a failed export leaves an older one as it was.
    if (!WriteFileAtomically(path, MaxSeaText(sheet, table), &why)) {
        Ui().MessageBox("cannot open file " + path + ": " + why, MB_OK | MB_ICONWARNING);
        return false;
    }
    // The export's folder is remembered under "data files"/"maxseadir", which MaxSeaFolder reads
    // back.
    WriteProfileString("data files", "maxseadir", std::filesystem::path(path).parent_path().string());
    return true;
}

std::string MaxSeaFolder() { return GetProfileString("data files", "maxseadir"); }
