#pragma once
// The laser range finder's input. The range finder's lines come in on its device port (device
// key "laser"); the laser thread polls the input every 200 ms, each recognised reading becomes a
// shot (distance, bearing, and the boat's time, position and heading at that moment), is
// appended to the shot log and handed to the listeners.
//
// Listeners sit in a list, newest first. An exclusive listener at the head takes every shot
// alone; shared listeners hear the shots while no exclusive one is before them. Listeners are
// told on the laser thread under the input's lock; a listener that owns a window hands the shot
// on as a posted copy, so the laser thread never waits for the user-interface thread (which may
// itself be waiting for the lock to add or remove a listener).

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "LaserReply.h"
#include "Position.h"

class DevicePort;
class LaserInput;

/// One laser reading with the boat's state when it was taken.
struct LaserShot {
    int32_t time = 0;     ///< seconds since 1970
    position boat;        ///< the own-boat position in use
    float distance = 0;   ///< to the target, feet
    float bearing = 0;    ///< of the target, degrees, as the range finder gives it
    float heading = 0;    ///< the boat's heading (variable 6)
};

/// Something told of each laser reading.
class LaserListener {
public:
    enum Kind { kInactive = 0, kExclusive = 1, kShared = 2 };
    /// Where the base OnShot hands each shot: a window's posted call taking a copy.
    using Window = std::function<void(const LaserShot&)>;

    explicit LaserListener(Kind kind = kShared) : m_kind(kind) {}
    /// Leaves the input's list, whatever state the input is in.
    virtual ~LaserListener();
    LaserListener(const LaserListener&) = delete;
    LaserListener& operator=(const LaserListener&) = delete;

    /// Joins the head of the input's list; false while the input is not started.
    bool Attach(LaserInput& input);
    bool Attach();  ///< the program's input, g_laserInput
    /// Leaves the list it joined; false when it was in none, or the input is not started.
    bool Detach();
    Kind GetKind() const { return m_kind; }

    void SetWindow(Window window);
    void ClearWindow();

    /// Called on the laser thread, under the input's lock, for each shot this listener hears.
    /// The base hands the shot to the window, when one is set. Listeners that keep data update
    /// it first and then call the base.
    virtual void OnShot(const LaserShot& shot);

private:
    friend class LaserInput;
    Kind m_kind;
    LaserInput* m_input = nullptr;
    std::mutex m_windowLock;
    Window m_window;
};

class LaserInput {
public:
    LaserInput();
    ~LaserInput();
    LaserInput(const LaserInput&) = delete;
    LaserInput& operator=(const LaserInput&) = delete;

    /// Start-up: opens the range finder's port from the comms settings ("comms"/"laser",
    /// "lasermode"), takes the reading form ("comms"/"laserform", "laserdistfield",
    /// "laserbrgfield", "laserscale") and the shot log ("comms"/"laserlog", a file of the log
    /// folder, default "lasershot.txt"), and starts the input. True when a port opened; the
    /// input starts either way (without a port no line arrives).
    bool Start();
    /// Exit: deletes the port and stops the input. Call with the laser thread stopped.
    void Stop();
    bool Started() const { return m_started.load(); }

    /// One step of the laser thread: handles every line waiting on the port. Nothing while the
    /// input is not started.
    void Poll();
    /// One line as the port gave it (without a terminating zero): a reading that completes a
    /// shot (with the boat's time, position and heading when its reading began) makes it the
    /// last shot, logged and delivered.
    void HandleLine(std::string_view line);

    /// False while the input is not started; else puts the listener at the head of the list.
    bool AddListener(LaserListener* listener);
    /// False while the input is not started or when the listener is not in the list.
    bool RemoveListener(LaserListener* listener);
    int ListenerCount() const;

    /// Logs the shot and hands it to the listeners (the listener at the head hears it, and the
    /// shared listeners after a shared head); it becomes the last shot.
    void Deliver(const LaserShot& shot);
    /// The last shot; false when no shot was ever taken.
    bool GetLastShot(LaserShot& out) const;
    /// Forgets the last shot (tests).
    void ResetShots();

    // Settings (taken by Start; tests set them directly).
    void SetForm(const LaserForm& form);
    /// Shots are appended to this file when it exists; it is never created here.
    void SetShotLog(std::filesystem::path path);
    /// Takes a port (owned from now on). Call with the laser thread stopped.
    void SetPort(std::unique_ptr<DevicePort> port);
    /// 0 waiting for a distance reply, 1 for a bearing reply (two-reply form).
    int ReplyState() const { return m_replies.State(); }

private:
    friend class LaserListener;
    void RefreshShot();
    void HandleLineLocked(std::string_view line);
    void Unlink(LaserListener* listener);

    LaserForm m_form;
    LaserReplyReader m_replies;
    std::atomic<bool> m_started{false};
    std::atomic<bool> m_shotTaken{false};
    std::mutex m_portLock;                ///< the port, the form and the shot being built
    std::unique_ptr<DevicePort> m_port;
    LaserShot m_building;
    mutable std::mutex m_lock;            ///< the listener list
    std::vector<LaserListener*> m_listeners;  ///< newest first
    mutable std::mutex m_shotLock;        ///< the last shot
    LaserShot m_lastShot;
    std::filesystem::path m_shotLog;
};

/// The program's one laser input, polled by the laser thread.
extern LaserInput g_laserInput;
