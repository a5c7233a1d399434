/*
 * Keeps each recent list as numbered profile entries, reading and writing them through the profile
 * one entry at a time.
 */
#include "RecentTables.h"

#include "Profile.h"

namespace {
std::string EntryKey(const std::string& key, int i) { return key + std::to_string(i); }
}  // namespace

std::string RecentTableEntry(const std::string& section, const std::string& key, int i) {
    return GetProfileString(section, EntryKey(key, i));
}

int CountRecentTables(const std::string& section, const std::string& key) {
    // Only entries 1 to 5 are examined, so a full list counts 5, and a gap ends the count early.
    for (int i = 0; i < kRecentTableEntries - 1; ++i)
        if (RecentTableEntry(section, key, i + 1).empty()) return i;
    return kRecentTableEntries - 1;
}

void PushRecentTable(int recentPosition, const std::string& section, const std::string& key,
                     const std::string& path) {
    // Entries move down starting from the bottom, so each one is copied before it is overwritten.
    // For n = 2, entry 2 goes to 3, entry 1 goes to 2, and then path becomes entry 1.
    int n = recentPosition < 0 ? CountRecentTables(section, key) : recentPosition;
    if (n > kRecentTableEntries - 1) n = kRecentTableEntries - 1;
    for (int i = n; i >= 1; --i)
        WriteProfileString(section, EntryKey(key, i + 1), RecentTableEntry(section, key, i));
    WriteProfileString(section, EntryKey(key, 1), path);
}

std::vector<std::string> RecentTableMenuTexts(const std::string& section,
                                              const std::string& key) {
    std::vector<std::string> texts;
    for (int i = 0; i < kRecentTableEntries; ++i) {
        std::string entry = RecentTableEntry(section, key, i + 1);
        if (entry.empty()) break;
        // The "&" and the digit make the item's number its menu shortcut.
        texts.push_back("&" + std::to_string(i + 1) + " " + entry);
    }
    return texts;
}
