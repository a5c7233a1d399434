/*
 * Reads the field lines that follow the first [nmea] header of the vars file, stopping at the
 * first line that is not a field line.
 */
#include "NmeaSection.h"

#include <cstdlib>
#include <cstring>
#include <fstream>

#include "Tokenizers.h"

std::vector<NmeaFieldLine> ReadNmeaSection(const std::filesystem::path& varsFile) {
    std::vector<NmeaFieldLine> lines;
    std::ifstream in(varsFile, std::ios::binary);
    if (!in) return lines;
    std::string raw;
    bool inSection = false;
    while (std::getline(in, raw)) {
        // At most 79 characters are kept, so with the terminator they fit in buf.
        if (raw.size() > 79) raw.resize(79);
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        char buf[81];
        std::memcpy(buf, raw.c_str(), raw.size() + 1);
        char* tokens[41];
        const int n = SplitBlanks(buf, tokens, std::size(tokens));
        if (!inSection) {
            // The header must stand alone on its line; only its first six characters are compared.
            if (n == 1 && std::strncmp(tokens[0], "[nmea]", 6) == 0) inSection = true;
            continue;
        }
        if (n == 0) continue;
        // Any malformed line ends the section; later lines are never read.
        if (n != 4 || std::strlen(tokens[0]) != 3) break;
        lines.push_back({tokens[0], std::atoi(tokens[1]), std::atoi(tokens[2]), std::atoi(tokens[3])});
    }
    return lines;
}
