// make_shore: builds a shoreline file from coastline text on standard input and writes it to the
// file named by the one argument.
//
// Input: one point a line, "longitude latitude" in decimal degrees; a line starting with '>'
// (or an empty line) ends a coastline, as GMT's multi-segment text output does. Lines starting
// with '#' are ignored.

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "ShoreFile.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_shore OUTPUT < coastline.txt\n";
        return 2;
    }
    std::vector<ShoreLine> lines(1);
    std::string text;
    long lineNumber = 0;
    while (std::getline(std::cin, text)) {
        ++lineNumber;
        if (!text.empty() && text.back() == '\r') text.pop_back();
        if (text.empty() || text[0] == '>') {
            if (!lines.back().empty()) lines.emplace_back();
            continue;
        }
        if (text[0] == '#') continue;
        std::istringstream in(text);
        double lon = 0.0;
        double lat = 0.0;
        if (!(in >> lon >> lat) || std::fabs(lat) > 90.0 || std::fabs(lon) > 180.0) {
            std::cerr << "make_shore: line " << lineNumber << " is not \"longitude latitude\"\n";
            return 1;
        }
        // 1/12000 degree, the file's unit.
        lines.back().push_back({static_cast<int32_t>(std::lround(lat * 12000.0)),
                                static_cast<int32_t>(std::lround(lon * 12000.0))});
    }
    const std::vector<uint8_t> bytes = BuildShoreFile(lines);
    if (bytes.empty()) {
        std::cerr << "make_shore: too many coastline pieces for one file\n";
        return 1;
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        std::cerr << "make_shore: cannot write " << argv[1] << "\n";
        return 1;
    }
    size_t points = 0;
    for (const ShoreLine& l : lines) points += l.size();
    std::cerr << "make_shore: " << points << " points, " << bytes.size() << " bytes\n";
    return 0;
}
