/*
 * Reads B&G Hercules replies from the instrument port into variables and drives the processor's
 * set-up and display output. The constructor reads the [b&g] section, then lists every channel in
 * index order followed by every node in m_nodes as m_bounds; the bounds file layout depends on
 * that order, and the output rows file fills the channel map. Receive handles each reply line
 * through HandleLine, checks the GPS port, restarts the set-up after 10 s without data and asks
 * for a position. SendOutputs acts on every fourth call: it runs one set-up step while m_setupStep
 * is at least 0, and otherwise sends one display channel.
 */
#include "HerculesInput.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "AtomicFile.h"
#include "CalibrationFunction.h"
#include "Clock.h"
#include "CNumbers.h"
#include "CommsChannel.h"
#include "DampingFilter.h"
#include "DataFolder.h"
#include "FloatValue.h"
#include "InstrumentSystem.h"
#include "NavPositions.h"
#include "VariableAccess.h"
#include "VariableTable.h"
#include "WholeFile.h"

HerculesChannel::HerculesChannel() = default;
HerculesChannel::~HerculesChannel() = default;

// m_bounds must be complete before ReadBoundsFile, whose size check uses its count. For example, 3
// channels and 1 node accept only a file of 4*4+8 = 24 bytes.
HerculesInput::HerculesInput(InstrumentSystem& manager) : m_manager(manager) {
    ReadSection();
    for (auto& c : m_channels)
        if (c) m_bounds.push_back(c.get());
    for (auto& n : m_nodes) m_bounds.push_back(n.get());
    ReadBoundsFile();
    ReadOutputRows(DataFile("bgout.d"), kMaxDisplayChannel, [&](int row, int variable, int channel) {
        m_manager.Row(row).variable = variable;
        m_manager.Row(row).channel = channel;
        m_map.Add(channel, variable);
    });
}

HerculesInput::~HerculesInput() = default;

void HerculesInput::ReadSection() {
    ReadSectionRows(DataFile("j_vars06.d"), "[b&g]", [&](const std::vector<std::string>& t) {
        const std::size_t n = t.size();
        // Returning false ends the section. A line of any other token count ends it, such as the
        // next section's one-token header.
        if (n != 4 && n != 5 && n != 7) return false;  // the next section's header among them
        const auto variable = ParseInt(t[1]);
        // A node line is a line of 4 or 5 tokens whose first token has a dot: "2.5" gives node 2,
        // channel 5. A 7-token line with a dot falls through, and ParseInt refuses it. A 5-token
        // line without a dot ends the section at the check below.
        if ((n == 4 || n == 5) && t[0].find('.') != std::string::npos) {
            int node = -1, channel = -1;
            if (CSscanf(t[0].c_str(), "%d.%d", &node, &channel) != 2 || node < 0 || channel < 0 ||
                !variable)
                return true;  // refused, the section goes on
            for (const auto& other : m_nodes)
                if (other->node == node && other->nodeChannel == channel) return true;
            auto c = std::make_unique<HerculesChannel>();
            c->variable = *variable;
            c->sign = t[2][0];
            c->negate = static_cast<char>(std::atoi(t[3].c_str()) != 0);
            c->node = node;
            c->nodeChannel = channel;
            c->labelFlag = n == 5 && std::atoi(t[4].c_str()) != 0;
            // Inserting at the front puts the nodes in reverse file order. Both the bounds file
            // and the set-up steps follow this order.
            m_nodes.insert(m_nodes.begin(), std::move(c));
            return true;
        }
        if (n != 4 && n != 7) return false;
        const auto channel = ParseInt(t[0]);
        if (!channel || *channel < 0 || *channel >= kChannels || !variable ||
            m_channels[static_cast<std::size_t>(*channel)])
            return true;  // outside the table or given twice: refused
        auto c = std::make_unique<HerculesChannel>();
        c->variable = *variable;
        c->sign = t[2][0];
        c->negate = static_cast<char>(std::atoi(t[3].c_str()) != 0);
        // A calibration is attached only when the destination is a valid variable (the unsigned
        // cast sends negatives out of range) and the calibration file exists. Otherwise
        // destination stays 999 and HandleChannel never calibrates. For example, "17 6 - 0 hdg.cal
        // hdg.flt 40" puts variable 6 on channel 17 and writes its calibrated value to variable
        // 40.
        if (n == 7) {
            const int destination = std::atoi(t[6].c_str());
            const auto calibrationFile = DataFile(t[4]);
            if (static_cast<unsigned>(destination) < static_cast<unsigned>(VariableCount()) &&
                std::filesystem::exists(calibrationFile)) {
                c->destination = destination;
                c->calibration = std::make_unique<CalibrationFunction>(calibrationFile, 1);
                c->damping = std::make_unique<DampingFilter>(DataFile(t[5]), 1);
            }
        }
        m_channels[static_cast<std::size_t>(*channel)] = std::move(c);
        return true;
    });
}

