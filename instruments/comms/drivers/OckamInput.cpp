/*
 * Drives an Ockam system: Receive reads zero-terminated records, and HandleRecord turns each code
 * into a channel, checks the value text, and stores the value or feeds the Ockam position.
 * GpsPortWatch decides whether that position and variables 17 and 18 are used. Outputs go through
 * a ChannelMap keyed by display cell (0 to 9) with entries unit × 1000 + variable. SendOutputs
 * lets DisplayCycle pick one entry on every fourth call. Calibration lists come from local files,
 * and the control dialog is reached through a hook that the dialogs install.
 */
#include "OckamInput.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "AtomicFile.h"
#include "Clock.h"
#include "CNumbers.h"
#include "CommsChannel.h"
#include "DataFolder.h"
#include "InstrumentSystem.h"
#include "NavPositions.h"
#include "VariableAccess.h"
#include "VariableTable.h"
#include "WholeFile.h"

namespace {


// The hook is guarded by a mutex. ShowControl copies it under the lock and calls it after release,
// so a hook that calls SetOckamControlHook does not deadlock.
std::mutex g_hookMutex;
OckamControlHook g_controlHook;

}  // namespace

void SetOckamControlHook(OckamControlHook hook) {
    std::lock_guard<std::mutex> hold(g_hookMutex);
    g_controlHook = std::move(hook);
}

OckamInput::OckamInput(InstrumentSystem& manager) : m_manager(manager) {
    ReadConfiguration();
    m_channels.Finish();
    ReadBoundsFile();
    ReadOutputRows(DataFile("ockout.d"), kMaxDisplayChannel, [&](int row, int variable, int channel) {
        m_manager.Row(row).variable = variable;
        m_manager.Row(row).channel = channel;
        // The row's channel is split into a cell and a unit. For example, channel 37 with variable
        // 12 adds entry 3012 to cell 7.
        if (channel >= 0 && variable >= 0) m_map.Add(channel % 10, channel / 10 * 1000 + variable);
    });
}

OckamInput::~OckamInput() = default;

int OckamInput::ChannelOfCode(const char* code, std::size_t length, std::size_t* used) {
    if (length == 0) return -1;
    const int c = static_cast<unsigned char>(code[0]);
    // Accepts codes 33 to 127. For example, 'A' (65) gives channel 32, and 'A' followed by a quote
    // gives 128.
    if (c < 33 || c > 127) return -1;
    if (length >= 2 && code[1] == '"') {
        if (used) *used = 2;
        return c + 63;
    }
    if (used) *used = 1;
    return c - 33;
}

void OckamInput::ReadConfiguration() {
    const auto vars = DataFile("j_vars06.d");
    // In the configuration any second character of a code counts as the quote.
    const auto channelOf = [](const std::string& token) {
        const int c = static_cast<unsigned char>(token[0]);
        if (c < 33 || c > 127) return -1;
        // Gives -1 when the channel would be 192 or above; Configure then gets -1.
        const int channel = token.size() >= 2 ? c + 63 : c - 33;
        return channel < kChannels ? channel : -1;
    };
    ReadSectionRows(vars, "[ockam]", [&](const std::vector<std::string>& t) {
        if (t.size() != 3) return false;
        // A channel outside the table, not a variable, or given twice is refused.
        if (const auto variable = ParseInt(t[1])) m_channels.Configure(channelOf(t[0]), *variable, 1000.0f);
        return true;
    });
    bool firstRow = true;
    ReadSectionRows(vars, "[ockgps]", [&](const std::vector<std::string>& t) {
        if (t.size() != 3) return false;
        const int channel = channelOf(t[0]);
        // Only the first [ockgps] row sets latitude; each later row overwrites the longitude
        // channel.
        if (firstRow) m_latChannel = channel;
        else m_lonChannel = channel;
        firstRow = false;
        return true;
    });
}

void OckamInput::ReadBoundsFile() {
    const auto bytes = ReadWholeFile(DataFile("okbounds.d"));
    // No version in the file: only a file of this configuration's size is read.
    const std::size_t at = m_channels.FileBytes();
    // Two 8-byte doubles follow the table, hence the extra 16 bytes.
    if (!bytes || bytes->size() != at + 16) return;
    m_channels.ReadFrom(*bytes);
    m_maxLatChange = DoubleAt(*bytes, at);
    m_maxLonChange = DoubleAt(*bytes, at + 8);
}

bool OckamInput::WriteBoundsFile() const {
    std::string out;
    m_channels.AppendTo(out);
    AppendDouble(out, m_maxLatChange);
    AppendDouble(out, m_maxLonChange);
    return WriteFileOrTell(DataFile("okbounds.d"), out);
}

