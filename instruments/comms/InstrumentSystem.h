#pragma once
// The instrument-system manager: the one object through which the program talks to the boat's
// instruments. It knows the instrument system in use (type 0 to 8), owns its driver, the
// instrument port and the GPS port, and guards every exchange on the instrument port with the
// instrument lock (re-entrant within a thread).
//
//   type  system              driver                    instrument port  GPS port
//   0     Simulation          InstrumentSimulator       none             none
//   1     B&G Hercules        HerculesInput             yes, CR          yes
//   2     B&G Hydra/H1000     NmeaXmlInput h1000out.xml yes, CR          yes
//   3     Ockam               OckamInput                yes, none (0)    yes
//   4     Silva NMEA          SilvaNmeaInput            yes, CR          yes
//   5     NKE NMEA            NkeNmeaInput              yes, CR          yes
//   6     NMEA (input only)   NmeaInput                 yes, CR          yes
//   7     KRX                 KrxLink                   yes, CR          none
//   8     Silva Nexus         none: reads and sends nothing  yes, CR     yes (never read)
//
// The instruments thread calls Poll and SendOutputs every 50 ms; windows send commands with
// SendCommand. The GPS port's GLL, GGA and RMC sentences set g_gpsPosition (ParseGpsSentence).

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "CommsChannel.h"

class DevicePort;
class InstrumentDriver;
class KrxLink;
class position;
class IncomingDataMonitor;
class InstrumentSimulator;
class NmeaInput;
class NmeaXmlInput;

/// Which variable goes to which display or output channel of the instruments; -1 means none.
struct OutputRow {
    std::atomic<int32_t> variable{-1};
    std::atomic<int32_t> channel{-1};
    std::atomic<int32_t> state{0}; ///< per-row word of the Hercules driver
};

enum InstrumentType : int {
    kSimulation = 0, kHercules = 1, kH1000 = 2, kOckam = 3, kSilvaNmea = 4, kNkeNmea = 5,
    kNmea = 6, kKrx = 7, kSilvaNexus = 8,
};

/// The type kept in "instrsys.d" (one decimal number); kSimulation when the file is missing,
/// unreadable or holds a number outside 0 to 8.
int ReadInstrumentSystemType();
/// Writes the type as "%d\n" into "instrsys.d"; false when it could not be written (the old file
/// stays), with the system's reason in *why when given.
bool WriteInstrumentSystemType(int type, std::string* why = nullptr);
/// "instrsys.d" in the data folder.
std::filesystem::path InstrumentSystemFile();

class InstrumentSystem {
public:
    static constexpr int kOutputRows = 14;
    static constexpr int kCommandTries = 10;
    static constexpr int kCommandRetryMs = 50;
    /// How long the instruments thread waits for the instrument lock before it skips a step.
    static constexpr int kPollLockWaitMs = 100;

    explicit InstrumentSystem(int type);
    ~InstrumentSystem();
    InstrumentSystem(const InstrumentSystem&) = delete;
    InstrumentSystem& operator=(const InstrumentSystem&) = delete;

    int Type() const { return m_type.load(std::memory_order_relaxed); }
    /// Applies a newly chosen type: the driver and ports are rebuilt under the instrument lock,
    /// exactly as if constructed with that type.
    void SetType(int type);

    /// One receive step (instruments thread). Skipped when the instrument lock cannot be had
    /// within kPollLockWaitMs (a client PC or a long exchange holds the instruments): the thread
    /// goes on and tries again at its next poll.
    void Poll();
    /// The driver's output step; nothing for types 0 and 6, or on a TCP client. Skipped as Poll
    /// is when the instrument lock is held elsewhere.
    void SendOutputs();
    /// Writes one complete command line (terminator included) to the instruments; the count
    /// written by the last try, 0 when nothing was sent.
    int SendCommand(const char* text);
    /// A display name / text from another program (channel, at most 31 characters) for the
    /// systems with displays: names for B&G Hercules and KRX, texts for those and Ockam.
    void SendDisplayName(int channel, const char* text);
    void SendDisplayText(int channel, const char* text);

