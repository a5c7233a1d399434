/*
 * Implements the instrument-system manager declared in InstrumentSystem.h. It keeps the chosen
 * type in a data file and, for each type, builds at most one of the simulator, an NMEA input or a
 * processor driver from the installed maker, plus the instrument and GPS ports. Build and Teardown
 * run together under the instrument lock in SetType. Poll and SendOutputs only try the lock for
 * kPollLockWaitMs and skip their step when they cannot get it, while user-started exchanges block
 * on it. The calibration, bound and output list calls go to m_driver first, then to the NMEA input
 * for the NMEA types. GPS sentences are decoded into shared globals and variables.
 */
#include "InstrumentSystem.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <thread>

#include "AtomicFile.h"
#include "Clock.h"
#include "CommsGlobals.h"
#include "CommsProfile.h"
#include "DataFolder.h"
#include "DevicePort.h"
#include "GpsSentences.h"
#include "GpsSourceSelector.h"
#include "IncomingData.h"
#include "InstrumentDriver.h"
#include "InstrumentSimulator.h"
#include "NavPositions.h"
#include "VariableTable.h"
#include "NmeaChecksum.h"
#include "NmeaXmlInput.h"
#include "UiServices.h"
#include "VariableAccess.h"

int ReadInstrumentSystemType() {
    std::ifstream in(InstrumentSystemFile());
    int type = -1;
    // A file that holds no readable integer, or a number outside 0 to 8, gives simulation. For
    // example, "9" or a missing file both give 0.
    if (!(in >> type) || type < kSimulation || type > kSilvaNexus) return kSimulation;
    return type;
}

bool WriteInstrumentSystemType(int type, std::string* why) {
    return WriteFileAtomically(InstrumentSystemFile(), std::to_string(type) + "\n", why);
}

std::filesystem::path InstrumentSystemFile() { return DataFile("instrsys.d"); }

namespace {
// The processor-driver factory installed by the desktop program. While it is null, Build leaves
// m_driver empty for every type not handled by its switch.
std::atomic<ProcessorDriverMaker> g_driverMaker{nullptr};
}  // namespace

void SetProcessorDriverMaker(ProcessorDriverMaker maker) { g_driverMaker = maker; }

ProcessorDriverMaker GetProcessorDriverMaker() { return g_driverMaker.load(); }

InstrumentSystem::InstrumentSystem(int type) { Build(type); }

InstrumentSystem::~InstrumentSystem() {
    // The driver and ports go first, then the attached Incoming Data window is asked to close.
    // This happens under the monitor lock so that EchoLine on another thread cannot reach it
    // halfway through.
    Teardown();
    std::lock_guard<std::mutex> hold(m_monitorLock);
    if (m_monitor) m_monitor->RequestClose();
    m_monitor = nullptr;
}

void InstrumentSystem::Teardown() {
    m_simulator.reset();
    m_nmea.reset();
    m_driver.reset();
    m_instrumentPort.reset();
    m_gpsPort.reset();
    // This is cleared with the ports because Poll reads it without taking the instrument lock.
    m_hasGpsPort = false;
}

void InstrumentSystem::Build(int type) {
    // Resets the shared GPS source selection and last fix time, so a newly built system starts
    // choosing its GPS sentence type afresh.
    g_gpsSourceState = 0;
    g_lastGpsFixTime = 0;
    m_type = type;
    switch (type) {
    case kSimulation: m_simulator = std::make_unique<InstrumentSimulator>(); break;
    case kH1000: m_nmea = std::make_unique<NmeaXmlInput>(*this, "\\h1000out.xml"); break;
    case kSilvaNmea: m_nmea = std::make_unique<SilvaNmeaInput>(*this); break;
    case kNkeNmea: m_nmea = std::make_unique<NkeNmeaInput>(*this); break;
    case kNmea: m_nmea = std::make_unique<NmeaInput>(*this); break;
    default:
        // Hercules, Ockam, KRX, Silva Nexus and any out-of-range type are left to the installed
        // maker, if there is one.
        if (ProcessorDriverMaker make = GetProcessorDriverMaker()) m_driver = make(type, *this);
        break;
    }
    m_tcpClient = CommNetType() == kNetworkClient ? 1 : 0;
    // The simulator uses no ports, so type 0 never has a GPS port.
    if (type != kSimulation) OpenPorts();
}

