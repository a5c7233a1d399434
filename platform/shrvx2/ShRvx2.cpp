/*
 * Implements the exchange as one POSIX shared-memory segment laid out as Segment, mapped once per
 * process by the first call that needs it and kept in g_segment. Attach creates the segment
 * exclusively, sets up its robust, process-shared mutex and only then stores magic. A process that
 * finds the segment already there checks its owner, mode and size, and waits for magic. Positions
 * and variable slots are written in place, while two TextQueue rings pass names and texts in
 * order. A single file offer stays until cleared. Apart from Rvx_ClrFile, the data calls take no
 * lock; callers bracket them with ShMem_Lock and ShMem_UnLock.
 */
#include "ShRvx2.h"

#include <fcntl.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>

namespace {

constexpr uint32_t kMagic = 0x32585652;  // "RVX2"
constexpr uint32_t kLayoutVersion = 1;

// CopyText keeps text zero-terminated within kRvxNameSize bytes.
struct TextItem {
    int32_t channel;
    char text[kRvxNameSize];
};

// A ring of waiting texts; head is the oldest, count how many wait.
struct TextQueue {
    // The next free slot is (head + count) modulo kRvxQueueLength.
    int32_t head;
    int32_t count;
    TextItem items[kRvxQueueLength];
};

// The segment's layout. Plain data only: every process maps it at its own address.
struct Segment {
    std::atomic<uint32_t> magic;  // set last by the creator, once the mutex is ready
    uint32_t version;
    pthread_mutex_t mutex;
    int32_t published;  // non-zero once a waypoint/position pass was written
    float waypoint[2];
    float position[2];
    float otherBoat[2];
    // Values start as zero, so these flags are what lets Rvx_Read tell a written 0 from a slot
    // never written.
    uint8_t written[kRvxMaxVariables];
    float values[kRvxMaxVariables];
    TextQueue names;
    TextQueue texts;
    // Non-zero means fileKind and filePath hold a current offer.
    int32_t fileOffered;
    int32_t fileKind;
    char filePath[kRvxPathSize];
};
// The atomic must work between processes. A lock-based atomic would keep its lock outside the
// segment and would not order other processes.
static_assert(std::atomic<uint32_t>::is_always_lock_free);

// The mutex orders threads of this process only; the segment's own mutex orders the processes.
std::mutex g_attachMutex;  // guards the mapping of this process
Segment* g_segment = nullptr;
std::string g_name;

// Gives the per-user default when the variable is unset or empty. For example, uid 1000 gives
// "/veltrane-shrvx2-1000".
std::string NameFromEnvironment() {
    const char* env = std::getenv("VELTRANE_SHRVX2_NAME");
    std::string name = (env != nullptr && *env != '\0') ? env
                                                        : "veltrane-shrvx2-" + std::to_string(getuid());
    // shm_open names begin with a slash, so one is added when missing.
    if (name.front() != '/') name.insert(name.begin(), '/');
    return name;
}

bool InitMutex(pthread_mutex_t* m) {
    pthread_mutexattr_t attr;
    if (pthread_mutexattr_init(&attr) != 0) return false;
    // Robust lets a lock held by a process that died be taken back. Error-check makes an unlock by
    // a thread that does not hold the lock return an error.
    bool ok = pthread_mutexattr_setpshared(&attr, PTHREAD_PROCESS_SHARED) == 0 &&
              pthread_mutexattr_setrobust(&attr, PTHREAD_MUTEX_ROBUST) == 0 &&
              pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK) == 0 &&
              pthread_mutex_init(m, &attr) == 0;
    // The attributes are destroyed whether or not setup succeeded.
    pthread_mutexattr_destroy(&attr);
    return ok;
}

