/*
 * Exchanges boat data with a second boat over a line-based telemetry channel and derives
 * comparison values from it. Poll, driven from outside, switches the link on, off or through a
 * reset as Toggle and RequestReset ask through m_requested. While on, Poll sends the send list a
 * few items at a time, receiving before each one. Each item is one frame: an identifier byte, a
 * little-endian 4- or 8-byte payload and a check, escaped into a CR-ended line. Take stores what
 * arrives, and ComputeComparison turns own and other values into differences, distances and gains
 * since the last Reset.
 */
#include "TwoBoatLink.h"

#include <chrono>
#include <cmath>
#include <cstring>
#include <fstream>
#include <thread>

#include "BoatLinkPorts.h"
#include "Clock.h"
#include "DataFolder.h"
#include "NavPositions.h"
#include "SplineTables.h"
#include "Tokenizers.h"
#include "UiServices.h"
#include "VariableAccess.h"

TwoBoatLink* g_twoBoatLink = nullptr;

namespace {

constexpr float kMetresPerNm = 1851.965f;
constexpr float kDegPerRad = 57.29578f;
// Variable indexes sent at the start of every cycle, then kPosition; Take keeps the same five
// indexes in their own fields.
constexpr int kFirstSends[] = {0, 1, 5, 7, 9, TwoBoatLink::kPosition};

void PutLe32(uint8_t* out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t GetLe32(const uint8_t* in) {
    return uint32_t{in[0]} | (uint32_t{in[1]} << 8) | (uint32_t{in[2]} << 16) |
           (uint32_t{in[3]} << 24);
}
float CosDeg(float deg) { return std::cos(deg / kDegPerRad); }
float SinDeg(float deg) { return std::sin(deg / kDegPerRad); }

// Folds Crc16Step over the bytes, starting from 0; frames use it on the identifier and payload
// only.
uint16_t Crc16(const uint8_t* bytes, std::size_t n) {
    uint16_t crc = 0;
    for (std::size_t i = 0; i < n; ++i) crc = Crc16Step(crc, bytes[i]);
    return crc;
}

// Builds the vector from range and bearing, then converts it to Cartesian form, so vectors can be
// added and subtracted.
vec Cartesian(float range, float bearing) {
    vec v(range, bearing);
    v.ToCartesian();
    return v;
}

} // namespace

TwoBoatLink::TwoBoatLink() {
    ReadSection();
    m_sendList.assign(std::begin(kFirstSends), std::end(kFirstSends));
    // Each mapping's source follows, so the send list holds 6 entries plus one per mapping.
    for (const auto& m : m_mappings) m_sendList.push_back(m.second);
}

TwoBoatLink::~TwoBoatLink() = default;

void TwoBoatLink::ReadSection() {
    std::ifstream in(DataFile("j_vars06.d"));
    std::string line;
    bool inSection = false;
    // Lines before one made of a single token starting "[2boa" are skipped. After it, blank lines
    // are skipped, and the first line without exactly two tokens ends the section. A missing file
    // leaves no mappings.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<char> text(line.begin(), line.end());
        text.push_back('\0');
        char* tokens[8];
        const int n = SplitBlanks(text.data(), tokens, 8);
        if (!inSection) {
            if (n == 1 && std::strncmp(tokens[0], "[2boa", 5) == 0) inSection = true;
            continue;
        }
        if (n == 0) continue;
        if (n != 2) break;
        const int destination = std::atoi(tokens[0]);
        const int source = std::atoi(tokens[1]);
        // Out-of-range entries are reported and skipped; the rest of the section is still read.
        if (destination < 0 || destination >= VariableCount()) {
            Ui().MessageBox("destination too large");
            continue;
        }
        if (source < 0 || source >= VariableCount()) {
            Ui().MessageBox("source too large");
            continue;
        }
        m_mappings.emplace_back(destination, source);
    }
}

void TwoBoatLink::SetPort(std::unique_ptr<CommsChannel> port) {
    m_port = std::move(port);
    m_hasPort = m_port != nullptr;
}

void TwoBoatLink::ReopenPort() {
    // A port whose OpenTelemetry fails is dropped, and HasPort stays false until SetPort.
    if (m_port && !m_port->OpenTelemetry()) m_port.reset();
    m_hasPort = m_port != nullptr;
}

int64_t TwoBoatLink::NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               GetClock().SteadyNow().time_since_epoch())
        .count();
}