void OckamInput::Receive() {
    // The time is taken before reading and passed to the GPS watch, which runs even when there is
    // no instrument port.
    const long long t = WallSeconds();
    if (CommsChannel* port = m_manager.InstrumentPort()) {
        char buf[kLineBufferSize];
        for (int lines = 0; lines < 200; ++lines) {
            const int n = port->ReadLine(buf);
            if (n < 1) break;
            // A count of 2 or less is one character plus the terminator, too short for a code and
            // a value.
            if (n <= 2) continue;
            const std::size_t length = static_cast<std::size_t>(n - 1);
            buf[length] = '\0';
            HandleRecord(buf, length);
        }
    }
    m_gps.Read(m_manager, t);
}

void OckamInput::HandleRecord(const char* line, std::size_t length) {
    std::size_t used = 0;
    const int channel = ChannelOfCode(line, length, &used);
    if (channel < 0 || channel >= kChannels) return;
    const std::string value(line + used, length - used);
    const std::size_t point = value.find('.');
    // At most 4 characters may come before the point: "1234.5" passes and "12345" is refused. Any
    // byte from 'A' up, which includes all letters, refuses the record.
    if ((point == std::string::npos ? value.size() : point) > 4) return;
    for (const char c : value)
        if (static_cast<unsigned char>(c) >= 'A') return;

    // Position channels are read as degrees only while the GPS port is not valid. While it is
    // valid, they fall through to the table like any other channel.
    if ((channel == m_latChannel || channel == m_lonChannel) && !m_gps.Valid()) {
        char* end = nullptr;
        const double degrees = CStrToD(value.c_str(), &end);
        if (end != value.c_str()) HandlePosition(channel == m_latChannel, degrees);
        return;
    }
    const int variable = m_channels.Variable(channel);
    if (variable == -1) return;
    if ((variable == 17 || variable == 18) && m_gps.Valid()) return;
    char* end = nullptr;
    const float v = CStrToF(value.c_str(), &end);
    if (end == value.c_str()) return;
    m_channels.Store(channel, v);
    // Storing variable 4 or 6 recomputes variable 5 as their sum.
    if (variable == 4 || variable == 6) SetVariableValue(5, VariableValue(4) + VariableValue(6));
}

void OckamInput::HandlePosition(bool latitude, double degrees) {
    // A value beyond the poles or the date line is no position (and no position unit holds it).
    if (!(std::fabs(degrees) <= (latitude ? 90.0 : 180.0))) return;
    if (latitude) {
        if (!m_firstLat && !(std::fabs(m_lastLat - degrees) < m_maxLatChange)) return;
        m_firstLat = 0;
        m_lastLat = degrees;
        // Degrees are truncated into 1/360000-degree units; the other coordinate keeps its last
        // value.
        m_position.SetLat(static_cast<int32_t>(degrees * 360000));
    } else {
        double d = m_lastLon - degrees;
        // Wraps the longitude difference into -180 to 180 degrees. For example, last 179.9 and new
        // -179.9 give d = -0.2, which is accepted under the default bound of 1.0.
        if (d < -180) d += 360;
        else if (d >= 180) d -= 360;
        if (!m_firstLon && !(std::fabs(d) < m_maxLonChange)) return;
        m_firstLon = 0;
        m_lastLon = degrees;
        m_position.SetLon(static_cast<int32_t>(degrees * 360000));
    }
    BowPositionFrom(g_gpsPosition, m_position);
}

int OckamInput::Write(const std::string& text) {
    CommsChannel* port = m_manager.InstrumentPort();
    return port ? port->WriteLine(text.c_str()) : 0;
}

void OckamInput::SendLabel(int unit, int cell, int variable) {
    // For example, unit 2 and cell 3 send "U@=J2M13S4D" followed by the command name, because
    // slots count from 1.
    Write(FormatLine("U@=J%dM13S%dD%s\r", unit, cell + 1, CommandName(variable, "").c_str()));
}

void OckamInput::SendOutputs() {
    // Only every fourth call goes on to write.
    m_pollCounter = (m_pollCounter + 1) % 4;
    if (m_pollCounter != 0) return;
    int channel = -1, entry = -1, label = 0;
    if (!m_cycle.Next(m_map, WallSeconds(), channel, entry, label)) return;
    if (channel < 0 || entry < 0) return;
    const int unit = entry / 1000;
    const int variable = entry % 1000;
    // A label goes out only when the cycle asks for one and the entry belongs to unit 1 or above;
    // the value always goes to the cell digit.
    if (label && unit > 0) SendLabel(unit, channel, variable);
    Write(FormatLine("U%d=%s\r", channel % 10, g_variables.FormatCurrent(variable, 4).c_str()));
}

int OckamInput::SendDisplayText(int channel, const char* text) {
    if (!text || channel < 0 || channel > kMaxDisplayChannel) return 0;
    // Only the cell digit is used, so channels 3, 13 and 143 all write "U3=".
    return Write(FormatLine("U%d=%s\r", channel % 10, SafeCommandText(text, 6, "").c_str()));
}

void OckamInput::SaveOutputs() { WriteOutputRows(DataFile("ockout.d"), m_manager); }