void HerculesInput::ReadBoundsFile() {
    const auto bytes = ReadWholeFile(DataFile("bgbounds.d"));
    // The file carries no version: one written for another [b&g] section would put each bound
    // on the wrong channel, so only a file of this configuration's size is read.
    if (!bytes || bytes->size() != m_bounds.size() * 4 + 8) return;
    std::size_t at = 0;
    for (auto* c : m_bounds) {
        c->maxChange = FloatAt(*bytes, at);
        at += 4;
    }
    // The two 4-byte position bounds follow the per-channel floats, so they sit at the file's last
    // 8 bytes.
    m_maxLatChange = Int32At(*bytes, at);
    m_maxLonChange = Int32At(*bytes, at + 4);
}

// Writes the same layout ReadBoundsFile expects, with one float per m_bounds entry in the same
// order.
bool HerculesInput::WriteBoundsFile() const {
    std::string out;
    for (const auto* c : m_bounds) AppendFloat(out, c->maxChange);
    AppendInt32(out, m_maxLatChange);
    AppendInt32(out, m_maxLonChange);
    return WriteFileOrTell(DataFile("bgbounds.d"), out);
}

const HerculesChannel* HerculesInput::Channel(int n) const {
    if (n < 0 || n >= kChannels) return nullptr;
    return m_channels[static_cast<std::size_t>(n)].get();
}

// Every character before the first digit is skipped, and each one equal to sign flips negate. With
// sign '-', "--5.0" flips twice and reads 5.0.
std::optional<float> HerculesInput::ParseValue(const char* text, char sign, bool negate) {
    const char* p = text;
    for (; *p && !std::isdigit(static_cast<unsigned char>(*p)); ++p)
        if (*p == sign) negate = !negate;
    if (!*p) return std::nullopt;
    char* end = nullptr;
    const float v = CStrToF(p, &end);
    if (end == p) return std::nullopt;
    return negate ? -v : v;
}

void HerculesInput::Receive() {
    const long long t = WallSeconds();
    if (CommsChannel* port = m_manager.InstrumentPort()) {
        char buf[kLineBufferSize];
        // Reads at most 1000 lines a call. ReadLine's count includes the terminator, so n-1 is the
        // text length and the terminator byte is overwritten with the NUL.
        for (int lines = 0; lines < 1000; ++lines) {
            const int n = port->ReadLine(buf);
            if (n < 1) break;
            const std::size_t length = static_cast<std::size_t>(n - 1);
            buf[length] = '\0';
            m_manager.EchoLine(std::string_view(buf, length), 0);
            HandleLine(buf, length, t);
        }
    }
    m_gps.Read(m_manager, t);
    // No accepted channel or node value for over 10 s asks for a new set-up. Resetting m_lastData
    // spaces these requests at least 10 s apart.
    if (t - m_lastData > 10) {
        RestartSetup();
        m_lastData = t;
    }
    if (!m_gps.Valid() && t - m_lastPositionRequest >= 2) {
        RequestPosition();
        m_lastPositionRequest = t;
    }
}

