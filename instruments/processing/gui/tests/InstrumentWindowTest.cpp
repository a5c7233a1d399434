/*
 * Drives the instrument window in a small application that opens it through a document template. A
 * scripted peer stands in on the line, and m_ui scripts keypad answers and collects prompts and
 * messages. The tests cover each system type's modes, menus, toolbar and text geometry, cell edits
 * by click or EditCell, live values, the wind table's round trip through the peer, a calibration
 * run that outlives a restart, and decimal-comma input across instrument and polar editor fields.
 * Objects sit in nested blocks where a test needs a second start to read what the first saved.
 */
#include "InstrumentWindow.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

#include <thread>

#include "App.h"
#include "BoatSpeedCalibrationDialog.h"
#include "CNumbers.h"
#include "DesktopLook.h"
#include "DriverFixture.h"
#include "EditorTestSupport.h"
#include "InstrumentCommands.h"
#include "InstrumentWindowLayout.h"
#include "KrxFileDialog.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "ModalHelper.h"
#include "PolarEditor.h"
#include "PolarTable.h"
#include "ProcessingGlobals.h"
#include "ScriptedPeer.h"
#include "TextGeometry.h"
#include "TypedFields.h"
#include "UserVariables.h"
#include "VariableDampingDialog.h"
#include "VariableTable.h"