// Opens or creates the segment; caller holds g_attachMutex.
Segment* Attach() {
    // The mapping is reused by every later call until ShMem_Detach.
    if (g_segment != nullptr) return g_segment;
    g_name = NameFromEnvironment();
    bool created = false;
    // O_EXCL lets only one process create the segment; the others take the EEXIST path and join
    // it.
    int fd = shm_open(g_name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        created = true;
        fchmod(fd, 0600);  // whatever the umask did
        // On failure the name is removed, so no zero-size segment stays behind to be refused by
        // the size check later.
        if (ftruncate(fd, sizeof(Segment)) != 0) {
            close(fd);
            shm_unlink(g_name.c_str());
            return nullptr;
        }
    } else if (errno == EEXIST) {
        fd = shm_open(g_name.c_str(), O_RDWR | O_CLOEXEC, 0);
        if (fd < 0) return nullptr;
        // Only our own, owner-only segment of the right size is used.
        struct stat st {};
        // Any of these mismatches refuses the segment, and the caller gets null, which surfaces as
        // a non-zero lock status.
        if (fstat(fd, &st) != 0 || st.st_uid != getuid() || (st.st_mode & 077) != 0 ||
            st.st_size != static_cast<off_t>(sizeof(Segment))) {
            close(fd);
            return nullptr;
        }
    } else {
        return nullptr;
    }
    void* p = mmap(nullptr, sizeof(Segment), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    // The mapping outlives the descriptor, so it is closed at once.
    close(fd);
    if (p == MAP_FAILED) return nullptr;
    auto* seg = static_cast<Segment*>(p);
    if (created) {
        // ftruncate gave zeros; only the mutex needs setting up.
        if (!InitMutex(&seg->mutex)) {
            munmap(p, sizeof(Segment));
            shm_unlink(g_name.c_str());
            return nullptr;
        }
        seg->version = kLayoutVersion;
        // The release store pairs with the joiners' acquire loads: a process that sees magic also
        // sees the mutex set up and the version written.
        seg->magic.store(kMagic, std::memory_order_release);
    } else {
        // The creator may still be setting up: wait a bounded time for it.
        for (int i = 0; i < 200 && seg->magic.load(std::memory_order_acquire) != kMagic; ++i)
            usleep(5000);
        // A segment of another layout version is refused even with the right magic.
        if (seg->magic.load(std::memory_order_acquire) != kMagic || seg->version != kLayoutVersion) {
            munmap(p, sizeof(Segment));
            return nullptr;
        }
    }
    g_segment = seg;
    return seg;
}

// Null means the segment could not be opened or joined; each data call then reports no success.
Segment* Seg() {
    std::lock_guard lock(g_attachMutex);
    return Attach();
}

// Copies at most size - 1 bytes and zero-fills the rest, so dst is always terminated; a null src
// gives all zeros. For example, with size 32 a 45-character text keeps its first 31 characters.
void CopyText(char* dst, std::size_t size, const char* src) {
    std::size_t n = 0;
    if (src != nullptr)
        while (n + 1 < size && src[n] != '\0') ++n;
    if (n > 0) std::memcpy(dst, src, n);
    std::memset(dst + n, 0, size - n);
}

bool Push(TextQueue& q, int32_t channel, const char* text) {
    // The head and count come from memory other processes write, so they are checked before use; a
    // full queue (count == kRvxQueueLength) refuses the item.
    if (q.count < 0 || q.count >= kRvxQueueLength || q.head < 0 || q.head >= kRvxQueueLength)
        return false;
    // For example, head 30 and count 3 put the new item in slot 1.
    TextItem& item = q.items[(q.head + q.count) % kRvxQueueLength];
    item.channel = channel;
    CopyText(item.text, sizeof item.text, text);
    ++q.count;
    return true;
}

bool Pop(TextQueue& q, int32_t* channel, char* text) {
    if (q.count <= 0 || q.count > kRvxQueueLength || q.head < 0 || q.head >= kRvxQueueLength)
        return false;
    const TextItem& item = q.items[q.head];
    *channel = item.channel;
    // The caller's buffer must hold kRvxNameSize bytes.
    CopyText(text, kRvxNameSize, item.text);
    q.head = (q.head + 1) % kRvxQueueLength;
    --q.count;
    return true;
}

// One published flag serves all three pairs, so once any pair is set, reading another reports
// status 1 and gives its values, zeros if never set.
void SetPair(float (Segment::*field)[2], float latitude, float longitude) {
    Segment* s = Seg();
    if (s == nullptr) return;
    (s->*field)[0] = latitude;
    (s->*field)[1] = longitude;
    s->published = 1;
}

void GetPair(float (Segment::*field)[2], int32_t* status, float* latitude, float* longitude) {
    Segment* s = Seg();
    *status = (s != nullptr && s->published != 0) ? 1 : 0;
    if (*status == 0) return;
    *latitude = (s->*field)[0];
    *longitude = (s->*field)[1];
}

}  // namespace

void ShMem_Lock(int32_t* status) {
    Segment* s = Seg();
    if (s == nullptr) {
        *status = -1;
        return;
    }
    timespec deadline{};
    // pthread_mutex_timedlock takes an absolute CLOCK_REALTIME deadline, here one second from now;
    // past it the result is ETIMEDOUT.
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 1;
    int rc = pthread_mutex_timedlock(&s->mutex, &deadline);
    // EOWNERDEAD means this caller now holds the lock. Without pthread_mutex_consistent the mutex
    // would become unusable once it is unlocked.
    if (rc == EOWNERDEAD) {
        // The holder died inside its lock: the data are plain values, so they stay usable.
        pthread_mutex_consistent(&s->mutex);
        rc = 0;
    }
    *status = rc;
}

