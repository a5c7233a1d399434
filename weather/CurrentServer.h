#pragma once
// The outside current server: a shared library "cursvr32.so" in the folder named by profile
// "data files"/"lkcsdir" (an absolute path), used when "nordlyx"/"localknowledge" is not 0. Its
// one entry point "OKCURRENT" answers the tidal current at a time and place. Every call of the
// entry point holds g_currentServerLock.

#include <atomic>
#include <cstdint>
#include <mutex>

class vec;

#pragma pack(push, 1)
/// What the server is asked (20 bytes, no gaps).
struct CurrentServerQuery {
    int32_t time;      ///< seconds since 1970-01-01 00:00 UTC
    double latitude;   ///< degrees, north positive
    double longitude;  ///< degrees, east positive
};
/// What the server answers (20 bytes). Callers preset 0, 0, 0 and "nov" followed by zeros.
struct CurrentServerAnswer {
    float rate;       ///< knots
    float direction;  ///< degrees true, where the water goes to
    int32_t reserved;
    char text[5];
    char unused[3];
};
#pragma pack(pop)
static_assert(sizeof(CurrentServerQuery) == 20, "the server's query is 20 packed bytes");
static_assert(sizeof(CurrentServerAnswer) == 20, "the server's answer is 20 bytes");

/// The entry point: 0 on success, else the server's own status.
using CurrentServerEntry = int16_t (*)(const CurrentServerQuery*, CurrentServerAnswer*);

/// The bound entry point, null while no server is loaded (the loaded state).
extern std::atomic<CurrentServerEntry> g_currentServerEntry;
/// The loaded library, null when none.
extern void* g_currentServerModule;
/// Held around every call of the entry point.
extern std::mutex g_currentServerLock;
/// Local time minus UTC in minutes, east positive; taken when the server is loaded.
extern int32_t g_timeZoneOffsetMinutes;

/// The library's file name in its folder.
constexpr const char* kCurrentServerLibrary = "cursvr32.so";

/// Loads the server named by the profile and binds its entry point. Every failure is reported
/// once and leaves the server not loaded:
///   "Cannot find Local Knowledge DLL"   no library in the folder (or the folder is not an
///                                       absolute path); the folder key is removed
///   "Cannot find Local Knowledge Current Server"   the library does not load
///   "Cannot find function OKCURRENT..."            the library lacks the entry point
/// With "localknowledge" 0 the key is written back as 0 and nothing is loaded.
void LoadCurrentServer();
/// Frees the library; 0 when nothing was loaded, else the result of freeing it (0 on success).
int FreeCurrentServer();

/// Minutes from 1900-01-01 to 1970-01-01.
constexpr int32_t kMinutes1900To1970 = 36816480;

/// The current at a time (local minutes since 1900) and place (1/360000 degree; longitude
/// first). 0 with current set to its north and east components in knots; -4 when no server is
/// loaded; any other value is the server's status and current is left unchanged.
int GetCurrentFromServer(int32_t minutes, int32_t longitude, int32_t latitude, vec* current);
