#pragma once
// The string table: texts by number, as message boxes, menus and tool tips use them. Each module
// registers its own entries once (a static registrar in the file that owns them).

#include <initializer_list>
#include <string>
#include <utility>

void RegisterStrings(std::initializer_list<std::pair<int, const char*>> entries);
/// The text of entry id, or an empty text when there is none.
std::string LoadString(int id);

/// Registers entries at static initialisation: `static StringRegistrar s{{410, "..."}};`
struct StringRegistrar {
    StringRegistrar(std::initializer_list<std::pair<int, const char*>> entries) {
        RegisterStrings(entries);
    }
};