    // KRX exchanges; each does nothing (0, null) for other types.
    /// 0 when the KRX answered "Q", 1 when not ("No instruments connected" shown).
    int ProbeKrx();
    /// Sends a polar or adjustment table file to the KRX under the given table letter.
    void SendKrxTable(const std::string& path, const std::string& letter);
    /// Sends "O" and the text, with a carriage return when it has none.
    void SendKrxText(const std::string& text);
    /// Hand a position / a pair of values to the KRX link (when there is one).
    void SendKrxPosition(const position& p);
    void SendKrxPair(int first, int second);
    /// The KRX driver; null unless type 7.
    KrxLink* KrxDriver() const;
    /// B&G Hercules "wake up": the Hercules set-up starts again and the rows' states clear.
    void WakeUp();

    /// Rebuilds the instrument port and the GPS port from the profile (after the comms set-up).
    void ReopenPorts();

    // The Incoming Data window.
    void AttachMonitor(IncomingDataMonitor* monitor);
    void DetachMonitor();
    /// Hands a received line, cleaned, to the attached window (source 0 instruments, 1 GPS).
    void EchoLine(std::string_view line, int source);

    /// Decodes one NMEA GPS sentence of the GPS port (length as ReadLine gave it, terminator
    /// included); 1 when it was used. A sentence whose checksum is present and wrong, a GGA
    /// without a fix, and a GLL or RMC with status 'V' move nothing.
    int ParseGpsSentence(const char* line, int length);

    // The lists the instrument window edits.
    int CalibrationCount() const;
    std::optional<std::string> CalibrationItem(int index) const;
    std::optional<std::string> CalibrationText(int index) const;
    void SetCalibration(int index, float value);
    /// Per-driver list loading and freeing: nothing for the NMEA systems and the simulator.
    void LoadCalibrations(int mode);
    void ReleaseCalibrations();
    void SendCalibrationItem(int index);
    void LoadBounds();
    void ReleaseBounds();
    int BoundCount() const;
    int BoundItem(int number) const;
    std::optional<std::string> BoundText(int number) const;
    void SetBound(int number, float value);
    void ResetBounds();
    void SaveOutputs();
    void SetOutputVariable(int row, int variable);
    void SetOutputChannel(int row, int channel);
    std::optional<std::string> OutputText(int number) const;
    int OutputTextLength(int number) const;

    /// Opens the control dialog of the system: the simulated heading for type 0, the Ockam
    /// Instruments dialog for type 3.
    void ShowControl();

    OutputRow& Row(int i) { return m_outputRows[static_cast<std::size_t>(i)]; }
    InstrumentLock& Lock() { return m_lock; }
    CommsChannel* InstrumentPort() const { return m_instrumentPort.get(); }
    DevicePort* GpsPort() const { return m_gpsPort.get(); }
    bool IsTcpClient() const { return m_tcpClient.load(std::memory_order_relaxed) != 0; }
    /// The main frame's GPS-pane enable flag: 1 when a GPS port exists or the type is 7.
    int GpsPaneFlag() const { return m_gpsPaneFlag.load(std::memory_order_relaxed); }
    /// The NMEA driver of types 2, 4, 5 and 6, else null.
    NmeaInput* Nmea() const { return m_nmea.get(); }
    InstrumentSimulator* Simulator() const { return m_simulator.get(); }
    /// The instrument processor's driver of types 1, 3 and 7, else null.
    InstrumentDriver* Driver() const { return m_driver.get(); }

private:
    void Build(int type);
    void Teardown();
    void OpenPorts();
    bool IsNmeaType() const;
    NmeaXmlInput* NmeaOut() const;

    std::array<OutputRow, kOutputRows> m_outputRows;
    std::unique_ptr<CommsChannel> m_instrumentPort;
    std::unique_ptr<DevicePort> m_gpsPort;
    InstrumentLock m_lock;
    std::atomic<int> m_tcpClient{0};
    std::atomic<bool> m_hasGpsPort{false}; ///< read by the poll before it takes the lock
    std::unique_ptr<InstrumentSimulator> m_simulator;
    std::unique_ptr<NmeaInput> m_nmea;
    std::unique_ptr<InstrumentDriver> m_driver;
    IncomingDataMonitor* m_monitor = nullptr;
    std::mutex m_monitorLock;
    std::atomic<int> m_type{0};
    std::atomic<int> m_gpsPaneFlag{0};
};
