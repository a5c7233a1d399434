#pragma once
// The laser range finder's input and the laser plot's data. This first cut has no laser port:
// the input reads nothing, and the plot data keep only their wind-direction averaging buffer and
// their place in the input's listener list, so that start-up, the laser thread, the tick and
// shut-down drive them as the program will.

#include <mutex>
#include <vector>

class LaserInput;

/// Something told of each laser reading.
class LaserListener {
public:
    virtual ~LaserListener() = default;
    /// Joins the input's listener list (under the input's lock).
    void Attach(LaserInput& input);
    /// Leaves the list it joined, if any (under the input's lock).
    void Detach();

private:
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

private:
    friend class LaserListener;
    mutable std::mutex m_lock;
    std::vector<LaserListener*> m_listeners;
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