namespace {

// These are the menu resource ids for the main window and the instruments template; the app clears
// both when it goes, so each test starts without them.
constexpr int kMainMenu = 1;
constexpr int kTemplateMenu = 137;

class WindowApp : public App {
public:
    // Every view the template makes shows system, which must outlive each window the app opens;
    // with userVariables set the user variables window opens instead.
    WindowApp(InstrumentSystem* system, bool userVariables) {
        RegisterMenu(kMainMenu, {{"&File", 0, {{"E&xit", 57665, {}}}}, {"&Window", 0, {{"&Cascade", 57650, {}}}}});
        m_instruments = AddDocTemplate(std::make_unique<DocTemplate>(
            kTemplateMenu, "Instruments\nInstruments\n\n\n\n", [] { return std::make_unique<VInstrDoc>(); },
            [] { return new VInstrFrm; }, [=] { return new VInstrView(system, userVariables); }));
        m_pMainWnd = new MainFrame(kMainMenu);
        m_pMainWnd->SetMenuResource(kMainMenu);
        m_pMainWnd->resize(1000, 800);
        m_pMainWnd->show();
    }
    ~WindowApp() override {
        CloseAllDocuments();
        // The frames go now, while the instrument system they show is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete m_pMainWnd;
        RegisterMenu(kMainMenu, {});
        RegisterMenu(kTemplateMenu, {});
    }
    VInstrView* Open() {
        // An empty name opens a new document, and processing events lets the window lay out before
        // callers measure it. The result is null when no view of this type came up.
        Document* doc = m_instruments->OpenDocumentFile({});
        QApplication::processEvents();
        return doc != nullptr ? dynamic_cast<VInstrView*>(doc->FirstView()) : nullptr;
    }
    std::vector<std::string> TopMenus() const {
        std::vector<std::string> out;
        for (QAction* a : m_pMainWnd->menuBar()->actions()) out.push_back(a->text().toStdString());
        return out;
    }
    DocTemplate* m_instruments;
};

std::vector<std::string> MenuTexts(QMenu* menu) {
    std::vector<std::string> out;
    if (menu == nullptr) return out;
    for (QAction* a : menu->actions()) out.push_back(a->text().toStdString());
    return out;
}

// Unlike MenuItem, menu must not be null.
QAction* ItemOf(QMenu* menu, int command) {
    for (QAction* a : menu->actions())
        if (a->data().toInt() == command) return a;
    return nullptr;
}

VInstrFrm* FrameOf(VInstrView* view) { return dynamic_cast<VInstrFrm*>(view->GetParentFrame()); }

// The geometry check over the window and the texts its view draws.
std::string WindowFaults(QWidget& frame, const VInstrView& view) {
    // Each box the view paints is added with its ink and room, so the check covers painted texts
    // as well as the frame's widgets.
    DrawnTexts drawn{&view, {}};
    for (const auto& b : view.TextBoxes()) drawn.texts.push_back({b.text, b.ink, b.room});
    std::string all;
    for (const auto& f : TextGeometryFaults(frame, {drawn})) all += f + "\n";
    return all;
}

// A point of a cell clear of its border and of its text.
QPoint Inside(const QRect& r) { return QPoint(r.left() + 3, r.top() + 1); }

class InstrumentWindowTest : public DriverFixture {
protected:
    // Drops the program's user variables at the end of a test.
    struct UserVariablesDrop {
        ~UserVariablesDrop() { g_userVariables.reset(); }
    };
    // The sample's user variable 62 (heel) from variable 0, with the sample's calibration and
    // damping lists, as the program's user variables until the returned drop goes.
    [[nodiscard]] UserVariablesDrop SampleHeelVariable() {
        AppendVars("[USERVARIABLES]\n62 0 heel.cal heel.fil\n");
        m_data.Write("Calibs/heel.cal", "3 0 1.5 10 11.5\n");
        m_data.Write("Calibs/svcals.txt", "HeelOffset H 62 5 1 0\n");
        m_data.Write("Filters/heel.fil", "3  0.2000\n");
        m_data.Write("Filters/damping.txt", "HeelDamp H 62 5 1\n");
        // Only the returned drop resets these variables, so a discarded drop would clear them at
        // the end of the calling statement.
        g_userVariables = std::make_unique<UserVariables>();
        return {};
    }
};

TEST_F(InstrumentWindowTest, EachSystemTypeShowsItsModesAndMenus) {
    // A KRX answers its list requests with an empty list; the others say nothing.
    ScriptedPeer peer(m_line, [](const std::string& line) -> std::vector<std::string> {
        if (line == "LK" || line == "LD" || line == "LS") return {"E\r"};
        return {};
    });
    AtEachDesktopFontSize([&](int) {
        // This relies on the system types being consecutive values from kSimulation to
        // kSilvaNexus.
        for (int type = kSimulation; type <= kSilvaNexus; ++type) {
            SCOPED_TRACE(type);
            InstrumentSystem system(type);
            WindowApp app(&system, false);
            VInstrView* view = app.Open();
            ASSERT_NE(view, nullptr);
            VInstrFrm* frame = FrameOf(view);
            ASSERT_NE(frame, nullptr);
            const std::string title = InstrumentWindowTitle(type, false);
            // The simulation window takes an untitled document's numbered title; the others carry
            // the system's window title.
            EXPECT_EQ(view->GetDocument()->GetTitle(), type == kSimulation ? "Instruments1" : title);
            EXPECT_EQ(view->Mode(), type == kSimulation ? kModeDamping : kModeCalibrate);
            EXPECT_EQ(frame->StatusLine()->text(), type == kSimulation ? "Output" : "Calibration");

            // The window's pop-up stands in for the main menu's first while it is active.
            EXPECT_EQ(app.TopMenus(), (std::vector<std::string>{"&Instruments", "&Window"}));
            QMenu* menu = frame->InstrumentsMenu();
            ASSERT_NE(menu, nullptr);
            std::vector<std::string> items;
            for (const auto& i : InstrumentMenuItems(type, false)) items.push_back(i.text);
            EXPECT_EQ(MenuTexts(menu), items);
            EXPECT_EQ(frame->ToolbarCommands(), InstrumentToolbar(type, false, false, false));

            // Every mode the menu offers, through the menu's own commands.
            for (const auto& item : InstrumentMenuItems(type, false)) {
                // Menu items that are not modes give a negative mode and are skipped.
                const int mode = ModeOfCommand(item.command, type);
                if (mode < 0) continue;
                SCOPED_TRACE(item.text);
                app.RouteCommand(item.command);
                EXPECT_EQ(view->Mode(), mode);
                EXPECT_EQ(frame->StatusLine()->text().toStdString(), ModeStatus(mode, false));
                // Check and enable states are refreshed by UpdateMenu, so it runs before they are
                // read.
                app.m_pMainWnd->UpdateMenu(menu);
                EXPECT_TRUE(ItemOf(menu, item.command)->isChecked());
                // Reset bounds is enabled exactly in bounds mode; when the menu has no such item,
                // both sides are false.
                EXPECT_EQ(ItemOf(menu, kCmdResetBounds) != nullptr && ItemOf(menu, kCmdResetBounds)->isEnabled(),
                          mode == kModeBounds && ItemOf(menu, kCmdResetBounds) != nullptr);
                EXPECT_EQ(frame->ToolbarCommands(), InstrumentToolbar(type, false, false, mode == kModeBounds));
                // Every text of the window shows whole: the toolbar, the headings, names, values and
                // the live data.
                QApplication::processEvents();
                EXPECT_EQ(WindowFaults(*frame, *view), "");
                const auto& lines = view->Lines().Lines();
                const InstrumentSources sources = view->Sources();
                switch (mode) {
                case kModeOutput:
                    EXPECT_EQ(lines.size(), 14u);
                    break;
                case kModeBounds:
                    // Bounds mode lists one line per bound plus the two position limits, with
                    // latitude and then longitude at the end.
                    ASSERT_EQ(static_cast<int>(lines.size()), system.BoundCount() + 2);
                    EXPECT_EQ(view->Lines().LineName(lines.back(), sources), "longitude[m]");
                    EXPECT_EQ(view->Lines().LineName(lines[lines.size() - 2], sources), "latitude[m]");
                    break;
                default:
                    // Other modes list every calibration when the type has a calibration line
                    // kind, and nothing otherwise.
                    EXPECT_EQ(static_cast<int>(lines.size()),
                              CalibrationLineKind(type, false) != 0 ? system.CalibrationCount() : 0);
                    break;
                }
            }
            // A mode another system has is not there; the same mode twice changes nothing.
            const int before = view->Mode();
            // Either command names a mode this type lacks, so the mode must stay as it was.
            view->RunCommand(type == 3 ? kCmdSettings : kCmdOptions);
            EXPECT_EQ(view->Mode(), before);
            EXPECT_TRUE(view->InactivityTimer()->isActive());
            // None of the mode changes put up a message.
            EXPECT_TRUE(m_ui.TakeTexts().empty());
        }
    });
    peer.Stop();
}

TEST_F(InstrumentWindowTest, UserVariablesListTheirDampingAndCalibration) {
    const auto heel = SampleHeelVariable();
    InstrumentSystem system(kHercules);
    WindowApp app(&system, true);
    VInstrView* view = app.Open();
    ASSERT_NE(view, nullptr);
    VInstrFrm* frame = FrameOf(view);
    EXPECT_EQ(view->GetDocument()->GetTitle(), "user variables");
    EXPECT_EQ(frame->StatusLine()->text(), "Damping secs");
    EXPECT_EQ(MenuTexts(frame->InstrumentsMenu()),
              (std::vector<std::string>{"&damping", "&calibrate", "&Advanced damping...", "Ad&vanced calibration..."}));
    EXPECT_EQ(frame->ToolbarCommands(), (std::vector<int>{kCmdDamping, 0, kCmdCalibrate}));
    // The inactivity period is 60000 ms, one minute.
    EXPECT_EQ(view->InactivityTimer()->interval(), 60000);

    const InstrumentSources sources = view->Sources();
    ASSERT_EQ(view->Lines().Lines().size(), 1u);
    const InstrumentLine& damping = view->Lines().Lines()[0];
    EXPECT_EQ(view->Lines().LineName(damping, sources), "HeelDamp");
    // The current text is kept to check that the keypad prompt shows the line name followed by it.
    const std::string shown = InstrumentLines::CellText(damping.cells[0], sources);
    EXPECT_FALSE(shown.empty());
    m_ui.ScriptNumbers({std::string("4")});
    EXPECT_TRUE(view->EditCell(0, 0));
    EXPECT_EQ(m_ui.Prompts().back(), "HeelDamp: " + shown);
    EXPECT_EQ(InstrumentLines::CellText(view->Lines().Lines()[0].cells[0], view->Sources()), " 4.0");

    app.RouteCommand(kCmdCalibrate);
    EXPECT_EQ(frame->StatusLine()->text(), "Calibration");
    ASSERT_EQ(view->Lines().Lines().size(), 1u);
    EXPECT_EQ(view->Lines().LineName(view->Lines().Lines()[0], view->Sources()), "HeelOffset");
    EXPECT_EQ(g_userVariables->ListCount(), 1);  // the damping list was given back first
    // A cancelled keypad leaves the value as it was and reports no edit.
    m_ui.ScriptNumbers({std::nullopt});
    EXPECT_FALSE(view->EditCell(0, 0));

    // The advanced commands open the file dialog on the user variables' files.
    bool shownDialog = false;
    // This answers the dialog that the advanced calibration command opens, which must list only
    // entry 62 from the sample.
    WhenModalShows<KrxFileDialog>([&](KrxFileDialog& dlg) {
        shownDialog = true;
        EXPECT_EQ(dlg.windowTitle(), "Advanced Calibration");
        ASSERT_EQ(dlg.Entries().size(), 1u);
        EXPECT_EQ(dlg.Entries()[0].number, 62);
        dlg.accept();
    });
    app.RouteCommand(kCmdUserCalibration);
    EXPECT_TRUE(shownDialog);

    // A whole period without a press in the window closes it.
    ASSERT_EQ(app.m_instruments->Documents().size(), 1u);
    // Restarting the timer at 1 ms ends the period at once. The loop waits up to 100 rounds of 5
    // ms, flushing deferred deletes so the closed document leaves the template's list.
    view->InactivityTimer()->start(1);
    for (int i = 0; i < 100 && app.m_instruments->Documents().size() > 0u; ++i) {
        QTest::qWait(5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(app.m_instruments->Documents().empty());
}

TEST_F(InstrumentWindowTest, CellUnderTheMouseIsHighlightedAndAClickEditsIt) {
    InstrumentSystem system(kHercules);
    WindowApp app(&system, false);
    VInstrView* view = app.Open();
    ASSERT_NE(view, nullptr);
    app.RouteCommand(kCmdBounds);
    ASSERT_GE(view->Lines().Lines().size(), 2u);  // at least the position limits
    // This is the index of the last line, so the two cells compared lie on different lines.
    const std::size_t second = view->Lines().Lines().size() - 1;
    const QRect cell = view->Lines().Lines()[0].cells[0].rect;
    const QRect other = view->Lines().Lines()[second].cells[0].rect;

    // Hovering sets the current line and paints its cell in the highlight colour, and the other
    // cell must not show it.
    QTest::mouseMove(view, Inside(cell));
    EXPECT_EQ(view->CurrentLine(), 0);
    QImage shot = view->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(Inside(cell))), InstrumentLines::HighlightColour());
    EXPECT_NE(QColor(shot.pixel(Inside(other))), InstrumentLines::HighlightColour());

    QTest::mouseMove(view, Inside(other));
    EXPECT_EQ(view->CurrentLine(), static_cast<int>(second));
    shot = view->grab().toImage();
    EXPECT_NE(QColor(shot.pixel(Inside(cell))), InstrumentLines::HighlightColour());
    EXPECT_EQ(QColor(shot.pixel(Inside(other))), InstrumentLines::HighlightColour());

    // A click edits the cell under the mouse through the keypad; a cancel changes nothing.
    const InstrumentSources sources = view->Sources();
    const std::string name = view->Lines().LineName(view->Lines().Lines()[second], sources);
    const std::string old = InstrumentLines::CellText(view->Lines().Lines()[second].cells[0], sources);
    const int item = static_cast<int>(second);
    // The first click is cancelled: the prompt shows the name and old text, and the bound keeps
    // its text. The second click enters 7, after which the cell shows the system's new bound text.
    m_ui.ScriptNumbers({std::nullopt});
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Inside(other));
    EXPECT_EQ(m_ui.Prompts().back(), name + ": " + old);
    EXPECT_EQ(system.BoundText(item), old);
    m_ui.ScriptNumbers({std::string("7")});
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, Inside(other));
    EXPECT_NE(system.BoundText(item), old);
    EXPECT_EQ(InstrumentLines::CellText(view->Lines().Lines()[second].cells[0], sources), system.BoundText(item));
}