void HerculesInput::HandleLine(const char* line, std::size_t length, long long t) {
    // asRead restores the count with the terminator, which the length thresholds below are
    // measured in.
    const std::size_t asRead = length + 1;
    const char* p = line;
    // A leading newline, left over from a CR LF pair, is skipped.
    if (*p == '\n') ++p;
    int offset = 0;
    const char* q = p;
    if (*q == 'R' || *q == 'r') {
        offset = 32;
        ++q;
    }
    if (std::isdigit(static_cast<unsigned char>(q[0])) && asRead >= 6) {
        if (!std::isdigit(static_cast<unsigned char>(q[1])) || q[2] != ',') return;
        // Two digits and a comma are required, and an 'R' prefix adds 32. "R07,1.5" goes to
        // channel 39, "45,1.5" to channel 45, and "R45,..." (77) is dropped.
        const int channel = (q[0] - '0') * 10 + (q[1] - '0') + offset;
        if (channel > 63) return;
        HandleChannel(q + 3, channel, t);
    } else if (offset == 0 && *p == 'V' && asRead >= 10 && !m_nodes.empty()) {
        HandleNode(p, t);
    } else if (offset == 0 && *p == 'L' && asRead >= 23) {
        HandlePosition(p);
    }
}

void HerculesInput::HandleChannel(const char* text, int channel, long long t) {
    HerculesChannel* c = m_channels[static_cast<std::size_t>(channel)].get();
    if (!c) return;
    // While the GPS port is valid, values for variables 17 and 18 are left to it.
    if ((c->variable == 17 || c->variable == 18) && m_gps.Valid()) return;
    auto value = ParseValue(text, c->sign, c->negate != 0);
    if (!value) return;
    // Channel 49's value passes through TrueToMagnetic before gating.
    if (channel == 49) *value = TrueToMagnetic(*value);
    m_lastData = t;
    // first is read before GateAndStore clears it. The first value stored therefore never reaches
    // the calibration; only later values within the bound do.
    const bool wasFirst = c->first != 0;
    if (!GateAndStore(c->variable, *value, c->first, c->maxChange) || wasFirst) return;
    if (c->calibration && c->destination != 999) {
        float v = c->calibration->Evaluate(*value);
        if (c->damping) v = c->damping->Filter(v);
        SetVariableValue(c->destination, v);
    }
}

void HerculesInput::HandleNode(const char* line, long long t) {
    // Commas become blanks for CSscanf, and afterLast marks the value field. "V2,1,5,12.5" gives
    // a=2, b=1, c=5 and the value "12.5".
    std::string text(line + 1);
    int commas = 0;
    std::size_t afterLast = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ',') continue;
        text[i] = ' ';
        ++commas;
        afterLast = i + 1;
    }
    if (commas < 3) return;
    int a = 0, b = 0, c = 0;
    // Only replies whose second field is 1 are used, as the #OV set-up asks.
    if (CSscanf(text.c_str(), "%d %d %d", &a, &b, &c) != 3 || b != 1) return;
    for (auto& node : m_nodes) {
        if (node->node != a || node->nodeChannel != c) continue;
        if ((node->variable == 17 || node->variable == 18) && m_gps.Valid()) return;
        const auto value = ParseValue(text.c_str() + afterLast, node->sign, node->negate != 0);
        if (!value) return;
        m_lastData = t;
        GateAndStore(node->variable, *value, node->first, node->maxChange);
        return;
    }
}

void HerculesInput::HandlePosition(const char* line) {
    if (m_gps.Valid()) return;
    position p;
    if (!BowPositionFromNmea(p, line)) return;
    // The first position after start-up or a bound change is taken as it comes. Later ones must
    // lie within the bounds of the current g_gpsPosition; a rejected one leaves it unchanged.
    if (m_firstPosition || PositionWithinBounds(g_gpsPosition, p, m_maxLatChange, m_maxLonChange)) {
        g_gpsPosition = p;
        m_firstPosition = 0;
    }
}

void HerculesInput::RequestPosition() {
    CommsChannel* port = m_manager.InstrumentPort();
    // Nothing is sent when the manager is a TCP client. Each command gets up to 10 tries, 20 ms
    // apart.
    if (m_manager.IsTcpClient() || !port) return;
    WriteWithTries(*port, "#OL\r\n", 10, 20);
    WriteWithTries(*port, "#OS,1\r\n", 10, 20);
}

int HerculesInput::Write(const std::string& text) {
    CommsChannel* port = m_manager.InstrumentPort();
    return port ? port->WriteLine(text.c_str()) : 0;
}

// The exchange succeeds only from -1, so a set-up already running is not sent back to step 0.
void HerculesInput::RestartSetup() {
    int done = -1;
    m_setupStep.compare_exchange_strong(done, 0);
}

