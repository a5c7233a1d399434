/*
 * Opens a serial device from parsed settings, asks for new settings when it will not open, then
 * turns the device's bytes into lines through a LineAssembler and writes lines while holding the
 * unsent tail of a short write. A lost device clears the pending write and the unfinished line,
 * and the next ReadLine or WriteLine reopens it with the same path, at most once per kReopenEvery.
 * The profile key given at construction picks the dialog caption and the "comms" entry that keeps
 * settings the user accepted.
 */
#include "SerialPort.h"

#include <cstring>
#include <thread>

#include "AtomicFile.h"
#include "Clock.h"
#include "PortSettingsPrompt.h"
#include "Profile.h"
#include "UiServices.h"

SerialPort::SerialPort(char terminator, std::string_view settingsText, std::string_view key,
                       bool terminatorOnly)
    : m_settings(SerialSettings::FromText(settingsText)),
      m_terminator(terminator),
      m_key(key.substr(0, 18)),
      m_terminatorOnly(terminatorOnly),
      m_lines(terminator, terminatorOnly) {
    OpenPort(terminator);
}

SerialPort::~SerialPort() {
    if (m_device.IsOpen()) m_device.Purge();
    m_device.Close();
}

int SerialPort::OpenPort(char terminator) {
    m_terminator = terminator;
    // Rebuilding the assembler with the new terminator drops any partial line kept under the old
    // one.
    m_lines = LineAssembler(terminator, m_terminatorOnly);
    // Port 0 or below: no device is tried and no prompt shown, so m_open stays false and reads and
    // writes give 0.
    if (m_settings.port <= 0) return 0;
    // Three attempts and two prompts: attempt 1 fails and prompts, attempt 2 fails and prompts,
    // attempt 3 fails and shows the error; a cancelled prompt retries with unchanged settings.
    for (int attempt = 1;; ++attempt) {
        // Checked again because a prompt's answer can set port 0 (portIndex -1), which then fails
        // like a device that will not open.
        if (m_settings.port > 0 &&
            m_device.Open(ComDevicePath(m_settings.port), m_settings.LineConfig()))
            break;
        if (attempt >= 3) {
            // Which device, and why, tells the user what to mend (a missing adapter, the
            // permissions of the dialout group, another program holding the line).
            Ui().MessageBox("ERROR: no COM port available\n" + m_device.Path().string() + ": " +
                                m_device.LastErrorText(),
                            MB_OK | MB_ICONWARNING);
            return 0;
        }
        PortSettingsChoice choice = PortSettingsChoice::From(m_settings, m_key);
        PortSettingsPrompt* prompt = GetPortSettingsPrompt();
        if (prompt && prompt->Ask(choice)) {
            m_settings = choice.ToSettings(m_settings);
            // Used now in any case; kept for the next start only when the profile takes it.
            if (!WriteProfileString("comms", m_key, m_settings.ToText()))
                Ui().PostMessage(CannotWriteMessage(AppProfile().File(),
                                                    AppProfile().LastWriteError()),
                                 MB_OK | MB_ICONERROR);
        }
    }
    // A non-empty answer names line settings the device would not take; the port still counts as
    // open, with a warning.
    const std::string refused = m_device.Refused(m_settings.LineConfig());
    if (!refused.empty()) {
        Ui().MessageBox("COM" + std::to_string(m_settings.port) + " (" + m_device.Path().string() +
                            ") does not take " + refused + ".",
                        MB_OK | MB_ICONWARNING);
    }
    // A write left over from before this OpenPort is dropped, not sent on the new device.
    m_pendingWrite.clear();
    m_open = true;
    m_lost = false;
    return 1;
}

void SerialPort::DeviceLost() {
    m_lost = true;
    // Starting the reopen clock now makes the first TryReopen wait a full kReopenEvery after the
    // loss.
    m_lastReopen = GetClock().SteadyNow();
    m_pendingWrite.clear();
    // Only the broken partial line goes; complete lines stay in the assembler for ReadLine to hand
    // out.
    m_lines.DropUnfinished();
}

