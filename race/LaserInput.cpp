/*
 * Gathers range-finder lines from the device port, under the port lock, into shots: a two-reply
 * form takes a distance reply and then a bearing reply, while the single form takes both from one
 * sentence. Each finished shot becomes the last shot under the shot lock, is appended to the log,
 * and is then offered to the listener list under the list lock. Listeners keep a pointer back to
 * their input, and the attach, detach, unlink and destructor paths keep that pointer and the list
 * in step. Start reads the settings and must run before listeners can join.
 */
#include "LaserInput.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "Clock.h"
#include "CNumbers.h"
#include "CommsChannel.h"
#include "DataFolder.h"
#include "DevicePort.h"
#include "NavPositions.h"
#include "Profile.h"
#include "VariableAccess.h"

LaserInput g_laserInput;

namespace {

constexpr char kCommsSection[] = "comms";
constexpr char kDeviceKey[] = "laser";
constexpr char kDefaultShotLog[] = "lasershot.txt";
// A port that never runs dry must not hold the laser thread: a poll reads at most this many
// lines (far more than a range finder sends in 200 ms).
constexpr int kMaxLinesPerPoll = 1000;

// "dd/mm/yy,hhmmss,lat,lon,metres,bearing" in local time now.
std::string ShotLogLine(const LaserShot& shot) {
    // The log line is stamped with the wall clock when it is written, not with the shot's own
    // time, and the distance is converted from feet to metres.
    const std::time_t now = std::chrono::system_clock::to_time_t(GetClock().WallNow());
    std::tm t{};
    localtime_r(&now, &t);
    char line[160];
    CSnprintf(line, sizeof line, "%02d/%02d/%02d,%02d%02d%02d,%ld,%ld,%6.1f,%5.1f\n",
              t.tm_mday, t.tm_mon + 1, t.tm_year % 100, t.tm_hour, t.tm_min, t.tm_sec,
              static_cast<long>(shot.boat.Lat()), static_cast<long>(shot.boat.Lon()),
              static_cast<double>(shot.distance / kLaserFeetPerMetre),
              static_cast<double>(shot.bearing));
    return line;
}

// Appends to a file that exists; a missing file is not made.
void AppendToExisting(const std::filesystem::path& file, const std::string& text) {
    if (file.empty()) return;
    // O_APPEND without O_CREAT makes open fail on a missing file, so logging stays off until the
    // file is made elsewhere.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    if (fd < 0) return;
    const ssize_t written = ::write(fd, text.data(), text.size());
    (void)written;  // a log that cannot take the line loses it; the shot still goes out
    ::close(fd);
}

}  // namespace

// ---------------------------------------------------------------- listener

LaserListener::~LaserListener() {
    // Unlink is used here because RemoveListener refuses once the input has stopped, and the
    // listener must leave the list whatever the input's state.
    if (m_input != nullptr) m_input->Unlink(this);
}

bool LaserListener::Attach(LaserInput& input) {
    // Leaving the previous input first keeps the listener in at most one list. m_input is set even
    // when AddListener refuses, and a later Unlink then finds nothing to remove.
    if (m_input != nullptr) m_input->Unlink(this);
    m_input = &input;
    return input.AddListener(this);
}

bool LaserListener::Attach() { return Attach(g_laserInput); }

bool LaserListener::Detach() {
    if (m_input == nullptr) return false;
    const bool removed = m_input->RemoveListener(this);
    // m_input is kept when the removal fails, so the destructor still unlinks.
    if (removed) m_input = nullptr;
    return removed;
}

void LaserListener::SetWindow(Window window) {
    // The lock keeps OnShot on the laser thread from calling a window while it is being replaced
    // or cleared.
    std::lock_guard lock(m_windowLock);
    m_window = std::move(window);
}

void LaserListener::ClearWindow() {
    std::lock_guard lock(m_windowLock);
    m_window = nullptr;
}

void LaserListener::OnShot(const LaserShot& shot) {
    std::lock_guard lock(m_windowLock);
    if (m_window) m_window(shot);
}

// ---------------------------------------------------------------- input

LaserInput::LaserInput() = default;

LaserInput::~LaserInput() {
    std::lock_guard lock(m_lock);
    // Clearing each listener's back pointer keeps their destructors from reaching an input that is
    // gone.
    for (LaserListener* l : m_listeners) l->m_input = nullptr;
    m_listeners.clear();
}

bool LaserInput::Start() {
    LaserForm form;
    form.flags = GetProfileInt(kCommsSection, "laserform", 0);
    form.distanceField = GetProfileInt(kCommsSection, "laserdistfield", form.distanceField);
    form.bearingField = GetProfileInt(kCommsSection, "laserbrgfield", form.bearingField);
    const std::string scale = GetProfileString(kCommsSection, "laserscale", "1.0");
    char* end = nullptr;
    // The scale is kept at the form's default when nothing parses or the result is not finite:
    // "abc" leaves end at the start, and "inf" is refused.
    const float s = CStrToF(scale.c_str(), &end);
    if (end != scale.c_str() && std::isfinite(s)) form.distanceScale = s;
    SetForm(form);
    SetShotLog(ResolveIn(LogFolder(),
                         GetProfileString(kCommsSection, "laserlog", kDefaultShotLog)));

    auto port = std::make_unique<DevicePort>();
    // Create reports success as nonzero. A failed port is dropped, but the input still counts as
    // started, so listeners can join.
    const bool opened = port->Create(kDeviceKey) != 0;
    SetPort(opened ? std::move(port) : nullptr);
    m_started = true;
    return opened;
}

