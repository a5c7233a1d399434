// The navigation polar's editor with a B&G Hercules: the polar dialog run from the File menu
// against a scripted Hercules on a pseudo-terminal, and saving while the instrument port is held.
#include "PolarEditor.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <thread>

#include "CommsChannel.h"
#include "CommsGlobals.h"
#include "DriverFixture.h"
#include "EditorTestSupport.h"
#include "HerculesPolarDialog.h"
#include "Profile.h"
#include "ScriptedHercules.h"
#include "ScriptedPeer.h"

namespace {

constexpr const char* kPolar =
    " Vb Ab V70 A70 V90 A90 V120 A120 Vr Ar V180 A180\n"
    "  6 5.10 44 6.20 70 6.50 90 6.30 120 5.40 150 5.00 180\n"
    " 10 6.40 41 7.40 70 7.80 90 7.60 120 6.90 155 6.50 180\n";

class PolarEditorHerculesTest : public DriverFixture {
protected:
    void SetUp() override {
        VSpreadDoc::s_makeActive = [this](int kind, const std::string& path) {
            m_activated.emplace_back(kind, path);
            return true;
        };
    }
    void TearDown() override {
        g_instrumentSystem = nullptr;
        VSpreadDoc::s_makeActive = nullptr;
    }
    std::string Polar() const { return m_data.Write("p.d", kPolar).string(); }
    /// A B&G Hercules system answering through the scripted Hercules, and the sample polar open
    /// in app.
    VSpreadDoc* OpenOnHercules(EditorApp& app) {
        m_system = std::make_unique<InstrumentSystem>(kHercules);
        g_instrumentSystem = m_system.get();
        m_peer = std::make_unique<ScriptedPeer>(m_line, [this](const std::string& line) { return m_herc.Answer(line); });
        return app.Open(0, Polar());
    }
    static int Count(const std::vector<std::string>& heard, const std::string& prefix) {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(),
                                              [&](const std::string& h) { return h.rfind(prefix, 0) == 0; }));
    }
    /// Starts the polar dialog that is about to show, its waits shortened (the peer answers within
    /// a few milliseconds); check runs on it as it closes with OK.
    static void StartWhenShown(std::function<void(HerculesPolarDialog*)> check = {}) {
        WhenModal([check](QWidget* w) {
            auto* dialog = dynamic_cast<HerculesPolarDialog*>(w);
            ASSERT_NE(dialog, nullptr);
            dialog->SetWait([](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms / 20 + 1)); });
            if (check) QObject::connect(dialog, &QDialog::accepted, [dialog, check] { check(dialog); });
            dialog->findChild<QPushButton*>("1")->click();
        });
    }
    static QString Text(QWidget* dialog, int id) {
        return dialog->findChild<QLineEdit*>(QString::number(id))->text();
    }
    HerculesMemory m_herc;
    std::unique_ptr<InstrumentSystem> m_system;
    std::unique_ptr<ScriptedPeer> m_peer;
    std::vector<std::pair<int, std::string>> m_activated;
};

TEST_F(PolarEditorHerculesTest, TheTransferItemsShowOnlyInTheNavigationPolarWithAHercules) {
    auto system = std::make_unique<InstrumentSystem>(kHercules);
    g_instrumentSystem = system.get();
    EditorApp app;
    VSpreadDoc* nav = app.Open(0, Polar());
    VSpreadDoc* perf = app.Open(1, Polar());
    auto shown = [](VSpreadDoc* doc, int id) {
        VSpreadFrm* frame = EditorApp::Frame(doc);
        frame->UpdateFileMenu();
        QAction* item = MenuItem(frame->FileMenu(), id);
        return item != nullptr && item->isVisible();
    };
    EXPECT_TRUE(shown(nav, kCmdHerculesDownload));
    EXPECT_TRUE(shown(nav, kCmdHerculesUpload));
    EXPECT_FALSE(shown(perf, kCmdHerculesDownload));
    // As the program does, the old system goes (and gives up its port) before the new one
    // opens the port: the line is held exclusively.
    g_instrumentSystem = nullptr;
    system.reset();
    InstrumentSystem nmea(kNmea);
    g_instrumentSystem = &nmea;
    EXPECT_FALSE(shown(nav, kCmdHerculesUpload));
}

