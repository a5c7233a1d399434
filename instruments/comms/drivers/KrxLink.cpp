/*
 * Drives a KRX processor over the instrument port: Receive reads up to 20 lines per call and
 * HandleLine decodes each data record into the channel table or the shared GPS position.
 * SendOutputs is called repeatedly and does one small step each time: it either re-polls a quiet
 * channel or refreshes one display row. m_age links the two paths, since HandleLine zeroes a
 * channel's age and SendOutputs counts it up. The transfer methods hold the instrument lock and
 * run OpenTransfer, then a request, then lines each answered with "#", then CloseTransfer.
 */
#include "KrxLink.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <sstream>
#include <thread>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "CommsChannel.h"
#include "DataFolder.h"
#include "InstrumentSystem.h"
#include "KrxEscape.h"
#include "NavPositions.h"
#include "UiServices.h"
#include "VariableAccess.h"
#include "VariableTable.h"
#include "WholeFile.h"

namespace {

// Channels 98 and 99 carry one int32 coordinate each and 100 carries both; HandleLine handles
// these itself, and they never reach the channel table.
constexpr int kLatChannel = 98;
constexpr int kLonChannel = 99;
constexpr int kPositionChannel = 100;


// Gives v in the four-byte layout of AppendInt32, so a W or H payload can be built and then
// escaped as one string.
std::string Int32Bytes(int32_t v) {
    std::string out;
    AppendInt32(out, v);
    return out;
}

void Sleep(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

KrxLink::KrxLink(InstrumentSystem& manager) : m_manager(manager) {
    // A start age above 3 makes SendOutputs poll each configured channel on its first watch visit
    // instead of after four.
    for (auto& a : m_age) a = 100;
    ReadConfiguration();
    // The bounds file is read only after the table is finished, because its expected size comes
    // from the table's FileBytes.
    m_channels.Finish();
    ReadBoundsFile();
    ReadOutputRows(DataFile("KRXout.d"), kMaxDisplayChannel, [&](int row, int variable, int channel) {
        m_manager.Row(row).variable = variable;
        m_manager.Row(row).channel = channel;
        // State 0 makes a row's first turn in SendOutputs send its name (ZN) before any value
        // (ZD).
        m_manager.Row(row).state = 0;
    });
}

KrxLink::~KrxLink() = default;

void KrxLink::ReadConfiguration() {
    ReadSectionRows(DataFile("j_vars06.d"), "[krx]", [&](const std::vector<std::string>& t) {
        // Only rows with exactly two tokens are taken; a row whose channel or variable does not
        // parse is skipped.
        if (t.size() != 2) return false;
        // A channel outside the table, not a variable, or given twice is refused.
        const auto channel = ParseInt(t[0]);
        const auto variable = ParseInt(t[1]);
        if (channel && variable) m_channels.Configure(*channel, *variable, 1000.0f);
        return true;
    });
}

void KrxLink::ReadBoundsFile() {
    const auto bytes = ReadWholeFile(DataFile("krxbnd2.d"));
    // No version in the file: only a file of this configuration's size is read.
    const std::size_t at = m_channels.FileBytes();
    // The file must be the table bytes plus two int32 bounds. For example, with FileBytes of 40
    // only a 48-byte file is read; any other size keeps the defaults of 6000.
    if (!bytes || bytes->size() != at + 8) return;
    m_channels.ReadFrom(*bytes);
    m_maxLatChange = Int32At(*bytes, at);
    m_maxLonChange = Int32At(*bytes, at + 4);
}

// Writes the same layout that ReadBoundsFile expects: the table first, then the latitude and
// longitude bounds.
bool KrxLink::WriteBoundsFile() const {
    std::string out;
    m_channels.AppendTo(out);
    AppendInt32(out, m_maxLatChange);
    AppendInt32(out, m_maxLonChange);
    return WriteFileOrTell(DataFile("krxbnd2.d"), out);
}

int KrxLink::Age(int channel) const {
    // A channel outside 0 to 149 reports age 0.
    if (channel < 0 || channel >= kChannels) return 0;
    return m_age[static_cast<std::size_t>(channel)];
}

void KrxLink::Receive() {
    CommsChannel* port = m_manager.InstrumentPort();
    if (!port) return;
    char buf[kLineBufferSize];
    for (int lines = 0; lines < 20; ++lines) {
        const int n = port->ReadLine(buf);
        // ReadLine's count includes the terminator, so a result below 1 means nothing is waiting.
        if (n < 1) break;
        const std::size_t length = static_cast<std::size_t>(n - 1);
        m_manager.EchoLine(std::string_view(buf, length), 0);
        HandleLine(buf, length);
    }
}

void KrxLink::HandleLine(const char* line, std::size_t length) {
    // asRead restores the count with its terminator, so a record needs at least 6 characters
    // before the terminator.
    const std::size_t asRead = length + 1;
    std::string_view text(line, length);
    // A leading LF left over from a CR LF pair is dropped before the 'D' is checked.
    if (!text.empty() && text[0] == '\n') text.remove_prefix(1);
    if (asRead < 7 || text.empty() || text[0] != 'D') return;
    const auto bytes = KrxUnescape(text.substr(1));
    if (!bytes || bytes->empty()) return;
    const int channel = static_cast<unsigned char>((*bytes)[0]);
    if (channel >= kChannels) return;
    // A record carries exactly what its channel needs: a cut or run-together record is not read.
    const std::size_t need = channel == kPositionChannel ? 9 : 5;
    if (bytes->size() != need) return;
    const auto c = static_cast<std::size_t>(channel);

    if (channel == kPositionChannel) {
        // The combined position record is stored as sent, with no offset and no jump check.
        g_gpsPosition.SetLat(Int32At(*bytes, 1));
        g_gpsPosition.SetLon(Int32At(*bytes, 5));
        return;
    }
    if (channel == kLatChannel) {
        const int32_t lat = Int32At(*bytes, 1) + g_positionOffsetLat;
        // The first fix is taken as it is; after that a fix must differ from the last accepted one
        // by less than m_maxLatChange. For example, with last 1,000,000 and bound 6000, a new
        // value of 1,007,000 is dropped. A dropped fix leaves m_lastLat unchanged.
        if (!m_firstLat && !(std::llabs(static_cast<int64_t>(m_lastLat) - lat) < m_maxLatChange)) return;
        m_firstLat = 0;
        m_lastLat = lat;
        g_gpsPosition.SetLat(lat);
        return;
    }
    if (channel == kLonChannel) {
        const int32_t lon = Int32At(*bytes, 1) + g_positionOffsetLon;
        // The difference is wrapped into plus or minus 180 degrees (64,800,000 units; a full turn
        // is 129,600,000). For example, last 64,799,000 and new -64,799,000 give d = -2000, which
        // is accepted under a bound of 6000.
        int64_t d = static_cast<int64_t>(m_lastLon) - lon;
        while (d > 64'800'000) d -= 129'600'000;
        while (d < -64'800'000) d += 129'600'000;
        if (!m_firstLon && !(std::llabs(d) < m_maxLonChange)) return;
        m_firstLon = 0;
        m_lastLon = lon;
        g_gpsPosition.SetLon(lon);
        return;
    }
    // Records on channels with no configured variable are dropped, and their age is not reset.
    if (m_channels.Variable(channel) == -1) return;
    m_channels.Store(channel, FloatAt(*bytes, 1));
    m_age[c] = 0;
}

int KrxLink::Write(const std::string& text) {
    CommsChannel* port = m_manager.InstrumentPort();
    // Returns WriteLine's result, or 0 when there is no instrument port.
    return port ? port->WriteLine(text.c_str()) : 0;
}

void KrxLink::SendOutputs() {
    const auto w = static_cast<std::size_t>(m_watch);
    // The watch steps through all 150 channels, one per call, so each channel is visited once
    // every 150 calls.
    m_watch = (m_watch + 1) % kChannels;
    if (m_channels.Variable(static_cast<int>(w)) != -1) {
        // Ages 0, 1 and 2 are counted up. The fourth visit without data sends "Vn", and this call
        // then does no row output.
        if (m_age[w] < 3) {
            ++m_age[w];
        } else {
            Write(FormatLine("V%d\r", static_cast<int>(w)));
            m_age[w] = 0;
            // After a poll, every row goes back to sending its name first.
            for (int i = 0; i < InstrumentSystem::kOutputRows; ++i) m_manager.Row(i).state = 0;
            return;
        }
    }
    // Each call advances one output row. A row lacking a variable or a channel uses up its turn
    // without sending anything.
    m_currentRow = (m_currentRow + 1) % InstrumentSystem::kOutputRows;
    OutputRow& row = m_manager.Row(m_currentRow);
    const int variable = row.variable;
    const int channel = row.channel;
    if (variable < 0 || channel < 0) return;
    if (row.state) {
        SendDisplayText(channel, g_variables.FormatCurrent(variable, 4).c_str());
    } else {
        SendDisplayName(channel, CommandName(variable, "").c_str());
        row.state = 1;
    }
}

int KrxLink::SendDisplayName(int channel, const char* text) {
    // The channel goes out as one raw byte, so 0 to 255 is the accepted range.
    if (!text || channel < 0 || channel > kMaxDisplayChannel) return 0;
    const std::string field(1, static_cast<char>(channel));
    // The name gets a SafeCommandText limit of 10, and values in SendDisplayText get 6. Both the
    // channel byte and the text are escaped separately.
    return Write("ZN" + KrxEscape(field) + KrxEscape(SafeCommandText(text, 10, "")) + "\r");
}

int KrxLink::SendDisplayText(int channel, const char* text) {
    if (!text || channel < 0 || channel > kMaxDisplayChannel) return 0;
    const std::string field(1, static_cast<char>(channel));
    return Write("ZD" + KrxEscape(field) + KrxEscape(SafeCommandText(text, 6, "")) + "\r");
}

void KrxLink::SaveOutputs() { WriteOutputRows(DataFile("KRXout.d"), m_manager); }

void KrxLink::SetOutputVariable(int row, int variable) {
    // A variable of -1 is accepted and clears the row's variable.
    if (row < 0 || row >= InstrumentSystem::kOutputRows || variable < -1 || variable >= VariableCount())
        return;
    std::lock_guard<InstrumentLock> hold(m_manager.Lock());
    OutputRow& r = m_manager.Row(row);
    r.variable = variable;
    // The new name is sent at once only when the row also has a channel; the row's state is left
    // unchanged.
    if (variable >= 0 && r.channel >= 0) SendDisplayName(r.channel, CommandName(variable, "").c_str());
}

void KrxLink::SetOutputChannel(int row, int channel) {
    if (row < 0 || row >= InstrumentSystem::kOutputRows || channel < -1 || channel > kMaxDisplayChannel)
        return;
    std::lock_guard<InstrumentLock> hold(m_manager.Lock());
    OutputRow& r = m_manager.Row(row);
    r.channel = channel;
    // The name is resent only when the row already has a variable.
    if (channel >= 0 && r.variable >= 0) SendDisplayName(channel, CommandName(r.variable, "").c_str());
}

void KrxLink::SendPosition(const position& p) {
    // The payload is the latitude int32 followed by the longitude int32, escaped together and sent
    // through SendCommand instead of Write.
    const std::string line = "W" + KrxEscape(Int32Bytes(p.Lat()) + Int32Bytes(p.Lon())) + "\r";
    m_manager.SendCommand(line.c_str());
}

void KrxLink::SendPair(int first, int second) {
    const std::string line = "H" + KrxEscape(Int32Bytes(first) + Int32Bytes(second)) + "\r";
    m_manager.SendCommand(line.c_str());
}

// Transfers. The caller holds the instrument lock from OpenTransfer to CloseTransfer.

bool KrxLink::OpenTransfer() {
    CommsChannel* port = m_manager.InstrumentPort();
    // TryLock fails when another user holds the port; the user then gets a warning and nothing is
    // sent.
    if (!port || !port->TryLock()) {
        Ui().PostMessage(kNoControl, MB_OK | MB_ICONWARNING);
        return false;
    }
    port->WriteLine("S\r");
    // After "S", the method waits 300 ms and then discards up to 1000 waiting lines, so older data
    // lines are not read as replies to the request.
    Sleep(300);
    char buf[kLineBufferSize];
    for (int i = 0; i < 1000 && port->ReadLine(buf) > 0; ++i) {
    }
    return true;
}

void KrxLink::CloseTransfer() {
    CommsChannel* port = m_manager.InstrumentPort();
    if (!port) return;
    // "Q" ends the transfer, and Unlock releases the port taken by TryLock in OpenTransfer.
    port->WriteLine("Q\r");
    port->Unlock();
}

std::optional<std::string> KrxLink::NextTransferLine(CommsChannel& port) {
    char buf[kLineBufferSize];
    // Polls every 10 ms. waited goes 0, 10, up to 2000, so about 201 reads happen before nullopt.
    for (int waited = 0;; waited += 10) {
        const int n = port.ReadLine(buf);
        if (n > 0) {
            std::string line(buf, static_cast<std::size_t>(n - 1));
            if (!line.empty() && line[0] == '\n') line.erase(0, 1);
            return line;
        }
        if (waited >= kTransferSilenceMs) return std::nullopt;
        Sleep(10);
    }
}

void KrxLink::LoadCalibrations(int mode) {
    // The list is cleared even when the transfer then fails to open.
    m_values.clear();
    m_listMode = mode;
    std::lock_guard<InstrumentLock> hold(m_manager.Lock());
    if (!OpenTransfer()) return;
    CommsChannel& port = *m_manager.InstrumentPort();
    // Mode 1 sends LD, mode 2 sends LK, and any other mode sends LS.
    port.WriteLine(mode == 1 ? "LD\r" : mode == 2 ? "LK\r" : "LS\r");
    for (int lines = 0; lines < kMaxListEntries; ++lines) {
        const auto line = NextTransferLine(port);
        if (!line || *line == "E") break;
        // Lines not starting with 'V' are skipped without an answer; only 'V' lines get "#".
        if (line->empty() || (*line)[0] != 'V') continue;
        std::istringstream in(line->substr(1));
        std::vector<std::string> t;
        for (std::string token; in >> token;) t.push_back(token);
        // A V line needs six tokens: name (cut to 15), letter, item, width, decimals and value. A
        // line with another count is still answered but not stored.
        if (t.size() == 6) {
            ProcessorValue v;
            v.name = t[0].substr(0, 15);
            v.letter = t[1][0];
            v.item = std::atoi(t[2].c_str());
            v.width = std::atoi(t[3].c_str());
            v.decimals = std::atoi(t[4].c_str());
            v.value = static_cast<float>(CAtoF(t[5].c_str()));
            m_values.push_back(v);
        }
        port.WriteLine("#\r");
    }
    CloseTransfer();
}

void KrxLink::SetCalibration(int n, float value) {
    if (n < 0 || n >= CalibrationCount()) return;
    ProcessorValue& v = m_values[static_cast<std::size_t>(n)];
    v.value = value;
    // Width is clamped to 0 to 20 and decimals to 0 to 9. For example, letter A, item 3, width 6,
    // decimals 2 and value 1.5 give "UA3   1.50".
    m_manager.SendCommand(FormatLine("U%c%d %*.*f\r", v.letter, v.item, std::clamp(v.width, 0, 20),
                                 std::clamp(v.decimals, 0, 9), static_cast<double>(value))
                              .c_str());
}

bool KrxLink::ListFiles(std::vector<KrxFileEntry>& list, bool calibration) {
    std::lock_guard<InstrumentLock> hold(m_manager.Lock());
    if (!OpenTransfer()) return false;
    CommsChannel& port = *m_manager.InstrumentPort();
    port.WriteLine(calibration ? "LC\r" : "LF\r");
    // Only an "E" marks the list complete; silence or 1000 lines return false, and the entries
    // read so far stay in the list.
    bool complete = false;
    for (int lines = 0; lines < kMaxListEntries; ++lines) {
        const auto line = NextTransferLine(port);
        if (!line) break;
        if (*line == "E") {
            complete = true;
            break;
        }
        if (line->empty() || (*line)[0] != 'V') continue;
        std::istringstream in(line->substr(1));
        std::vector<std::string> t;
        for (std::string token; in >> token;) t.push_back(token);
        if (t.size() == 2) {
            // Names are cut to 11 characters, and an entry whose number does not parse is dropped
            // but still answered.
            if (const auto number = ParseInt(t[1])) list.push_back({t[0].substr(0, 11), *number});
        }
        port.WriteLine("#\r");
    }
    CloseTransfer();
    return complete;
}

bool KrxLink::GetFile(int number, bool calibration, std::string& text) {
    std::lock_guard<InstrumentLock> hold(m_manager.Lock());
    if (!OpenTransfer()) return false;
    CommsChannel& port = *m_manager.InstrumentPort();
    port.WriteLine(FormatLine("%s%d\r", calibration ? "RC" : "RF", number).c_str());
    bool complete = false;
    for (int lines = 1;; ++lines) {
        const auto line = NextTransferLine(port);
        if (!line) break;
        // Every line is answered, including the "E". Only 'R' lines among the first 499 are kept,
        // with the 'R' removed and CR LF added.
        const bool end = *line == "E";
        if (!end && lines < kMaxFileLines && !line->empty() && (*line)[0] == 'R')
            text += line->substr(1) + "\r\n";
        port.WriteLine("#\r");
        // Reaching kMaxFileLines counts as complete, just as "E" does; only silence returns false.
        if (end || lines >= kMaxFileLines) {
            complete = true;
            break;
        }
    }
    CloseTransfer();
    return complete;
}

bool KrxLink::PutFile(int number, bool calibration, const std::string& text) {
    std::lock_guard<InstrumentLock> hold(m_manager.Lock());
    if (!OpenTransfer()) return false;
    CommsChannel& port = *m_manager.InstrumentPort();
    port.WriteLine(FormatLine("%s%d\r", calibration ? "GC" : "GF", number).c_str());
    // The text is cut to 2046 characters and split at CR, and an LF right after a CR is swallowed.
    // For example, "A\r\nB" becomes "A" and "B". An LF with no CR before it stays in the line.
    const std::string body = text.substr(0, kMaxUpload);
    std::vector<std::string> lines;
    std::string current;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\r') {
            // A zero byte would end the line early on the wire.
            if (body[i] != '\0') current += body[i];
            continue;
        }
        lines.push_back(current);
        current.clear();
        if (i + 1 < body.size() && body[i + 1] == '\n') ++i;
    }
    // A last line without a CR is still sent, unless it is empty.
    if (!current.empty()) lines.push_back(current);
    bool acknowledged = true;
    char buf[kLineBufferSize];
    for (const auto& line : lines) {
        WriteWithTries(port, line + "\r", 10, 50);
        bool hash = false;
        // Up to 10 reads, with 20 ms after each empty one, wait for a reply starting with '#'. A
        // missing reply makes the result false, but the remaining lines are still sent.
        for (int i = 0; i < 10 && !hash; ++i) {
            const int n = port.ReadLine(buf);
            if (n > 0) hash = buf[0] == '#';
            else Sleep(20);
        }
        acknowledged = acknowledged && hash;
    }
    WriteWithTries(port, "E\r", 10, 50);
    WriteWithTries(port, "Q\r", 10, 50);
    // Ends with E and Q and unlocks the port directly, without calling CloseTransfer.
    port.Unlock();
    return acknowledged;
}

std::optional<std::string> KrxLink::BoundText(int n) const {
    const int count = BoundCount();
    if (n >= 0 && n < count) return m_channels.EntryText(n);
    // 6000 units of 1/360000 degree make one minute, so the default bound shows as 1.
    if (n == count) return MinutesText(m_maxLatChange / 6000.0);
    if (n == count + 1) return MinutesText(m_maxLonChange / 6000.0);
    return std::nullopt;
}

void KrxLink::SetBound(int n, float value) {
    const int count = BoundCount();
    if (n == count || n == count + 1) {
        (n == count ? m_maxLatChange : m_maxLonChange) = static_cast<int32_t>(value * 6000);
        // Changing either bound re-arms both first-fix flags, so the next latitude and longitude
        // are accepted without a check.
        m_firstLat = 1;
        m_firstLon = 1;
    } else if (!m_channels.SetEntry(n, value)) {
        return;
    }
    WriteBoundsFile();
}

void KrxLink::ResetBounds() {
    // Clears the table entries and re-arms both fixes, but keeps the coordinate bounds and does
    // not rewrite the bounds file.
    m_channels.ResetEntries();
    m_firstLat = 1;
    m_firstLon = 1;
}
