// The program's plot and log windows as a user meets them: a new time plot and the time-series
// windows across a restart, the wind plot, the report editor and its reload of the report
// engine, and the log entry. Runs without the worker threads.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <fstream>
#include <functional>

#include "CLeftView.h"
#include "CReportFinalDoc.h"
#include "CWindDoc.h"
#include "Clock.h"
#include "DataLog.h"
#include "DesktopLook.h"
#include "DialogScript.h"
#include "LogDefinition.h"
#include "ProgramRun.h"
#include "StripChart.h"
#include "TextGeometry.h"
#include "TimeSeriesLayout.h"
#include "VTimserDoc.h"
#include "VariableTable.h"
#include "WindowLayout.h"

namespace {

// Clicks the centre of the row's rectangle in the viewport, so selection goes through mouse
// handling. A failed ASSERT here returns only from this helper.
void ClickRow(QDialog* d, const char* list, int row) {
    auto* l = d->findChild<QListWidget*>(list);
    ASSERT_NE(l, nullptr) << list;
    QTest::mouseClick(l->viewport(), Qt::LeftButton, {}, l->visualItemRect(l->item(row)).center());
}

// Raw pointers into the template's document list. They stay valid only while those documents stay
// open.
std::vector<Document*> TimeSeriesDocs() {
    std::vector<Document*> docs;
    for (const auto& d : theApp.m_timeSeriesTemplate->Documents()) docs.push_back(d.get());
    return docs;
}

class LogWindowsTest : public ::testing::Test {
protected:
    // Each test loads the sample variables and a fresh data log. TearDown resets these globals and
    // the log definition for the next test.
    void SetUp() override {
        m_data.CopySample("j_vars06.d");
        g_variables.Load(m_data.Path() / "j_vars06.d");
        g_dataLog = std::make_unique<DataLog>();
    }
    void TearDown() override {
        g_logDefinition.reset();
        g_dataLog.reset();
        ResetVariableGlobals();
    }
    TempDataFolder m_data;
};

TEST_F(LogWindowsTest, ThePlotAndLogCommandsAreOfferedNow) {
    ProgramRun run;
    for (int id : {32807, 32838, 34000, 34010}) {
        CmdUI ui(id);
        theApp.RouteUpdate(ui);
        EXPECT_TRUE(ui.Enabled()) << id;
    }
}

TEST_F(LogWindowsTest, NewTimePlotsComeBackAfterARestartUnlessTheUserClosedThem) {
    WindowPlacement placed;
    // With right and bottom at 430 and 340, the frame comes back as QRect(30, 40, 400, 300): 430 -
    // 30 = 400 wide and 340 - 40 = 300 high.
    placed.normalPosition = {30, 40, 430, 340};
    {
        ProgramRun run;
        // "new time plot": boat speed and the true wind angle, in the order chosen.
        DialogScript script({[](QDialog* d) {
            ClickRow(d, "1053", 9);  // TWA
            ClickRow(d, "1053", 0);  // BSP
            d->findChild<QPushButton*>("1")->click();
        }});
        theApp.RouteCommand(32838);
        ASSERT_EQ(script.Done(), 1u);
        ASSERT_EQ(TimeSeriesDocs().size(), 1u);
        auto* first = dynamic_cast<VTimserDoc*>(TimeSeriesDocs()[0]);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Block().series, (std::vector<int32_t>{9, 0}));
        EXPECT_EQ(first->Block().span, 600);
        // The limit pair reads (upper, lower). The stored record's limits[0].upper matches the
        // first value, 25.
        EXPECT_EQ(first->Block().limits[0], (std::pair<float, float>{180.0f, -180.0f}));
        EXPECT_EQ(first->GetTitle(), "TWA - BSP");

        const std::vector<std::pair<float, float>> limits = {{25.0f, 5.0f}};
        Document* second = theApp.OpenTimeSeriesWindow({10}, 1800, &limits, &placed);
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->GetTitle(), "TWS");
        // The user closes the first: it is not reopened.
        ProgramRun::FrameOf(first)->close();
        Settle();
        EXPECT_EQ(TimeSeriesDocs().size(), 1u);
    }
    const auto records = ReadTimeSeriesLayout(m_data.Path() / "timser.wsp");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].series, std::vector<int32_t>{10});
    EXPECT_EQ(records[0].plotSetting, 1800);
    EXPECT_FLOAT_EQ(records[0].limits[0].upper, 25.0f);
    {
        ProgramRun run;
        ASSERT_EQ(TimeSeriesDocs().size(), 1u);
        auto* again = dynamic_cast<VTimserDoc*>(TimeSeriesDocs()[0]);
        EXPECT_EQ(again->Block().series, std::vector<int32_t>{10});
        EXPECT_EQ(again->Block().span, 1800);
        EXPECT_EQ(again->Block().limits[0], (std::pair<float, float>{25.0f, 5.0f}));
        EXPECT_EQ(ProgramRun::FrameOf(again)->geometry(), QRect(30, 40, 400, 300));
        // The layout file is deleted once read, so a third start would restore nothing.
        EXPECT_FALSE(std::filesystem::exists(m_data.Path() / "timser.wsp")) << "read once";
        // The once-a-second hint reaches the plot.
        auto* view = dynamic_cast<VTimserView*>(again->FirstView());
        ASSERT_NE(view, nullptr);
        // A manual clock makes WallSeconds stable. SetClock(nullptr) takes it out again before the
        // run ends.
        ManualClock clock;
        SetClock(&clock);
        theApp.OnTick();
        EXPECT_EQ(view->Chart()->LastUpdate(), WallSeconds());
        SetClock(nullptr);
    }
}

