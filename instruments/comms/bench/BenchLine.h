#pragma once
// What the comms benchmarks stand on: a temporary data folder with the sample variables file
// (and any driver section appended to it), its own profile, and a pseudo-terminal mapped to COM2
// as the instrument port.

#include <filesystem>
#include <string>

/// The source tree: VELTRANE_SOURCE_DIR, else found from this file's place in the tree.
std::filesystem::path BenchSourceTree();

struct BenchLine {
    std::filesystem::path root;
    int master = -1;

    explicit BenchLine(const std::string& section = "");
    ~BenchLine();
    BenchLine(const BenchLine&) = delete;
    BenchLine& operator=(const BenchLine&) = delete;

    /// Writes s whole to the instruments' end of the line.
    void Send(const std::string& s) const;
    /// Reads and drops whatever the program wrote.
    void Drain() const;
};