void InstrumentSystem::OpenPorts() {
    const int type = Type();
    m_instrumentPort = std::make_unique<CommsChannel>();
    m_instrumentPort->OpenByNetworkType(CommNetType());
    // The argument is the line terminator: 13 (carriage return) for every system except Ockam,
    // which gets 0.
    m_instrumentPort->Open(type == kOckam ? 0 : 13);
    // The port locks with the same re-entrant instrument lock, so its own locking cannot
    // interleave with this object's exchanges.
    m_instrumentPort->SetSharedLock(&m_lock);
    if (type != kKrx) {
        m_gpsPort = std::make_unique<DevicePort>();
        // A GPS port that cannot be created is dropped, leaving m_gpsPort null and m_hasGpsPort
        // false.
        if (!m_gpsPort->Create(kKeyGps)) m_gpsPort.reset();
    }
    m_hasGpsPort = m_gpsPort != nullptr;
}

void InstrumentSystem::SetType(int type) {
    std::lock_guard<InstrumentLock> hold(m_lock);
    Teardown();
    Build(type);
}

// Does the same port work as OpenPorts, plus ApplySettings, and refreshes the TCP-client flag from
// the current network type.
void InstrumentSystem::ReopenPorts() {
    std::lock_guard<InstrumentLock> hold(m_lock);
    const int type = Type();
    if (type == kSimulation) return;
    m_tcpClient = CommNetType() == kNetworkClient ? 1 : 0;
    m_instrumentPort.reset();
    m_gpsPort.reset();
    m_hasGpsPort = false;
    m_instrumentPort = std::make_unique<CommsChannel>();
    m_instrumentPort->OpenByNetworkType(CommNetType());
    m_instrumentPort->Open(type == kOckam ? 0 : 13);
    m_instrumentPort->SetSharedLock(&m_lock);
    m_instrumentPort->ApplySettings();
    if (type == kKrx) return;
    m_gpsPort = std::make_unique<DevicePort>();
    if (!m_gpsPort->Create(kKeyGps)) m_gpsPort.reset();
    m_hasGpsPort = m_gpsPort != nullptr;
}

bool InstrumentSystem::IsNmeaType() const {
    const int t = Type();
    return t == kH1000 || t == kSilvaNmea || t == kNkeNmea || t == kNmea;
}

NmeaXmlInput* InstrumentSystem::NmeaOut() const {
    const int t = Type();
    // Only types 2, 4 and 5 expose the XML output side. Type 6 gets null even though m_nmea
    // exists, so its outputs fall through to the stored rows.
    if (t != kH1000 && t != kSilvaNmea && t != kNkeNmea) return nullptr;
    return static_cast<NmeaXmlInput*>(m_nmea.get());
}

void InstrumentSystem::Poll() {
    // Set before the lock is tried, from the atomic flag, so the pane stays current even when this
    // step is skipped.
    m_gpsPaneFlag = (m_hasGpsPort || Type() == kKrx) ? 1 : 0;
    if (!TryLockWithin(m_lock, kPollLockWaitMs)) return;
    // TryLockWithin already holds the lock; adopt_lock hands it to the unique_lock, which releases
    // it on every return.
    std::unique_lock<InstrumentLock> hold(m_lock, std::adopt_lock);
    if (Type() == kSimulation) {
        if (m_simulator) m_simulator->Step();
        return;
    }
    // EndPoll is reached only after BeginPoll has succeeded, and Receive runs only while the port
    // has a transport.
    if (!m_instrumentPort || !m_instrumentPort->HasTransport() || !m_instrumentPort->BeginPoll())
        return;
    if (m_nmea) m_nmea->Receive();
    else if (m_driver) m_driver->Receive();
    m_instrumentPort->EndPoll();
}

void InstrumentSystem::SendOutputs() {
    if (m_tcpClient || Type() == kSimulation || Type() == kNmea) return;
    if (!TryLockWithin(m_lock, kPollLockWaitMs)) return;
    std::unique_lock<InstrumentLock> hold(m_lock, std::adopt_lock);
    if (NmeaXmlInput* out = NmeaOut()) out->SendOutputs();
    else if (m_driver) m_driver->SendOutputs();
}

