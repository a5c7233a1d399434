// The start display's view and dialogs offscreen: the picture with its figures, the menu's
// commands, the countdown, wind-hold, line-end check and options dialogs.
#include "VStartView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "CountdownDialog.h"
#include "LineEndCheckDialog.h"
#include "LineEndDialog.h"
#include "NavPositions.h"
#include "RaceGlobals.h"
#include "StartFiles.h"
#include "StartFixture.h"
#include "StartMenu.h"
#include "StartOptionsDialog.h"
#include "WindHoldDialog.h"

namespace {

// Runs f on the next modal dialog that opens.
void OnNextDialog(std::function<void(QDialog*)> f) {
    // A zero-delay timer fires only once control returns to an event loop, which here is the modal
    // dialog's own loop started by the command. So f sees that dialog. If no modal widget is
    // active, f is not called.
    QTimer::singleShot(0, [f] {
        if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget())) f(dlg);
    });
}

// Looks up a child whose object name is the decimal id, which is how these dialogs name their
// controls.
template <typename T>
T* Child(QWidget* w, int id) {
    return w->findChild<T*>(QString::number(id));
}

// The program's laser input started afresh for a test, and stopped with no shot left after it.
struct RunningLaserInput {
    // Clears any shots before Start so a shot from an earlier test cannot be taken as a reading.
    // The destructor stops the input and clears again.
    RunningLaserInput() {
        g_laserInput.ResetShots();
        g_laserInput.Start();
    }
    ~RunningLaserInput() {
        g_laserInput.Stop();
        g_laserInput.ResetShots();
    }
};

class StartDisplayTest : public StartFixture {
protected:
    void SetUp() override {
        // The start file must exist before OnInitialUpdate, which reads it to place the ends, the
        // flags and the clock.
        m_data.Write("start.d",
                     FormatStartFile(m_port, m_starboard, StartModel::kFlagMetres, kTenOClock));
        m_view.resize(600, 400);
        m_view.OnInitialUpdate();
        m_view.show();
    }
    // With a null CmdUI the command is executed; passing a CmdUI instead only asks for its enabled
    // and checked state.
    bool Run(int id) { return m_view.OnCmdMsg(id, nullptr); }
    std::string Cell(int cell) const { return m_view.Picture().TextOf(cell); }

    VStartView m_view;
};

TEST_F(StartDisplayTest, OpensOffscreenAndShowsTheStartFigures) {
    ASSERT_TRUE(m_view.LaidOut());
    // 360 bytes is 5 × 72; the font file is written the first time the view lays out.
    EXPECT_EQ(m_data.Read("strtfont.d").size(), 360u) << "five fonts of 72 bytes, made on first use";
    EXPECT_EQ(Cell(kCellLineDistance), "  93");
    EXPECT_EQ(Cell(kCellCountdown), "10:00");
    EXPECT_EQ(Cell(kCellDistanceLabel), "Dm");
    EXPECT_EQ(Cell(kCellLineWind), "000");
    const QImage shot = m_view.grab().toImage();
    const StartModel& m = m_view.Model();
    // The line's colour is sampled a quarter of the way from port to starboard along its y.
    EXPECT_EQ(shot.pixel(m.portX + (m.starboardX - m.portX) / 4, m.lineY), qRgb(0, 0, 0)) << "the line";
    EXPECT_EQ(shot.pixel(599, m.pictureTop / 2), qRgb(192, 192, 192)) << "the top panel";

    // The tick: the boat has moved on.
    PutBoat(NearLine(0.05, 0));
    // Hint 1 is the tick update that recomputes the figures from the new boat position.
    m_view.OnUpdate(nullptr, 1, nullptr);
    EXPECT_EQ(Cell(kCellLineDistance), " -93");
}

TEST_F(StartDisplayTest, EveryMenuCommandHasItsHandler) {
    std::vector<int> ids;
    std::function<void(const MenuItemDef&)> walk = [&](const MenuItemDef& item) {
        if (item.id != 0) ids.push_back(item.id);
        for (const MenuItemDef& sub : item.items) walk(sub);
    };
    walk(StartDisplayMenu());
    // The count covers every non-zero id in the whole menu tree, submenus included.
    EXPECT_EQ(ids.size(), 26u);
    for (int id : ids) {
        // This id is skipped because the frame handles it, not the view.
        if (id == 34202) continue;  // the frame's data bar
        CmdUI ui(id);
        EXPECT_TRUE(m_view.OnCmdMsg(id, &ui)) << id;
    }
    CmdUI instruments(32991);
    m_view.OnCmdMsg(32991, &instruments);
    EXPECT_FALSE(instruments.Enabled()) << "the KRX's only";
    CmdUI own(32896);
    ASSERT_TRUE(m_view.OnCmdMsg(32896, &own));
    // The command is handled but shown disabled in this menu.
    EXPECT_FALSE(own.Enabled()) << "greyed in the start window's own menu";
}