TEST_F(InstrumentWindowTest, OutputRowsChooseTheirVariableAndChannel) {
    {
        // The system and window go at the end of this block, so the second system below can only
        // see what was saved.
        InstrumentSystem system(kHercules);
        WindowApp app(&system, false);
        VInstrView* view = app.Open();
        ASSERT_NE(view, nullptr);
        app.RouteCommand(kCmdOutput);
        ASSERT_EQ(view->Lines().Lines().size(), 14u);
        // Row 13 is the last of the 14 output rows.
        const int row = 13;
        // A row without a variable shows no channel and its channel cannot be edited.
        system.SetOutputVariable(row, -1);
        system.SetOutputChannel(row, -1);
        EXPECT_EQ(InstrumentLines::CellText(view->Lines().Lines()[row].cells[1], view->Sources()), "");
        EXPECT_FALSE(view->EditCell(row, 1));

        // The variable cell opens the variable dialog, and choosing list row 1 sets variable 1.
        WhenModalShows<VariableDampingDialog>([](VariableDampingDialog& dlg) {
            dlg.findChild<QListWidget*>(QString::number(VariableDampingDialog::kIdList))->setCurrentRow(1);
            dlg.accept();
        });
        EXPECT_TRUE(view->EditCell(row, 0));
        EXPECT_EQ(system.Row(row).variable.load(), 1);
        char name[64];
        // The cell shows the variable's name left-aligned in 10 characters.
        CSnprintf(name, sizeof name, "%-10s", g_variables.GetName(1));
        EXPECT_EQ(InstrumentLines::CellText(view->Lines().Lines()[row].cells[0], view->Sources()), name);
        m_ui.ScriptNumbers({std::string("9")});
        EXPECT_TRUE(view->EditCell(row, 1));
        EXPECT_EQ(m_ui.Prompts().back(), "chan? [-1 off]");
        EXPECT_EQ(InstrumentLines::CellText(view->Lines().Lines()[row].cells[1], view->Sources()), " 9");
        // The same variable again is no change.
        WhenModalShows<VariableDampingDialog>([](VariableDampingDialog& dlg) { dlg.accept(); });
        EXPECT_FALSE(view->EditCell(row, 0));
    }
    // The outputs were saved: a new start has them.
    InstrumentSystem again(kHercules);
    EXPECT_EQ(again.Row(13).variable.load(), 1);
    EXPECT_EQ(again.Row(13).channel.load(), 9);
}

