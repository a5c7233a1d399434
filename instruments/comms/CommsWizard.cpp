/*
 * Runs the communications setup wizard through a CommsWizardPages interface. Run loads the profile
 * into per-device port settings and modes. When every device is direct it takes a short path of
 * instrument serial page then GPS page; otherwise, or when Advanced is pressed, it runs the full
 * page sequence with a Back history. Each page that picks a serial port is re-shown until
 * CheckPortConflict accepts it, and Save writes the results back.
 */
#include "CommsWizard.h"

#include <cstdio>

#include "CNumbers.h"
#include "CommsProfile.h"
#include "Profile.h"
#include "UiServices.h"

namespace {

// Baud radio buttons in order; for example, index 3 is 9600.
constexpr int kBauds[] = {1200, 2400, 4800, 9600, 19200};
constexpr const char* kDeviceNames[kDeviceCount] = {"the Instrument System.", "the GPS.",
                                                    "the Laser.", "Two Boat Telemetry."};
const CommsWizard* g_current = nullptr;

}  // namespace

CommsPortSettings CommsPortSettings::FromText(const std::string& text) {
    CommsPortSettings s;
    if (text.empty()) return s;
    s.present = true;
    // The space before %c skips whitespace ahead of the parity letter, and fields that fail to
    // parse keep their defaults. "2,9600,E,7,1" gives port 2, 9600 baud, parity E, 7 data bits and
    // 1 stop bit.
    CSscanf(text.c_str(), "%d,%d, %c,%d,%d", &s.port, &s.baud, &s.parity, &s.dataBits,
            &s.stopBits);
    return s;
}

std::string CommsPortSettings::ToText() const {
    // An absent port saves as empty text, which FromText reads back as absent.
    if (!present) return {};
    char buffer[80];
    CSnprintf(buffer, sizeof buffer, "%d,%d,%c,%d,%d", port, baud, parity, dataBits, stopBits);
    return buffer;
}

int CommsPortSettings::BaudRadio() const {
    for (int i = 0; i < 5; ++i)
        if (kBauds[i] == baud) return i;
    return 0;
}
int CommsPortSettings::ParityRadio() const { return parity == 'E' ? 2 : parity == 'O' ? 1 : 0; }
int CommsPortSettings::DataBitsRadio() const { return dataBits == 8 ? 1 : 0; }
int CommsPortSettings::StopBitsRadio() const { return stopBits == 2 ? 1 : 0; }
int CommsPortSettings::PortIndex() const { return present ? port : 0; }

void CommsPortSettings::TakeFromPage(int baudRadio, int parityRadio, int dataBitsRadio,
                                     int stopBitsRadio, int portIndex) {
    // An out-of-range baud radio falls back to 1200, and a port index of 0 or below becomes 0.
    // Parity radio 2 is E, 1 is O and any other value is N.
    baud = kBauds[baudRadio >= 0 && baudRadio < 5 ? baudRadio : 0];
    parity = parityRadio == 2 ? 'E' : parityRadio == 1 ? 'O' : 'N';
    dataBits = dataBitsRadio == 1 ? 8 : 7;
    stopBits = stopBitsRadio == 1 ? 2 : 1;
    port = portIndex > 0 ? portIndex : 0;
    present = true;
}

CommsWizard::CommsWizard(CommsWizardPages& pages) : m_pages(pages) { g_current = this; }
CommsWizard::~CommsWizard() {
    // Clears the pointer only while it still names this wizard, so destroying an older wizard
    // leaves a newer one current.
    if (g_current == this) g_current = nullptr;
}
const CommsWizard* CommsWizard::Current() { return g_current; }

// Direct mode 2 is the first radio, then 0 → 1, 1 → 2 and 3 → 3. ModeFromRadio reverses this, and
// any unknown radio gives 2.
int CommsWizard::ModeRadioIndex(int mode) {
    switch (mode) {
    case 0: return 1;
    case 1: return 2;
    case 3: return 3;
    default: return 0;
    }
}
int CommsWizard::ModeFromRadio(int radio) {
    switch (radio) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 3;
    default: return 2;
    }
}