void HerculesInput::SendOutputs() {
    m_pollCounter = (m_pollCounter + 1) % 4;
    if (m_pollCounter != 0) return;
    if (m_setupStep >= 0) {
        SetupCommand();
        return;
    }
    int channel = -1, variable = -1, label = 0;
    // The cycle picks the next display channel and its variable. With label set, the variable's
    // long and short names follow the value.
    if (!m_cycle.Next(m_map, WallSeconds(), channel, variable, label)) return;
    if (variable < 0 || channel < 0) return;
    const std::string value = g_variables.FormatCurrent(variable, 4);
    if (label)
        Write(FormatLine("#IR,%02d,%s,%s,%s\r\n", channel, value.c_str(),
                     CommandName(variable, kForbidden).c_str(),
                     CommandShortName(variable, kForbidden).c_str()));
    else
        Write(FormatLine("#IR,%02d,%s\r\n", channel, value.c_str()));
}

// Steps 0 to 63 are channel indices, and channels not configured are skipped. Channel 39 sends
// "#OE,07,1,R". From step 64 on, step-64 indexes m_nodes. After the last node the step becomes -1
// and "#OS,1" ends the set-up.
void HerculesInput::SetupCommand() {
    int step = m_setupStep;
    if (step < kChannels) {
        while (step < kChannels && !m_channels[static_cast<std::size_t>(step)]) ++step;
        if (step < kChannels) {
            if (step < 32) Write(FormatLine("#OE,%02d,1,H\r\n", step));
            else Write(FormatLine("#OE,%02d,1,R\r\n", step - 32));
            m_setupStep = step + 1;
            return;
        }
    }
    const std::size_t index = static_cast<std::size_t>(step - kChannels);
    if (index >= m_nodes.size()) {
        m_setupStep = -1;
        Write("#OS,1\r\n");
        return;
    }
    HerculesChannel& node = *m_nodes[index];
    // A labelled node takes two calls. The first sends its #IV name and keeps the step; the second
    // sends #OV and advances. Clearing labelSent lets a later set-up send the name again.
    if (node.labelFlag && !node.labelSent) {
        Write(FormatLine("#IV,255,002,%03d,%03d,%-10s\r\n", node.nodeChannel, node.node,
                     CommandName(node.variable, kForbidden).c_str()));
        node.labelSent = 1;
        return;
    }
    Write(FormatLine("#OV,%03d,001,%03d,1\r\n", node.node, node.nodeChannel));
    node.labelSent = 0;
    m_setupStep = step + 1;
}

// The name is cut to 10 characters after removing '#' and ','. "XXX" fills the short name field.
// The return value is the byte count of the last write, or 0 when refused.
int HerculesInput::SendDisplayName(int channel, const char* text) {
    CommsChannel* port = m_manager.InstrumentPort();
    if (!port || !text || channel < 0 || channel > kMaxDisplayChannel) return 0;
    return WriteWithTries(*port,
                          FormatLine("#IR,%02d,,%s,XXX\r\n", channel,
                                 SafeCommandText(text, 10, kForbidden).c_str()),
                          10, 50);
}

int HerculesInput::SendDisplayText(int channel, const char* text) {
    CommsChannel* port = m_manager.InstrumentPort();
    if (!port || !text || channel < 0 || channel > kMaxDisplayChannel) return 0;
    return WriteWithTries(
        *port, FormatLine("#IR,%02d,%s\r\n", channel, SafeCommandText(text, 6, kForbidden).c_str()), 10,
        50);
}

void HerculesInput::SaveOutputs() { WriteOutputRows(DataFile("bgout.d"), m_manager); }

void HerculesInput::SetOutputVariable(int row, int variable) {
    if (row < 0 || row >= InstrumentSystem::kOutputRows || variable < -1 || variable >= VariableCount())
        return;
    OutputRow& r = m_manager.Row(row);
    // The row keeps the new variable in every case. The map and the display names change only when
    // the row has a channel and the variable is not -1.
    const int old = r.variable.exchange(variable);
    std::lock_guard<InstrumentLock> hold(m_manager.Lock());
    const int channel = r.channel;
    if (variable < 0 || channel == -1) return;
    m_map.ReplaceVariable(old, variable, channel);
    Write(FormatLine("#IR,%02d,,%s,%s\r\n", channel, CommandName(variable, kForbidden).c_str(),
                 CommandShortName(variable, kForbidden).c_str()));
}