TEST_F(InstrumentWindowTest, LiveValuesFollowTheInstruments) {
    WriteVars("VHW 5 0 1\nMWV 3 0 3\n");  // boat speed and wind speed from the NMEA input
    InstrumentSystem system(kNmea);
    WindowApp app(&system, false);
    VInstrView* view = app.Open();
    ASSERT_NE(view, nullptr);
    app.RouteCommand(kCmdBounds);
    const InstrumentSources sources = view->Sources();
    // This finds the bounds line whose live data is variable 1.
    const InstrumentLine* speed = nullptr;
    for (const auto& line : view->Lines().Lines())
        if (InstrumentLines::DataVariable(line, sources) == 1) speed = &line;
    ASSERT_NE(speed, nullptr) << "boat speed has a bound";
    // The data area's look before any input, compared after the repaint.
    QImage before = view->grab(speed->data).toImage();

    m_line.Send("$IIVHW,,T,,M,06.11,N,11.31,K*51\r\n");
    // The system is polled up to 50 times, 2 ms apart, until variable 1 has taken the 6.11 from
    // the sentence.
    for (int i = 0; i < 50 && std::abs(Var(1) - 6.11f) > 1e-4f; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        system.Poll();
    }
    ASSERT_NEAR(Var(1), 6.11, 1e-5);
    EXPECT_EQ(InstrumentLines::DataText(*speed, sources), g_variables.FormatCurrent(1, 5));
    EXPECT_NE(InstrumentLines::DataText(*speed, sources).find("6.1"), std::string::npos);
    // Asking the views to update must change the painted data area.
    view->GetDocument()->UpdateAllViews(nullptr, 1);
    QApplication::processEvents();
    EXPECT_NE(view->grab(speed->data).toImage(), before);
}

