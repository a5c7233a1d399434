#pragma once
// The Incoming Data window's side of the instrument stream: the manager hands every received
// line, cleaned for display, to an attached monitor; the window keeps the last lines of the
// source it shows.

#include <deque>
#include <string>
#include <string_view>

/// A received line made fit to show: at most 254 characters, every character outside 32 to 126
/// (control characters, 127 and every byte above it) shown as '.'.
std::string CleanEchoLine(std::string_view line);

/// What the manager calls with each line (source 0 instrument port, 1 GPS port). Runs on the
/// instruments thread: an implementation must not wait for the user-interface thread.
class IncomingDataMonitor {
public:
    virtual ~IncomingDataMonitor() = default;
    virtual void AddLine(const std::string& text, int source) = 0;
    /// The manager is going away: close the window.
    virtual void RequestClose() {}
};

/// The list the window shows: started and stopped by the user, one source at a time, at most
/// 201 lines (when it holds more than 200, the 15 oldest go before the next is added).
struct IncomingLineList {
    static constexpr std::size_t kMaxLines = 200;
    static constexpr std::size_t kDropLines = 15;
    bool running = false;
    int source = 0; ///< 0 instrument data, 1 GPS data
    std::deque<std::string> lines;

    /// Adds the line when running and from the selected source; true when added.
    bool Add(const std::string& text, int lineSource);
};