// Example: identifier 1 with the payload 0D 00 5C 02 becomes 01, "\n", "\0", "\\", 02, then the
// two check bytes (low first, escaped the same way) and a CR. Escaping zero keeps the c_str()
// passed to WriteLine whole, and escaping CR leaves the terminator as the only raw CR.
std::string TwoBoatLink::EncodeFrame(int identifier, const uint8_t* payload, int payloadBytes) {
    std::vector<uint8_t> raw;
    raw.push_back(static_cast<uint8_t>(identifier));
    raw.insert(raw.end(), payload, payload + payloadBytes);
    const uint16_t crc = Crc16(raw.data(), raw.size());
    raw.push_back(static_cast<uint8_t>(crc & 0xFF));
    raw.push_back(static_cast<uint8_t>(crc >> 8));
    std::string line;
    for (uint8_t b : raw) {
        if (b == 0) line += "\\0";
        else if (b == '\r') line += "\\n";
        else if (b == '\\') line += "\\\\";
        else line += static_cast<char>(b);
    }
    line += '\r';
    return line;
}

std::optional<std::vector<uint8_t>> TwoBoatLink::DecodeFrame(const char* line, int length) {
    std::vector<uint8_t> raw;
    for (int i = 0; i < length; ++i) {
        const auto c = static_cast<uint8_t>(line[i]);
        // The first raw CR ends the frame.
        if (c == '\r') break;
        if (c == '\\') {
            if (++i >= length) return std::nullopt;
            const char e = line[i];
            if (e == '0') raw.push_back(0);
            else if (e == 'n') raw.push_back('\r');
            else if (e == '\\') raw.push_back('\\');
            else return std::nullopt; // not an escape this link makes
            continue;
        }
        raw.push_back(c);
    }
    if (raw.size() < 7) return std::nullopt; // identifier, at least 4 payload bytes, check
    const std::size_t body = raw.size() - 2;
    const uint16_t crc = Crc16(raw.data(), body);
    // The check is stored low byte first, as EncodeFrame writes it; on a match its two bytes are
    // removed, leaving the identifier and payload.
    if (raw[body] != (crc & 0xFF) || raw[body + 1] != (crc >> 8)) return std::nullopt;
    raw.resize(body);
    return raw;
}

// DecodeFrame guarantees at least 5 bytes, so every branch can read 4 payload bytes.
void TwoBoatLink::Take(const std::vector<uint8_t>& frame) {
    const int id = frame[0];
    const uint8_t* p = frame.data() + 1;
    const std::size_t payload = frame.size() - 1;
    if (id == kPosition) {
        if (payload < 8) return; // a position frame carries both halves
        g_otherBoatPosition.SetLat(static_cast<int32_t>(GetLe32(p)));
        g_otherBoatPosition.SetLon(static_cast<int32_t>(GetLe32(p + 4)));
        return;
    }
    if (id == kLatitude) {
        g_otherBoatPosition.SetLat(static_cast<int32_t>(GetLe32(p)));
        return;
    }
    if (id == kLongitude) {
        g_otherBoatPosition.SetLon(static_cast<int32_t>(GetLe32(p)));
        return;
    }
    // The 4 payload bytes carry the float's bit pattern; non-finite values are dropped without
    // storing anything.
    float value;
    const uint32_t bits = GetLe32(p);
    std::memcpy(&value, &bits, sizeof value);
    if (!std::isfinite(value)) return;
    // Identifiers 0, 1, 5, 7 and 9 are kept for ComputeComparison and copied to variables 42 to
    // 47. A mapping whose source is one of them is never applied, because these cases return
    // first.
    switch (id) {
    case 0: m_otherHeel = value; SetVariableValue(42, value); return;
    case 1: m_otherSpeed = value; SetVariableValue(43, value); return;
    case 5: m_otherCourse = value; SetVariableValue(44, value); return;
    case 7: m_otherWindDir = value; SetVariableValue(45, value); return;
    case 9: m_otherWindSpeed = value; SetVariableValue(47, value); return;
    default: break;
    }
    if (id >= VariableCount()) return;
    // The first mapping with this source wins; an identifier without one is ignored.
    for (const auto& m : m_mappings) {
        if (m.second == id) {
            SetVariableValue(m.first, value);
            return;
        }
    }
}

void TwoBoatLink::Receive() {
    if (!m_port) return;
    char buffer[kLineBufferSize];
    // At most 200 lines per call. Lines under 6 characters cannot hold a frame and are skipped.
    for (int lines = 0; lines < 200; ++lines) {
        const int n = m_port ? m_port->ReadLine(buffer) : 0;
        if (n <= 0) return;
        if (n < 6) continue;
        if (auto frame = DecodeFrame(buffer, n)) Take(*frame);
    }
}

