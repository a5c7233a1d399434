/*
 * Reads a name list from a variables file. Load scans for the first line that begins
 * "[variables]", then files the name of each "number name" row at that number, up to the next line
 * that begins with '['. NameAt and IndexOf then look names up by number or by name. Once the file
 * opens, the vector holds 256 slots and grows when a larger number turns up.
 */
#include "VariableNames.h"

#include <cstdio>
#include <fstream>

#include "CNumbers.h"

void VariableNames::Load(const std::filesystem::path& path) {
    m_names.clear();
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened leaves the vector empty, so NameAt gives "0" for every n and
    // IndexOf gives -1.
    if (!in) return;
    m_names.resize(256);
    std::string line;
    bool found = false;
    while (std::getline(in, line)) {
        if (line.compare(0, 11, "[variables]") == 0) {
            found = true;
            break;
        }
    }
    if (!found) return;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line[0] == '[') break;
        int n = 0;
        char name[kMaxNameLength + 1] = {};
        // %35s stores at most kMaxNameLength characters into the 36-byte buffer, so a longer name
        // is cut to its first 35. A line that does not start with an integer and a name is
        // skipped.
        if (CSscanf(line.c_str(), " %d %35s", &n, name) != 2) continue;
        if (n < 0 || n > kMaxNumber) continue;
        if (static_cast<std::size_t>(n) >= m_names.size())
            m_names.resize(static_cast<std::size_t>(n) + 10);
        m_names[static_cast<std::size_t>(n)] = name;
    }
}

std::string VariableNames::NameAt(int n) const {
    if (n < 0 || static_cast<std::size_t>(n) >= m_names.size() ||
        m_names[static_cast<std::size_t>(n)].empty())
        return "0";
    return m_names[static_cast<std::size_t>(n)];
}

int VariableNames::IndexOf(std::string_view name) const {
    for (std::size_t i = 0; i < m_names.size(); ++i)
        if (!m_names[i].empty() && m_names[i] == name) return static_cast<int>(i);
    return -1;
}