TEST_F(PolarEditorHerculesTest, NothingGoesDownWhenTheFittedPolarCannotBeMade) {
    EditorApp app;
    VSpreadDoc* doc = OpenOnHercules(app);
    ASSERT_NE(doc, nullptr);
    ScriptedPeer& peer = *m_peer;
    // The sheet reaches the Hercules through a fitted polar made from "polar.tmp"; a folder of
    // that name stops it before any dialog shows.
    std::filesystem::create_directories(m_data.Path() / "polar.tmp");
    ASSERT_TRUE(EditorApp::Frame(doc)->RunCommand(kCmdHerculesDownload));
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"cannot open file " +
                                                         (m_data.Path() / "polar.tmp").string() +
                                                         ": " + std::strerror(EISDIR)});
    peer.Stop();
    EXPECT_TRUE(peer.Heard().empty());
}

TEST_F(PolarEditorHerculesTest, StartDoesNothingWhenThePortIsNotOurs) {
    // A PC taking its instruments from a server that does not answer.
    WriteProfileInt("comms", "comnettype", 1);
    WriteProfileString("comms", "servername", "127.0.0.1");
    WriteProfileInt("network", "svrudpport", 9);
    InstrumentSystem system(kHercules);
    g_instrumentSystem = &system;
    m_ui.TakeTexts();
    m_data.Write("p.d", kPolar);
    PolarSheet sheet((m_data.Path() / "p.d").string(), 2, 12, 2);
    HerculesPolarDialog dialog(&system, sheet, nullptr, HerculesPolarTransfer::kUpload);
    dialog.Start();
    EXPECT_FALSE(dialog.Running());
    EXPECT_TRUE(dialog.findChild<QPushButton*>("1")->isEnabled());
    // The port says why.
    const auto texts = m_ui.TakeTexts();
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Network connection to Rvx Server Failed.");
    EXPECT_EQ(dialog.Mode(), HerculesPolarTransfer::kUpload);
}

TEST_F(PolarEditorHerculesTest, PolarGoesDownAndComesBackThroughTheEditor) {
    EditorApp app;
    VSpreadDoc* doc = OpenOnHercules(app);
    ASSERT_NE(doc, nullptr);
    ScriptedPeer& peer = *m_peer;
    InstrumentSystem& system = *m_system;
    const PolarSheet original = *doc->Sheet();

    bool checked = false;
    StartWhenShown([&](HerculesPolarDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Dowload polar to B&G Hercules");
        EXPECT_FALSE(dialog->findChild<QLabel*>("1164")->isHidden());
        // The last value written: row 1's run angle, read back.
        EXPECT_EQ(Text(dialog, 1159), "1");
        EXPECT_EQ(Text(dialog, 1160), "22");
        EXPECT_EQ(Text(dialog, 1162).toStdString(), m_herc.Value(1, 22));
        checked = true;
    });
    ASSERT_TRUE(EditorApp::Frame(doc)->RunCommand(kCmdHerculesDownload));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(LockIsFree(system));
    ASSERT_TRUE(peer.WaitFor("#OS,1"));
    EXPECT_EQ(Count(peer.Heard(), "#PI,"), 42);
    EXPECT_FALSE(doc->IsModified());

    // The sheet is spoilt, then the Hercules' polar comes back into it.
    doc->Sheet()->At(0, 0) = 1;
    doc->Sheet()->KeyAt(1) = 30;
    checked = false;
    StartWhenShown([&](HerculesPolarDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Upload polar from B&G Hercules");
        EXPECT_TRUE(dialog->findChild<QLabel*>("1164")->isHidden());
        EXPECT_TRUE(dialog->findChild<QLineEdit*>("1162")->isHidden());
        EXPECT_EQ(dialog->findChild<QLabel*>("1165")->text(),
                  "Note: that the Hercules polar fills the first 10 rows of the table");
        checked = true;
    });
    ASSERT_TRUE(EditorApp::Frame(doc)->RunCommand(kCmdHerculesUpload));
    EXPECT_TRUE(checked);
    EXPECT_TRUE(LockIsFree(system));
    EXPECT_TRUE(doc->IsModified());
    const PolarSheet& back = *doc->Sheet();
    for (int r = 0; r < 2; ++r) {
        EXPECT_FLOAT_EQ(back.KeyAt(r), original.KeyAt(r));
        EXPECT_NEAR(back.At(r, 0), original.At(r, 0), 0.02) << r;
        EXPECT_NEAR(back.At(r, 1), original.At(r, 1), 0.5) << r;
        EXPECT_NEAR(back.At(r, 8), original.At(r, 8), 0.02) << r;
        EXPECT_NEAR(back.At(r, 9), original.At(r, 9), 0.5) << r;
    }
    // The upload's last line reaches the peer's thread after the command has returned.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Count(peer.Heard(), "#OS,1") < 2 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    peer.Stop();
    EXPECT_EQ(Count(peer.Heard(), "#OS,1"), 2);
    EXPECT_TRUE(m_ui.TakeTexts().empty());
}

