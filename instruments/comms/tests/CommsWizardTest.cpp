/*
 * Tests CommsWizard by driving its pages through ScriptedPages, which records each page shown and
 * answers it with the next step from a queue. A step gets pointers to the values the page was
 * given, edits them and returns a button. The wizard then picks the next page, and the tests check
 * the page order, what each page showed and what Run saved. The fixture seeds keys the wizard must
 * leave alone, and Others snapshots every profile line outside the wizard's keys so a test can
 * prove nothing else changed. CommsPortSettings conversions and the mode radio mapping are tested
 * directly.
 */
#include "CommsWizard.h"

#include <gtest/gtest.h>

#include <deque>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "Profile.h"
#include "TestSupport.h"

namespace {

// What one page did when shown: the page's kind and title, and the values it showed.
struct Shown {
    std::string page;  // "mode", "serial", "gps", "server", "client"
    std::string title; // serial page
    std::string record;
    // Only the serial page reports whether it offered the Advanced and Back buttons; every other
    // page records false for both.
    bool showAdvanced = false, showBack = false;
};

// Answers the wizard's pages from a script: each step edits the values a page was given and
// picks the button.
class ScriptedPages : public CommsWizardPages {
public:
    // Only the pointers for the page at hand are set and the rest stay null, so a step must touch
    // only what its page gives.
    struct Values {
        std::array<int, kDeviceCount>* modes = nullptr;
        CommsPortSettings* record = nullptr;
        bool* onInstruments = nullptr;
        int* fullServer = nullptr;
        int* timeout = nullptr;
        std::string* serverName = nullptr;
    };
    using Step = std::function<WizardButton(Values&)>;

    // Steps are used front to back, one for each page shown.
    std::deque<Step> steps;
    std::vector<Shown> shown;

    // Each override packs what its page shows into a Shown record and hands the page's editable
    // values to Next.
    WizardButton ModePage(std::array<int, kDeviceCount>& modes) override {
        Values v;
        v.modes = &modes;
        return Next({"mode", "", "", false, false}, v);
    }
    WizardButton SerialPage(CommsPortSettings& record, const std::string& title, bool adv,
                            bool back) override {
        Values v;
        v.record = &record;
        return Next({"serial", title, record.ToText(), adv, back}, v);
    }
    WizardButton GpsPage(CommsPortSettings& record, bool& onInstruments) override {
        Values v;
        v.record = &record;
        v.onInstruments = &onInstruments;
        return Next({"gps", "", record.ToText(), false, false}, v);
    }
    WizardButton ServerPage(CommsPortSettings& record, int& fullServer, int& timeout) override {
        Values v;
        v.record = &record;
        v.fullServer = &fullServer;
        v.timeout = &timeout;
        return Next({"server", "", record.ToText(), false, false}, v);
    }
    WizardButton ClientPage(std::string& serverName, int& timeout) override {
        Values v;
        v.serverName = &serverName;
        v.timeout = &timeout;
        return Next({"client", "", serverName, false, false}, v);
    }