int InstrumentSystem::SendCommand(const char* text) {
    // The lock is taken first, so that the port cannot be rebuilt (ReopenPorts, SetType on the
    // user-interface thread) under a command sent from another thread.
    std::lock_guard<InstrumentLock> hold(m_lock);
    CommsChannel* port = m_instrumentPort.get();
    if (!port || !text) return 0;
    // Every path after a successful Acquire ends in Release(0). When Acquire fails, nothing is
    // written and 0 is returned.
    if (!port->Acquire(0, 0)) return 0;
    int written = 0;
    {
        if (!port->TryLock()) {
            Ui().PostMessage(kNoControl, MB_OK | MB_ICONWARNING);
        } else {
            // Up to kCommandTries (10) writes, with a 50 ms pause after each one that wrote
            // nothing. That is at most 9 pauses, about 450 ms, before 0 is returned.
            for (int tries = 1;; ++tries) {
                written = port->WriteLine(text);
                if (written != 0 || tries >= kCommandTries) break;
                std::this_thread::sleep_for(std::chrono::milliseconds(kCommandRetryMs));
            }
            port->Unlock();
        }
    }
    port->Release(0);
    return written;
}

void InstrumentSystem::AttachMonitor(IncomingDataMonitor* monitor) {
    std::lock_guard<std::mutex> hold(m_monitorLock);
    m_monitor = monitor;
}

void InstrumentSystem::DetachMonitor() {
    std::lock_guard<std::mutex> hold(m_monitorLock);
    m_monitor = nullptr;
}

void InstrumentSystem::EchoLine(std::string_view line, int source) {
    std::lock_guard<std::mutex> hold(m_monitorLock);
    // The line is cleaned and added while the monitor lock is held, so DetachMonitor cannot clear
    // the window in between.
    if (m_monitor) m_monitor->AddLine(CleanEchoLine(line), source);
}

int InstrumentSystem::ParseGpsSentence(const char* line, int length) {
    const int64_t now = WallSeconds();
    if (!line || length <= 6) return 0;
    // length counts the terminator, so one character is dropped. For example, "$GPVTG,...\r" with
    // length 40 keeps 39 characters.
    std::string text(line, static_cast<std::size_t>(length - 1));
    // A zero byte inside is damage: the part before it must not pass as a whole sentence.
    if (text.find('\0') != std::string::npos) return 0;
    const std::size_t dollar = text.find('$');
    if (dollar == std::string::npos) return 0;
    // Anything before the first '$' is noise and is removed.
    text.erase(0, dollar);
    // Only a present and wrong checksum rejects the sentence; a sentence with no checksum goes on.
    if (CheckNmeaChecksum(text) == NmeaChecksumState::kBad) return 0;
    text.resize(NmeaBodyLength(text));
    // At least "$", a two-character talker and a three-character code are needed. For "$GPGGA",
    // the code read below is "GGA" and the fields start at that code.
    if (text.size() < 6) return 0;
    const NmeaFields f(std::string_view(text).substr(3));
    const std::string code = text.substr(3, 3);
    // Decides which sentence kind may set the position, from the shared source state and the time
    // of the last fix.
    GpsSourceSelector selector(g_gpsSourceState, g_lastGpsFixTime);
    position p;

    if (code == "GLL") {
        const GllSentence gll = GllSentence::Parse(f);
        if (gll.invalid || !selector.AcceptGll(now) || length < 23) return 0;
        if (!BowPositionFromNmea(p, gll.positionText.c_str())) return 0;
        g_gpsPosition = p;
        selector.Fixed(now);
        return 1;
    }
    if (code == "GGA") {
        if (length < 31) return 0;
        const GgaSentence gga = GgaSentence::Parse(f);
        if (!gga.inRange) return 0;
        // The fix variable packs quality and HDOP, e.g. quality 1 with HDOP 0.9 gives 1000.9. It
        // is written before the no-fix test, so a GGA without a fix still reports its quality.
        if (gga.dataFields >= 8) SetVariableValue(g_gpsFixVariable, gga.quality * 1000.0f + gga.hdop);
        if (gga.NoFix()) return 0;
        if (!BowPositionFromNmea(p, gga.positionText.c_str())) return 0;
        selector.AcceptGga();
        g_gpsPosition = p;
        selector.Fixed(now);
        // With fewer than five data fields, the position and fix time are already kept, but 0 is
        // returned and time and satellites are not written.
        if (gga.dataFields < 5) return 0;
        if (const auto seconds = NmeaTimeOfDay(gga.time.c_str())) SetVariableValue(g_gpsTimeVariable, *seconds);
        // Packs satellites and age, e.g. 8 satellites with age 2 gives 8002. When the sentence has
        // fewer than 13 fields, 0 is written.
        SetVariableValue(g_gpsSatellitesVariable,
                    gga.dataFields < 13 ? 0.0f : gga.satellites * 1000.0f + gga.age);
        if (gga.dataFields < 8) SetVariableValue(g_gpsFixVariable, 1000.0f);
        return 1;
    }
    if (code == "VTG") {
        const auto vtg = VtgSentence::Parse(f);
        if (!vtg) return 0;
        // Variable 18 takes the course as magnetic, converting from true when a true course is
        // present. Variable 17 takes the speed in knots.
        if (vtg->courseTrue) SetVariableValue(18, TrueToMagnetic(*vtg->courseTrue));
        else if (vtg->courseMagnetic) SetVariableValue(18, *vtg->courseMagnetic);
        if (vtg->speedKn) SetVariableValue(17, *vtg->speedKn);
        return 1;
    }
    if (code == "RMC") {
        // The sentence needs at least 24 characters after the "$" and talker.
        if (text.size() - 3 < 24) return 0;
        const RmcSentence rmc = RmcSentence::Parse(f);
        // A void RMC marks the fix as lost, setting the fix variable to 0, and is not used.
        if (rmc.status == 'V') {
            SetVariableValue(g_gpsFixVariable, 0.0f);
            return 0;
        }
        if (!selector.AcceptRmc(now)) return 0;
        if (!BowPositionFromNmea(p, rmc.positionText.c_str())) return 0;
        SetVariableValue(g_gpsFixVariable, 1000.0f);
        if (rmc.speedKn) {
            SetVariableValue(17, *rmc.speedKn);
            SetVariableValue(18, TrueToMagnetic(*rmc.courseTrue));
        }
        g_gpsPosition = p;
        selector.Fixed(now);
        return 1;
    }
    return 0;
}

