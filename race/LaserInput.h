#pragma once
// The laser range finder's input and the laser plot's data. This first cut has no laser port:
// the input reads nothing by itself, and the plot data keep only their wind-direction averaging
// buffer and their place in the input's listener list, so that start-up, the laser thread, the
// tick and shut-down drive them as the program will. A shot handed to Deliver reaches the
// listeners as one read from the port will.

#include <cstdint>
#include <mutex>
#include <vector>

#include "Position.h"

class LaserInput;

/// One laser reading with the boat's state when it was taken.
struct LaserShot {
    int32_t time = 0;     ///< seconds since 1970
    position boat;        ///< the own-boat position in use
    float distance = 0;   ///< to the target, feet
    float bearing = 0;    ///< of the target, degrees, as the range finder gives it (magnetic)
    float heading = 0;    ///< the boat's heading (variable 6), magnetic
};

/// Something told of each laser reading. An exclusive listener at the head of the input's list
/// takes every shot alone; shared listeners hear the shots while no exclusive one is before them.
class LaserListener {
public:
    enum Kind { kInactive = 0, kExclusive = 1, kShared = 2 };
    explicit LaserListener(Kind kind = kShared) : m_kind(kind) {}
    virtual ~LaserListener() = default;
    /// Joins the head of the input's list (under the input's lock).
    void Attach(LaserInput& input);
    /// Leaves the list it joined, if any (under the input's lock).
    void Detach();
    Kind GetKind() const { return m_kind; }
    /// Called on the laser thread, under the input's lock, for each shot this listener hears.
    virtual void OnShot(const LaserShot&) {}

private:
    Kind m_kind;
    LaserInput* m_input = nullptr;
};

class LaserInput {
public:
    /// Start-up hook; the result is not used.
    bool Start() { return false; }
    /// One step of the laser thread: reads the laser port and tells the listeners. Takes the
    /// input's own lock.
    void Poll();
    int ListenerCount() const;
    /// Hands a shot to the listeners: it becomes the last shot, and the listener at the head of
    /// the list hears it, with the shared listeners after a shared head.
    void Deliver(const LaserShot& shot);
    /// The last shot; false when no shot was ever taken.
    bool GetLastShot(LaserShot& out) const;
    /// Forgets the last shot (tests).
    void ResetShots();

private:
    friend class LaserListener;
    mutable std::mutex m_lock;
    std::vector<LaserListener*> m_listeners;  ///< newest first
    LaserShot m_lastShot;
    bool m_shotTaken = false;
};

class LaserPlotData : public LaserListener {
public:
    /// Allocates the wind-direction averaging buffer.
    void Start();
    /// The once-a-second update of the averaged true wind direction.
    void UpdateWindAverage();
    bool Started() const { return !m_windBuffer.empty(); }

private:
    std::vector<float> m_windBuffer;
};

extern LaserInput g_laserInput;
extern LaserPlotData g_laserPlotData;
