#pragma once
// The port base class. Every port that carries text lines to or from the instruments, another PC
// running the program, or the other boat is a CommsChannel.
//
// The instrument port is a bare CommsChannel used as a wrapper: the manager creates it, calls
// OpenByNetworkType with "comms"/comnettype, and the wrapper creates the real transport (TCP
// server, TCP client or plain serial port) and forwards nearly every operation to it. Each
// operation's base behaviour below is the wrapper's: forward to the transport, or the stated
// answer when there is none.

#include <functional>
#include <memory>
#include <mutex>

class SerialPort;

/// The instrument lock: re-entrant within a thread, and timed, so that the instruments thread
/// can give up waiting for it (a client PC may hold it through the server).
using InstrumentLock = std::recursive_timed_mutex;

/// Takes the instrument lock when it can be had within ms milliseconds, unless giveUp (when
/// given) says to stop first; false when it was not taken. It tries at short steps rather than in
/// one timed wait: the thread sanitizer of our compiler does not see a timed wait on the steady
/// clock take a lock, and would report every access made under it as a race.
bool TryLockWithin(InstrumentLock& lock, int ms, const std::function<bool()>& giveUp = {});

/// What a user is told when another party (a client PC, or this PC's own users) holds the
/// instruments.
inline constexpr const char* kNoControl =
    "Sorry: You can't do that right now because someone else has control of the instruments.";

/// Size of the buffer every ReadLine caller passes.
inline constexpr int kLineBufferSize = 256;

/// comms/comnettype values: how the instrument port reaches the instruments.
enum NetworkType : int {
    kNetworkServer = 0, ///< wired to the instruments, serving other PCs over TCP
    kNetworkClient = 1, ///< takes the instrument data from a serving PC
    kNetworkSerial = 2, ///< wired to the instruments, serving nobody
};

class CommsChannel {
public:
    CommsChannel() = default;
    virtual ~CommsChannel();
    CommsChannel(const CommsChannel&) = delete;
    CommsChannel& operator=(const CommsChannel&) = delete;

    /// No port class gives this a body: 0.
    virtual int OpenByKey(const char* key);
    /// The boat-link ports open their telemetry link here; 0 otherwise.
    virtual int OpenTelemetry();
    /// The factory: on a wrapper (kind -1) makes the transport of the network type (0 TCP server,
    /// 1 TCP client, 2 serial) without opening it and returns 1; any other type, or a call on a
    /// port that is not a wrapper, creates nothing and returns 0.
    virtual int OpenByNetworkType(int networkType);
    virtual int OpenReceiver();
    /// 0 in the base.
    virtual int OpenMulticast(int receivePort, int sendPort);
    /// Opens the transport with the line terminator (13, or 0 for no terminator character).
    virtual int Open(char terminator);
    /// One complete line into buffer (kLineBufferSize bytes); its length, 0 when none waits.
    virtual int ReadLine(char* buffer);
    /// Writes the text as it is; the count written, 0 when nothing could be written.
    virtual int WriteLine(const char* text);
    /// False: nothing is to be read on this poll.
    virtual int BeginPoll();
    virtual void EndPoll();
    /// Shared use of the port; every Acquire is paired with one Release.
    virtual int Acquire(int quiet, int exclusive);
    virtual void Release(int exclusive);
    /// Control of the instruments; false when someone else has it.
    virtual int TryLock();
    virtual void Unlock();
    virtual int IsClient();
    virtual void KeepAlive();
    /// Milliseconds between keep-alives: 120,000 without a transport.
    virtual int KeepAlivePeriod();
    /// Fills buffer (at least 16 characters) with the server's name; unchanged without one.
    virtual void GetServerName(char* buffer);
    /// Sets the serial line again from the port's settings.
    virtual void ApplySettings();
    /// Writes the settings text into buffer (at least 32 characters) and returns it; null when
    /// there is no serial port.
    virtual char* SettingsText(char* buffer);
    virtual SerialPort* GetSerialPort();
    virtual void SetSharedLock(InstrumentLock* lock);

    bool HasTransport() const { return m_transport != nullptr; }
    /// -1 wrapper and ports without a network role, 0 TCP server, 1 TCP client, 2 serial.
    int Kind() const { return m_kind; }
    CommsChannel* Transport() const { return m_transport.get(); }

protected:
    int m_localHolder = 0;
    int m_userCount = 0;
    int m_kind = -1;
    std::mutex m_channelLock; ///< guards the poll mark (and a TCP client's user count)
    int m_pollMark = 0;
    int m_keepAlivePeriodMs = 60000;
    std::unique_ptr<CommsChannel> m_transport;
};
