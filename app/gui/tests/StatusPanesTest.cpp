// The main frame's status panes as a user sees them while a GPS talks on its serial line (a
// pseudo-terminal): the fix and satellite count, and the loss-of-fix warnings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <cstdio>
#include <functional>
#include <string>

#include "CMainFrame.h"
#include "CNumbers.h"
#include "CommsWizardDialogs.h"
#include "ModalHelper.h"
#include "CVeltraneApp.h"
#include "CommsGlobals.h"
#include "InstrumentSystem.h"
#include "Profile.h"
#include "ProgramRun.h"
#include "PtyFixture.h"
#include "TestSupport.h"

namespace {

// Wraps a body as NMEA: every byte of the body is XORed into the checksum, which follows '*' as
// two upper-case hex digits, then CR LF. For example, the body "A" gives "$A*41\r\n".
std::string Nmea(const std::string& body) {
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    CSnprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// Builds a GGA sentence at a fixed time and position with the given fix quality and a two-digit
// satellite count. For example, fix 2 with 9 satellites puts ",2,09," in the body.
std::string Gga(int fix, int satellites) {
    char body[128];
    CSnprintf(body, sizeof body, "GPGGA,120000,5951.000,N,02324.000,E,%d,%02d,0.9,10.0,M,,M,,",
              fix, satellites);
    return Nmea(body);
}

// Feeds the line until the pane shows want (the comms thread reads it, the idle update shows it).
std::string PaneAfter(const PtyLine& gps, const std::string& sentence, const std::string& want) {
    CMainFrame* main = theApp.MainFrame();
    QElapsedTimer t;
    t.start();
    std::string text;
    // The sentence is re-sent on each pass in case the comms thread missed it. Each pass runs
    // events for up to 50 ms, then forces the idle update that fills pane 59145. After 20 s the
    // last text is returned, so a failed check shows what the pane actually held.
    while (t.elapsed() < 20000) {
        gps.Send(sentence);
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        main->UpdateIdle();
        text = main->PaneText(59145);
        if (text == want) break;
    }
    return text;
}

// Gathers the visible top-level dialogs whose object name is "176"; the tests below find their
// warning texts in these dialogs.
std::vector<QDialog*> Warnings() {
    std::vector<QDialog*> found;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<QDialog*>(w); d != nullptr && d->isVisible() &&
                                                 d->objectName() == "176")
            found.push_back(d);
    return found;
}

class StatusPanesTest : public ::testing::Test {
protected:
    void SetUp() override {
        // NMEA instruments on one line, the GPS on another.
        CopySampleDataFolder(m_data);
        // Instrument type 6 is written, and the instruments and the GPS get separate
        // pseudo-terminals, mapped to COM 2 and COM 3, with profile keys naming those ports at
        // 4800 baud.
        m_data.Write("instrsys.d", "6\n");
        ASSERT_TRUE(m_instruments.Ok());
        ASSERT_TRUE(m_gps.Ok());
        m_instruments.MapCom(2);
        m_gps.MapCom(3);
        WriteProfileString("comms", "port", "2,4800,N,8,1");
        WriteProfileString("comms", "comgps", "3,4800,N,8,1");
    }
    void TearDown() override {
        // Queued messages are taken after exit so that start-up reports do not carry over to the
        // next test.
        ExitProgram();
        m_ui.TakeMessages();
    }
    TempDataFolder m_data;
    PtyLine m_instruments;
    PtyLine m_gps;
    RecordingUi m_ui;
};

TEST_F(StatusPanesTest, GpsPaneFollowsTheFixFromTheGpsLine) {
    ASSERT_TRUE(StartWithShell("VeltraneGpsPane"));
    Settle();
    CMainFrame* main = theApp.MainFrame();
    // Before the first fix: nothing, or "NO FIX" once the manager has found its GPS port.
    EXPECT_NE(main->PaneText(59145), "DGPS XX") << "no placeholder";

    struct Case {
        int fix, satellites;
        const char* pane;
    };
    // Fix quality 2 shows "DGPS" and 1 shows "GPS", each followed by the satellite count without
    // its leading zero; for example, 09 gives "DGPS 9".
    for (const auto& c : {Case{2, 9, "DGPS 9"}, Case{1, 7, "GPS 7"}, Case{2, 11, "DGPS 11"}})
        EXPECT_EQ(PaneAfter(m_gps, Gga(c.fix, c.satellites), c.pane), c.pane);
    // The cursor panes belong to the chart; with none they show no placeholder text.
    for (int pane : {59142, 59143, 59144}) EXPECT_EQ(main->PaneText(pane), "") << pane;
}

TEST_F(StatusPanesTest, LosingTheFixOpensModelessWarnings) {
    ASSERT_TRUE(StartWithShell("VeltraneFixWarning"));
    Settle();
    EXPECT_EQ(PaneAfter(m_gps, Gga(2, 9), "DGPS 9"), "DGPS 9");
    EXPECT_TRUE(Warnings().empty());
    // Going from fix 2 to fix 0 raises two modeless warnings at once, NO DGPS and NO FIX, and no
    // message box.
    EXPECT_EQ(PaneAfter(m_gps, Gga(0, 0), "NO FIX"), "NO FIX");
    const auto warnings = Warnings();
    ASSERT_EQ(warnings.size(), 2u) << "NO DGPS and NO FIX";
    QStringList texts;
    for (QDialog* d : warnings) {
        EXPECT_FALSE(d->isModal()) << "the program goes on while it is up";
        if (auto* l = d->findChild<QLabel*>("1166")) texts << l->text();
    }
    EXPECT_TRUE(texts.contains("NO DGPS"));
    EXPECT_TRUE(texts.contains("NO FIX"));
    EXPECT_TRUE(m_ui.TakeMessages().empty()) << "no message box";
    // Bit 0 of the alarm state is set while the warning is open and cleared once it is answered.
    EXPECT_EQ(theApp.MainFrame()->m_gpsAlarmState & 1, 1) << "warning open";
    // "Yes" keeps the warning for next time, "No" ends it.
    for (QDialog* d : warnings) {
        const bool fix = d->findChild<QLabel*>("1166")->text() == "NO FIX";
        // Button "1" is clicked on NO DGPS and button "2" on NO FIX. After the next loss of fix
        // only NO DGPS returns, so "1" is the answer that keeps a warning.
        d->findChild<QPushButton*>(fix ? "2" : "1")->click();
    }
    Settle();
    CMainFrame* main = theApp.MainFrame();
    EXPECT_EQ(main->m_gpsAlarmState & 1, 0) << "dismissed";
    EXPECT_EQ(main->m_dgpsAlarmState & 1, 0);
    EXPECT_EQ(PaneAfter(m_gps, Gga(2, 8), "DGPS 8"), "DGPS 8");
    EXPECT_EQ(PaneAfter(m_gps, Gga(0, 0), "NO FIX"), "NO FIX");
    const auto again = Warnings();
    ASSERT_EQ(again.size(), 1u);
    EXPECT_EQ(again[0]->findChild<QLabel*>("1166")->text(), "NO DGPS");
}

TEST_F(StatusPanesTest, ConfigureCommsIsGreyedOnlyForTheSimulator) {
    ASSERT_TRUE(StartWithShell("VeltraneConfigureComms"));
    Settle();
    // The navigation frame is activated so that the routed update and command reach a window that
    // handles them.
    ProgramRun::FrameOf(theApp.m_navDoc)->ActivateFrame();
    CmdUI nmea(32846);
    theApp.RouteUpdate(nmea);
    EXPECT_TRUE(nmea.Enabled()) << "NMEA instruments have ports to configure";
    // The command runs the wizard; after Finish the instrument port is opened again with the
    // settings just chosen.
    WhenModalShows<SerialPage>([](SerialPage& serial) {
        EXPECT_EQ(serial.windowTitle(), "Instrument System Communications Setup");
        // The radio button kBaud + 3 is the choice that ends up as 9600 in both the profile and
        // the rebuilt port.
        ClickButton(serial.findChild<QRadioButton*>(QString::number(wizard_ids::kBaud + 3)));
        WhenModalShows<GpsPage>([](GpsPage& gps) {
            QTest::mouseClick(gps.findChild<QPushButton*>("1"), Qt::LeftButton);
        });
        QTest::mouseClick(serial.findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    theApp.RouteCommand(32846);
    EXPECT_EQ(GetProfileString("comms", "port", ""), "2,9600,N,8,1");
    char settings[32] = "";
    // The live port's settings must match the new profile key, which shows the port was reopened
    // and not just the key written.
    ASSERT_NE(g_instrumentSystem->InstrumentPort()->SettingsText(settings), nullptr);
    EXPECT_STREQ(settings, "2,9600,N,8,1") << "the port is rebuilt from the new keys";
    // With the instrument system set to type 0, the same command must no longer be enabled.
    g_instrumentSystem->SetType(0);
    CmdUI simulator(32846);
    theApp.RouteUpdate(simulator);
    EXPECT_FALSE(simulator.Enabled());
}

TEST_F(StatusPanesTest, KeyboardIndicatorsShowTheirLocks) {
    ProgramRun run;
    // The lock reader is swapped for a lambda. Caps on, num off and scroll on give "CAP", "" and
    // "SCRL"; an empty optional means the state is unknown, so the panes stay blank.
    run.Main()->m_keyboardLocks = [] { return std::optional<KeyboardLocks>({true, false, true}); };
    run.Main()->UpdateIdle();
    EXPECT_EQ(run.Main()->PaneText(CMainFrame::kPaneCaps), "CAP");
    EXPECT_EQ(run.Main()->PaneText(CMainFrame::kPaneNum), "");
    EXPECT_EQ(run.Main()->PaneText(CMainFrame::kPaneScroll), "SCRL");
    run.Main()->m_keyboardLocks = [] { return std::optional<KeyboardLocks>(); };
    run.Main()->UpdateIdle();
    EXPECT_EQ(run.Main()->PaneText(CMainFrame::kPaneCaps), "") << "unknown: nothing claimed";
}

}  // namespace
