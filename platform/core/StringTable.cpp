/*
 * Holds one process-wide map from id to text behind a mutex. Both are function-local statics, so
 * static registrars in other files can use them during initialisation. Registering an id again
 * replaces its text.
 */
#include "StringTable.h"

#include <map>
#include <mutex>

namespace {
std::mutex& TableMutex() {
    static std::mutex m;
    return m;
}
std::map<int, std::string>& Table() {
    static std::map<int, std::string> t;
    return t;
}
}  // namespace

void RegisterStrings(std::initializer_list<std::pair<int, const char*>> entries) {
    std::lock_guard lock(TableMutex());
    for (const auto& [id, text] : entries) Table()[id] = text;
}

std::string LoadString(int id) {
    std::lock_guard lock(TableMutex());
    const auto it = Table().find(id);
    // Returns a copy made under the lock, so the text stays valid after a later registration.
    return it == Table().end() ? std::string() : it->second;
}
