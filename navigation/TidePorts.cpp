#include <algorithm>
#include <cstdlib>

#include "CNumbers.h"
#include "DataFolder.h"
#include "TextLines.h"
#include "TideTables.h"

std::vector<TidePort> g_tidePorts;

namespace {
constexpr int32_t kMinutesPerDay = 24 * 60;
constexpr int32_t kDaysBeforeMonth[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
// A tide line is read whole: the editor writes five characters a high water, so a port with more
// than 25 of them (or a file written by hand) has lines beyond the 127 characters the file's
// lines usually keep to, and a line cut short would end in a broken time or height.
constexpr std::size_t kTideLineChars = kWholeLine;

int Digits(const std::string& s, std::size_t from, std::size_t count) {
    return std::atoi(s.substr(from, count).c_str());
}

// Minutes of the day of a high-water time token: "mm", "hmm" or "hhmm"; any other length takes
// its first digit as minutes.
int32_t MinutesOfDay(const std::string& token) {
    switch (token.size()) {
        case 2: return Digits(token, 0, 2);
        case 3: return Digits(token, 0, 1) * 60 + Digits(token, 1, 2);
        case 4: return Digits(token, 0, 2) * 60 + Digits(token, 2, 2);
        default: return token.empty() ? 0 : Digits(token, 0, 1);
    }
}
}  // namespace

int32_t DateToMinutes(int32_t years, int32_t month, int32_t day) {
    if (years < 90) years += 100;
    if (month < 0) month = 0;
    if (month > 11) month = 11;
    int32_t days = years * 365 + (years - 1) / 4 + kDaysBeforeMonth[month] + day - 1;
    if (years % 4 == 0 && month > 1) ++days;
    return days * kMinutesPerDay;
}

int32_t DateTextToMinutes(const std::string& text) {
    std::string date = "930801";
    if (!text.empty() && text.size() <= date.size())
        date.replace(date.size() - text.size(), text.size(), text);
    return DateToMinutes(Digits(date, 0, 2), Digits(date, 2, 2) - 1, Digits(date, 4, 2));
}

std::vector<TidePort> ParseTidePorts(const std::vector<std::string>& lines) {
    std::vector<TidePort> ports;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (!lines[i].empty() && lines[i][0] == '=') break;
        const auto header = SplitLine(lines[i], kTideLineChars);
        if (header.size() != 5) continue;
        const auto times = i + 1 < lines.size() ? SplitLine(lines[i + 1], kTideLineChars)
                                                : std::vector<std::string>{};
        const auto heights = i + 2 < lines.size() ? SplitLine(lines[i + 2], kTideLineChars)
                                                  : std::vector<std::string>{};
        i += 2;
        const float mhws = static_cast<float>(CAtoF(header[2].c_str()));
        const float mhwn = static_cast<float>(CAtoF(header[3].c_str()));
        const std::size_t count = std::min(times.size(), heights.size());
        // Equal springs and neaps leave no scale for the factors; such a block is not used.
        if (mhws == mhwn || count == 0) continue;
        TidePort port;
        port.number = static_cast<int16_t>(std::atoi(header[0].c_str()));
        const int32_t start = DateTextToMinutes(header[4]);
        int32_t day = 0;
        int32_t previous = -1;
        for (std::size_t k = 0; k < count; ++k) {
            const int32_t m = MinutesOfDay(times[k]);
            if (m < previous) ++day;
            previous = m;
            port.times.push_back(start + day * kMinutesPerDay + m);
            const float h = static_cast<float>(CAtoF(heights[k].c_str()));
            port.factors.push_back((h - mhwn) / (mhws - mhwn));
        }
        ports.insert(ports.begin(), std::move(port));
    }
    return ports;
}

void FreeTidePorts() { g_tidePorts.clear(); }

void LoadTidePorts() {
    FreeTidePorts();
    std::vector<TextLine> lines;
    if (!ReadTextLines(DataFile("tides.d"), kTideLineChars, lines)) {
        g_tideAreaCount = 0;
        return;
    }
    std::vector<std::string> text;
    text.reserve(lines.size());
    for (auto& l : lines) text.push_back(std::move(l.raw));
    g_tidePorts = ParseTidePorts(text);
}

int LookupHighWater(int16_t number, int32_t t, int32_t* hour, float* fraction, float* factor) {
    const TidePort* port = nullptr;
    for (const auto& p : g_tidePorts)
        if (p.number == number) {
            port = &p;
            break;
        }
    if (port == nullptr) return 1;
    const auto& times = port->times;
    if (times.empty() || t > times.back()) return 3;
    if (t < times.front()) return 2;

    std::size_t next = 0;
    while (next < times.size() && times[next] <= t) ++next;
    if (next < times.size()) {
        const int32_t s = t - times[next] + 360;
        if (s >= 0) {
            *hour = s / 60;
            *fraction = static_cast<float>(s - 60 * *hour) / 60.0f;
            *factor = port->factors[next];
            return 0;
        }
    }
    const std::size_t before = next - 1;  // next > 0: t is not before the first high water
    const int32_t s = t - times[before] + 360;
    *hour = s / 60;
    if (*hour < 12 || next >= times.size()) {
        if (*hour > 12) *hour = 12;
        *fraction = static_cast<float>(s - 60 * *hour) / 60.0f;
        *factor = port->factors[before];
        return 0;
    }
    *hour = 12;
    *fraction = static_cast<float>(s - 720) / static_cast<float>(times[next] - times[before] - 720);
    *factor = (port->factors[before] + port->factors[next]) / 2.0f;
    return 0;
}
