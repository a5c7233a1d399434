// Every window that draws texts or pictures of its own stays readable under the desktop's
// palette, dark or light: each text stands out from what is behind it by 4.5:1, each glyph by
// 3:1. A window takes both its text colour and its ground from the palette, or fixes both.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QTest>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "CKeyNum.h"
#include "CLeftView.h"
#include "CMainFrame.h"
#include "CReportFinalDoc.h"
#include "CTchMenu.h"
#include "ColourContrast.h"
#include "DataFolder.h"
#include "EditMarksDialog.h"
#include "GridEditView.h"
#include "InstrumentWindow.h"
#include "LaserWindow.h"
#include "NmeaProgramTest.h"
#include "PlanningDialogs.h"
#include "PolarEditor.h"
#include "Profile.h"
#include "ProgramRun.h"
#include "TestSupport.h"
#include "VDataBar.h"
#include "VNavFrm.h"
#include "VPlnStpDoc.h"
#include "WaypointStore.h"

namespace {

// A window as the test shows it: the widget to render, the widgets in it that paint themselves
// over the palette's colours (their lines count as glyphs), and what puts it away again.
struct Shown {
    QWidget* window = nullptr;
    std::vector<const QWidget*> own;
    std::function<void()> close;
};

enum Ground { kPaletteGround, kOwnGround };

// The contents of the frame of the document a command opens (its title bar is the desktop's).
// Views that draw on the palette's ground are its own painters; views that paint a ground of
// their own keep their colours whatever the palette, and only their texts count.
Shown Opened(int command, Document* CVeltraneApp::*member, Ground ground) {
    theApp.RouteCommand(command);
    Settle();
    Document* doc = theApp.*member;
    ChildFrame* frame = ProgramRun::FrameOf(doc);
    if (frame == nullptr) return {};
    Shown s{frame->widget(), {}, [frame] {
                frame->close();
                Settle();
            }};
    if (ground == kPaletteGround)
        for (View* v : doc->Views()) s.own.push_back(v);
    return s;
}

Shown Own(QWidget* window, std::vector<const QWidget*> own) {
    window->show();
    Settle();
    return {window, std::move(own), [window] { delete window; }};
}

// The mouse moves over a point of a widget that follows it.
void Hover(QWidget* w, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, at, w->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    Settle();
}

struct Case {
    const char* name;
    std::function<Shown()> show;
    const char* mark;  ///< one of the marks the window has to show (part of its description)
};

const Case kCases[] = {
    {"keypad with 12.5 typed",
     [] {
         auto* keypad = new CKeyNum("variation");
         keypad->show();
         QTest::keyClicks(keypad, "12.5");
         return Own(keypad, {keypad});
     },
     "text '12.5'"},
    {"icon bar",
     [] {
         return Shown{theApp.MainFrame()->IconBarWidget(), {}, {}};
     },
     "picture of 'polars'"},
    {"data bar with the mouse over a cell",
     [] {
         VDataBar* bar = theApp.MainFrame()->DataBar();
         bar->HoverAt(bar->Cell(0)->GetRect().center());
         return Shown{bar, {bar}, [bar] { bar->HoverAt(QPoint(-1, -1)); }};
     },
     "text 'BoatSpeed'"},
    {"chart toolbar",
     [] {
         auto* nav = dynamic_cast<VNavFrm*>(ProgramRun::FrameOf(theApp.m_navDoc));
         return Shown{nav->MainToolBar(), {}, {}};
     },
     "picture of 'Zoom in'"},
    {"time bar",
     [] {
         auto* nav = dynamic_cast<VNavFrm*>(ProgramRun::FrameOf(theApp.m_navDoc));
         nav->ShowTimeBar(true);
         Settle();
         return Shown{nav->TimeBar(), {}, [nav] { nav->ShowTimeBar(false); }};
     },
     "picture of 'Play'"},
    {"instrument window with the mouse over a value",
     [] {
         Shown s = Opened(32831, &CVeltraneApp::m_instrumentsDoc, kPaletteGround);
         if (s.window == nullptr) return s;
         auto* view = dynamic_cast<VInstrView*>(theApp.m_instrumentsDoc->FirstView());
         for (const auto& b : view->TextBoxes())
             if (b.text == "1.000") {
                 Hover(view, b.ink.center());
                 break;
             }
         return s;
     },
     "text 'variables'"},
    {"user variables window",
     [] { return Opened(34203, &CVeltraneApp::m_instrumentsDoc, kPaletteGround); },
     "picture of 'damping'"},
    {"show data", [] { return Opened(32809, &CVeltraneApp::m_showDataDoc, kPaletteGround); },
     "text 'BoatSpeed'"},
    {"next leg", [] { return Opened(32799, &CVeltraneApp::m_nextLegDoc, kPaletteGround); },
     "text 'port'"},
    {"route list", [] { return Opened(32806, &CVeltraneApp::m_listRouteDoc, kPaletteGround); },
     "text 'Windward'"},
    {"navigation polar", [] { return Opened(32814, &CVeltraneApp::m_navPolarDoc, kPaletteGround); },
     "text 'winds'"},
    {"laser display", [] { return Opened(32914, &CVeltraneApp::m_laserDoc, kOwnGround); },
     "text 'brg'"},
    {"start display", [] { return Opened(32896, &CVeltraneApp::m_startDoc, kOwnGround); },
     "text 'LineWD'"},
    {"report editor with a block chosen",
     [] {
         Shown s = Opened(34000, &CVeltraneApp::m_reportDoc, kPaletteGround);
         if (auto* frame = dynamic_cast<RepMainFrame*>(ProgramRun::FrameOf(theApp.m_reportDoc))) {
             QTreeWidget* tree = frame->Tree()->Tree();
             tree->setCurrentItem(tree->topLevelItem(0)->child(0));
             Settle();
         }
         return s;
     },
     "text 'TWS'"},
    {"weather file service",
     [] { return Opened(34220, &CVeltraneApp::m_weatherDoc, kPaletteGround); },
     "text 'GRIB Files'"},
    {"pick list with a row picked",
     [] {
         auto* menu = new CTchMenu("select wind speeds");
         menu->m_multiple = 1;
         for (int i = 0; i < 4; ++i) menu->AddItem(i, i == 1 ? 1 : 0, std::to_string(6 + 2 * i));
         return Own(menu, {menu});
     },
     "text 'select wind speeds'"},
    {"edit marks with the mouse over a mark",
     [] {
         auto* dialog = new EditMarksDialog(DataFolder() / "j_way01.d");
         Shown s = Own(dialog, {dialog->Grid()->viewport()});
         GridEditView* grid = dialog->Grid();
         if (grid->Rows().size() > 1)
             Hover(grid->viewport(), grid->Rows()[1]->Cells()[0]->Rect().center());
         return s;
     },
     "text 'Leeward'"},
    {"vector table",
     [] {
         // The wind table under edit, for as long as the dialog shows it.
         auto doc = std::make_shared<VPlnStpDoc>();
         doc->windTable = {{"0900", 12.0f, 225.0f}, {"1200", 15.5f, 240.0f}};
         doc->EditWindList();
         auto* dialog = new VectorTableDialog(*doc, "time", "TWS", "TWD", "wind");
         Shown s = Own(dialog, {dialog});
         s.close = [dialog, doc] { delete dialog; };
         return s;
     },
     "text 'TWS'"},
};

// NMEA instruments: the instrument window lists their calibrations.
class PaletteContrastTest : public NmeaProgramTest {
protected:
    void SetUp() override {
        NmeaProgramTest::SetUp();
        // A report block with an average, a last value and a time.
        m_data.Write("report.d", ".F race.log ON\n.I15\nWind .A9 gust .L10 at .T\n");
    }
};

TEST_F(PaletteContrastTest, EveryWindowDrawingItsOwnTextsIsReadableUnderADarkAndTheLightPalette) {
    for (auto scheme : {ScopedDesktopPalette::kDark, ScopedDesktopPalette::kLight}) {
        const char* palette = scheme == ScopedDesktopPalette::kDark ? "dark" : "light";
        ScopedDesktopPalette desktop(scheme);
        ASSERT_TRUE(StartWithShell("VeltranePaletteTest"));
        Settle();
        m_ui.TakeMessages();  // start-up may report sample files it does not find
        for (const Case& c : kCases) {
            SCOPED_TRACE(std::string(palette) + ": " + c.name);
            Shown shown = c.show();
            EXPECT_NE(shown.window, nullptr);
            if (shown.window == nullptr) continue;
            const auto marks = DrawnMarks(*shown.window, shown.own);
            EXPECT_TRUE(std::any_of(
                marks.begin(), marks.end(),
                [&c](const DrawnMark& m) { return m.what.find(c.mark) != std::string::npos; }))
                << "the window shows " << c.mark;
            std::string faults;
            for (const auto& f : ContrastFaults(*shown.window, shown.own)) faults += f + "\n";
            EXPECT_EQ(faults, "");
            if (shown.close) shown.close();
            m_ui.TakeMessages();
        }
        ExitProgram();
        m_ui.TakeMessages();
    }
}

}  // namespace