TEST_F(InstrumentWindowTest, WindTableGoesDownAndComesBack) {
    // A Hercules that keeps what it is sent: "#TI" sets a value, "#TO" answers it.
    std::mutex lock;
    std::map<std::pair<int, int>, std::string> held;
    ScriptedPeer peer(m_line, [&](const std::string& line) -> std::vector<std::string> {
        int column = 0, code = 0;
        char value[32] = {};
        std::lock_guard<std::mutex> hold(lock);
        // A "#TI,column,code,value" line stores the value and gets no answer.
        if (CSscanf(line.c_str(), "#TI,%d,%d,%31s", &column, &code, value) == 3) {
            held[{column, code}] = value;
            return {};
        }
        if (CSscanf(line.c_str(), "#TO,%d,%d", &column, &code) == 2) {
            const auto it = held.find({column, code});
            // A value never sent reads as the column number followed by ".5", so column 1 starts
            // at 1.5 and column 2 at 2.5.
            const std::string v = it != held.end() ? it->second : std::to_string(column) + ".5";
            return {"U" + std::to_string(column) + "," + std::to_string(code) + "," + v + "\r"};
        }
        return {};
    });
    InstrumentSystem system(kHercules);
    ManagerCommands commands(system);
    WindowApp app(&system, false);
    VInstrView* view = app.Open();
    ASSERT_NE(view, nullptr);
    VInstrFrm* frame = FrameOf(view);
    // The calibration-mode width is kept to check that the wind table widens the window.
    const int calibrationWidth = view->width();
    app.RouteCommand(kCmdWindTable);
    EXPECT_EQ(view->Mode(), kModeWindTable);
    EXPECT_EQ(frame->StatusLine()->text(), "True Wind Correction");
    ASSERT_EQ(view->Lines().Lines().size(), 4u);
    // The frame fits the table's 46 characters.
    EXPECT_EQ(view->TotalSize().width(), std::max(46 * view->CharWidth(), frame->ToolbarWidth()));
    EXPECT_EQ(view->width(), view->TotalSize().width());
    EXPECT_GT(view->width(), calibrationWidth);
    EXPECT_EQ(view->Lines().LineName(view->Lines().Lines()[3], view->Sources()), "TWS");
    EXPECT_EQ(InstrumentLines::CellText(view->Lines().Lines()[0].cells[1], view->Sources()), " 2.5");

    m_ui.ScriptNumbers({std::string("-3.5")});
    EXPECT_TRUE(view->EditCell(0, 0));
    EXPECT_EQ(m_ui.Prompts().back(), "Upwind  5:  1.5");
    EXPECT_TRUE(peer.WaitFor("#TI,1,25,-003.5"));
    m_ui.ScriptNumbers({std::string("-1.25")});
    EXPECT_TRUE(view->EditCell(3, 0));
    EXPECT_TRUE(peer.WaitFor("#TI,1,28,-01.25"));
    m_ui.ScriptNumbers({std::nullopt});
    // A cancel sends nothing and reports no edit.
    EXPECT_FALSE(view->EditCell(0, 0));

    // Read again from the Hercules: the values sent are the values that come back.
    app.RouteCommand(kCmdCalibrate);
    EXPECT_EQ(view->Mode(), kModeCalibrate);
    app.RouteCommand(kCmdWindTable);
    ASSERT_EQ(view->Lines().Lines().size(), 4u);
    EXPECT_EQ(InstrumentLines::CellText(view->Lines().Lines()[0].cells[0], view->Sources()), "-3.5");
    // -1.25 shows as -1.2 with one decimal, while the table keeps -1.25.
    EXPECT_EQ(InstrumentLines::CellText(view->Lines().Lines()[3].cells[0], view->Sources()), "-1.2");
    EXPECT_FLOAT_EQ(view->Sources().table->Value(3, 0), -1.25f);
    peer.Stop();
    EXPECT_TRUE(LockIsFree(system));
}