TEST_F(LogWindowsTest, TheWindPlotOpensOnceAndReopensAtTheNextStart) {
    {
        ProgramRun run;
        theApp.RouteCommand(32807);
        ASSERT_NE(theApp.m_windDoc, nullptr);
        EXPECT_NE(dynamic_cast<CWindView*>(theApp.m_windDoc->FirstView()), nullptr);
        EXPECT_EQ(theApp.m_windDoc->GetTitle(), "wind plot");
        // A second wind-plot command must not add a document; the template still holds one.
        theApp.RouteCommand(32807);
        EXPECT_EQ(theApp.m_windTemplate->Documents().size(), 1u);
    }
    // The layout file marks the wind plot as open, and the next start reopens it from that mark.
    EXPECT_TRUE(WindowLayout(m_data.Path() / "navig1.wsp").WasWindowOpen(kKeyWindPlot));
    ProgramRun run;
    EXPECT_NE(theApp.m_windDoc, nullptr);
}

TEST_F(LogWindowsTest, TheReportEditorsSaveReloadsTheRunningEngine) {
    m_data.Write("report.d", ".F race.log ON\n.I15\n.T\n");
    g_logDefinition = std::make_unique<LogDefinition>();
    // The definition is loaded before the run, so the editor opens on race.log.
    g_logDefinition->Load();
    ProgramRun run;
    theApp.RouteCommand(34000);
    auto* doc = dynamic_cast<CReportFinalDoc*>(theApp.m_reportDoc);
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->GetTitle(), "report logs editor");
    EXPECT_EQ(run.Main()->MenuResource(), 2042);
    doc->AddFile("second");
    // Ctrl+S saves through the main window. The running definition is then reloaded with two
    // files.
    QTest::keyClick(run.Main(), Qt::Key_S, Qt::ControlModifier);  // Save
    Settle();
    ASSERT_EQ(g_logDefinition->CountFiles(), 2);
    int on = 0;
    // The first call yields race.log; the second yields the added file.
    g_logDefinition->NextFile(&on);
    EXPECT_EQ(g_logDefinition->NextFile(&on), "second.log");
    // report$.d holds the text from before the save.
    EXPECT_EQ(m_data.Read("report$.d"), ".F race.log ON\n.I15\n.T\n");

    ProgramRun::FrameOf(doc)->close();
    Settle();
    EXPECT_EQ(theApp.m_reportDoc, nullptr) << "the editor's document goes with its window";
}

