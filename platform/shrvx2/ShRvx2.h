#pragma once
// Our stand-in of the ShRvx2 shared-memory exchange library: a POSIX shared-memory segment that
// Veltrane and other programs on the same PC open by one name, guarded by a process-shared,
// robust mutex.
//
// The segment is created owner-only (mode 0600); an existing segment owned by another user or
// open to others is refused. Its name is "/veltrane-shrvx2-<uid>", or the value of the
// environment variable VELTRANE_SHRVX2_NAME (tests give every run a name of its own).
//
// Veltrane's side: it publishes the active waypoint, the boat's and the other boat's positions
// and the value of every instrument variable, and takes the display names, display texts and
// table files that other programs leave. The other side (the "offer" and "read" calls) is what
// a second program uses to leave items and read the values.
//
// Status convention: ShMem_Lock writes 0 when the lock was taken; the get calls write non-zero
// when an item was handed over. Every Rvx_ call other than the lock calls expects the caller to
// hold the lock (the exchange itself does not check it).

#include <cstdint>

/// Fields and sizes of the exchange.
inline constexpr int kRvxNameSize = 32;    ///< display name or text field, with its terminator
inline constexpr int kRvxPathSize = 256;   ///< offered file path field, with its terminator
inline constexpr int kRvxMaxVariables = 1024;  ///< variable values held
inline constexpr int kRvxQueueLength = 32;     ///< waiting display names (and texts) held

/// Takes the exchange's lock, opening or creating the segment at the first call. Waits at most
/// about one second; *status is 0 when the lock was taken, non-zero otherwise.
void ShMem_Lock(int32_t* status);
/// Releases the lock taken by ShMem_Lock; *status is 0 when it was released.
void ShMem_UnLock(int32_t* status);

// --- Veltrane's side ------------------------------------------------------------------------
/// The active waypoint, in degrees (north and east positive).
void Rvx_SetWaypoint(float latitude, float longitude);
/// The boat's position in use, in degrees.
void Rvx_SetPosition(float latitude, float longitude);
/// The other boat's position, in degrees.
void Rvx_SetOBPos(float latitude, float longitude);
/// Stores the value of variable index (0 to kRvxMaxVariables - 1; others are ignored).
void Rvx_Write(int32_t index, const float* value);
/// Hands over the oldest waiting display name: *status non-zero when one was waiting; then
/// *channel and name (terminated) are filled and the item is gone.
void Rvx_GetISName(int32_t* status, int32_t* channel, char name[kRvxNameSize]);
/// The same for a waiting display text.
void Rvx_GetISData(int32_t* status, int32_t* channel, char text[kRvxNameSize]);
/// *status non-zero when a table file is offered: *kind and path (terminated) are filled. The
/// offer stays until Rvx_ClrFile.
void Rvx_GetFile(int32_t* status, int32_t* kind, char path[kRvxPathSize]);
/// Withdraws the offered table file. Takes the lock itself.
void Rvx_ClrFile();

// --- the other programs' side ---------------------------------------------------------------
/// Reads back what Veltrane published; *status non-zero once anything was published.
void Rvx_GetWaypoint(int32_t* status, float* latitude, float* longitude);
void Rvx_GetPosition(int32_t* status, float* latitude, float* longitude);
void Rvx_GetOBPos(int32_t* status, float* latitude, float* longitude);
/// Reads variable index; *status non-zero when it has been written.
void Rvx_Read(int32_t* status, int32_t index, float* value);
/// Leaves a display name (cut to 31 characters) for the instrument displays; *status non-zero
/// when it was queued, 0 when the queue was full.
void Rvx_PutISName(int32_t* status, int32_t channel, const char* name);
/// Leaves a display text (cut to 31 characters).
void Rvx_PutISData(int32_t* status, int32_t channel, const char* text);
/// Offers a table file (path cut to 255 characters); replaces an earlier offer. *status
/// non-zero when it was stored.
void Rvx_PutFile(int32_t* status, int32_t kind, const char* path);

// --- housekeeping ---------------------------------------------------------------------------
/// The segment name in use (from the environment at the first open).
const char* ShMem_Name();
/// Unmaps the segment in this process (a later call opens it again, by the name then in use).
void ShMem_Detach();
/// Removes the segment name from the system (processes that have it mapped keep it).
void ShMem_Remove();
