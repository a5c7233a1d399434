#pragma once
// A B&G Hercules for the scripted peer: it keeps the polar that "#PW" and "#PI" set and answers
// "#PO" with it, and answers "#TO" from a fixed true wind table (after another value, which the
// program must skip). It may change every value it stores, or fall silent.

#include <map>
#include <mutex>
#include <string>
#include <vector>

struct HerculesMemory {
    std::mutex mutex;
    std::map<std::pair<int, int>, std::string> polar;  ///< by (row, code), as the Hercules prints it
    std::map<int, std::string> rowSpeed;
    double drift = 0;  ///< added to every value stored
    bool silent = false;

    /// Changes the peer's behaviour while its thread runs.
    void Set(double newDrift, bool newSilent) {
        std::lock_guard<std::mutex> hold(mutex);
        drift = newDrift;
        silent = newSilent;
    }

    /// The value kept for a row and code, as the Hercules prints it ("" when none); read under
    /// the lock, since the peer's thread may still be writing.
    std::string Value(int row, int code) {
        std::lock_guard<std::mutex> hold(mutex);
        const auto it = polar.find({row, code});
        return it != polar.end() ? it->second : std::string();
    }

    /// The replies to one line the program sent.
    std::vector<std::string> Answer(const std::string& line);
};