bool SerialPort::TryReopen() {
    const auto now = GetClock().SteadyNow();
    // Rate limit: a missing adapter is tried at most once per kReopenEvery, not at every poll.
    if (now - m_lastReopen < kReopenEvery) return false;
    m_lastReopen = now;
    // Reopens the same path with the current settings; a failure leaves m_lost set for the next
    // try.
    if (!m_device.Open(m_device.Path(), m_settings.LineConfig())) return false;
    m_lost = false;
    return true;
}

int SerialPort::ReadLine(char* buffer) {
    if (!m_open) return 0;
    // A bounded number of device reads a call: a stream of noise can never hold us here.
    for (int reads = 0;; ++reads) {
        // Complete lines already buffered come out first, so one device read that brought several
        // lines serves several calls.
        if (const int n = m_lines.NextLine(buffer)) return n;
        if (reads >= kReadsPerCall) return 0;
        if (m_lost && !TryReopen()) return 0;
        const int queued = m_device.QueuedBytes();
        // Reads what the driver reports queued, or kMaxRead when it reports nothing, never more
        // than the assembler's free room.
        const std::size_t want =
            std::min(m_lines.Room(), queued > 0 ? static_cast<std::size_t>(queued)
                                                : LineAssembler::kMaxRead);
        const long got = m_device.Read(m_lines.WritePosition(), want);
        if (got == SerialDevice::kLost) {
            DeviceLost();
            continue;  // complete lines already buffered still go out
        }
        // Zero or an error other than kLost means nothing more now: return 0 rather than wait.
        if (got <= 0) return 0;
        m_lines.Commit(static_cast<std::size_t>(got));
    }
}

bool SerialPort::FinishPendingWrite() {
    // Retries the leftover bytes, waiting up to kWriteCheckMs for the device between tries; after
    // kWriteChecks checks (100 × 20 ms, about 2 s) it gives up and keeps the rest.
    for (int check = 0; !m_pendingWrite.empty(); ++check) {
        const long n = m_device.Write(m_pendingWrite.data(), m_pendingWrite.size());
        if (n == SerialDevice::kLost) {
            DeviceLost();
            return false;
        }
        m_pendingWrite.erase(0, static_cast<std::size_t>(n));
        if (m_pendingWrite.empty()) break;
        if (check >= kWriteChecks) return false;
        m_device.WaitWritable(kWriteCheckMs);
    }
    return true;
}

int SerialPort::WriteLine(const char* text) {
    if (!m_open || !text) return 0;
    if (m_lost && !TryReopen()) return 0;
    // A new line is never written ahead of an unfinished one, so lines cannot interleave on the
    // wire; while an old tail is stuck, the new line is refused with 0.
    if (!FinishPendingWrite()) return 0;
    const std::size_t len = std::strlen(text);
    const long n = m_device.Write(text, len);
    if (n == SerialDevice::kLost) {
        DeviceLost();
        return 0;
    }
    // A short write keeps the remainder for the next call, yet the whole length is reported as
    // written.
    if (static_cast<std::size_t>(n) < len) m_pendingWrite.assign(text + n, len - n);
    return static_cast<int>(len);
}

void SerialPort::ApplySettings() {
    if (!m_device.IsOpen()) return;
    m_device.Configure(m_settings.LineConfig());
    // Purging after reconfiguring discards bytes taken under the old line settings; the pending
    // tail is dropped too.
    m_device.Purge();
    m_pendingWrite.clear();
}

char* SerialPort::SettingsText(char* buffer) {
    const std::string text = m_settings.ToText();
    // Copies the text with its terminating zero; the buffer must hold the whole text, e.g. 13
    // bytes for "2,9600,E,7,1".
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return buffer;
}