void ShMem_UnLock(int32_t* status) {
    Segment* s = Seg();
    *status = s == nullptr ? -1 : pthread_mutex_unlock(&s->mutex);
}

void Rvx_SetWaypoint(float latitude, float longitude) {
    SetPair(&Segment::waypoint, latitude, longitude);
}
void Rvx_SetPosition(float latitude, float longitude) {
    SetPair(&Segment::position, latitude, longitude);
}
void Rvx_SetOBPos(float latitude, float longitude) {
    SetPair(&Segment::otherBoat, latitude, longitude);
}

void Rvx_Write(int32_t index, const float* value) {
    Segment* s = Seg();
    // Out-of-range indexes and null values are dropped without a status.
    if (s == nullptr || value == nullptr || index < 0 || index >= kRvxMaxVariables) return;
    s->values[index] = *value;
    // The flag is set after the value, so a reader never sees the flag for an unset slot.
    s->written[index] = 1;
}

void Rvx_GetISName(int32_t* status, int32_t* channel, char name[kRvxNameSize]) {
    Segment* s = Seg();
    *status = (s != nullptr && Pop(s->names, channel, name)) ? 1 : 0;
}

void Rvx_GetISData(int32_t* status, int32_t* channel, char text[kRvxNameSize]) {
    Segment* s = Seg();
    *status = (s != nullptr && Pop(s->texts, channel, text)) ? 1 : 0;
}

void Rvx_GetFile(int32_t* status, int32_t* kind, char path[kRvxPathSize]) {
    Segment* s = Seg();
    *status = (s != nullptr && s->fileOffered != 0) ? 1 : 0;
    // The offer is left in place; only Rvx_ClrFile withdraws it.
    if (*status == 0) return;
    *kind = s->fileKind;
    CopyText(path, kRvxPathSize, s->filePath);
}

// The caller must not hold the lock here. Taking the error-check mutex a second time fails, and
// then nothing is cleared.
void Rvx_ClrFile() {
    int32_t status = 0;
    ShMem_Lock(&status);
    if (status != 0) return;
    // The lock succeeded, so the segment is mapped and this cannot be null.
    Segment* s = Seg();
    s->fileOffered = 0;
    s->fileKind = 0;
    std::memset(s->filePath, 0, sizeof s->filePath);
    ShMem_UnLock(&status);
}

void Rvx_GetWaypoint(int32_t* status, float* latitude, float* longitude) {
    GetPair(&Segment::waypoint, status, latitude, longitude);
}
void Rvx_GetPosition(int32_t* status, float* latitude, float* longitude) {
    GetPair(&Segment::position, status, latitude, longitude);
}
void Rvx_GetOBPos(int32_t* status, float* latitude, float* longitude) {
    GetPair(&Segment::otherBoat, status, latitude, longitude);
}

void Rvx_Read(int32_t* status, int32_t index, float* value) {
    Segment* s = Seg();
    *status = 0;
    // Status stays 0 for no segment, an index out of range or a slot never written, and *value is
    // left untouched.
    if (s == nullptr || index < 0 || index >= kRvxMaxVariables || s->written[index] == 0) return;
    *value = s->values[index];
    *status = 1;
}

void Rvx_PutISName(int32_t* status, int32_t channel, const char* name) {
    Segment* s = Seg();
    *status = (s != nullptr && Push(s->names, channel, name)) ? 1 : 0;
}

void Rvx_PutISData(int32_t* status, int32_t channel, const char* text) {
    Segment* s = Seg();
    *status = (s != nullptr && Push(s->texts, channel, text)) ? 1 : 0;
}

void Rvx_PutFile(int32_t* status, int32_t kind, const char* path) {
    Segment* s = Seg();
    *status = 0;
    if (s == nullptr || path == nullptr) return;
    s->fileKind = kind;
    CopyText(s->filePath, sizeof s->filePath, path);
    // The offered flag is set last, after kind and path.
    s->fileOffered = 1;
    *status = 1;
}

const char* ShMem_Name() {
    std::lock_guard lock(g_attachMutex);
    // The name is taken from the environment without attaching, and kept until ShMem_Detach clears
    // it.
    if (g_name.empty()) g_name = NameFromEnvironment();
    return g_name.c_str();
}

void ShMem_Detach() {
    std::lock_guard lock(g_attachMutex);
    if (g_segment != nullptr) munmap(g_segment, sizeof(Segment));
    g_segment = nullptr;
    // Clearing the name makes the next attach read the environment again.
    g_name.clear();
}

void ShMem_Remove() {
    std::lock_guard lock(g_attachMutex);
    const std::string name = g_name.empty() ? NameFromEnvironment() : g_name;
    // Unlinking removes only the name; processes that have the segment mapped keep using it.
    shm_unlink(name.c_str());
}
