/*
 * Helpers shared by the instrument drivers. They read sectioned and row-based text files, store a
 * value only when its change from the current one is small enough, and test a new position against
 * bounds. They also build the fixed-width text sent to processors and pack little-endian binary
 * for the bounds files. GpsPortWatch reads the GPS port during output steps and clears the fix
 * after a silence.
 */
#include "DriverSupport.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "AtomicFile.h"
#include "CNumbers.h"
#include "CommsChannel.h"
#include "CommsGlobals.h"
#include "DevicePort.h"
#include "FloatValue.h"
#include "InstrumentSystem.h"
#include "Position.h"
#include "TextUtil.h"
#include "VariableAccess.h"
#include "VariableTable.h"

namespace {

std::vector<std::string> Tokens(const std::string& line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string token;
    while (in >> token) out.push_back(token);
    return out;
}

// Removes every trailing CR and LF, so files with CRLF endings tokenise the same as others.
void StripCr(std::string& line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
}

}  // namespace

bool ReadSectionRows(const std::filesystem::path& file, std::string_view header,
                     const std::function<bool(const std::vector<std::string>&)>& row) {
    std::ifstream in(file);
    if (!in) return false;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        StripCr(line);
        const auto tokens = Tokens(line);
        if (!inside) {
            // The header matches when it is the line's only token and that token starts with
            // header. Rows then run to the end of the file or until row returns false, and a later
            // section header is handed to row like any other line.
            inside = tokens.size() == 1 && tokens[0].compare(0, header.size(), header) == 0;
            continue;
        }
        if (tokens.empty()) continue;
        if (!row(tokens)) break;
    }
    // true only reports that the file opened, even when the header never appeared.
    return true;
}

std::optional<int> ParseInt(const std::string& text) {
    if (text.empty()) return std::nullopt;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    // Trailing characters reject the text, so "12a" and "12 " give nullopt. The lower bound is
    // -2147483647, so -2147483648 is rejected as well.
    if (*end != '\0' || v < -2147483647L || v > 2147483647L) return std::nullopt;
    return static_cast<int>(v);
}

bool GateAndStore(int variable, float value, std::atomic<uint8_t>& first, float maxChange) {
    FloatValue* object = VariableObject(variable);
    if (!object) return false;
    // The first value passes unchecked and clears the flag. After that, a value is stored only
    // when the value object's difference from the current value is below maxChange in size, so a
    // NaN difference also fails. Example: current 10, maxChange 2: 11.5 is stored, 12 is not.
    if (first) {
        first = 0;
        return SetVariableValue(variable, value);
    }
    if (!(std::abs(object->Difference(value)) < maxChange)) return false;
    return SetVariableValue(variable, value);
}

bool PositionWithinBounds(const position& oldPosition, const position& newPosition,
                          int32_t maxLatChange, int32_t maxLonChange) {
    const int64_t dLat = static_cast<int64_t>(oldPosition.Lat()) - newPosition.Lat();
    if (std::llabs(dLat) > maxLatChange) return false;
    int64_t dLon = static_cast<int64_t>(oldPosition.Lon()) - newPosition.Lon();
    while (dLon > 64'800'000) dLon -= 129'600'000;
    while (dLon < -64'800'000) dLon += 129'600'000;
    return std::llabs(dLon) < maxLonChange;
}

std::string MinutesText(double minutes) {
    char buf[64];
    CSnprintf(buf, sizeof buf, "%.2f", minutes);
    // Keeps the first 4 characters of the two-decimal text: 3.14159 gives "3.14", 12.5 gives
    // "12.5" and 123.4 gives "123.".
    buf[4] = '\0';
    return buf;
}

void ReadOutputRows(const std::filesystem::path& file, int maxChannel,
                    const std::function<void(int, int, int)>& row) {
    // A missing file is first created with kOutputRows rows of "-1  -1", so every row reads as
    // unset.
    if (!std::filesystem::exists(file)) {
        std::string blank;
        for (int i = 0; i < InstrumentSystem::kOutputRows; ++i) blank += "-1  -1\n";
        WriteFileAtomically(file, blank + "\n");
    }
    std::ifstream in(file);
    std::string line;
    for (int i = 0; i < InstrumentSystem::kOutputRows && std::getline(in, line); ++i) {
        int variable = -1, channel = -1;
        // A line that does not scan two numbers, a channel outside 0..maxChannel or a variable
        // outside the table is reported as -1. row is called for each line read, at most
        // kOutputRows times.
        if (CSscanf(line.c_str(), "%d %d", &variable, &channel) != 2) variable = channel = -1;
        if (channel < 0 || channel > maxChannel) channel = -1;
        if (variable < 0 || variable >= VariableCount()) variable = -1;
        row(i, variable, channel);
    }
}

bool WriteOutputRows(const std::filesystem::path& file, InstrumentSystem& manager) {
    std::string out;
    for (int i = 0; i < InstrumentSystem::kOutputRows; ++i) {
        char buf[64];
        CSnprintf(buf, sizeof buf, "%d  %d\n", manager.Row(i).variable.load(),
                  manager.Row(i).channel.load());
        out += buf;
    }
    return WriteFileOrTell(file, out + "\n");
}

std::string ProcessorValue::FormatValue() const {
    char buf[64];
    // decimals is clamped to 0..9 and the width is at least 4: 3.14159 gives "3.14" with 2
    // decimals and "   3" with 0.
    CSnprintf(buf, sizeof buf, "%4.*f", std::clamp(decimals, 0, 9), value);
    return buf;
}

