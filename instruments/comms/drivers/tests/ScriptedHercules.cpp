/*
 * Answers each line sent to the scripted Hercules. "#PW" stores a row speed and "#PI" stores a
 * polar value, "#PO" replies with the stored pair, and "#TO" replies with a computed table value
 * after a fixed extra line. All state is read and written under the memory's mutex.
 */
#include "ScriptedHercules.h"

#include <cstdio>
#include <cstdlib>

#include "CNumbers.h"
#include "Tokenizers.h"

std::vector<std::string> HerculesMemory::Answer(const std::string& line) {
    std::lock_guard<std::mutex> hold(mutex);
    if (silent) return {};
    std::string text = line;
    char* f[21];
    const int n = SplitFields(text.data(), f, ",", 20, 21);
    const std::string code = n > 0 ? f[0] : "";
    char buffer[64];
    if (code == "#PW" && n > 2) rowSpeed[std::atoi(f[1])] = f[2];
    if (code == "#PI" && n > 3) {
        // Drift is added and the sum is printed with two decimals.
        CSnprintf(buffer, sizeof buffer, "%.2f", CAtoF(f[3]) + drift);
        polar[{std::atoi(f[1]), std::atoi(f[2])}] = buffer;
    }
    if (code == "#PO" && n > 2) {
        const int r = std::atoi(f[1]);
        const auto it = polar.find({r, std::atoi(f[2])});
        if (it != polar.end()) return {"P" + std::to_string(r) + "," + rowSpeed[r] + "," + it->second + "\r"};
    }
    if (code == "#TO" && n > 2) {
        const int column = std::atoi(f[1]), row = std::atoi(f[2]);
        // Example: column 3, row 27 gives 3 - (27 - 25) / 2 = 2.0, sent as "U3,27,2.0".
        CSnprintf(buffer, sizeof buffer, "U%d,%d,%.1f\r", column, row, column - (row - 25) / 2.0);
        return {"U7,25,9.9\r", buffer};
    }
    return {};
}