TEST_F(InstrumentWindowTest, BoatSpeedCalibrationSurvivesARestart) {
    ScriptedPeer peer(m_line, [](const std::string& line) -> std::vector<std::string> {
        if (line == "LK" || line == "LD" || line == "LS") return {"E\r"};
        if (line == "KT") return {"K 600 0.9500\r"};
        return {};
    });
    {
        InstrumentSystem system(kKrx);
        ManagerCommands commands(system);
        WindowApp app(&system, false);
        VInstrView* view = app.Open();
        ASSERT_NE(view, nullptr);
        // The toolbar's "cal boatspeed": a new set distance and a run started.
        m_ui.ScriptNumbers({std::string("0.5")});
        WhenModalShows<BoatSpeedCalibrationDialog>([](BoatSpeedCalibrationDialog& dlg) {
            dlg.SetDistance();
            dlg.StartRun();
            dlg.accept();
        });
        // The inactivity timer runs both before and after the modal dialog.
        EXPECT_TRUE(view->InactivityTimer()->isActive());
        app.RouteCommand(kCmdCalBoatSpeed);
        EXPECT_TRUE(view->InactivityTimer()->isActive());
        EXPECT_TRUE(peer.WaitFor("KS"));
    }
    // The program starts again: the run is still in progress, with its distance, and ends.
    InstrumentSystem system(kKrx);
    ManagerCommands commands(system);
    WindowApp app(&system, false);
    VInstrView* view = app.Open();
    ASSERT_NE(view, nullptr);
    bool shown = false;
    // The reopened dialog finds the run with its distance and ends it.
    WhenModalShows<BoatSpeedCalibrationDialog>([&](BoatSpeedCalibrationDialog& dlg) {
        shown = true;
        EXPECT_TRUE(dlg.Calibration().InProgress());
        EXPECT_DOUBLE_EQ(dlg.Calibration().SetDistanceNm(), 0.5);
        dlg.EndRun();
        EXPECT_EQ(dlg.Calibration().RunCount(), 1);
        EXPECT_FALSE(dlg.Calibration().InProgress());
        dlg.accept();
    });
    app.RouteCommand(kCmdCalBoatSpeed);
    EXPECT_TRUE(shown);
    peer.Stop();
    EXPECT_TRUE(LockIsFree(system));
}