int InstrumentSystem::CalibrationCount() const {
    if (m_driver) return m_driver->CalibrationCount();
    // The NMEA systems report a fixed list of six calibration items.
    return IsNmeaType() && m_nmea ? 6 : 0;
}
std::optional<std::string> InstrumentSystem::CalibrationItem(int index) const {
    if (m_driver) return m_driver->CalibrationItem(index);
    return IsNmeaType() && m_nmea ? m_nmea->CalibrationItem(index) : std::nullopt;
}
std::optional<std::string> InstrumentSystem::CalibrationText(int index) const {
    if (m_driver) return m_driver->CalibrationText(index);
    return IsNmeaType() && m_nmea ? m_nmea->CalibrationText(index) : std::nullopt;
}
void InstrumentSystem::SetCalibration(int index, float value) {
    if (m_driver) m_driver->SetCalibration(index, value);
    else if (IsNmeaType() && m_nmea) m_nmea->SetCalibration(index, value);
}
void InstrumentSystem::LoadCalibrations(int mode) {
    if (m_driver) m_driver->LoadCalibrations(mode);
}
void InstrumentSystem::ReleaseCalibrations() {
    if (m_driver) m_driver->ReleaseCalibrations();
}
void InstrumentSystem::SendCalibrationItem(int index) {
    if (m_driver) m_driver->SendCalibrationItem(index);
}
void InstrumentSystem::LoadBounds() {
    if (m_driver) m_driver->LoadBounds();
}
void InstrumentSystem::ReleaseBounds() {
    if (m_driver) m_driver->ReleaseBounds();
}
int InstrumentSystem::BoundCount() const {
    if (m_driver) return m_driver->BoundCount();
    return IsNmeaType() && m_nmea ? m_nmea->BoundCount() : 0;
}
int InstrumentSystem::BoundItem(int number) const {
    if (m_driver) return m_driver->BoundItem(number);
    return IsNmeaType() && m_nmea ? m_nmea->BoundItem(number) : 0;
}
std::optional<std::string> InstrumentSystem::BoundText(int number) const {
    if (m_driver) return m_driver->BoundText(number);
    return IsNmeaType() && m_nmea ? m_nmea->BoundText(number) : std::nullopt;
}
void InstrumentSystem::SetBound(int number, float value) {
    if (m_driver) m_driver->SetBound(number, value);
    else if (IsNmeaType() && m_nmea) m_nmea->SetBound(number, value);
}
void InstrumentSystem::ResetBounds() {
    if (m_driver) m_driver->ResetBounds();
    else if (IsNmeaType() && m_nmea) m_nmea->ResetBounds();
}
void InstrumentSystem::SaveOutputs() {
    if (NmeaXmlInput* out = NmeaOut()) out->SaveOutputs();
    else if (m_driver) m_driver->SaveOutputs();
}
void InstrumentSystem::SetOutputVariable(int row, int variable) {
    // Rows outside 0 to 13 are ignored.
    if (row < 0 || row >= kOutputRows) return;
    // Types without XML output and without a driver (0, 6 and 8) store the variable in the row
    // directly.
    if (NmeaXmlInput* out = NmeaOut()) out->SetOutputVariable(row, variable);
    else if (m_driver) m_driver->SetOutputVariable(row, variable);
    else if (Type() == kSimulation || Type() == kNmea || Type() == kSilvaNexus) Row(row).variable = variable;
}
void InstrumentSystem::SetOutputChannel(int row, int channel) {
    if (row < 0 || row >= kOutputRows) return;
    if (NmeaXmlInput* out = NmeaOut()) out->SetOutputChannel(row, channel);
    else if (m_driver) m_driver->SetOutputChannel(row, channel);
    else if (Type() == kSimulation || Type() == kNmea || Type() == kSilvaNexus) Row(row).channel = channel;
}
std::optional<std::string> InstrumentSystem::OutputText(int number) const {
    const NmeaXmlInput* out = NmeaOut();
    return out ? out->OutputText(number) : std::nullopt;
}
int InstrumentSystem::OutputTextLength(int number) const {
    const NmeaXmlInput* out = NmeaOut();
    return out ? out->OutputTextLength(number) : 0;
}

