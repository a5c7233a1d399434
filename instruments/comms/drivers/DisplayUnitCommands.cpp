/*
 * Reads the display-unit table from the variables file and builds the text commands for Ockam
 * display units. Each command starts "U@=J", carries the unit and ends with a carriage return.
 * File fields and user text lose their control characters before they reach the line.
 */
#include "DisplayUnitCommands.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "DriverSupport.h"

std::vector<MagnumEntry> ReadMagnumSection(const std::filesystem::path& varsFile) {
    std::vector<MagnumEntry> entries;
    ReadSectionRows(varsFile, "[magnum]", [&](const std::vector<std::string>& t) {
        // A row with another token count ends the section, because returning false stops
        // ReadSectionRows; a code that is too long only skips its row.
        if (t.size() != 2 && t.size() != 3) return false;
        if (t[1].size() > 2) return true;
        MagnumEntry e;
        e.name = SafeCommandText(t[0], 64, "");
        e.code = SafeCommandText(t[1], 2, "");
        if (t.size() == 3) e.description = SafeCommandText(t[2], 10, "");
        entries.push_back(e);
        return true;
    });
    return entries;
}

std::string DisplayUnitCommand(int unit, const MagnumEntry& entry) {
    std::string command = "U@=J" + std::to_string(unit) + "T" + entry.code;
    if (!entry.description.empty()) command += "D" + entry.description;
    return command + "\r";
}

std::optional<int> LightLevel(const std::string& typed) {
    const char* begin = typed.c_str();
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
    // A negative level would go out as "L-3", which no unit reads: the lowest level instead.
    return v < 0 ? 0 : static_cast<int>(v % 10);
}

std::string LightLevelCommand(int unit, int level) {
    return "U@=J" + (unit < 0 ? std::string("*") : std::to_string(unit)) + "L" + std::to_string(level) +
           "\r";
}

std::string ResetUnitCommand(int unit) { return "U@=J" + std::to_string(unit) + "MR\r"; }

std::string UserCommand(const std::string& text) {
    std::string clean;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u != 0x7F) clean += c;
    }
    if (clean.empty()) return clean;
    // The text is cut to 250 characters before the carriage return is added, so at most 251
    // characters go out.
    if (clean.size() > 250) clean.resize(250);
    return clean + "\r";
}
