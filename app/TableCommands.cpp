/*
 * Maps a table kind number to its description, to a new table of the matching class, and to the
 * live table that files load into. LoadTable checks both lookups first, then loads, and only after
 * a successful load does it send the table and record the file.
 */
#include "TableCommands.h"

#include "AngleAdjustTable.h"
#include "PolarTable.h"
#include "RecentTables.h"
#include "ShellLinks.h"
#include "SpeedAdjustTable.h"
#include "SplineTables.h"

const TableKind* TableKindOf(int kind) {
    return kind >= 0 && kind < kTableKinds ? &kTableKindList[kind] : nullptr;
}

// Kinds 0 to 2 get the polar class; 3 and 5 share the angle class; 4 and 6 share the speed class.
std::unique_ptr<SplineTable> NewTableOfKind(int kind) {
    switch (kind) {
        case 0:
        case 1:
        case 2:
            return std::make_unique<PolarTable>();
        case 3:
        case 5:
            return std::make_unique<AngleAdjustTable>();
        case 4:
        case 6:
            return std::make_unique<SpeedAdjustTable>();
        default:
            return nullptr;
    }
}

bool LoadTable(int kind, int recentPosition, const std::string& section, const std::string& key,
               const std::string& path) {
    const TableKind* k = TableKindOf(kind);
    SplineTable* table = TableOfType(kind);
    if (k == nullptr || table == nullptr) return false;
    // A result of 0 from Load is a refusal, so nothing is sent or recorded.
    if (table->Load(path) == 0) return false;
    // The start polar (kind 2) has an empty letter, so it is never sent; an empty path sends the
    // table's own file name instead.
    if (*k->krxLetter != '\0') SendKrxTable(path.empty() ? table->GetFileName() : path, k->krxLetter);
    if (!path.empty()) PushRecentTable(recentPosition, section, key, path);
    return true;
}