    std::vector<std::string> Pages() const {
        std::vector<std::string> out;
        for (const Shown& s : shown) out.push_back(s.page);
        return out;
    }

private:
    // The page is recorded first, so it appears in shown even when the script has run out. Past
    // the end of the script, or after more than 40 pages, the test fails and the page answers
    // Cancel, so a wizard that keeps cycling through pages ends instead of hanging.
    WizardButton Next(Shown s, Values& v) {
        shown.push_back(std::move(s));
        if (steps.empty() || shown.size() > 40) {
            ADD_FAILURE() << "page shown past the script: " << shown.back().page;
            return WizardButton::Cancel;
        }
        Step step = std::move(steps.front());
        steps.pop_front();
        return step(v);
    }
};

WizardButton Press(WizardButton b) { return b; }
ScriptedPages::Step Button(WizardButton b) {
    return [b](ScriptedPages::Values&) { return Press(b); };
}
// Radios 3, 2, 0, 0 give 9600, E, 7, 1, so PickPort(4) saves "4,9600,E,7,1".
ScriptedPages::Step PickPort(int port, WizardButton b = WizardButton::Next) {
    return [port, b](ScriptedPages::Values& v) {
        v.record->TakeFromPage(3, 2, 0, 0, port);
        return b;
    };
}
// With onInstruments set, the record is left as it is. Otherwise radios 2, 0, 1, 0 give 4800, N,
// 8, 1 on the chosen port.
ScriptedPages::Step GpsOn(bool onInstruments, int port, WizardButton b = WizardButton::Next) {
    return [=](ScriptedPages::Values& v) {
        *v.onInstruments = onInstruments;
        if (!onInstruments) v.record->TakeFromPage(2, 0, 1, 0, port);
        return b;
    };
}

// A file that cannot be opened yields an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A profile with keys the wizard must leave alone, around the wizard's own.
class CommsWizardTest : public ::testing::Test {
protected:
    // Keys outside the wizard's own set are written here so that Others can check they survive a
    // Save.
    void SetUp() override {
        WriteProfileString("comms", "port", "2,9600,E,7,1");
        WriteProfileString("comms", "comgps", "1,4800,N,8,1");
        WriteProfileString("comms", "laser", "5,9600,N,8,1");
        WriteProfileString("comms", "obPort", "6,19200,N,8,1");
        WriteProfileInt("comms", "verbose", 1);
        WriteProfileString("comms", "Boat", "B");
        WriteProfileInt("comms", "obConType", 0);
        WriteProfileString("network", "BoatAGrp", "234.9.9.9");
        WriteProfileString("instruments", "type", "2");
    }
    std::string Get(const char* key) { return GetProfileString("comms", key, "<none>"); }
    // The profile's lines other than the wizard's keys.
    static std::map<std::string, std::string> Others() {
        // Each line is keyed by its section header plus the line, so equal lines in two sections
        // stay distinct. Only [comms] lines whose key is in own are left out.
        static const std::vector<std::string> own = {"port",       "comgps",     "comnettype",
                                                     "comgpsmode", "fullserver", "TCPTimeout",
                                                     "servername"};
        std::map<std::string, std::string> out;
        std::istringstream in(ReadFile(getenv("VELTRANE_INI")));
        std::string line, section;
        while (std::getline(in, line)) {
            if (!line.empty() && line[0] == '[') section = line;
            const std::string key = line.substr(0, line.find('='));
            bool mine = false;
            for (const auto& k : own)
                if (section == "[comms]" && key == k) mine = true;
            if (!mine) out[section + line] = line;
        }
        return out;
    }