// Every field of the instrument windows and the polar editor where a navigator types a decimal
// number, typed as on a desktop that writes a decimal comma: read as meant, or refused without
// changing what was stored.
TEST_F(InstrumentWindowTest, ACommaIsReadAsMeantAndNothingElseChangesAField) {
    const auto heel = SampleHeelVariable();
    // A copy of the sample polar goes in the test's data folder, so edits leave the sample alone.
    const std::string polar =
        m_data.Write("navpol.d", ReadFile(SampleDataDir() / "navpol.d")).string();
    ScriptedPeer peer(m_line, [](const std::string&) -> std::vector<std::string> { return {}; });

    // The user variables' window in a mode, its first cell typed on the keypad; the value is
    // the one the cell shows.
    auto heelCell = [&](int mode, const std::string& text) {
        InstrumentSystem hercules(kHercules);
        WindowApp app(&hercules, true);
        VInstrView* view = app.Open();
        EXPECT_NE(view, nullptr);
        if (view == nullptr) return HeldValues{0, 0};
        app.RouteCommand(mode);
        auto shown = [view] {
            return QString::fromStdString(InstrumentLines::CellText(
                                              view->Lines().Lines()[0].cells[0], view->Sources()))
                .trimmed()
                .toDouble();
        };
        const double before = shown();
        m_ui.ScriptNumbers({text});
        // Whether the edit reports a change is not checked; only the shown values count.
        view->EditCell(0, 0);
        return HeldValues{before, shown()};
    };
    // The polar editor's grid clicked at a cell and typed on the keypad.
    auto polarCell = [&](int gridRow, int gridColumn, float (*value)(PolarSheet&),
                         const std::string& text) {
        EditorApp app;
        VSpreadDoc* doc = app.Open(0, polar);
        auto* grid = doc != nullptr ? dynamic_cast<VSpreadgrid*>(doc->FirstView()) : nullptr;
        EXPECT_NE(grid, nullptr);
        if (grid == nullptr) return HeldValues{0, 0};
        // At 600 x 400 the grid shows the positions clicked below.
        grid->resize(600, 400);
        const double before = value(*doc->Sheet());
        m_ui.ScriptNumbers({text});
        // Grid row 2 is the first shown sheet row; grid column 2 is its first value and column 0
        // its key.
        grid->Click(gridRow, gridColumn);
        const double after = value(*doc->Sheet());
        // The modified flag is cleared before the app closes the document at the end of the call.
        doc->SetModifiedFlag(false);
        return HeldValues{before, after};
    };

    // Each entry names a field and gives a comma text with the value it is meant as, plus a second
    // text for the check. It also gives a function that types a text and returns the field's
    // values before and after.
    const std::vector<TypedDecimalField> kFields = {
        {"Instrument window (user variables): heel damping", "2,5", 2.5, "1,000.5", {},
         [&](const std::string& t) { return heelCell(kCmdDamping, t); }},
        {"Instrument window (user variables): heel calibration", "7,5", 7.5, "1,000.5", {},
         [&](const std::string& t) { return heelCell(kCmdCalibrate, t); }},
        {"Polar editor: first speed cell", "7,5", 7.5, "1,000.5", {},
         [&](const std::string& t) {
             return polarCell(2, 2, [](PolarSheet& s) { return s.At(0, 0); }, t);
         }},
        {"Polar editor: first row's wind speed", "7,5", 7.5, "1,000.5", {},
         [&](const std::string& t) {
             return polarCell(2, 0, [](PolarSheet& s) { return s.KeyAt(0); }, t);
         }},
        {"Calibrate boat speed: set run distance", "0,75", 0.75, "1,000.5", {},
         [&](const std::string& t) {
             InstrumentSystem krx(kKrx);
             // The dialog is used without being shown; SetDistance reads its number from the
             // keypad script.
             BoatSpeedCalibrationDialog dialog(krx);
             const double before = dialog.Calibration().SetDistanceNm();
             m_ui.ScriptNumbers({t});
             dialog.SetDistance();
             return HeldValues{before, dialog.Calibration().SetDistanceNm()};
         }},
    };
    ExpectTypedDecimalFields(kFields, m_ui);
    peer.Stop();
}

}  // namespace