void TwoBoatLink::SendItem(int index) {
    if (!m_port || index < 0 || index >= static_cast<int>(m_sendList.size())) return;
    const int id = m_sendList[static_cast<std::size_t>(index)];
    uint8_t payload[8];
    int bytes = 4;
    // Without an own position, zeros are sent for latitude and longitude.
    const fineposition* own = g_currentPosition.load();
    if (id == kPosition) {
        PutLe32(payload, static_cast<uint32_t>(own ? own->Lat() : 0));
        PutLe32(payload + 4, static_cast<uint32_t>(own ? own->Lon() : 0));
        bytes = 8;
    } else if (id == kLatitude || id == kLongitude) {
        PutLe32(payload, static_cast<uint32_t>(own ? (id == kLatitude ? own->Lat() : own->Lon()) : 0));
    } else {
        const float value = VariableValue(id);
        uint32_t bits;
        std::memcpy(&bits, &value, sizeof bits);
        PutLe32(payload, bits);
    }
    const std::string frame = EncodeFrame(id, payload, bytes);
    // A negative write drops the port until SetPort. A write of 0 is retried after kWriteRetryMs,
    // up to kWriteTries times, then the item is left unsent.
    for (int tries = 0; tries < kWriteTries; ++tries) {
        const int n = m_port->WriteLine(frame.c_str());
        if (n < 0) {
            m_port.reset();
            m_hasPort = false;
            return;
        }
        if (n > 0) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(kWriteRetryMs));
    }
}

// Takes the current separation as the baseline: the distance in metres and magnetic bearing from
// own to other boat, with the gain cleared. Without an own position the baseline is a zero vector.
// m_resetsDone lets RequestReset see that a reset ran.
void TwoBoatLink::Reset() {
    m_lastStepMs = m_resetMs = NowMs();
    const fineposition* own = g_currentPosition.load();
    const vec r = own ? (static_cast<const position&>(g_otherBoatPosition) - *own) : vec();
    m_baselineDistance = r.Range() * kMetresPerNm;
    m_baselineBearing.Set(TrueToMagnetic(r.Bearing()));
    m_previousRelative = Cartesian(m_baselineDistance, m_baselineBearing.Value());
    m_previousWindDir = VariableValue(7);
    m_gain = vec();
    ++m_resetsDone;
}

void TwoBoatLink::Poll() {
    if (!m_port) return;
    // A new send cycle may start only on every tenth poll, and only after the previous cycle has
    // wrapped to index 0.
    m_pollCounter = (m_pollCounter + 1) % 10;
    if (m_pollCounter == 0 && m_sendIndex == 0) m_cycleEnabled = true;
    // Only a request of 1 turns the link on; while off, nothing is sent or received.
    if (m_state == 0) {
        if (m_requested != 1) return;
        m_state = 1;
    }
    if (m_requested == 2) {
        Reset();
        m_requested = 1;
        return;
    }
    if (m_requested == 0) {
        m_state = 0;
        return;
    }
    // Up to three items per poll, each after a receive. Example: with the 6 first sends and no
    // mappings, one poll sends items 0-2 and the next sends 3-5; the index then wraps, and sending
    // waits for the next tenth poll.
    for (int i = 0; i < 3 && m_cycleEnabled && m_port; ++i) {
        Receive();
        SendItem(static_cast<int>(m_sendIndex));
        m_sendIndex = (m_sendIndex + 1) % m_sendList.size();
        if (m_sendIndex == 0) {
            m_cycleEnabled = false;
            break;
        }
    }
    Receive();
}

