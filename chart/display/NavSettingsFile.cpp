/*
 * Reads and writes the navigation settings file. The file holds three lines of navigation state, a
 * line of chart view state, a line of vector and grid settings, an empty line, and then the layer
 * flags. Each reader opens the file itself and fills only the fields of its own lines, so
 * ReadNavSettings reads the file twice. Writing builds the whole text with FormatNavSettings and
 * replaces the file through WriteFileAtomically.
 */
#include "NavSettingsFile.h"

#include <cinttypes>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "DataFolder.h"

namespace {

// The file's lines with CR stripped; missing lines are empty.
std::array<std::string, 7> ReadLines(std::ifstream& in) {
    // There are seven slots: indices 0 to 4 hold fields, 5 the empty line and 6 the flags. A
    // shorter file leaves the later slots empty.
    std::array<std::string, 7> lines;
    std::string line;
    for (auto& l : lines) {
        if (!std::getline(in, line)) break;
        // The file is opened in binary mode, so the CR of a CRLF line end is stripped here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        l = line;
    }
    return lines;
}

}  // namespace

std::filesystem::path NavSettingsPath() { return DataFile("j_nav31.d"); }

// Formats only the three navigation lines, which also begin the full file.
std::string FormatNavStateText(const NavSettings& s) {
    char buf[512];
    std::string out;
    CSnprintf(buf, sizeof buf, "%10.1f %10.1f\n", s.boatLength, s.laserToBow);
    out += buf;
    CSnprintf(buf, sizeof buf, "%5.1f %d %d %d %4.1f\n", s.magVariation, s.estimatedPosition,
              s.currentRateVariable, s.currentDirectionVariable, s.currentUpdateMinutes);
    out += buf;
    CSnprintf(buf, sizeof buf, "%6.3f %6.3f %d\n", s.manualRate, s.manualDirection,
              s.routeStep);
    out += buf;
    return out;
}

std::string FormatNavSettings(const NavSettings& s) {
    char buf[512];
    std::string out = FormatNavStateText(s);
    // The fixed-width integer macros match the int32 and uint32 fields on any platform.
    CSnprintf(buf, sizeof buf, "%d %" PRId32 " %" PRId32 " %" PRId32 " %" PRId32 " %" PRIu32 "\n",
              s.viewMode, s.markLat, s.markLon, s.boatLat, s.boatLon, s.displayTime);
    out += buf;
    CSnprintf(buf, sizeof buf, "%5.0f %5.0f%3d%8.2f\n", s.vectorScale, s.vectorGap, s.gridType,
              s.gridSpacing);
    out += buf;
    // This writes the empty line before the flags. The reader joins indices 5 and 6, so the flags
    // are found on either line.
    out += "\n";
    for (int f : s.layerFlags) {
        CSnprintf(buf, sizeof buf, " %d", f);
        out += buf;
    }
    out += "\n\n";
    return out;
}

// Only the pairs 32/33, 34/35, 36/37 and 38/39 are accepted; any other pair becomes 32/33.
void CheckCurrentVariables(int& rateVariable, int& directionVariable) {
    const bool known = (rateVariable == 32 || rateVariable == 34 || rateVariable == 36 ||
                        rateVariable == 38) &&
                       directionVariable == rateVariable + 1;
    if (!known) {
        rateVariable = 32;
        directionVariable = 33;
    }
}

bool ReadNavStateLines(const std::filesystem::path& file, NavSettings& s) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const auto lines = ReadLines(in);
    CSscanf(lines[0].c_str(), "%f %f", &s.boatLength, &s.laserToBow);
    // The variables are read into locals and checked before they are stored, so an unknown pair
    // never reaches the settings.
    int rate = s.currentRateVariable, dir = s.currentDirectionVariable;
    CSscanf(lines[1].c_str(), "%f %d %d %d %f", &s.magVariation, &s.estimatedPosition, &rate,
            &dir, &s.currentUpdateMinutes);
    CheckCurrentVariables(rate, dir);
    s.currentRateVariable = rate;
    s.currentDirectionVariable = dir;
    CSscanf(lines[2].c_str(), "%f %f %d", &s.manualRate, &s.manualDirection, &s.routeStep);
    return true;
}

bool ReadChartSettingsLines(const std::filesystem::path& file, NavSettings& s) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    const auto lines = ReadLines(in);
    CSscanf(lines[3].c_str(), "%d %" SCNd32 " %" SCNd32 " %" SCNd32 " %" SCNd32 " %" SCNu32,
            &s.viewMode, &s.markLat, &s.markLon, &s.boatLat, &s.boatLon, &s.displayTime);
    CSscanf(lines[4].c_str(), "%f %f %d %f", &s.vectorScale, &s.vectorGap, &s.gridType,
            &s.gridSpacing);
    // The flags follow the empty line 6; an older file may hold fewer, or put them anywhere
    // after line 5, so they are read as a stream of numbers.
    std::istringstream flags(lines[5] + " " + lines[6]);
    bool failed = false;
    // From the first flag that fails to read, that flag and every later one are set to 1.
    for (int& f : s.layerFlags) {
        if (!failed && !(flags >> f)) failed = true;
        if (failed) f = 1;
    }
    return true;
}

bool ReadNavSettings(const std::filesystem::path& file, NavSettings& s) {
    // This short-circuits: when the file does not open, the chart fields are left untouched.
    return ReadNavStateLines(file, s) && ReadChartSettingsLines(file, s);
}

bool WriteNavSettings(const std::filesystem::path& file, const NavSettings& s, std::string* why) {
    return WriteFileAtomically(file, FormatNavSettings(s), why);
}
