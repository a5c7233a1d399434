#include "CurrentServer.h"

#include <dlfcn.h>

#include <string>

#include "Profile.h"
#include "UiServices.h"

std::atomic<CurrentServerEntry> g_currentServerEntry{nullptr};
std::mutex g_currentServerLock;

namespace {
void* g_library = nullptr;
}  // namespace

void LoadCurrentServer() {
    FreeCurrentServer();
    const std::string folder = GetProfileString("data files", "lkcsdir");
    if (folder.empty()) return;
    const std::string path = folder + "/cursvr32.so";
    g_library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (g_library == nullptr) {
        const char* why = dlerror();
        Ui().MessageBox("cannot load the current server " + path + (why ? std::string("\n") + why : ""));
        return;
    }
    auto entry = reinterpret_cast<CurrentServerEntry>(dlsym(g_library, "OKCURRENT"));
    if (entry == nullptr) {
        Ui().MessageBox("the current server " + path + " has no entry OKCURRENT");
        dlclose(g_library);
        g_library = nullptr;
        return;
    }
    g_currentServerEntry = entry;
}

void FreeCurrentServer() {
    std::lock_guard lock(g_currentServerLock);
    g_currentServerEntry = nullptr;
    if (g_library != nullptr) dlclose(g_library);
    g_library = nullptr;
}
