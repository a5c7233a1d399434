// Choosing each instrument processor in the program and seeing a value of a peer on a
// pseudo-terminal reach the data bar. Runs with the worker threads.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cstring>

#include "CommsGlobals.h"
#include "InstrumentSystem.h"
#include "InstrumentSystemDialog.h"
#include "KrxEscape.h"
#include "ModalHelper.h"
#include "Profile.h"
#include "ProgramRun.h"
#include "PtyFixture.h"
#include "VDataBar.h"
#include "VariableAccess.h"

namespace {

// Builds a "D" record: one channel byte followed by the float's four bytes in host memory order,
// passed through KrxEscape and ended with a carriage return. For channel 5 and 14.5f, five bytes
// are escaped.
std::string KrxRecord(int channel, float v) {
    std::string bytes(1, static_cast<char>(channel));
    bytes.append(reinterpret_cast<const char*>(&v), 4);
    return "D" + KrxEscape(bytes) + "\r";
}

}  // namespace

TEST(InstrumentDrivers, ChosenProcessorFeedsTheDataBar) {
    TempDataFolder data;
    CopySampleDataFolder(data);
    // Sections are appended to the copied variables file before start-up, so they are loaded when
    // the program starts.
    data.Write("j_vars06.d", ReadFile(data.Path() / "j_vars06.d") +
                                 "\n[b&g]\n07 1 - 0\n\n[ockam]\n# 1 x\n\n[krx]\n5 1\n");
    PtyLine line;
    ASSERT_TRUE(line.Ok());
    // Ties the pseudo-terminal to com 2, the port the profile line below selects at 4800 baud.
    line.MapCom(2);
    WriteProfileString("comms", "port", "2,4800,N,8,1");
    RecordingUi ui;
    ASSERT_TRUE(StartWithShell("VeltraneDriversTest"));
    Settle();
    VDataBar* bar = theApp.MainFrame()->DataBar();
    ASSERT_GT(bar->CellCount(), 0);
    // Cell 0 shows variable 1, the variable every case's record sets.
    ASSERT_EQ(bar->Cell(0)->GetSetting().variable, 1);

    // The second case's record is built with an explicit length of 6, so its trailing NUL byte is
    // sent. A plain literal would stop at the NUL.
    const struct {
        int control;
        int type;
        std::string record;
        float value;
        const char* shown;
    } cases[] = {
        {1002, kHercules, "07,12.5\r", 12.5f, "12.5"},
        {1001, kOckam, std::string("#13.5\0", 6), 13.5f, "13.5"},
        {1107, kKrx, KrxRecord(5, 14.5f), 14.5f, "14.5"},
    };
    for (const auto& c : cases) {
        // The handler is registered before command 32832 opens the dialog. It picks the case's
        // radio button and presses button "1".
        WhenModalShows<InstrumentSystemDialog>([&](InstrumentSystemDialog& dlg) {
            ClickButton(dlg.findChild<QRadioButton*>(QString::number(c.control)));
            QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
        });
        theApp.RouteCommand(32832);
        ASSERT_NE(g_instrumentSystem, nullptr);
        EXPECT_EQ(g_instrumentSystem->Type(), c.type);
        QElapsedTimer waited;
        waited.start();
        // The record is re-sent every 60 ms until variable 1 takes the value or 20 s pass.
        // Drain(1) reads back what the program wrote meanwhile.
        while (VariableValue(1) != c.value && waited.elapsed() < 20000) {
            line.Send(c.record);
            QTest::qWait(60);
            line.Drain(1);
        }
        EXPECT_FLOAT_EQ(VariableValue(1), c.value) << c.type;
        // The cell's text is read only after six ticks.
        for (int i = 0; i < 6; ++i) theApp.OnTick();
        EXPECT_NE(bar->Cell(0)->ValueText().find(c.shown), std::string::npos)
            << c.type << " shows '" << bar->Cell(0)->ValueText() << "'";
    }

    // Teardown order: close, settle, delete the main frame, then ExitInstance. The recorded
    // messages are taken last.
    theApp.MainFrame()->close();
    Settle();
    delete theApp.MainFrame();
    theApp.ExitInstance();
    ui.TakeMessages();
}

// "adjust wind shear" typed with a decimal comma: variable 15 takes 7.5 and the KRX is sent
// "O7.5" (it reads a point, as every peer does); a text that says no one number changes and
// sends nothing.
TEST(InstrumentDrivers, WindShearTypedWithACommaReachesTheKrxWithAPoint) {
    TempDataFolder data;
    CopySampleDataFolder(data);
    PtyLine line;
    ASSERT_TRUE(line.Ok());
    line.MapCom(2);
    WriteProfileString("comms", "port", "2,4800,N,8,1");
    RecordingUi ui;
    ASSERT_TRUE(StartWithShell("VeltraneWindShearTest"));
    Settle();
    WhenModalShows<InstrumentSystemDialog>([&](InstrumentSystemDialog& dlg) {
        ClickButton(dlg.findChild<QRadioButton*>("1107"));
        QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    });
    theApp.RouteCommand(32832);
    ASSERT_NE(g_instrumentSystem, nullptr);
    ASSERT_EQ(g_instrumentSystem->Type(), kKrx);
    // Output already sent at start-up is discarded, so the search below sees only what this
    // command sends.
    line.Drain(100);

    // The prompt is answered with a decimal comma. Variable 15 must read 7.5, and the line must
    // carry a point.
    ui.ScriptNumbers({"7,5"});
    theApp.RouteCommand(32824);
    EXPECT_FLOAT_EQ(VariableValue(15), 7.5f);
    std::string sent;
    QElapsedTimer waited;
    waited.start();
    while (sent.find("O7.5\r") == std::string::npos && waited.elapsed() < 20000) {
        QTest::qWait(20);
        sent += line.Drain(20);
    }
    EXPECT_NE(sent.find("O7.5\r"), std::string::npos) << sent;
    EXPECT_EQ(sent.find("O7,5"), std::string::npos) << sent;

    // "1,000.5" is not one number, so variable 15 keeps 7.5 and nothing starting "O1" reaches the
    // line.
    ui.ScriptNumbers({"1,000.5"});
    theApp.RouteCommand(32824);
    EXPECT_FLOAT_EQ(VariableValue(15), 7.5f) << "refused";
    QTest::qWait(100);
    sent = line.Drain(50);
    EXPECT_EQ(sent.find("O1"), std::string::npos) << sent;
    // Two prompts in all, one for each command.
    EXPECT_EQ(ui.Prompts().size(), 2u);

    theApp.MainFrame()->close();
    Settle();
    delete theApp.MainFrame();
    theApp.ExitInstance();
    ui.TakeMessages();
}