TEST_F(LogWindowsTest, TheFileMenuListsTheLogFilesAndTheirItemsSwitchThem) {
    std::string report = ".F race.log ON\n.I15\n.T\n";
    // Ten files in all. The tenth gets mnemonic ':', the character after '9' when counting from
    // '1'.
    for (int i = 2; i <= 10; ++i) report += ".F f" + std::to_string(i) + ".log\n";
    m_data.Write("report.d", report);
    g_logDefinition = std::make_unique<LogDefinition>();
    g_logDefinition->Load();
    ProgramRun run;
    QMenu* file = run.Main()->menuBar()->actions().value(0)->menu();
    ASSERT_NE(file, nullptr);
    auto items = [&] {
        run.Main()->UpdateMenu(file);
        QStringList shown;
        for (QAction* a : file->actions()) {
            // Stops at the first separator, so only the log items are listed. " *" marks checked
            // and " -" marks disabled.
            if (a->isSeparator()) break;
            shown << a->text() + (a->isChecked() ? " *" : "") + (a->isEnabled() ? "" : " -");
        }
        return shown;
    };
    EXPECT_EQ(items(), (QStringList{"&1 race.log *", "&2 f2.log", "&3 f3.log", "&4 f4.log",
                                    "&5 f5.log", "&6 f6.log", "&7 f7.log", "&8 f8.log",
                                    "&9 f9.log", "&: f10.log"}));
    // Each item toggles its file: f2 is switched on, then race.log off.
    theApp.RouteCommand(32849);  // the second file's item
    theApp.RouteCommand(32848);  // the first's
    EXPECT_EQ(items().mid(0, 2), (QStringList{"&1 race.log", "&2 f2.log *"}));
    // 32848 + 15 would be a sixteenth file's item. There is none, so the ten items stay as they
    // were.
    theApp.RouteCommand(32863);  // no sixteenth file: nothing happens
    EXPECT_EQ(items().size(), 10);

    // A saved definition with fewer files: the menu follows it, and the flags are the file's.
    m_data.Write("report.d", ".F race.log ON\n.F notes.log\n");
    // Reload rereads report.d, and the on flags come from the file. An empty file falls back to
    // the single greyed "log report".
    g_logDefinition->Reload();
    EXPECT_EQ(items(), (QStringList{"&1 race.log *", "&2 notes.log"}));
    m_data.Write("report.d", "");
    g_logDefinition->Reload();
    EXPECT_EQ(items(), (QStringList{"log report -"}));
}

TEST_F(LogWindowsTest, TheDataPopUpListsTheLogFilesFirstAndTheTimeSeriesWindowsLast) {
    m_data.Write("report.d", ".F race.log\n.F notes.log ON\n");
    g_logDefinition = std::make_unique<LogDefinition>();
    g_logDefinition->Load();
    ProgramRun run;
    Document* speed = theApp.OpenTimeSeriesWindow({0}, 600, nullptr, nullptr);
    Document* wind = theApp.OpenTimeSeriesWindow({10}, 600, nullptr, nullptr);
    ASSERT_NE(speed, nullptr);
    ASSERT_NE(wind, nullptr);
    Settle();
    // wind was opened last, so it is the active window when the pop-up is built.
    ASSERT_EQ(run.Main()->MDIGetActive(), ProgramRun::FrameOf(wind));
    // The pop-up lives only while it is shown: the hook reads it and picks its items there.
    QStringList shown;
    std::vector<int> pick;
    run.Main()->m_popupHook = [&](QMenu* m) {
        shown.clear();
        for (QAction* a : m->actions()) shown << a->text() + (a->isChecked() ? " *" : "");
        // A negative index counts from the end. With 7 items, -4 becomes index 3, the "BSP" item.
        for (int i : pick) m->actions().value(i < 0 ? m->actions().size() + i : i)->trigger();
    };
    theApp.RouteCommand(32949);  // the icon bar's "data"
    ASSERT_GE(shown.size(), 6);
    EXPECT_EQ(shown.mid(0, 2), (QStringList{"&1 race.log", "&2 notes.log *"}));
    EXPECT_EQ(shown.back(), "CANCEL");
    EXPECT_EQ(shown.mid(shown.size() - 4, 2), (QStringList{"BSP *", "TWS *"}));
    // Its time-series item brings that window forward; a log item switches its file.
    pick = {-4, 0};
    theApp.RouteCommand(32949);
    Settle();
    EXPECT_EQ(run.Main()->MDIGetActive(), ProgramRun::FrameOf(speed));
    int on = 0;
    g_logDefinition->CountFiles();
    g_logDefinition->NextFile(&on);
    EXPECT_EQ(on, 1);
    EXPECT_FALSE(g_logDefinition->IsMenuHeld()) << "the hold ends with the pop-up";
}

