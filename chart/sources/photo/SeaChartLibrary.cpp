/*
 * Loads seachart at most once per process and keeps its exported display constructor in a single
 * cached record. NewSeaChartDisplay allocates storage the size of the header's CM_Display and runs
 * the library's constructor in it. SetSeaChartLibrary clears the cache, so the next display
 * request loads again from the new path.
 */
#include "SeaChartLibrary.h"

#include <dlfcn.h>

#include <filesystem>
#include <new>

#include "CM_Display.h"
#include "LibraryUi.h"

namespace {

using Constructor = void (*)(void*);
using SetUiServices = void (*)(UiServices*);

struct Library {
    std::string path;        ///< empty: the default
    bool tried = false;
    Constructor construct = nullptr;
};

// A function-local static, built at its first call, so it exists before any display is made.
Library& Lib() {
    static Library library;
    return library;
}

// If the program's own path cannot be read, or no library sits beside it, the bare file name lets
// dlopen search its usual places.
std::string DefaultPath() {
    std::error_code ec;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path beside = program.parent_path() / "libseachart.so";
        if (std::filesystem::exists(beside, ec)) return beside.string();
    }
    return "libseachart.so";
}

// The library stays loaded for the life of the process: its displays and its chart library
// state live there.
Constructor FindConstructor() {
    Library& lib = Lib();
    // Marking the attempt before loading means a failed load is not retried; every later call
    // returns the cached result, null after a failure, until SetSeaChartLibrary resets it.
    if (lib.tried) return lib.construct;
    lib.tried = true;
    void* module = ::dlopen((lib.path.empty() ? DefaultPath() : lib.path).c_str(),
                            RTLD_NOW | RTLD_LOCAL);
    // The handle is never closed, so the constructor and the library's code stay valid for the
    // life of the process.
    if (module == nullptr) return nullptr;
    // The library's message boxes go to the program's services.
    if (auto hand = reinterpret_cast<SetUiServices>(::dlsym(module, "CM_SetUiServices")))
        hand(ProgramUiForLibraries());
    // CM_Display::CM_Display(), the complete-object constructor.
    void* symbol = ::dlsym(module, "_ZN10CM_DisplayC1Ev");
    lib.construct = reinterpret_cast<Constructor>(symbol);
    return lib.construct;
}

}  // namespace

CM_Display* NewSeaChartDisplay() {
    const Constructor construct = FindConstructor();
    if (construct == nullptr) return nullptr;
    // The nothrow form returns null when memory runs out instead of throwing; the constructor then
    // builds the object in this storage.
    void* memory = ::operator new(sizeof(CM_Display), std::nothrow);
    if (memory == nullptr) return nullptr;
    construct(memory);
    return static_cast<CM_Display*>(memory);
}

void SetSeaChartLibrary(const std::string& path) {
    Library& lib = Lib();
    lib.path = path;
    lib.tried = false;
    lib.construct = nullptr;
}