void CommsWizard::Load() {
    m_ports[kDeviceInstruments] = CommsPortSettings::FromText(PortSettingsText(kKeyPort));
    m_ports[kDeviceGps] = CommsPortSettings::FromText(PortSettingsText(kKeyGps));
    m_ports[kDeviceLaser] = CommsPortSettings::FromText(PortSettingsText(kKeyLaser));
    m_ports[kDeviceBoatLink] = CommsPortSettings::FromText(PortSettingsText(kKeyBoatLink));
    m_netType = CommNetType();
    // These are read as raw numbers rather than through DeviceMode. A GPS with no saved port
    // settings is forced to mode 3 below.
    m_gpsMode = GetProfileInt(kCommsSection, "comgpsmode", kDefaultDeviceMode);
    m_laserMode = GetProfileInt(kCommsSection, "lasermode", kDefaultDeviceMode);
    m_obMode = BoatLinkMode();
    m_fullServer = FullServer();
    m_tcpTimeout = TcpTimeoutSeconds();
    m_boat = IsBoatB() ? 'B' : 'A';
    // The default here is empty, not the server-name default the other readers use.
    m_serverName = GetProfileString(kCommsSection, "servername", "");
    m_obConType = BoatLinkConnectionType();
    if (!m_ports[kDeviceGps].present) m_gpsMode = kGpsOnInstruments;
}

bool CommsWizard::Save() {
    // Each write runs before "&& ok", so one failure does not stop the later writes, and a single
    // message reports any failure. Laser and telemetry settings are not written here.
    bool ok = WritePortSettingsText(kKeyPort, m_ports[kDeviceInstruments].ToText());
    if (m_gpsMode == kGpsOnInstruments) {
        ok = WriteGpsMode(kGpsOnInstruments) && ok;
    } else {
        ok = WritePortSettingsText(kKeyGps, m_ports[kDeviceGps].ToText()) && ok;
        ok = WriteGpsMode(m_gpsMode) && ok;
    }
    ok = WriteCommNetType(m_netType) && ok;
    ok = WriteFullServer(m_fullServer) && ok;
    ok = WriteTcpTimeoutSeconds(m_tcpTimeout) && ok;
    ok = WriteServerName(m_serverName) && ok;
    if (!ok) TellProfileNotWritten(AppProfile());
    return ok;
}

int CommsWizard::PortInUse(int device) const {
    switch (device) {
    case kDeviceInstruments:
        // Port 0 means no serial port is in use. A client instrument port, a GPS on a server or
        // the instruments, and the laser and telemetry entries all give 0, so only instrument and
        // GPS ports can clash.
        return m_netType == 1 ? 0 : m_ports[kDeviceInstruments].PortIndex();
    case kDeviceGps:
        return m_gpsMode == 1 || m_gpsMode == kGpsOnInstruments ? 0
                                                                : m_ports[kDeviceGps].PortIndex();
    default:
        return 0;
    }
}

bool CommsWizard::CheckPortConflict(int device) const {
    const int port = PortInUse(device);
    if (port == 0) return true;
    // A clash with an earlier device is an error and the page is shown again. A clash with a later
    // device asks instead: Yes re-shows the page and No keeps the choice. Only the first clash
    // found is reported.
    for (int other = 0; other < device; ++other) {
        if (PortInUse(other) != port) continue;
        Ui().MessageBox(std::string("You have already selected this comport for use with ") +
                            kDeviceNames[other],
                        MB_OK | MB_ICONERROR);
        return false;
    }
    for (int other = device + 1; other < kDeviceCount; ++other) {
        if (PortInUse(other) != port) continue;
        const int answer = Ui().MessageBox(std::string("This comport is currently used by ") +
                                               kDeviceNames[other] +
                                               "\nDo you want to change your mind?",
                                           MB_YESNO | MB_ICONQUESTION);
        return answer != IDYES;
    }
    return true;
}