void TwoBoatLink::ComputeComparison() {
    if (!IsOn()) return;
    const float heel = VariableValue(0), speed = VariableValue(1), course = VariableValue(5);
    const float windDir = NormaliseBearing(VariableValue(7));
    const float twa = VariableValue(8), tws = VariableValue(9), toMark = VariableValue(29);
    const bool upwind = std::fabs(twa) < 90;
    const bool starboard = twa >= 0;
    // Own minus other: 48 heel, 49 speed, 50 course, 51 wind direction. 46 is the other boat's
    // true wind angle, taken from its wind direction and course.
    SetVariableValue(48, heel - m_otherHeel);
    SetVariableValue(49, speed - m_otherSpeed);
    SetVariableValue(50, course - m_otherCourse);
    SetVariableValue(51, windDir - m_otherWindDir);
    const float otherTwa = NormaliseRelAngle(m_otherWindDir - m_otherCourse);
    SetVariableValue(46, otherTwa);
    SetVariableValue(52, NormaliseRelAngle(twa - otherTwa));
    SetVariableValue(53, tws - m_otherWindSpeed);

    const fineposition* own = g_currentPosition.load();
    if (!own) return;
    const vec r = static_cast<const position&>(g_otherBoatPosition) - *own;
    // The range is in nautical miles here; beyond 10, the distance values keep their previous
    // contents.
    if (r.Range() > 10) return;
    m_currentDistance = r.Range() * kMetresPerNm;
    m_currentBearing.Set(TrueToMagnetic(r.Bearing()));
    const float bearing = m_currentBearing.Value();
    SetVariableValue(54, m_currentDistance);
    SetVariableValue(55, bearing);
    // The distance resolved along the wind and toward the mark. Example: 200 m at 30° from the
    // wind gives 200 × cos 30° ≈ 173 m in 56.
    SetVariableValue(56, m_currentDistance * CosDeg(NormaliseRelAngle(bearing - windDir)));
    SetVariableValue(57, m_currentDistance * CosDeg(bearing - toMark));

    const int64_t t = NowMs();
    // A negative stamp means none yet, so the first call only records the time.
    if (m_lastStepMs < 0) {
        m_lastStepMs = t;
        return;
    }
    // Steady milliseconds: the elapsed time never goes negative, across the hour or a clock set.
    const int64_t since = t - m_resetMs;
    // With 66 variables or fewer, the gains are not computed.
    if (VariableCount() <= 66) return;
    // d is how far the relative position has moved since the baseline: the baseline vector minus
    // the current one, then turned into range and bearing.
    vec d = Cartesian(m_baselineDistance, m_baselineBearing.Value());
    d -= Cartesian(m_currentDistance, bearing);
    d.ToPolar();
    // Gains are measured from a reset; until the first one, and for 10 s after each, they are 0.
    if (m_resetMs < 0 || since < 10000) {
        for (int n = 58; n <= 61; ++n) SetVariableValue(n, 0);
        return;
    }
    // Metres per minute since the reset. Example: 30 m over 120000 ms gives 30 × 60000 / 120000 =
    // 15.
    const float rate = d.Range() * 60000.0f / static_cast<float>(since);
    float v58 = rate * CosDeg(NormaliseRelAngle(d.Bearing() - windDir));
    // Off the wind (|TWA| of 90 or more), 58 changes sign.
    if (!upwind) v58 = -v58;
    SetVariableValue(58, v58);
    SetVariableValue(59, rate * CosDeg(d.Bearing() - toMark));
    // 60 and 61 split d along and across own course; 61's sign depends on whether upwind and
    // starboard agree.
    const float b = d.Bearing() - course;
    SetVariableValue(60, d.Range() * CosDeg(b));
    const float s = d.Range() * SinDeg(b);
    SetVariableValue(61, (upwind == starboard) ? s : -s);

    // Below 0.5 for either value, the step is skipped without moving m_lastStepMs or
    // m_previousRelative, so the next step spans the skipped time.
    if (m_otherSpeed < 0.5f || m_otherWindSpeed < 0.5f) return;
    const float w = std::fabs(otherTwa);
    // target is the other boat's speed shifted by the polar difference between own wind speed and
    // its wind speed, at its true wind angle; c is its course moved into own wind.
    const float target = m_otherSpeed + g_navPolar.ValueAt(w, tws) - g_navPolar.ValueAt(w, m_otherWindSpeed);
    const float c = NormaliseBearing(windDir + m_otherCourse - m_otherWindDir);
    const int64_t dt = t - m_lastStepMs;
    m_lastStepMs = t;
    // Converts knots over milliseconds to metres at 0.514444 m/s per knot. Example: 6 kn over 1000
    // ms gives about 3.09 m.
    const float k = static_cast<float>(dt) * 0.514444f / 1000.0f;
    vec correction = Cartesian(target * k, c);
    correction -= Cartesian(m_otherSpeed * k, m_otherCourse);
    const vec now = Cartesian(m_currentDistance, bearing);
    vec step = now;
    step -= m_previousRelative;
    m_previousRelative = now;
    // The step is the change in relative position plus the correction from the other boat's actual
    // track to its target one.
    step += correction;
    Bearing mean(windDir);
    mean.MoveToward(m_previousWindDir, 0.5f);
    m_previousWindDir = windDir;
    // The step is rotated by the wind direction moved 0.5 toward the previous one, so m_gain adds
    // up in a frame turned with the wind.
    step.Rotate(-mean.Value());
    m_gain += step;
}

// Waits at most 200 × 50 ms, 10 s, for Poll to reach the new state, and does not wait while
// HasPort() is false.
void TwoBoatLink::Toggle() {
    const int want = IsOn() ? 0 : 1;
    m_requested = want;
    // The poll makes the change; without a port there is no poll to wait for.
    for (int i = 0; i < 200 && HasPort() && m_state.load() != want; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Only while on; waits up to 10 s for Reset to raise m_resetsDone.
void TwoBoatLink::RequestReset() {
    if (!IsOn()) return;
    const int before = m_resetsDone.load();
    m_requested = 2;
    for (int i = 0; i < 200 && HasPort() && m_resetsDone.load() == before; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

void TwoBoatLink::SetViewNotifier(std::function<void()> notify) { m_notifyView = std::move(notify); }

// Does nothing when no notifier is set.
void TwoBoatLink::NotifyView() {
    if (m_notifyView) m_notifyView();
}