    TempDataFolder data;
    RecordingUi ui;
    ScriptedPages pages;
};

// For example, "2,9600,E,7,1" gives baud radio 3, parity 2, data 0, stop 0 and port 2. Values off
// the lists show as radio 0, yet ToText gives back the text as read. Empty text is not present and
// writes "". TakeFromPage with port -1 stores port 0.
TEST(CommsPortSettingsTest, TextAndPageView) {
    struct Case {
        const char* text;
        bool present;
        int baudRadio, parityRadio, dataRadio, stopRadio, portIndex;
        const char* back;
    } cases[] = {
        {"2,9600,E,7,1", true, 3, 2, 0, 0, 2, "2,9600,E,7,1"},
        {"15,19200,O,8,2", true, 4, 1, 1, 1, 15, "15,19200,O,8,2"},
        {"3,57600,X,6,3", true, 0, 0, 0, 0, 3, "3,57600,X,6,3"}, // shown as 1200, None, 7, 1
        {"", false, 3, 0, 1, 0, 0, ""},
    };
    for (const auto& c : cases) {
        const CommsPortSettings s = CommsPortSettings::FromText(c.text);
        EXPECT_EQ(s.present, c.present) << c.text;
        EXPECT_EQ(s.BaudRadio(), c.baudRadio) << c.text;
        EXPECT_EQ(s.ParityRadio(), c.parityRadio) << c.text;
        EXPECT_EQ(s.DataBitsRadio(), c.dataRadio) << c.text;
        EXPECT_EQ(s.StopBitsRadio(), c.stopRadio) << c.text;
        EXPECT_EQ(s.PortIndex(), c.portIndex) << c.text;
        EXPECT_EQ(s.ToText(), c.back) << c.text;
    }
    CommsPortSettings none;
    none.TakeFromPage(1, 2, 1, 1, -1);
    EXPECT_EQ(none.ToText(), "0,2400,E,8,2");
}

// Radio 0 maps to mode 2, radio 1 to mode 0, radio 2 to mode 1 and radio 3 to mode 3, and
// ModeRadioIndex inverts this. An unknown mode such as 7 shows as radio 0.
TEST(CommsPortSettingsTest, ModeRadiosMapBothWays) {
    const int modes[] = {2, 0, 1, 3};
    for (int radio = 0; radio < 4; ++radio) {
        EXPECT_EQ(CommsWizard::ModeFromRadio(radio), modes[radio]);
        EXPECT_EQ(CommsWizard::ModeRadioIndex(modes[radio]), radio);
    }
    EXPECT_EQ(CommsWizard::ModeRadioIndex(7), 0);
}

// With every mode at the default 2, the wizard shows only the instrument page, with Advanced but
// no Back, and then the GPS page. Run returns 1 and writes the fallback values for the wizard keys
// the profile lacked.
TEST_F(CommsWizardTest, QuickPathSavesOnlyTheWizardKeys) {
    const auto before = Others();
    pages.steps = {PickPort(4), GpsOn(false, 7)};
    CommsWizard wizard(pages);
    EXPECT_EQ(wizard.Run(""), 1);
    ASSERT_EQ(pages.Pages(), (std::vector<std::string>{"serial", "gps"}));
    EXPECT_EQ(pages.shown[0].title, CommsWizard::kInstrumentsTitle);
    EXPECT_TRUE(pages.shown[0].showAdvanced);
    EXPECT_FALSE(pages.shown[0].showBack);
    EXPECT_EQ(pages.shown[0].record, "2,9600,E,7,1");
    EXPECT_EQ(pages.shown[1].record, "1,4800,N,8,1");
    EXPECT_EQ(Get("port"), "4,9600,E,7,1");
    EXPECT_EQ(Get("comgps"), "7,4800,N,8,1");
    EXPECT_EQ(Get("comgpsmode"), "2");
    EXPECT_EQ(Get("comnettype"), "2");
    EXPECT_EQ(Get("fullserver"), "1");
    EXPECT_EQ(Get("TCPTimeout"), "60");
    EXPECT_EQ(Get("servername"), "");
    EXPECT_EQ(Others(), before);
}

// The user's notes in the profile survive the wizard's Save: only the wizard's own key lines
// change, and the keys it adds follow the section's last key.
TEST_F(CommsWizardTest, SaveKeepsCommentsAndWhatStandsBeforeTheFirstSection) {
    const std::filesystem::path ini = getenv("VELTRANE_INI");
    const std::string notes =
        "Boat PC, Veltrane settings (keep this file with the logs)\n"
        "\n"
        "[data files]\n"
        "path=" + data.Path().string() + "\n"
        "\n"
        "; serial ports: the instruments on COM2, GPS on COM1\n"
        "[comms]\n"
        "port=2,9600,E,7,1\n"
        "; the old GPS\n"
        "comgps=1,4800,N,8,1\n"
        "verbose=1\n";
    {
        std::ofstream out(ini);
        out << notes;
    }
    ResetAppProfile();
    pages.steps = {PickPort(4), GpsOn(false, 7)};
    CommsWizard wizard(pages);
    ASSERT_EQ(wizard.Run(""), 1);
    std::string expected = notes;
    // The lengths 6 and 8 cover "port=2" and "comgps=1", and only the port digit changes.
    expected.replace(expected.find("port=2"), 6, "port=4");
    expected.replace(expected.find("comgps=1"), 8, "comgps=7");
    // The new keys follow verbose=1, the last key of [comms], in this order.
    expected += "comgpsmode=2\ncomnettype=2\nfullserver=1\nTCPTimeout=60\nservername=\n";
    EXPECT_EQ(ReadFile(ini), expected);
}

// Each script cancels on a later page than the one before. Every step must be used, and the
// profile file must stay byte for byte the same.
TEST_F(CommsWizardTest, CancelOnAnyPageWritesNothing) {
    const std::vector<std::deque<ScriptedPages::Step>> scripts = {
        {Button(WizardButton::Cancel)},
        {PickPort(4), GpsOn(false, 7, WizardButton::Cancel)},
        {Button(WizardButton::Advanced), Button(WizardButton::Cancel)},
        {Button(WizardButton::Advanced), Button(WizardButton::Next), PickPort(9),
         Button(WizardButton::Cancel)},
    };
    const std::string before = ReadFile(getenv("VELTRANE_INI"));
    for (const auto& script : scripts) {
        ScriptedPages p;
        p.steps = script;
        CommsWizard wizard(p);
        EXPECT_EQ(wizard.Run(""), 0);
        EXPECT_TRUE(p.steps.empty());
        EXPECT_EQ(ReadFile(getenv("VELTRANE_INI")), before);
    }
}

// Advanced on the first page opens the mode page, which shows all four modes as 2. Setting the
// instruments mode to 0 leads to the server page, where radios 4, 0, 1, 0 and port 3 save
// "3,19200,N,8,1". The GPS page follows with Back and without Advanced, and comnettype saves the
// chosen 0.
TEST_F(CommsWizardTest, AdvancedSwitchesToTheModePageAndTheFullSequence) {
    pages.steps = {Button(WizardButton::Advanced),
                   [](ScriptedPages::Values& v) {
                       EXPECT_EQ(*v.modes, (std::array<int, 4>{2, 2, 2, 2}));
                       (*v.modes)[kDeviceInstruments] = 0; // server
                       return WizardButton::Next;
                   },
                   [](ScriptedPages::Values& v) {
                       *v.fullServer = 0;
                       *v.timeout = 300;
                       v.record->TakeFromPage(4, 0, 1, 0, 3);
                       return WizardButton::Next;
                   },
                   PickPort(8)};
    CommsWizard wizard(pages);
    EXPECT_EQ(wizard.Run(""), 1);
    EXPECT_EQ(pages.Pages(), (std::vector<std::string>{"serial", "mode", "server", "serial"}));
    EXPECT_EQ(pages.shown[3].title, CommsWizard::kGpsTitle);
    EXPECT_TRUE(pages.shown[3].showBack);
    EXPECT_FALSE(pages.shown[3].showAdvanced);
    EXPECT_EQ(Get("comnettype"), "0");
    EXPECT_EQ(Get("fullserver"), "0");
    EXPECT_EQ(Get("TCPTimeout"), "300");
    EXPECT_EQ(Get("port"), "3,19200,N,8,1");
    EXPECT_EQ(Get("comgps"), "8,9600,E,7,1");
}

// Putting the GPS on the instruments reads back empty for both comgps and comgpsmode. A new
// wizard's Load then sees GPS mode 3 with no GPS port present.
TEST_F(CommsWizardTest, GpsOnTheInstrumentSystemIsWrittenEmptyAndReadBackAsSuch) {
    pages.steps = {PickPort(2), GpsOn(true, 0)};
    {
        CommsWizard wizard(pages);
        EXPECT_EQ(wizard.Run(""), 1);
    }
    EXPECT_EQ(Get("comgps"), "");
    EXPECT_EQ(Get("comgpsmode"), "");
    CommsWizard again(pages);
    again.Load();
    EXPECT_EQ(again.m_gpsMode, 3);
    EXPECT_FALSE(again.m_ports[kDeviceGps].present);
}

// Picking COM2 for the GPS while the instruments use COM2 shows a message and the GPS page again.
// The third step picks COM3, and that is the value saved.
TEST_F(CommsWizardTest, SamePortOnBothDevicesIsCaught) {
    // The GPS page names the instrument system and is shown again.
    pages.steps = {PickPort(2), GpsOn(false, 2), GpsOn(false, 3)};
    {
        CommsWizard wizard(pages);
        EXPECT_EQ(wizard.Run(""), 1);
    }
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{
                                  "You have already selected this comport for use with the "
                                  "Instrument System."});
    EXPECT_EQ(Get("comgps"), "3,4800,N,8,1");

