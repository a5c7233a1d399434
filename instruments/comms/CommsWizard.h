#pragma once
// The comms set-up wizard: a sequence of pages that edits the "comms" keys of the instrument
// port and the GPS port. The pages themselves are shown by a CommsWizardPages (the dialogs of the
// desktop program, or a script in tests); the wizard keeps the page order, the port-conflict check
// and which keys are written. Nothing is written until the user finishes.

#include <array>
#include <string>

/// One serial port's settings as the wizard pages show them.
struct CommsPortSettings {
    bool present = false;
    int baud = 9600;
    char parity = 'N'; ///< N, O or E
    int dataBits = 8;
    int stopBits = 1;
    int port = 0;      ///< COM number; 0 for none

    /// From a settings text "port,baud,parity,data bits,stop bits"; an empty text is not present.
    static CommsPortSettings FromText(const std::string& text);
    /// The settings text; empty when not present.
    std::string ToText() const;

    // The page's view of the record.
    int BaudRadio() const;     ///< 0 to 4 for 1200 to 19200; any other baud shows as 1200
    int ParityRadio() const;   ///< 0 None, 1 Odd, 2 Even
    int DataBitsRadio() const; ///< 0 for 7, 1 for 8
    int StopBitsRadio() const; ///< 0 for 1, 1 for 2
    int PortIndex() const;     ///< the port list index: the port number when present, else 0
    /// Takes a page's radios and port list index (-1: nothing chosen, as "No COM"); the record
    /// becomes present.
    void TakeFromPage(int baudRadio, int parityRadio, int dataBitsRadio, int stopBitsRadio,
                      int portIndex);
};

/// How a page was closed. Next (also "Finish" and OK), "<-- Back" and "Advanced" take the page's
/// values; Cancel takes nothing.
enum class WizardButton { Next, Back, Advanced, Cancel };

/// The devices of the wizard, in the order of the port check.
enum CommsDevice { kDeviceInstruments = 0, kDeviceGps, kDeviceLaser, kDeviceBoatLink, kDeviceCount };

/// Shows the wizard's pages; each call is one modal page.
class CommsWizardPages {
public:
    virtual ~CommsWizardPages() = default;
    /// The mode page: the stored modes of the four devices (2 direct, 0 server, 1 client, 3 the
    /// GPS on the instrument system).
    virtual WizardButton ModePage(std::array<int, kDeviceCount>& modes) = 0;
    /// The serial page with the title as caption and header; "Advanced" and "<-- Back" shown as
    /// asked.
    virtual WizardButton SerialPage(CommsPortSettings& record, const std::string& title,
                                    bool showAdvanced, bool showBack) = 0;
    /// The GPS page: the GPS on the instrument system or on its own port.
    virtual WizardButton GpsPage(CommsPortSettings& record, bool& onInstruments) = 0;
    /// The instrument server page; timeout in seconds (5 to 600).
    virtual WizardButton ServerPage(CommsPortSettings& record, int& fullServer, int& timeout) = 0;
    /// The instrument client page: the server's dotted address (empty: blank) and the timeout.
    virtual WizardButton ClientPage(std::string& serverName, int& timeout) = 0;
};

class CommsWizard {
public:
    static constexpr int kMaxHistory = 16;
    static constexpr int kLastPage = 6;
    static constexpr std::size_t kMaxDetected = 15; ///< a dotted IPv4 address
    static constexpr const char* kInstrumentsTitle = "Instrument System Communications Setup";
    static constexpr const char* kGpsTitle = "Direct GPS Communication Parameters";

    /// Registers this wizard as the current one (the client page's "Autodetect" asks it).
    explicit CommsWizard(CommsWizardPages& pages);
    ~CommsWizard();
    CommsWizard(const CommsWizard&) = delete;
    CommsWizard& operator=(const CommsWizard&) = delete;

    /// The wizard being run, or null.
    static const CommsWizard* Current();

    /// Runs the wizard: 1 when the user finished and the keys were written, 0 when cancelled.
    int Run(const std::string& detectedServer);
    /// The full sequence of pages (after "Advanced", or when a device is not direct).
    int RunPages();
    /// Writes the wizard's keys to "comms": port, comgps, comnettype, comgpsmode, fullserver,
    /// TCPTimeout and servername; no other key. False when the profile could not be written.
    bool Save();
    /// Reads the wizard's state from the profile.
    void Load();
    /// True when the device's port is free to use; tells the user of a clash (and asks when a
    /// later device holds the port).
    bool CheckPortConflict(int device) const;
    /// The COM port the device uses given the modes (0: none).
    int PortInUse(int device) const;

    /// The radio of a stored mode ("Direct" 0 for 2, "Server" 1 for 0, "Client" 2 for 1,
    /// "Instrument System" 3 for 3) and back.
    static int ModeRadioIndex(int mode);
    static int ModeFromRadio(int radio);

    const std::string& DetectedServer() const { return m_detected; }
    int CurrentPage() const { return m_page; }

    // The state the pages edit, loaded by Load().
    std::array<CommsPortSettings, kDeviceCount> m_ports;
    int m_netType = 2;
    int m_gpsMode = 2;
    int m_laserMode = 2;
    int m_obMode = 2;
    int m_fullServer = 1;
    int m_tcpTimeout = 60;
    int m_obConType = 1;
    char m_boat = 'A';
    std::string m_serverName;

private:
    WizardButton ShowPage(int page);
    WizardButton ShowUntilFree(int device, WizardButton (CommsWizard::*show)());
    WizardButton ShowInstrumentPage();
    WizardButton ShowGpsSerialPage();
    void Push(int page);

    CommsWizardPages& m_pages;
    std::string m_detected;
    std::array<int, kMaxHistory> m_history{};
    int m_historyCount = 0;
    int m_page = 0;
};