std::optional<std::string> ValueName(const std::vector<ProcessorValue>& list, int n) {
    if (n < 0 || n >= static_cast<int>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(n)].name;
}

std::optional<std::string> ValueText(const std::vector<ProcessorValue>& list, int n) {
    if (n < 0 || n >= static_cast<int>(list.size())) return std::nullopt;
    return list[static_cast<std::size_t>(n)].FormatValue();
}

std::string FormatLine(const char* format, ...) {
    char buf[256];
    va_list args;
    va_start(args, format);
    CVsnprintf(buf, sizeof buf, format, args);
    va_end(args);
    return buf;
}

std::vector<ProcessorValue> ReadProcessorValues(const std::filesystem::path& file, int tokenCount) {
    std::vector<ProcessorValue> list;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        StripCr(line);
        const auto t = Tokens(line);
        // Only rows of exactly tokenCount tokens are kept. With 6 tokens a width sits between item
        // and decimals; with 5 there is none. The name is cut to 15 characters.
        if (static_cast<int>(t.size()) != tokenCount) continue;
        ProcessorValue v;
        v.name = t[0].substr(0, 15);
        v.letter = t[1][0];
        v.item = std::atoi(t[2].c_str());
        std::size_t next = 3;
        if (tokenCount == 6) v.width = std::atoi(t[next++].c_str());
        v.decimals = std::atoi(t[next++].c_str());
        v.value = static_cast<float>(CAtoF(t[next].c_str()));
        list.push_back(v);
    }
    return list;
}

std::string SafeCommandText(std::string_view text, std::size_t width, std::string_view forbidden) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ') ++start;
    std::string out;
    for (std::size_t i = start; i < text.size() && out.size() < width; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x20 || c == 0x7F || forbidden.find(static_cast<char>(c)) != std::string_view::npos)
            continue;
        out.push_back(static_cast<char>(c));
    }
    return out;
}

std::string CommandName(int variable, std::string_view forbidden, std::size_t width) {
    std::string name = VariableName(variable);
    for (auto& c : name) c = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
    // The variable's name is upper-cased (ASCII only) before cleaning and cutting to width.
    return SafeCommandText(name, width, forbidden);
}

std::string CommandShortName(int variable, std::string_view forbidden) {
    const char* s = g_variables.ShortName(variable);
    // A null short name gives an empty string; the result holds at most 3 characters.
    std::string name = s ? s : "";
    for (auto& c : name) c = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
    return SafeCommandText(name, 3, forbidden);
}

int WriteWithTries(CommsChannel& port, const std::string& text, int tries, int pauseMs) {
    int written = 0;
    for (int i = 1;; ++i) {
        written = port.WriteLine(text.c_str());
        // Retries only while WriteLine returns 0, pausing pauseMs between tries; tries of 1 or
        // less mean a single write. Returns the last result.
        if (written != 0 || i >= tries) return written;
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
}

void AppendInt32(std::string& out, int32_t v) {
    const auto u = static_cast<uint32_t>(v);
    // The byte order is little-endian whatever the host, so 0x01020304 is appended as 04 03 02 01.
    // The float and double forms copy the bit pattern, so FloatAt and DoubleAt read the same
    // values back exactly.
    for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((u >> (8 * k)) & 0xff));
}

void AppendFloat(std::string& out, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    AppendInt32(out, static_cast<int32_t>(u));
}

void AppendDouble(std::string& out, double v) {
    uint64_t u;
    std::memcpy(&u, &v, 8);
    for (int k = 0; k < 8; ++k) out.push_back(static_cast<char>((u >> (8 * k)) & 0xff));
}

int32_t Int32At(const std::string& in, std::size_t at) {
    uint32_t u = 0;
    // Reads in[at] to in[at+3] without checking the size, so the caller must keep at + 4 within
    // in.
    for (int k = 0; k < 4; ++k) u |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + k])) << (8 * k);
    return static_cast<int32_t>(u);
}

float FloatAt(const std::string& in, std::size_t at) {
    const uint32_t u = static_cast<uint32_t>(Int32At(in, at));
    float v;
    std::memcpy(&v, &u, 4);
    return v;
}

double DoubleAt(const std::string& in, std::size_t at) {
    uint64_t u = 0;
    for (int k = 0; k < 8; ++k) u |= static_cast<uint64_t>(static_cast<unsigned char>(in[at + k])) << (8 * k);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

void GpsPortWatch::Read(InstrumentSystem& manager, long long t) {
    DevicePort* gps = manager.GpsPort();
    if (!gps) return;
    char buf[kLineBufferSize];
    // At most 10 lines are read per call, so one call reads a bounded amount. Each line is echoed
    // before parsing, and only a line that parses refreshes the fix time.
    for (int lines = 0; lines < 10; ++lines) {
        const int n = gps->ReadLine(buf);
        if (n <= 0) break;
        manager.EchoLine(std::string_view(buf, static_cast<std::size_t>(n)), 1);
        if (manager.ParseGpsSentence(buf, n)) {
            m_valid = true;
            m_lastTime = t;
            g_gpsPortActive = 1;
        }
    }
    // Once no sentence has parsed for more than 10 s, the fix variable is set to 0 and the port is
    // marked inactive. This repeats on every later call until a sentence parses.
    if (t - m_lastTime > 10) {
        SetVariableValue(g_gpsFixVariable, 0.0f);
        m_valid = false;
        g_gpsPortActive = 0;
    }
}