void OckamInput::SetOutputVariable(int row, int variable) {
    if (row < 0 || row >= InstrumentSystem::kOutputRows || variable < -1 || variable >= VariableCount())
        return;
    OutputRow& r = m_manager.Row(row);
    // The row's variable is swapped before the lock is taken. A cleared row (-1) returns before
    // the map is touched.
    const int old = r.variable.exchange(variable);
    std::lock_guard<InstrumentLock> hold(m_manager.Lock());
    if (variable < 0) return;
    const int c = r.channel;
    if (c == -1) return;
    const int unit = c / 10 * 1000;
    // For example, channel 23 with old variable 4 and new variable 7 replaces 2004 by 2007 in cell
    // 3 and labels unit 2, slot 4.
    m_map.ReplaceVariable(old < 0 ? -1 : unit + old, unit + variable, c % 10);
    if (c > 9) SendLabel(c / 10, c % 10, variable);
}

void OckamInput::SetOutputChannel(int row, int n) {
    if (row < 0 || row >= InstrumentSystem::kOutputRows || n < -1 || n > kMaxDisplayChannel) return;
    std::lock_guard<InstrumentLock> hold(m_manager.Lock());
    OutputRow& r = m_manager.Row(row);
    const int v = r.variable;
    const int c = r.channel;
    if (v >= 0) {
        // Within one unit the entry only moves cells. For example, 12 to 35 with variable 7
        // replaces 1007 by 3007 in cell 2 and then moves it from cell 2 to cell 5.
        if (c / 10 == n / 10) {
            m_map.MoveVariable(c / 10 * 1000 + v, c % 10, n % 10);
        } else {
            m_map.ReplaceVariable(c / 10 * 1000 + v, n / 10 * 1000 + v, c % 10);
            if (c % 10 != n % 10) m_map.MoveVariable(n / 10 * 1000 + v, c % 10, n % 10);
            // A row that had no channel is not in any cell yet.
            if (c == -1) m_map.Add(n % 10, n / 10 * 1000 + v);
        }
    }
    r.channel = n;
    if (n > 9 && v >= 0) SendLabel(n / 10, n % 10, v);
}

std::filesystem::path OckamInput::ListFile() const {
    // Mode 1 reads ockdamp.d and mode 3 reads ockoptn.d; every other mode, including 2, reads
    // ockcalib.d.
    return DataFile(m_listMode == 1 ? "ockdamp.d" : m_listMode == 3 ? "ockoptn.d" : "ockcalib.d");
}

void OckamInput::LoadCalibrations(int mode) {
    m_listMode = mode;
    m_values = ReadProcessorValues(ListFile(), 5);
}

void OckamInput::SetCalibration(int n, float value) {
    if (n < 0 || n >= CalibrationCount()) return;
    ProcessorValue& v = m_values[static_cast<std::size_t>(n)];
    v.value = value;
    m_manager.SendCommand(
        FormatLine("%c%d=%.*f\r", v.letter, v.item, std::clamp(v.decimals, 0, 9), static_cast<double>(value))
            .c_str());
    std::string out;
    // The whole list is rewritten after each change. Every value is stored with two decimals,
    // whatever its own decimals are.
    for (const auto& e : m_values)
        out += FormatLine("%-13s %c %2d %2d %5.2f\n", e.name.c_str(), e.letter, e.item, e.decimals,
                      static_cast<double>(e.value));
    WriteFileOrTell(ListFile(), out);
}

void OckamInput::SendCalibrationItem(int n) {
    // Acts only in mode 2, and only for K items; for example, item 4 sends "K4=D".
    if (m_listMode != 2 || n < 0 || n >= CalibrationCount()) return;
    const ProcessorValue& v = m_values[static_cast<std::size_t>(n)];
    if (v.letter == 'K') m_manager.SendCommand(FormatLine("K%d=D\r", v.item).c_str());
}

std::optional<std::string> OckamInput::BoundText(int n) const {
    const int count = BoundCount();
    if (n >= 0 && n < count) return m_channels.EntryText(n);
    // The bounds are held in degrees and shown in minutes, so the default 1.0 shows as 60.
    if (n == count) return MinutesText(m_maxLatChange * 60.0);
    if (n == count + 1) return MinutesText(m_maxLonChange * 60.0);
    return std::nullopt;
}

void OckamInput::SetBound(int n, float value) {
    const int count = BoundCount();
    if (n == count || n == count + 1) {
        (n == count ? m_maxLatChange : m_maxLonChange) = value / 60.0;
        m_firstLat = 1;
        m_firstLon = 1;
    } else if (!m_channels.SetEntry(n, value)) {
        return;
    }
    WriteBoundsFile();
}

void OckamInput::ResetBounds() {
    // Does not touch the coordinate bounds or the bounds file.
    m_channels.ResetEntries();
    m_firstLat = 1;
    m_firstLon = 1;
}

void OckamInput::ShowControl() {
    OckamControlHook hook;
    {
        std::lock_guard<std::mutex> hold(g_hookMutex);
        hook = g_controlHook;
    }
    if (hook) hook(*this);
}
