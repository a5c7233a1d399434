// The start countdown and the instruments' start timer.
//
// The instruments count down with the program: the KRX takes "C" (start), "B<seconds>" (reset to
// a length), "C<seconds>" (synchronise) and "F" (toggle), each ended by a carriage return; the
// B&G Hercules "#TC,1" (start), "#TC,2" and "#TC,-<minutes>" (reset), each followed by the
// ending the instruments gave for their timer commands; Ockam systems take the single bytes 20
// (start and stop) and 18 (reset). Every message goes to the start-timer thread, which sends it
// through the instrument system with the port handling and retries of InstrumentSystem::SendCommand.
#include "StartModel.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "Clock.h"
#include "CommsChannel.h"
#include "InstrumentSystem.h"
#include "RaceGlobals.h"
#include "SplineTables.h"
#include "StartTimerWorker.h"
#include "UiServices.h"
#include "VariableDescriptor.h"

struct StartModel::TimerEndingBox {
    std::mutex lock;
    std::string text;  ///< at most 15 characters, ending with a carriage return when not empty
};

std::shared_ptr<StartModel::TimerEndingBox> StartModel::NewTimerEnding() {
    return std::make_shared<TimerEndingBox>();
}

namespace {

constexpr char kOckamStartStop[] = "\x14";  // code 20
constexpr char kOckamReset[] = "\x12";      // code 18
constexpr int kOverdueLimit = 10000;        // seconds past zero: a countdown this old is reset
constexpr std::size_t kTimerEndingSize = 15;
constexpr char kUnavailable[] = "Comport unavailable: Nothing will be written to the instruments";

using std::chrono::milliseconds;

void Send(InstrumentSystem* system, const std::string& text) {
    if (system != nullptr) system->SendCommand(text.c_str());
}

int TypeOf(InstrumentSystem* system) { return system != nullptr ? system->Type() : kSimulation; }

std::string Ending(const std::shared_ptr<StartModel::TimerEndingBox>& box);

// Reads away every line waiting on the port (a talkative port cannot hold us for ever).
void ReadAway(CommsChannel& port) {
    char line[kLineBufferSize];
    for (int i = 0; i < 1000 && port.ReadLine(line) > 0; ++i) {
    }
}

// The Hercules's output stream off, with the lines it still sends read away; false (control
// given back) when it will not stop.
bool QuietInstruments(CommsChannel* port) {
    if (port == nullptr) return false;
    if (!port->TryLock()) {
        Ui().PostMessage(kNoControl, MB_OK | MB_ICONWARNING);  // the worker never waits for a person
        return false;
    }
    port->WriteLine("#OS,0\r");
    std::this_thread::sleep_for(milliseconds(100));
    ReadAway(*port);
    for (int tries = 0; tries < 5; ++tries) {
        std::this_thread::sleep_for(milliseconds(200));
        char line[kLineBufferSize];
        const int n = port->ReadLine(line);
        if (n <= 0) return true;
        ReadAway(*port);
        port->WriteLine("#OS,0\r");
    }
    port->Unlock();
    return false;
}

// The ending of a "S..." reply: from the first comma found from its third character on, to
// the end of the line, held to 15 characters with its carriage return.
std::optional<std::string> EndingFromReply(const char* line, int length) {
    std::string text(line, static_cast<std::size_t>(std::clamp(length, 0, kLineBufferSize - 1)));
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    if (text.size() <= 5 || text[0] != 'S') return std::nullopt;
    const std::size_t comma = text.find(',', 2);
    if (comma == std::string::npos) return std::nullopt;
    std::string ending = text.substr(comma);
    const std::size_t stop = ending.find_first_of("\r\n");
    if (stop != std::string::npos) ending.resize(stop);
    ending.resize(std::min(ending.size(), kTimerEndingSize - 1));
    return ending + "\r";
}

std::string Ending(const std::shared_ptr<StartModel::TimerEndingBox>& box) {
    std::lock_guard<std::mutex> hold(box->lock);
    return box->text;
}

}  // namespace

std::string StartModel::TimerEnding() const { return Ending(m_timerEnding); }

int StartModel::CountdownState() const {
    if (!(flags & kFlagRunning)) return 0;
    return (flags & kFlagPastZero) ? 2 : 1;
}

int StartModel::CountdownLengthFromTyped(int mmss) {
    const int typed = std::clamp(mmss, 0, 999999);  // at most 9999 minutes and 99 seconds
    return std::max(typed / 100 * 60 + typed % 100, 1);
}

void StartModel::SetCountdownLength(int seconds) {
    countdownLength = std::max(seconds, 1);
    ResetCountdown();
}

void StartModel::StartCountdown() {
    if (flags & kFlagRunning) return;
    const int64_t t = WallSeconds();
    auto ending = m_timerEnding;
    g_startTimerWorker.Post([ending](InstrumentSystem* system) {
        switch (TypeOf(system)) {
            case kKrx: Send(system, "C\r"); break;
            case kHercules: Send(system, "#TC,1" + Ending(ending)); break;
            case kOckam: Send(system, kOckamStartStop); break;
            default: break;
        }
    });
    flags |= kFlagRunning;
    countdownEnd = t + countdownLength;
    SaveStartFiles();
}