    // The instrument page asks while the GPS holds the port: Yes shows it again, No keeps it.
    struct Case {
        int answer;
        std::size_t serialPages;
    } cases[] = {{IDYES, 2}, {IDNO, 1}};
    // Here the GPS holds COM2 when the instrument page picks it. Yes shows the instrument page
    // again, where COM5 is picked. No keeps COM2, so that script drops its PickPort(5) step.
    for (const Case& c : cases) {
        WriteProfileString("comms", "comgps", "2,4800,N,8,1");
        WriteProfileInt("comms", "comgpsmode", 2);
        ScriptedPages p;
        p.steps = {PickPort(2), PickPort(5), GpsOn(false, 4)};
        if (c.serialPages == 1) p.steps.erase(p.steps.begin() + 1);
        ui.ScriptAnswers({c.answer});
        CommsWizard wizard(p);
        EXPECT_EQ(wizard.Run(""), 1);
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{
                                      "This comport is currently used by the GPS.\nDo you want "
                                      "to change your mind?"});
        EXPECT_EQ(Get("port"), c.serialPages == 2 ? "5,9600,E,7,1" : "2,9600,E,7,1");
    }
}

// Client mode 1 shows the mode page first, then the client page with the stored server name. The
// only serial page is for the GPS, so port stays "1,9600,E,7,1". The text passed to Run becomes
// DetectedServer but is not saved as servername.
TEST_F(CommsWizardTest, AClientInstrumentPortHoldsNoComPort) {
    WriteProfileInt("comms", "comnettype", 1);
    WriteProfileString("comms", "port", "1,9600,E,7,1");
    WriteProfileString("comms", "servername", "10.0.0.5");
    pages.steps = {Button(WizardButton::Next),
                   [](ScriptedPages::Values& v) {
                       EXPECT_EQ(*v.serverName, "10.0.0.5");
                       *v.serverName = "10.0.0.7";
                       *v.timeout = 30;
                       return WizardButton::Next;
                   },
                   PickPort(1)};
    CommsWizard wizard(pages);
    EXPECT_EQ(wizard.Run("10.0.0.9"), 1);
    EXPECT_EQ(wizard.DetectedServer(), "10.0.0.9");
    EXPECT_EQ(pages.Pages(), (std::vector<std::string>{"mode", "client", "serial"}));
    EXPECT_EQ(Get("comgps"), "1,9600,E,7,1");
    EXPECT_EQ(Get("servername"), "10.0.0.7");
    EXPECT_EQ(Get("TCPTimeout"), "30");
    EXPECT_EQ(Get("port"), "1,9600,E,7,1");
}