void LaserInput::Stop() {
    // Once this is cleared, Poll returns at once and AddListener and RemoveListener refuse.
    m_started = false;
    SetPort(nullptr);
}

void LaserInput::SetForm(const LaserForm& form) {
    std::lock_guard lock(m_portLock);
    m_form = form;
    m_replies.Reset();
}

void LaserInput::SetShotLog(std::filesystem::path path) {
    std::lock_guard lock(m_shotLock);
    m_shotLog = std::move(path);
}

void LaserInput::SetPort(std::unique_ptr<DevicePort> port) {
    std::lock_guard lock(m_portLock);
    m_port = std::move(port);
}

void LaserInput::Poll() {
    if (!m_started) return;
    std::lock_guard lock(m_portLock);
    if (!m_port) return;
    char buffer[kLineBufferSize + 1];
    for (int i = 0; i < kMaxLinesPerPoll; ++i) {
        const int n = m_port->ReadLine(buffer);
        if (n <= 0) break;
        // The count is capped at kLineBufferSize, so the view never reaches beyond the buffer,
        // whose extra byte is left for the port.
        const auto length = static_cast<std::size_t>(std::min(n, kLineBufferSize));
        HandleLineLocked(std::string_view(buffer, length));
    }
}

// The shot being built takes the boat's time, position in use and heading now.
void LaserInput::RefreshShot() {
    m_building.time = static_cast<int32_t>(WallSeconds());
    // Without a current position, the boat position of the previous shot stays.
    if (const fineposition* p = g_currentPosition.load()) m_building.boat = position(*p);
    m_building.heading = VariableValue(6);
}

void LaserInput::HandleLine(std::string_view line) {
    std::lock_guard lock(m_portLock);
    HandleLineLocked(line);
}

// The shot is built here, on the laser thread, and published whole when it is complete: no
// reader ever sees a shot with the distance of one reading and the bearing of another.
void LaserInput::HandleLineLocked(std::string_view line) {
    LaserReading reading;
    // In the two-reply form, the boat's time, position and heading are taken at the distance
    // reply, and the bearing reply completes that same shot.
    if ((m_form.flags & LaserForm::kTwoReply) != 0) {
        switch (m_replies.Take(line, reading)) {
            case LaserReplyReader::kIgnored: return;
            case LaserReplyReader::kDistance:
                RefreshShot();
                m_building.distance = reading.distanceFt;
                return;
            case LaserReplyReader::kShot:
                m_building.bearing = reading.bearingDeg;
                Deliver(m_building);
                return;
        }
        return;
    }
    // The boat state is taken before parsing, so a line that does not parse still refreshes it;
    // the next good line refreshes it again.
    RefreshShot();
    const auto r = ParseLaserSentence(line, m_form);
    if (!r) return;
    m_building.distance = r->distanceFt;
    m_building.bearing = r->bearingDeg;
    Deliver(m_building);
}

void LaserInput::Deliver(const LaserShot& shot) {
    // The log path is copied under the shot lock and the file is written outside it, so
    // GetLastShot never waits for disk I/O.
    std::filesystem::path log;
    {
        std::lock_guard lock(m_shotLock);
        m_lastShot = shot;
        log = m_shotLog;
    }
    m_shotTaken = true;
    AppendToExisting(log, ShotLogLine(shot));

    std::lock_guard lock(m_lock);
    // An inactive head silences everyone, an exclusive head hears alone, and a shared head is
    // followed by the shared run after it. With [shared A, shared B, exclusive C, shared D], A and
    // B hear; with [exclusive C, shared A], only C hears.
    if (m_listeners.empty() || m_listeners.front()->GetKind() == LaserListener::kInactive) return;
    m_listeners.front()->OnShot(shot);
    if (m_listeners.front()->GetKind() != LaserListener::kShared) return;
    for (std::size_t i = 1; i < m_listeners.size(); ++i) {
        if (m_listeners[i]->GetKind() != LaserListener::kShared) break;
        m_listeners[i]->OnShot(shot);
    }
}

bool LaserInput::AddListener(LaserListener* listener) {
    if (!m_started || listener == nullptr) return false;
    std::lock_guard lock(m_lock);
    // An earlier entry is removed first, so re-adding a listener moves it to the head instead of
    // listing it twice.
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
    m_listeners.insert(m_listeners.begin(), listener);
    return true;
}

bool LaserInput::RemoveListener(LaserListener* listener) {
    if (!m_started) return false;
    std::lock_guard lock(m_lock);
    const auto it = std::find(m_listeners.begin(), m_listeners.end(), listener);
    if (it == m_listeners.end()) return false;
    m_listeners.erase(it);
    return true;
}

// Unlike RemoveListener, this ignores m_started and removes every copy.
void LaserInput::Unlink(LaserListener* listener) {
    std::lock_guard lock(m_lock);
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
}

int LaserInput::ListenerCount() const {
    std::lock_guard lock(m_lock);
    return static_cast<int>(m_listeners.size());
}

bool LaserInput::GetLastShot(LaserShot& out) const {
    std::lock_guard lock(m_shotLock);
    // Without a shot, out gets the default shot and the result is false.
    out = m_lastShot;
    return m_shotTaken;
}

void LaserInput::ResetShots() {
    std::lock_guard lock(m_shotLock);
    m_lastShot = LaserShot{};
    m_shotTaken = false;
}