TEST_F(LogWindowsTest, ALogEntryGoesToTheChosenFiles) {
    m_data.Write("report.d", ".F race.log ON\n.F notes.log\n");
    g_logDefinition = std::make_unique<LogDefinition>();
    g_logDefinition->Load();
    ProgramRun run;
    DialogScript script({[](QDialog* d) {
        auto* list = d->findChild<QListWidget*>("1459");
        // List 1459 holds both files. Row 1 is selected, so only notes.log gets the entry.
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->text(), "notes.log");
        ClickRow(d, "1459", 1);
        d->findChild<QPlainTextEdit*>("1460")->setPlainText("Reefed at the windward mark");
        d->findChild<QPushButton*>("1")->click();
    }});
    theApp.RouteCommand(34010);
    ASSERT_EQ(script.Done(), 1u);
    EXPECT_EQ(m_data.Read("log/notes.log"), "Reefed at the windward mark\n");
    // race.log is not created even though it is on in report.d, because only the selected file is
    // written.
    EXPECT_FALSE(std::filesystem::exists(m_data.Path() / "log/race.log"));
}

// The report editor at its first size shows its texts whole, at the fallback font and at a large
// desktop font. A file added in its tree and not saved was lost without a word when the editor
// closed: closing now asks to save it, like every other document, and Cancel keeps the editor
// open.
TEST_F(LogWindowsTest, ClosingTheReportEditorWithAnAddedFileAsksToSaveIt) {
    const char report[] = ".F race.log ON\n.I15\n.T\n";
    // Runs the body once per desktop font size. Each pass has its own data folder, so the editor
    // opens as if for the first time.
    AtEachDesktopFontSize([&](int) {
        // A first start of its own, the editor opened for the first time.
        TempDataFolder data;
        data.CopySample("j_vars06.d");
        data.Write("report.d", report);
        RecordingUi ui;
        ProgramRun run;
        ui.TakeMessages();  // this folder holds no chart
        theApp.RouteCommand(34000);
        auto* frame = dynamic_cast<RepMainFrame*>(ProgramRun::FrameOf(theApp.m_reportDoc));
        ASSERT_NE(frame, nullptr);
        Settle();
        std::string all;
        // All faults are joined into one string, so a single EXPECT reports every one of them.
        for (const auto& f : TextGeometryFaults(*frame)) all += f + "\n";
        EXPECT_EQ(all, "");
    });

    m_data.Write("report.d", report);
    RecordingUi ui;
    ProgramRun run;
    ui.TakeMessages();  // this folder holds no chart
    theApp.RouteCommand(34000);
    auto* doc = dynamic_cast<CReportFinalDoc*>(theApp.m_reportDoc);
    ASSERT_NE(doc, nullptr);
    auto* frame = dynamic_cast<RepMainFrame*>(ProgramRun::FrameOf(doc));
    ASSERT_NE(frame, nullptr);
    Settle();

    // Set before the "Add File..." item is selected, which opens the name dialog. "marks" becomes
    // the tree item " marks.log".
    DialogScript script({[](QDialog* d) {
        d->findChild<QLineEdit*>("1180")->setText("marks");
        d->findChild<QPushButton*>("1")->click();
    }});
    QTreeWidget* tree = frame->Tree()->Tree();
    const auto add = tree->findItems("Add File...", Qt::MatchExactly);
    ASSERT_EQ(add.size(), 1);
    tree->setCurrentItem(add.front());
    Settle();
    ASSERT_EQ(script.Done(), 1u);
    ASSERT_EQ(tree->findItems(" marks.log", Qt::MatchExactly).size(), 1);

    // Cancel on the first close leaves the editor open. Yes on the second saves and closes.
    ui.ScriptAnswers({IDCANCEL});
    frame->close();
    Settle();
    EXPECT_EQ(theApp.m_reportDoc, doc) << "Cancel keeps the editor";
    ui.ScriptAnswers({IDYES});
    frame->close();
    Settle();
    EXPECT_EQ(theApp.m_reportDoc, nullptr);
    const auto messages = ui.TakeMessages();
    ASSERT_EQ(messages.size(), 2u);
    for (const auto& m : messages) {
        EXPECT_EQ(m.text, "Save changes to report logs editor?");
        // Masking with 0xf keeps the low four bits of a Windows message-box style, which hold its
        // button set.
        EXPECT_EQ(m.style & 0xf, static_cast<unsigned>(MB_YESNOCANCEL));
    }
    // The save appends the added file to report.d and leaves the earlier text in report$.d.
    EXPECT_EQ(m_data.Read("report.d"), std::string(report) + ".F marks.log\n");
    EXPECT_EQ(m_data.Read("report$.d"), report);
}

}  // namespace