void HerculesInput::SetOutputChannel(int row, int channel) {
    if (row < 0 || row >= InstrumentSystem::kOutputRows || channel < -1 || channel > kMaxDisplayChannel)
        return;
    std::lock_guard<InstrumentLock> hold(m_manager.Lock());
    OutputRow& r = m_manager.Row(row);
    const int variable = r.variable;
    const int old = r.channel;
    m_map.MoveVariable(variable, old, channel);
    // A replaced old channel is blanked with a bare "#IR,nn".
    if (old != -1 && (old != channel || channel == -1)) Write(FormatLine("#IR,%02d\r\n", old));
    r.channel = channel;
    if (channel >= 0 && variable >= 0)
        Write(FormatLine("#IR,%02d,,%s,%s\r\n", channel, CommandName(variable, kForbidden).c_str(),
                     CommandShortName(variable, kForbidden).c_str()));
}

std::filesystem::path HerculesInput::ListFile() const {
    // Mode 1 selects the damping list; every other mode selects the calibration list.
    return DataFile(m_listMode == 1 ? "bgdamp.d" : "bgcalib.d");
}

void HerculesInput::LoadCalibrations(int mode) {
    m_listMode = mode;
    m_values = ReadProcessorValues(ListFile(), 6);
}

void HerculesInput::SetCalibration(int n, float value) {
    if (n < 0 || n >= CalibrationCount()) return;
    ProcessorValue& v = m_values[static_cast<std::size_t>(n)];
    v.value = value;
    // The value is zero-padded to the entry's width, with width clamped to 0-20 and decimals to
    // 0-9. Letter 'C', item 3, width 5, decimals 1 and value 2.5 give "#IC,3,002.5".
    const std::string command = FormatLine("#I%c,%d,%0*.*f\r\n", v.letter, v.item, std::clamp(v.width, 0, 20),
                                       std::clamp(v.decimals, 0, 9), static_cast<double>(value));
    m_manager.SendCommand(command.c_str());
    std::string out;
    // The whole list is rewritten in the six-token form ReadProcessorValues reads back. Each value
    // is written with two decimals, whatever the entry's own decimals.
    for (const auto& e : m_values)
        out += FormatLine("%-14s %c %2d %2d %2d %5.2f\n", e.name.c_str(), e.letter, e.item, e.width,
                      e.decimals, static_cast<double>(e.value));
    WriteFileOrTell(ListFile(), out);
}

int HerculesInput::BoundItem(int n) const {
    if (n < 0 || n >= BoundCount()) return 0;
    return m_bounds[static_cast<std::size_t>(n)]->variable;
}

std::optional<std::string> HerculesInput::BoundText(int n) const {
    const int count = BoundCount();
    if (n >= 0 && n < count) {
        const HerculesChannel& c = *m_bounds[static_cast<std::size_t>(n)];
        return FormatVariableValue(c.variable, c.maxChange, 4);
    }
    // The two entries after the channels are the position bounds in minutes. A unit is 1/360000
    // degree, so one minute is 6000 units, and the default 360000 shows as "60.0".
    if (n == count) return MinutesText(m_maxLatChange / 6000.0);
    if (n == count + 1) return MinutesText(m_maxLonChange / 6000.0);
    return std::nullopt;
}

void HerculesInput::SetBound(int n, float value) {
    const int count = BoundCount();
    if (n >= 0 && n < count) {
        HerculesChannel& c = *m_bounds[static_cast<std::size_t>(n)];
        c.maxChange = value;
        // Setting first lets the channel's next value through unchecked, so a tighter bound cannot
        // lock out the current reading.
        c.first = 1;
    } else if (n == count || n == count + 1) {
        (n == count ? m_maxLatChange : m_maxLonChange) = static_cast<int32_t>(value * 6000);
        m_firstPosition = 1;
    } else {
        return;
    }
    WriteBoundsFile();
}

// After this call each channel's next value and the next position are all taken as they come.
void HerculesInput::ResetBounds() {
    for (auto* c : m_bounds) c->first = 1;
    m_firstPosition = 1;
}