void InstrumentSystem::SendDisplayName(int channel, const char* text) {
    if (IsTcpClient()) return;
    std::lock_guard<InstrumentLock> hold(m_lock);
    // An Ockam display takes no names.
    if (m_driver && Type() != kOckam) m_driver->SendDisplayName(channel, text);
}

void InstrumentSystem::SendDisplayText(int channel, const char* text) {
    if (IsTcpClient()) return;
    std::lock_guard<InstrumentLock> hold(m_lock);
    if (m_driver) m_driver->SendDisplayText(channel, text);
}

KrxLink* InstrumentSystem::KrxDriver() const {
    // Null unless the type is KRX and its driver reports itself as a KRX link.
    return Type() == kKrx ? (m_driver ? m_driver->AsKrx() : nullptr) : nullptr;
}

void InstrumentSystem::SendKrxPosition(const position& p) {
    if (Type() == kKrx && m_driver) m_driver->SendPosition(p);
}
void InstrumentSystem::SendKrxPair(int first, int second) {
    if (Type() == kKrx && m_driver) m_driver->SendPair(first, second);
}

void InstrumentSystem::WakeUp() {
    if (Type() != kHercules) return;
    std::lock_guard<InstrumentLock> hold(m_lock);
    if (!m_instrumentPort || !m_instrumentPort->TryLock()) {
        Ui().PostMessage(kNoControl, MB_OK | MB_ICONWARNING);
        return;
    }
    if (m_driver) m_driver->RestartSetup();
    // Each row's state word is zeroed so that the restarted set-up handles every row again.
    for (auto& row : m_outputRows) row.state = 0;
    m_instrumentPort->Unlock();
}

namespace {
// How often a wait for the KRX's answer looks at the port.
constexpr int kAnswerStepMs = 5;

// Writes a line, up to ten tries 50 ms apart while nothing could be written.
int WriteWithRetries(CommsChannel& port, const char* text) {
    int written = 0;
    for (int tries = 1;; ++tries) {
        written = port.WriteLine(text);
        if (written != 0 || tries >= InstrumentSystem::kCommandTries) return written;
        std::this_thread::sleep_for(std::chrono::milliseconds(InstrumentSystem::kCommandRetryMs));
    }
}
}  // namespace

