/*
 * Prepares received lines for display and keeps the Incoming Data window's bounded list.
 */
#include "IncomingData.h"

std::string CleanEchoLine(std::string_view line) {
    std::string out(line.substr(0, 254));
    for (char& c : out) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || u > 126) c = '.';
    }
    return out;
}

bool IncomingLineList::Add(const std::string& text, int lineSource) {
    if (!running || lineSource != source) return false;
    // At 201 lines the 15 oldest go, leaving 186 before this line.
    if (lines.size() > kMaxLines)
        lines.erase(lines.begin(), lines.begin() + static_cast<long>(kDropLines));
    lines.push_back(text);
    return true;
}