TEST_F(StartDisplayTest, TogglesChangeTheFiguresAndTheWindHoldTheTitle) {
    ASSERT_TRUE(Run(32900));
    EXPECT_EQ(Cell(kCellDistanceLabel), "Db");
    // 93 m / (40 ft × 0.3048) = 93 / 12.19, about 7.63 lengths, shown as " 7.6".
    EXPECT_EQ(Cell(kCellLineDistance), " 7.6") << "in lengths of a 40 ft boat";
    // The toggle rewrites start.d immediately, and its flags field drops to 0.
    EXPECT_EQ(ParseStartFile(m_data.Read("start.d")).flags, 0) << "stored at once";
    ASSERT_TRUE(Run(32901));
    EXPECT_EQ(Cell(kCellTimesLabel), "TB");

    // Variable 7 shows as twd and variable 9 as tws in the held-wind title: 20 → "020°" and 8 → "
    // 8.0".
    SetVar(7, 20.0f);
    SetVar(9, 8.0f);
    ASSERT_TRUE(Run(34018));
    EXPECT_TRUE(m_view.Model().windHold);
    EXPECT_EQ(m_view.TitleText(), "start display: WIND HOLD ON tws  8.0 twd 020\xC2\xB0");
    // Moving variable 7 after the hold must not change the bias, which still uses the 20 held at
    // the toggle.
    SetVar(7, 40.0f);
    m_view.RunPass();
    EXPECT_EQ(Cell(kCellBiasAngle), "S 20") << "the held wind, not the measured one";
    // Toggling again clears the hold and gives the plain title back.
    ASSERT_TRUE(Run(34018));
    EXPECT_EQ(m_view.TitleText(), "start display");
}

TEST_F(StartDisplayTest, LineCommandsUseTheirPromptsAndDialogs) {
    m_ui.ScriptNumbers({"-20"});
    ASSERT_TRUE(Run(34207));
    EXPECT_EQ(m_ui.Prompts().back(), "nudge port (metres +upwind/-down)");
    // Range is in nautical miles, and × 1852 turns it into metres, so the port end moved 20 m.
    EXPECT_NEAR((m_view.Model().portEnd - m_port).Range() * 1852, 20.0, 0.5);

    // PING starboard 3 m from the port end: the dialog's "SET", then the refusal.
    PutBoat(m_view.Model().portEnd + vec(3.0f / 1852.0f, 0.0f));
    QString title;
    OnNextDialog([&title](QDialog* dlg) {
        title = dlg->windowTitle();
        dlg->accept();
    });
    // Accepting the "SET" dialog attempts the set, which is refused because the ends would nearly
    // coincide; the starboard end is unchanged.
    ASSERT_TRUE(Run(32906));
    EXPECT_EQ(title, "Set Starboard End");
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"No Set: ends overlap"});
    EXPECT_EQ(m_view.Model().starboardEnd, m_starboard);

    // Checking the port end: undo the nudge, OK.
    OnNextDialog([](QDialog* dlg) {
        auto* check = dynamic_cast<LineEndCheckDialog*>(dlg);
        ASSERT_NE(check, nullptr);
        // Two entries: the port end from the file and the one after the nudge.
        EXPECT_EQ(check->List()->topLevelItemCount(), 2);
        EXPECT_EQ(check->windowTitle(), "check port/pin end of start line");
        check->OnUndo();
        check->accept();
    });
    ASSERT_TRUE(Run(34215));
    EXPECT_EQ(m_view.Model().portEnd, m_port);
}