TEST_F(CommsWizardTest, BackOnTheGpsPageShowsTheInstrumentPageWithTheValuesJustEntered) {
    WriteProfileInt("comms", "lasermode", 0); // not all direct: the full sequence
    // Pages in order: mode, instruments picks 6, GPS picks 7 then Back, instruments shows 6, picks
    // 9 then Back, mode, instruments picks 9, GPS shows the 7 kept from before and picks 8.
    pages.steps = {Button(WizardButton::Next), PickPort(6), PickPort(7, WizardButton::Back),
                   PickPort(9, WizardButton::Back), Button(WizardButton::Next), PickPort(9),
                   PickPort(8)};
    CommsWizard wizard(pages);
    EXPECT_EQ(wizard.Run(""), 1);
    EXPECT_EQ(pages.Pages(), (std::vector<std::string>{"mode", "serial", "serial", "serial",
                                                       "mode", "serial", "serial"}));
    EXPECT_EQ(pages.shown[3].record, "6,9600,E,7,1");
    EXPECT_EQ(pages.shown[3].title, CommsWizard::kInstrumentsTitle);
    EXPECT_EQ(pages.shown[6].record, "7,9600,E,7,1");
    EXPECT_EQ(Get("port"), "9,9600,E,7,1");
    EXPECT_EQ(Get("comgps"), "8,9600,E,7,1");
    EXPECT_EQ(GetProfileString("comms", "lasermode", ""), "0");
}

TEST_F(CommsWizardTest, TheCurrentWizardIsKnownWhileItLives) {
    EXPECT_EQ(CommsWizard::Current(), nullptr);
    {
        CommsWizard wizard(pages);
        EXPECT_EQ(CommsWizard::Current(), &wizard);
        pages.steps = {Button(WizardButton::Cancel)};
        EXPECT_EQ(wizard.Run("192.168.100.200.extra"), 0);
        EXPECT_EQ(wizard.DetectedServer(), "192.168.100.200");
    }
    EXPECT_EQ(CommsWizard::Current(), nullptr);
}

}  // namespace
