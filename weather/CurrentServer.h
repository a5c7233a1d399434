#pragma once
// The outside current server: a shared library installed beside the program's data (folder in
// profile "data files"/"lkcsdir", library "cursvr32.so") whose entry point "OKCURRENT" gives the
// current at a time and place. Every call of the entry point holds g_currentServerLock.

#include <atomic>
#include <cstdint>
#include <mutex>

#pragma pack(push, 1)
/// What the server is asked: time and place.
struct CurrentServerInput {
    int32_t time;      ///< seconds since 1970-01-01 UTC
    double latitude;   ///< degrees, north positive
    double longitude;  ///< degrees, east positive
};
/// What the server answers; only rate and direction are used. Callers preset 0, 0, 0, "nov".
struct CurrentServerOutput {
    float rate;       ///< knots
    float direction;  ///< degrees true, where the water goes to
    int32_t reserved;
    char text[5];
};
#pragma pack(pop)
static_assert(sizeof(CurrentServerInput) == 20, "the server's input record is 20 packed bytes");

/// The entry point: 0 means success.
using CurrentServerEntry = int16_t (*)(CurrentServerInput*, CurrentServerOutput*);

/// The bound entry point, null while no server is loaded.
extern std::atomic<CurrentServerEntry> g_currentServerEntry;
/// Held around every call of the entry point.
extern std::mutex g_currentServerLock;

/// Loads the server named by the profile and binds its entry point; reports a library that
/// cannot be loaded and leaves the entry null. With no folder set, nothing is loaded.
void LoadCurrentServer();
/// Unloads the server library when it is loaded.
void FreeCurrentServer();