// The Hercules gets the curves fitted from the sheet as the table file holds it, angles in whole
// degrees: a sheet with a beat of 42.4 degrees sends what a sheet with a beat of 42 sends.
TEST_F(PolarEditorHerculesTest, ABeatOfAFractionOfADegreeGoesDownAsTheWholeDegreeFitDoes) {
    EditorApp app;
    VSpreadDoc* fraction = OpenOnHercules(app);
    ASSERT_NE(fraction, nullptr);
    fraction->Sheet()->At(1, 1) = 42.4f;
    auto download = [&](VSpreadDoc* doc) {
        StartWhenShown();
        EXPECT_TRUE(EditorApp::Frame(doc)->RunCommand(kCmdHerculesDownload));
        std::lock_guard<std::mutex> hold(m_herc.mutex);
        auto polar = m_herc.polar;
        m_herc.polar.clear();
        return polar;
    };
    const auto sent = download(fraction);
    std::string whole = kPolar;
    whole.replace(whole.find(" 41 "), 4, " 42 ");
    VSpreadDoc* wholeDoc = app.Open(0, m_data.Write("whole.d", whole).string());
    ASSERT_NE(wholeDoc, nullptr);
    const auto expected = download(wholeDoc);
    EXPECT_EQ(sent.size(), 42u);
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(ReadFile(m_data.Path() / "polar.tmp"), wholeDoc->Sheet()->Text());
    m_peer->Stop();
    EXPECT_TRUE(m_ui.TakeTexts().empty());
}

TEST_F(PolarEditorHerculesTest, AChangedValueOrASilentHerculesEndsTheTransferWithAMessage) {
    EditorApp app;
    VSpreadDoc* doc = OpenOnHercules(app);
    ASSERT_NE(doc, nullptr);
    ScriptedPeer& peer = *m_peer;
    InstrumentSystem& system = *m_system;

    m_herc.Set(0.01, false);
    StartWhenShown();
    ASSERT_TRUE(EditorApp::Frame(doc)->RunCommand(kCmdHerculesDownload));
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{"ERROR: failure in writing polar\nCheck connections and protocol"});
    ASSERT_TRUE(peer.WaitFor("#OS,1"));
    EXPECT_EQ(Count(peer.Heard(), "#PI,0,02,"), 5);
    EXPECT_TRUE(LockIsFree(system));

    m_herc.Set(0.01, true);
    const float before = doc->Sheet()->At(0, 0);
    StartWhenShown();
    ASSERT_TRUE(EditorApp::Frame(doc)->RunCommand(kCmdHerculesUpload));
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{"ERROR: failure in reading polar\nCheck connections and protocol"});
    EXPECT_EQ(doc->Sheet()->At(0, 0), before);
    EXPECT_FALSE(doc->IsModified());
    peer.Stop();
    EXPECT_EQ(Count(peer.Heard(), "#PO,0,19"), 5);
    EXPECT_TRUE(LockIsFree(system));
}

TEST_F(PolarEditorHerculesTest, SavingWhileTheInstrumentPortIsHeldAsksFirst) {
    // A PC serving the instruments to the others: a client holds the instruments.
    WriteProfileInt("comms", "comnettype", 0);
    InstrumentSystem system(kHercules);
    g_instrumentSystem = &system;
    m_ui.TakeTexts();
    CommsChannel* port = system.InstrumentPort();
    ASSERT_NE(port, nullptr);
    ASSERT_EQ(port->Acquire(1, 1), 1);

    const std::string path = Polar();
    const std::string before = ReadFile(path);
    EditorApp app;
    VSpreadDoc* doc = app.Open(0, path);
    ASSERT_NE(doc, nullptr);
    doc->Sheet()->At(0, 0) = 5.5f;
    doc->Changed();

    m_ui.ScriptAnswers({IDNO});
    ASSERT_TRUE(EditorApp::Frame(doc)->RunCommand(kCmdTableSave));
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{"Comport is not available.\nSave without writing to instruments?"});
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_TRUE(doc->IsModified());

    m_ui.ScriptAnswers({IDYES, IDYES});
    ASSERT_TRUE(doc->SaveCommand());
    EXPECT_EQ(m_ui.TakeTexts(), (std::vector<std::string>{"Comport is not available.\nSave without writing to instruments?",
                                                          "make this the navigation polar?"}));
    EXPECT_EQ(ReadFile(path), doc->Sheet()->Text());

    // Once the port is free the save holds it, and lets it go again.
    port->Release(1);
    m_ui.ScriptAnswers({IDYES});
    ASSERT_TRUE(doc->SaveCommand());
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"make this the navigation polar?"});
    EXPECT_EQ(port->Acquire(1, 1), 1);
    port->Release(1);
}

}  // namespace