int CommsWizard::Run(const std::string& detectedServer) {
    Load();
    m_detected = detectedServer.substr(0, kMaxDetected);
    // The short path is taken only when every device is direct, or the GPS is direct or on the
    // instruments.
    const bool allDirect = m_netType == 2 && (m_gpsMode == 2 || m_gpsMode == kGpsOnInstruments) &&
                           m_laserMode == 2 && m_obMode == 2;
    if (!allDirect) return RunPages();
    for (;;) {
        WizardButton button;
        do {
            // Cancel quits without saving. Advanced switches to the full pages, which do not
            // reload and so keep the edits made so far.
            button = m_pages.SerialPage(m_ports[kDeviceInstruments], kInstrumentsTitle, true, false);
            if (button == WizardButton::Cancel) return 0;
            if (button == WizardButton::Advanced) return RunPages();
        } while (!CheckPortConflict(kDeviceInstruments));
        do {
            bool onInstruments = m_gpsMode == kGpsOnInstruments;
            button = m_pages.GpsPage(m_ports[kDeviceGps], onInstruments);
            if (button == WizardButton::Cancel) return 0;
            // The page's on-instruments flag chooses between mode 3 and direct mode 2; Cancel
            // returns before the mode is changed.
            m_gpsMode = onInstruments ? kGpsOnInstruments : 2;
        } while (!CheckPortConflict(kDeviceGps));
        // Back, after its conflict check, returns to the instrument page; any other button ends
        // the loop and saves.
        if (button != WizardButton::Back) break;
    }
    return Save() ? 1 : 0;
}

void CommsWizard::Push(int page) {
    // When the history is full, the oldest page is dropped by shifting the rest down one place.
    if (m_historyCount == kMaxHistory) {
        for (int i = 1; i < kMaxHistory; ++i) m_history[i - 1] = m_history[i];
        --m_historyCount;
    }
    m_history[m_historyCount++] = page;
}

WizardButton CommsWizard::ShowUntilFree(int device, WizardButton (CommsWizard::*show)()) {
    for (;;) {
        const WizardButton button = (this->*show)();
        // Only Next triggers the conflict check; Back and Cancel return at once.
        if (button != WizardButton::Next || CheckPortConflict(device)) return button;
    }
}

WizardButton CommsWizard::ShowInstrumentPage() {
    switch (m_netType) {
    case 0:
        return m_pages.ServerPage(m_ports[kDeviceInstruments], m_fullServer, m_tcpTimeout);
    case 1:
        return m_pages.ClientPage(m_serverName, m_tcpTimeout);
    default:
        // Any net type other than 0 or 1 shows the serial page.
        return m_pages.SerialPage(m_ports[kDeviceInstruments], kInstrumentsTitle, false, true);
    }
}

WizardButton CommsWizard::ShowGpsSerialPage() {
    return m_pages.SerialPage(m_ports[kDeviceGps], kGpsTitle, false, true);
}

WizardButton CommsWizard::ShowPage(int page) {
    switch (page) {
    case 1: {
        Push(page);
        std::array<int, kDeviceCount> modes = {m_netType, m_gpsMode, m_laserMode, m_obMode};
        const WizardButton button = m_pages.ModePage(modes);
        // The mode page edits a copy, so Cancel discards its changes.
        if (button != WizardButton::Cancel) {
            m_netType = modes[kDeviceInstruments];
            m_gpsMode = modes[kDeviceGps];
            m_laserMode = modes[kDeviceLaser];
            m_obMode = modes[kDeviceBoatLink];
        }
        return button;
    }
    case 2:
        Push(page);
        return ShowUntilFree(kDeviceInstruments, &CommsWizard::ShowInstrumentPage);
    case 3:
        // The GPS port page is shown only in server (0) and direct (2) modes. A skipped page is
        // not pushed, so Back from a later page passes over it.
        if (m_gpsMode != 0 && m_gpsMode != 2) return WizardButton::Next;
        Push(page);
        return ShowUntilFree(kDeviceGps, &CommsWizard::ShowGpsSerialPage);
    default:
        // The laser and the telemetry steps show nothing.
        return WizardButton::Next;
    }
}

int CommsWizard::RunPages() {
    m_historyCount = 0;
    int next = 1;
    while (next <= kLastPage) {
        m_page = next;
        const WizardButton button = ShowPage(next);
        if (button == WizardButton::Cancel) return 0;
        // The current page was pushed last, so the entry before it is the previous page. Both are
        // removed because showing that page pushes it again. For example, with history 1,2,3 and
        // Back on page 3, next is 2 and the count drops to 1; showing page 2 makes the history
        // 1,2.
        if (button == WizardButton::Back && m_historyCount >= 2) {
            next = m_history[m_historyCount - 2];
            m_historyCount -= 2;
        } else if (button == WizardButton::Back) {
            next = m_page;
            if (m_historyCount > 0) --m_historyCount;
        } else {
            next = m_page + 1;
        }
    }
    // Saves only once Next has carried the wizard past the last page.
    return Save() ? 1 : 0;
}