// The laser commands through the program's laser input: its dialog hears a shot that arrives
// while it is open, and the end lands where the shot points from the laser behind the bow.
TEST_F(StartDisplayTest, LaserCommandsSetTheEndFromTheShotTheirDialogHears) {
    const RunningLaserInput running;
    // A zero distance, as in a default LaserShot, delivers nothing. The dialog then closes with no
    // shot and the command reports it.
    auto shoot = [](const LaserShot& shot, QString* range) {
        OnNextDialog([shot, range](QDialog* dlg) {
            if (shot.distance > 0) {
                g_laserInput.Deliver(shot);
                // The delivery reaches the dialog as a queued call, so the label is current only
                // after this.
                QCoreApplication::processEvents();  // the dialog's queued call
            }
            *range = dlg->findChild<QLabel*>(QString::number(LineEndDialog::kIdRange))->text();
            dlg->accept();
        });
    };
    QString range;

    shoot(LaserShot{}, &range);
    ASSERT_TRUE(Run(32912));
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"No set: no laser shot received"});
    EXPECT_EQ(m_view.Model().starboardEnd, m_starboard);

    // From 100 m north of the port end, heading east, a shot of 200 m due east.
    LaserShot shot;
    shot.boat = m_port + vec(100.0f / 1852.0f, 0.0f);
    shot.heading = 90.0f;
    shot.bearing = 90.0f;
    // 200 m is 656.17 ft; the shot's distance is in feet, and the dialog shows it back in metres
    // as "   200".
    shot.distance = 200.0f * 3.28084f;
    shoot(shot, &range);
    ASSERT_TRUE(Run(32912));
    EXPECT_EQ(range, "   200");
    // The laser sits g_laserToBow = 36 ft behind the bow, so it is 36 ft west when heading 090,
    // and the shot runs east from there. 6076 ft make one nautical mile.
    const position expected = shot.boat + vec(36.0f / 6076.0f, 270.0f) + vec(shot.distance / 6076.0f, 90.0f);
    EXPECT_LT((m_view.Model().starboardEnd - expected).Range() * 1852, 0.5);
    EXPECT_EQ(ParseStartFile(m_data.Read("start.d")).starboardEnd, m_view.Model().starboardEnd);

    // A shot landing 3 m from the port end is refused like any other way of setting the end.
    const position before = m_view.Model().starboardEnd;
    shot.boat = m_port;
    shot.heading = 0.0f;
    shot.bearing = 0.0f;
    // Heading and bearing 000 from the port end: 36 ft takes the shot forward to the bow, and 3 m
    // more lands it 3 m north of the port end, the same overlap as the PING case.
    shot.distance = 36.0f + 3.0f * 3.28084f;
    shoot(shot, &range);
    ASSERT_TRUE(Run(32912));
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"No Set: ends overlap"});
    EXPECT_EQ(m_view.Model().starboardEnd, before);
}

// The range finder's "*3e38,x,045" (3e38 m overflows in feet) once reached the dialog as a shot
// of infinite distance, and "laser port end" moved the port end next to the boat.
TEST_F(StartDisplayTest, LaserPortEndIgnoresALineOfInfiniteDistance) {
    const RunningLaserInput running;
    QString range;
    OnNextDialog([&range](QDialog* dlg) {
        // The distance overflows to infinity when converted to feet, and HandleLine must drop it
        // so the dialog shows no range.
        g_laserInput.HandleLine("*3e38,x,045");  // as the laser thread hands it on
        QCoreApplication::processEvents();
        range = dlg->findChild<QLabel*>(QString::number(LineEndDialog::kIdRange))->text();
        dlg->accept();
    });
    ASSERT_TRUE(Run(32909));
    EXPECT_EQ(range, "0.0") << "no shot shown";
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"No set: no laser shot received"});
    EXPECT_EQ(m_view.Model().portEnd, m_port);
    EXPECT_EQ(ParseStartFile(m_data.Read("start.d")).portEnd, m_port);
}

TEST_F(StartDisplayTest, LaserPortEndIgnoresANegativeDistanceOrOneBeyondHalfTheEarth) {
    // Before, "*-100" put the end 328 ft away on the reciprocal bearing (225 for 045), and
    // "*1e38" 576 NM away.
    for (const char* line : {"*-100,x,045", "*1e38,x,045"}) {
        // Each line gets its own scope, so the laser input is restarted and cleared for every
        // case.
        const RunningLaserInput running;
        OnNextDialog([line](QDialog* dlg) {
            g_laserInput.HandleLine(line);  // as the laser thread hands it on
            QCoreApplication::processEvents();
            dlg->accept();
        });
        ASSERT_TRUE(Run(32909)) << line;
        EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{"No set: no laser shot received"}) << line;
        EXPECT_EQ(m_view.Model().portEnd, m_port) << line;
        EXPECT_EQ(ParseStartFile(m_data.Read("start.d")).portEnd, m_port) << line;
    }
}