int InstrumentSystem::ProbeKrx() {
    if (Type() != kKrx) return 0;
    std::lock_guard<InstrumentLock> hold(m_lock);
    CommsChannel* port = m_instrumentPort.get();
    if (!port || !port->TryLock()) {
        Ui().PostMessage(kNoControl, MB_OK | MB_ICONWARNING);
        return 1;
    }
    // Sends "Q" and reads up to five times, 50 ms apart (about 200 ms in all). A read counts as an
    // answer when it returns more than one character, i.e. more than a bare terminator.
    port->WriteLine("Q\r");
    bool answered = false;
    char buf[kLineBufferSize];
    for (int i = 0; i < 5 && !answered; ++i) {
        if (i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        answered = port->ReadLine(buf) > 1;
    }
    port->Unlock();
    if (answered) return 0;
    Ui().PostMessage("No instruments connected", MB_OK);
    return 1;
}

void InstrumentSystem::SendKrxText(const std::string& text) {
    if (Type() != kKrx) return;
    std::lock_guard<InstrumentLock> hold(m_lock);
    CommsChannel* port = m_instrumentPort.get();
    if (!port || !port->TryLock()) {
        Ui().PostMessage(kNoControl, MB_OK | MB_ICONWARNING);
        return;
    }
    std::string line = "O" + text;
    // "O" keeps the line non-empty, so back() has a character to look at. For example, "ABC" is
    // sent as "OABC\r".
    if (line.back() != '\r') line += '\r';
    port->WriteLine(line.c_str());
    port->Unlock();
}

void InstrumentSystem::SendKrxTable(const std::string& path, const std::string& letter) {
    if (Type() != kKrx || !m_instrumentPort) return;
    CommsChannel& port = *m_instrumentPort;
    // Ownership is taken before the probe, and Release(0) follows on every path after a successful
    // Acquire.
    if (!port.Acquire(1, 0)) {
        Ui().PostMessage("ERROR: Another user appears to own the KRX - cannot send table");
        return;
    }
    // ProbeKrx takes and releases the instrument lock itself and has already shown its message;
    // nonzero means no answer or no control.
    if (ProbeKrx()) {
        port.Release(0);
        return;
    }
    Ui().BeginProgress(path, 15);
    {
        std::lock_guard<InstrumentLock> hold(m_lock);
        if (!port.TryLock()) {
            Ui().PostMessage(kNoControl, MB_OK | MB_ICONWARNING);
        } else {
            char buf[kLineBufferSize];
            // "S" is sent, then after 200 ms up to 100 pending lines are read and discarded, so
            // stale replies are not mistaken for a handshake '#'.
            port.WriteLine("S\r");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            // Whatever the KRX still had to say; a talkative one cannot keep us here for ever.
            for (int i = 0; i < 100 && port.ReadLine(buf) > 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            std::ifstream in(path);
            if (in) {
                // One line of the table with the handshake: the KRX answers each with '#'. The
                // answer is taken as soon as it has come, within what ten reads 50 ms apart
                // would allow (500 ms, ten lines).
                const auto sendLine = [&](const std::string& line) {
                    WriteWithRetries(port, line.c_str());
                    // Stops at the first '#', after 10 other lines, or after 500 ms of 5 ms waits.
                    // Reads that return a line add no waiting time.
                    for (int waitedMs = 0, lines = 0; lines < 10 && waitedMs < 500;) {
                        if (port.ReadLine(buf) > 0) {
                            if (buf[0] == '#') break;
                            ++lines;
                            continue;
                        }
                        std::this_thread::sleep_for(std::chrono::milliseconds(kAnswerStepMs));
                        waitedMs += kAnswerStepMs;
                    }
                };
                // The table letter is sent first with the handshake, then each file line.
                sendLine(letter + "\r");
                std::string line;
                int sent = 0;
                while (std::getline(in, line)) {
                    // Lines are cut to 199 characters before trailing CR and LF are stripped, and
                    // each is sent with a single CR.
                    if (line.size() > 199) line.resize(199);
                    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
                    sendLine(line + "\r");
                    Ui().SetProgress(++sent);
                }
                WriteWithRetries(port, "E\r");
            }
            // "E" ends a sent table, but "Q" is sent even when the file could not be opened.
            WriteWithRetries(port, "Q\r");
            port.Unlock();
        }
    }
    port.Release(0);
    Ui().EndProgress();
}

void InstrumentSystem::ShowControl() {
    // Only the simulator's heading dialog or the driver's own control is shown. NMEA types and
    // Silva Nexus without a driver show nothing.
    if (Type() == kSimulation && m_simulator) m_simulator->ChangeHeading();
    else if (m_driver) m_driver->ShowControl();
}