void StartModel::ResetCountdown() {
    countdownLength = std::max(countdownLength, 1);
    if (CountdownState() == 2) {
        // Continue: the countdown goes on towards the end the roll-over moved on.
        g_startTimerWorker.Post([](InstrumentSystem* system) {
            if (TypeOf(system) == kKrx) Send(system, "F\r");
        });
        flags &= ~kFlagPastZero;
        SaveStartFiles();
        UseStartTables();
        return;
    }
    const bool wasRunning = (flags & kFlagRunning) != 0;
    const int length = countdownLength;
    auto ending = m_timerEnding;
    g_startTimerWorker.Post([ending, wasRunning, length](InstrumentSystem* system) {
        const int type = TypeOf(system);
        CommsChannel* port = system != nullptr ? system->InstrumentPort() : nullptr;
        const bool available = port != nullptr && port->Acquire(1, 0) != 0;
        if (!available && type != kSimulation)
            Ui().PostMessage(kUnavailable, MB_OK | MB_ICONINFORMATION);
        if (type == kKrx && available) Send(system, FormatText("B%d\r", length));
        if (type == kHercules && available) Send(system, "#TC,2" + Ending(ending));
        if (type == kOckam) {
            if (wasRunning) Send(system, kOckamStartStop);
            if (available) Send(system, kOckamStartStop);
            Send(system, kOckamStartStop);
            if (available) Send(system, kOckamReset);
            Send(system, kOckamReset);
            if (length == 600 && available) Send(system, kOckamReset);
        }
        if (type == kHercules && available)
            Send(system, FormatText("#TC,-%d", length / 60) + Ending(ending));
        if (available) port->Release(0);
    });
    if (wasRunning) {
        flags &= ~kFlagRunning;
        SaveStartFiles();
    }
    remaining = length;
}

int StartModel::SyncCountdown() {
    if (!(flags & kFlagRunning)) return 0;
    now = WallSeconds();
    const int64_t minutes = (countdownEnd - now + 30) / 60;
    countdownEnd = now + 60 * minutes;
    const long long seconds = 60 * minutes;
    g_startTimerWorker.Post([seconds](InstrumentSystem* system) {
        if (TypeOf(system) == kKrx) Send(system, FormatText("C%lld\r", seconds));
    });
    return 1;
}

void StartModel::DrawCountdown(StartDrawList& list) {
    countdownLength = std::max(countdownLength, 1);
    const auto text = [](long long r) {
        return FormatText("%2lld:%02lld", std::min(r / 60, 99LL), r % 60);
    };
    std::string shown;
    if (CountdownState() == 1) {
        long long r = countdownEnd - now;
        if (r < -kOverdueLimit) {
            ResetCountdown();
            shown = text(countdownLength);
        } else {
            if (r < 0) {
                // Zero has passed: the end moves on by whole periods past the present.
                countdownEnd += (1 - r / countdownLength) * countdownLength;
                SaveStartFiles();
                r = countdownLength;
                flags |= kFlagPastZero;
                UseNormalTables();
            }
            remaining = static_cast<int>(r);
            shown = text(r);
        }
    } else {
        remaining = countdownLength;
        shown = text(countdownLength);
    }
    list.SetText({kFontCountdown, 0, 0, true, shown, kCellCountdown});
    WriteStartVariable(start_vars::kCountdown, static_cast<float>(remaining));
}

void StartModel::ToggleInstrumentTimer() {
    g_startTimerWorker.Post([](InstrumentSystem* system) {
        if (TypeOf(system) == kKrx) Send(system, "F\r");
    });
}

void StartModel::QueryTimerFormat() {
    auto ending = m_timerEnding;
    g_startTimerWorker.Post([ending](InstrumentSystem* system) {
        if (TypeOf(system) != kHercules) return;
        CommsChannel* port = system->InstrumentPort();
        if (port == nullptr || !port->Acquire(0, 0)) return;
        {
            std::lock_guard<InstrumentLock> hold(system->Lock());
            if (QuietInstruments(port)) {
                using Steady = std::chrono::steady_clock;
                const Steady::time_point asked = Steady::now();
                port->WriteLine("#TC\r");
                std::optional<std::string> found;
                for (;;) {
                    const auto waited = Steady::now() - asked;
                    if (waited > std::chrono::seconds(4)) {
                        found = ",1,1\r";
                        break;
                    }
                    if (waited > std::chrono::seconds(2)) port->WriteLine("#TC\r");
                    char line[kLineBufferSize] = {};
                    const int n = port->ReadLine(line);
                    if (n <= 0) {
                        std::this_thread::sleep_for(milliseconds(50));
                        continue;
                    }
                    if ((found = EndingFromReply(line, n))) break;
                }
                {
                    std::lock_guard<std::mutex> guard(ending->lock);
                    ending->text = *found;
                }
                port->WriteLine("#OS,1\r");
                port->Unlock();
            }
        }
        port->Release(0);
    });
}

namespace {

// Sends the angle and speed tables to the KRX, half a second apart.
void SendTables(InstrumentSystem* system, const std::string& angleTable,
                const std::string& speedTable) {
    if (system == nullptr) return;
    system->SendKrxTable(angleTable, "A");
    std::this_thread::sleep_for(milliseconds(500));
    system->SendKrxTable(speedTable, "T");
}

}  // namespace

void StartModel::UseStartTables() {
    if (g_useStartTables) return;
    g_startTimerWorker.Post([angle = g_startWindAngleAdjust.GetFileName(),
                             speed = g_startWindSpeedAdjust.GetFileName()](InstrumentSystem* system) {
        SendTables(system, angle, speed);
    });
    g_useStartTables = true;
}

void StartModel::UseNormalTables() {
    if (!g_useStartTables) return;
    g_startTimerWorker.Post([angle = g_windAngleAdjust.GetFileName(),
                             speed = g_windSpeedAdjust.GetFileName()](InstrumentSystem* system) {
        SendTables(system, angle, speed);
    });
    g_useStartTables = false;
}
