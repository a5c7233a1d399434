/*
 * Binds and calls an outside current server held in a shared library. LoadCurrentServer first
 * frees any earlier library and records the local time-zone offset. It then opens the library from
 * the profile folder and publishes the entry point only after the module. GetCurrentFromServer
 * turns local minutes and 1/360000-degree positions into the server's query, and turns the answer
 * into a vec, calling the entry point under g_currentServerLock. FreeCurrentServer clears the
 * entry under the same lock before closing the library, so a call in progress finishes first.
 */
#include "CurrentServer.h"

#include <dlfcn.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "Profile.h"
#include "Vec.h"
#include "UiServices.h"

std::atomic<CurrentServerEntry> g_currentServerEntry{nullptr};
void* g_currentServerModule = nullptr;
std::mutex g_currentServerLock;
int32_t g_timeZoneOffsetMinutes = 0;

namespace {

int32_t LocalOffsetMinutes() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is seconds east of UTC: 7200 gives 120.
    return static_cast<int32_t>(local.tm_gmtoff / 60);
}

}  // namespace

void LoadCurrentServer() {
    FreeCurrentServer();
    g_timeZoneOffsetMinutes = LocalOffsetMinutes();
    if (GetProfileInt("nordlyx", "localknowledge", 0) == 0) {
        WriteProfileInt("nordlyx", "localknowledge", 0);
        return;
    }
    const std::string folder = GetProfileString("data files", "lkcsdir");
    if (folder.empty()) return;
    // Only an absolute folder is searched: a relative one would depend on the folder the
    // program was started from.
    const std::filesystem::path dir = folder;
    const std::filesystem::path library = dir / kCurrentServerLibrary;
    std::error_code ec;
    if (!dir.is_absolute() || !std::filesystem::is_regular_file(library, ec)) {
        Ui().MessageBox("Cannot find Local Knowledge DLL");
        AppProfile().DeleteKey("data files", "lkcsdir");
        return;
    }
    // RTLD_NOW resolves all of the library's symbols here, so an unresolved dependency fails this
    // load rather than a later call.
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module == nullptr) {
        Ui().MessageBox("Cannot find Local Knowledge Current Server");
        return;
    }
    auto entry = reinterpret_cast<CurrentServerEntry>(dlsym(module, "OKCURRENT"));
    if (entry == nullptr) {
        Ui().MessageBox(
            "Cannot find function OKCURRENT\nCheck that you have the correct version of Local "
            "Knowledge Current Server");
        dlclose(module);
        return;
    }
    g_currentServerModule = module;
    g_currentServerEntry = entry;
}

int FreeCurrentServer() {
    std::lock_guard lock(g_currentServerLock);
    g_currentServerEntry = nullptr;
    if (g_currentServerModule == nullptr) return 0;
    const int result = dlclose(g_currentServerModule);
    g_currentServerModule = nullptr;
    return result;
}

int GetCurrentFromServer(int32_t minutes, int32_t longitude, int32_t latitude, vec* current) {
    if (g_currentServerEntry.load() == nullptr) return -4;
    CurrentServerQuery query{};
    // The 64-bit arithmetic removes the local offset and the 1900-to-1970 span before scaling to
    // seconds. With an offset of 120, minutes of kMinutes1900To1970 + 120 give 0.
    query.time = static_cast<int32_t>(
        (static_cast<int64_t>(minutes) - g_timeZoneOffsetMinutes - kMinutes1900To1970) * 60);
    query.latitude = latitude / 360000.0;
    query.longitude = longitude / 360000.0;
    CurrentServerAnswer answer{};
    answer.text[0] = 'n';
    answer.text[1] = 'o';
    answer.text[2] = 'v';
    int16_t status = -4;
    {
        std::lock_guard lock(g_currentServerLock);
        // The entry is read again under the lock because FreeCurrentServer may have cleared it
        // since the check above.
        const CurrentServerEntry entry = g_currentServerEntry.load();
        if (entry == nullptr) return -4;
        status = entry(&query, &answer);
    }
    if (status != 0) return status;
    vec v(answer.rate, answer.direction);
    v.ToCartesian();
    *current = v;
    return 0;
}