TEST_F(StartDisplayTest, CountdownDialogLengthStateAndStart) {
    StartModel& model = m_view.Model();
    {
        CountdownDialog dlg(model);
        EXPECT_TRUE(dlg.TimerRunning());
        EXPECT_EQ(dlg.LengthButton()->text(), "10:00");
        EXPECT_FALSE(dlg.ContinueButton()->isEnabled());
        // 530 read as mmss is 5 min 30 s, which is 330 s.
        m_ui.ScriptNumbers({"530"});
        dlg.OnLength();
        EXPECT_EQ(m_ui.Prompts().back(), "count down mmss 1000");
        EXPECT_EQ(dlg.LengthButton()->text(), " 5:30");
        EXPECT_EQ(model.countdownLength, 330);
        // "99" is mmss 0099, that is 99 s; 99 = 1 × 60 + 39, so it shows " 1:39".
        m_ui.ScriptNumbers({"99"});
        dlg.OnLength();
        EXPECT_EQ(dlg.LengthButton()->text(), " 1:39") << "99 seconds, shown as minutes and seconds";
        EXPECT_EQ(model.countdownLength, 99);
    }
    // Accepting the countdown dialog opened by the command starts the count: state 1, ending 99 s
    // after kTenOClock.
    OnNextDialog([](QDialog* dlg) { dlg->accept(); });  // "START"
    ASSERT_TRUE(Run(32903));
    EXPECT_EQ(model.CountdownState(), 1);
    EXPECT_EQ(model.countdownEnd, kTenOClock + 99);
    {
        CountdownDialog dlg(model);
        EXPECT_EQ(dlg.ContinueButton()->text(), "&Reset");
        // 100 s is past the 99 s end, so Continue appears in place of Reset and the remaining time
        // shows the full length again.
        AdvanceSeconds(100);
        m_view.RunPass();
        dlg.Tick();
        EXPECT_EQ(dlg.ContinueButton()->text(), "&Continue");
        EXPECT_EQ(dlg.RemainingText()->text(), " 1:39");
        QTest::mouseClick(dlg.ContinueButton(), Qt::LeftButton);
        EXPECT_EQ(model.CountdownState(), 1);
        m_view.RunPass();
        dlg.Tick();
        EXPECT_EQ(dlg.RemainingText()->text(), " 1:38");
    }
}

TEST_F(StartDisplayTest, WindHoldDialogRefusesWindsOutOfRange) {
    struct Case {
        const char* direction;
        const char* speed;
        const char* refusal;
    };
    // "abc" is refused with the same text as a negative direction. Each refusal must keep the
    // dialog from being accepted.
    const Case kCases[] = {{"360", "10.0", "twd > 359"},
                           {"045", "61", "tws > 60"},
                           {"-5", "10", "twd < 0"},
                           {"045", "-1", "tws < 0"},
                           {"abc", "10", "twd < 0"}};
    for (const Case& c : kCases) {
        WindHoldDialog dlg(0, 0, true);
        dlg.HeldDirectionEdit()->setText(c.direction);
        dlg.HeldSpeedEdit()->setText(c.speed);
        dlg.accept();
        EXPECT_NE(dlg.result(), QDialog::Accepted) << c.refusal;
        EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{c.refusal});
    }
    WindHoldDialog dlg(10, 5, false);
    // The dialog formats its starting values as three digits and a degree sign, and one decimal
    // with trailing spaces.
    EXPECT_EQ(dlg.HeldDirectionEdit()->text(), QString::fromUtf8("010\xC2\xB0 "));
    EXPECT_EQ(dlg.HeldSpeedEdit()->text(), " 5.0  ");
    // Typing into the held direction turns the hold on without a click on the box.
    QTest::keyClicks(dlg.HeldDirectionEdit(), "5");
    EXPECT_TRUE(dlg.HoldBox()->isChecked()) << "typing a held value holds it";
    dlg.HeldDirectionEdit()->setText("359");
    dlg.accept();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.heldDirection, 359.0f);
    EXPECT_EQ(dlg.heldSpeed, 5.0f);
}

TEST_F(StartDisplayTest, WindHoldDialogTakesTheLatestWindAndTheKeypad) {
    SetVar(9, 12.5f);
    SetVar(7, 275.0f);
    WindHoldDialog dlg(0, 0, false);
    EXPECT_EQ(dlg.LatestSpeed()->text(), "12.5");
    // Checking the hold copies the latest measured wind into the held fields.
    QTest::mouseClick(dlg.HoldBox(), Qt::LeftButton);
    EXPECT_TRUE(dlg.hold);
    EXPECT_EQ(dlg.HeldDirectionEdit()->text(), QString::fromUtf8("275\xC2\xB0 "));
    EXPECT_EQ(dlg.HeldSpeedEdit()->text(), "12.5  ");
    m_ui.ScriptNumbers({"7.5"});
    dlg.OnSpeedKeypad();
    // The keypad prompt shows the field's current text, spaces included.
    EXPECT_EQ(m_ui.Prompts().back(), "speed 12.5  ");
    EXPECT_EQ(dlg.HeldSpeedEdit()->text(), "7.5");
    SetVar(9, 14.0f);
    // Refresh rereads the variables, and the latest speed takes the padded format.
    dlg.Refresh();
    EXPECT_EQ(dlg.LatestSpeed()->text(), "14.0  ");
}

