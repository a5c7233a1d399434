#pragma once
// The lists of table files loaded most recently, one list per table kind, kept in the profile:
// section "polars" (usually), the kind's key followed by a digit 1 to 6 ("navpol1" ...
// "navpol6"). Entry 1 is the most recent and also the file start-up loads; an empty or missing
// entry ends the list.

#include <string>
#include <vector>

/// Most entries a recent list holds.
inline constexpr int kRecentTableEntries = 6;

/// Entry i (1 to 6) of the list; "" when empty or missing.
std::string RecentTableEntry(const std::string& section, const std::string& key, int i);

/// The number of filled entries among 1 to 5, counted from the top up to the first empty one.
int CountRecentTables(const std::string& section, const std::string& key);

/// Puts path at the top of the list. recentPosition is the index (0 to 5) of the entry the path
/// came from, which the entries above it move down over; -1 for a path from elsewhere, which
/// pushes the whole list down by one (entry 6 is lost when the list is full).
void PushRecentTable(int recentPosition, const std::string& section, const std::string& key,
                     const std::string& path);

/// The recent entries as menu texts, "&1 <path>" ... up to the first empty entry; item i has
/// the command first + i.
std::vector<std::string> RecentTableMenuTexts(const std::string& section, const std::string& key);