TEST_F(StartDisplayTest, CheckDialogListsUndoesAndRedoes) {
    // The newest position is last in the vector and shows first in the list, numbered by count.
    std::vector<position> history{m_port, m_port + vec(0.01f, 180.0f), m_port + vec(0.02f, 180.0f)};
    std::vector<position> redo;
    LineEndCheckDialog dlg(history, redo, m_starboard, 0, "check port/pin end of start line");
    ASSERT_EQ(dlg.List()->topLevelItemCount(), 3);
    EXPECT_EQ(dlg.List()->topLevelItem(0)->text(0), " 3") << "newest first";
    EXPECT_FALSE(dlg.RedoButton()->isEnabled());
    // Undo pops the newest position from the history into redo, and Redo moves it back. Both
    // vectors are held by reference, so the changes show here.
    QTest::mouseClick(Child<QPushButton>(&dlg, LineEndCheckDialog::kIdUndo), Qt::LeftButton);
    EXPECT_EQ(dlg.List()->topLevelItemCount(), 2);
    EXPECT_EQ(history.size(), 2u);
    EXPECT_TRUE(dlg.RedoButton()->isEnabled());
    QTest::mouseClick(dlg.RedoButton(), Qt::LeftButton);
    EXPECT_EQ(dlg.List()->topLevelItemCount(), 3);
    EXPECT_EQ(history.size(), 3u);
    EXPECT_FALSE(dlg.RedoButton()->isEnabled());
}

TEST_F(StartDisplayTest, OptionsStoreTheChangedDimensions) {
    int saves = 0;
    // These hooks are static, so they outlive the dialog and must be restored at the end for later
    // tests.
    StartOptionsDialog::s_saveNavigationState = [&saves] { ++saves; };
    int chosen = -1;
    StartOptionsDialog::s_chooseFont = [&chosen](ViewFontSet&, int index, QWidget*) {
        chosen = index;
        return 1;
    };
    {
        StartOptionsDialog dlg(m_view.Fonts(), m_view.Model());
        EXPECT_EQ(Child<QPushButton>(&dlg, StartOptionsDialog::kIdBoatLength)->text(), "40.0");
        // The answers are 35 for length and −12 for beam, and the third prompt is cancelled.
        m_ui.ScriptNumbers({"35", "-12", std::nullopt});
        dlg.AskDimension(StartOptionsDialog::kBoatLength);
        EXPECT_EQ(m_ui.Prompts().back(), "boatlength (ft): 40.0");
        dlg.AskDimension(StartOptionsDialog::kBeam);
        // A negative beam is stored as its absolute value.
        EXPECT_EQ(Child<QPushButton>(&dlg, StartOptionsDialog::kIdBeam)->text(), "12.0") << "the beam is kept positive";
        dlg.AskDimension(StartOptionsDialog::kLaserToBow);  // cancelled
        QTest::mouseClick(Child<QPushButton>(&dlg, StartOptionsDialog::kIdFirstFont + 2), Qt::LeftButton);
        EXPECT_EQ(chosen, 2);
        // Choosing a font asks the view for a new layout.
        EXPECT_TRUE(m_view.Model().LayoutRequested());
        dlg.accept();
    }
    // The dimensions are committed only when the dialog is accepted. The cancelled laser-to-bow
    // keeps its 36.
    EXPECT_EQ(g_boatLength.load(), 35.0f);
    EXPECT_EQ(m_view.Model().beam, 12.0f);
    EXPECT_EQ(g_laserToBow.load(), 36.0f);
    EXPECT_EQ(m_data.Read("beam.d"), "beam=12.0\nGPStoCL=0.0\n");
    EXPECT_EQ(saves, 1);
    // Point 8 of the plan's boat is set by the new length: 35 × 0.3048 = 10.668 m.
    EXPECT_NEAR(m_view.Model().boatTemplate.points[8].y, 35 * 0.3048, 1e-3) << "the plan's boat";
    // The next pass carries out the requested layout and clears the request.
    m_view.RunPass();
    EXPECT_FALSE(m_view.Model().LayoutRequested()) << "laid out again with the new font";
    StartOptionsDialog::s_saveNavigationState = {};
    StartOptionsDialog::s_chooseFont = [](ViewFontSet& fonts, int index, QWidget* parent) {
        return fonts[index].ChooseFont(parent);
    };
}

}  // namespace
