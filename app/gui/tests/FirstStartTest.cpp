// The first start on the sample data folder as it ships: the simulator feeds the data bar, and
// the sample window layout opens the navigation window and the show-data window side by side.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiArea>
#include <filesystem>
#include <string>
#include <vector>

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "ChildFrame.h"
#include "InstrumentSystem.h"
#include "Profile.h"
#include "ProgramRun.h"
#include "TestSupport.h"
#include "VDataBar.h"
#include "WindowLayout.h"

namespace {

std::vector<std::string> BarTexts(const VDataBar& bar) {
    std::vector<std::string> texts;
    for (int i = 0; i < bar.CellCount(); ++i) texts.push_back(bar.Cell(i)->ValueText());
    return texts;
}

QRect StoredRect(const WindowLayout& layout, int key) {
    const auto p = layout.LoadWindowPlacement(key);
    if (!p) return {};
    const PlacementRect& r = p->normalPosition;
    return QRect(QPoint(r.left, r.top), QSize(r.right - r.left, r.bottom - r.top));
}

}  // namespace

TEST(FirstStart, SampleDataStartsTheSimulatorWithNavigationAndShowDataWindows) {
    TempDataFolder data;
    CopySampleDataFolder(data);
    ASSERT_TRUE(std::filesystem::exists(data.Path() / "navig1.wsp")) << "the sample layout ships";
    EXPECT_EQ(ReadInstrumentSystemType(), kSimulation) << "the sample instruments are simulated";

    const WindowLayout sample(SampleDataDir() / "navig1.wsp");
    EXPECT_TRUE(sample.WasWindowOpen(kKeyNavigation));
    EXPECT_TRUE(sample.WasWindowOpen(kKeyShowData));

    RecordingUi ui;
    ASSERT_TRUE(StartWithShell("VeltraneFirstStart"));
    Settle();
    CMainFrame* main = theApp.MainFrame();

    ChildFrame* nav = ProgramRun::FrameOf(theApp.m_navDoc);
    ChildFrame* show = ProgramRun::FrameOf(theApp.m_showDataDoc);
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(show, nullptr) << "the show-data window opens at the first start";
    EXPECT_EQ(main->ChildFrames().size(), 2u);
    EXPECT_TRUE(nav->isVisible());
    EXPECT_TRUE(show->isVisible());
    EXPECT_EQ(nav->geometry(), StoredRect(sample, kKeyNavigation));
    EXPECT_EQ(show->geometry(), StoredRect(sample, kKeyShowData));
    EXPECT_FALSE(nav->geometry().intersects(show->geometry())) << "side by side";
    const QRect area(QPoint(0, 0), main->MdiArea()->viewport()->size());
    EXPECT_TRUE(area.contains(nav->geometry())) << "inside the main window at its first size";
    EXPECT_TRUE(area.contains(show->geometry()));

    // The data bar follows the simulator: its values change while the program runs.
    VDataBar* bar = main->DataBar();
    ASSERT_GT(bar->CellCount(), 0);
    theApp.OnTick();
    const std::vector<std::string> first = BarTexts(*bar);
    EXPECT_FALSE(first.front().empty());
    bool changed = false;
    QElapsedTimer t;
    t.start();
    while (!changed && t.elapsed() < 10000) {
        QApplication::processEvents(QEventLoop::AllEvents, 100);
        theApp.OnTick();
        changed = BarTexts(*bar) != first;
    }
    EXPECT_TRUE(changed) << "live simulator values";

    main->close();
    Settle();
    delete theApp.MainFrame();
    theApp.m_pMainWnd = nullptr;
    theApp.ExitInstance();
    ui.TakeMessages();  // start-up may report sample files it does not find
    const WindowLayout stored(data.Path() / "navig1.wsp");
    EXPECT_TRUE(stored.WasWindowOpen(kKeyShowData)) << "still open for the next start";
}

TEST(FirstStart, MissingDataFolderIsToldOnceThenMadeAndUsed) {
    TempDataFolder data;
    const std::filesystem::path folder = data.Root() / "no such folder";
    WriteProfileString("data files", "path", folder.string());
    RecordingUi ui;
    ASSERT_TRUE(StartWithShell("VeltraneNoDataFolder"));
    Settle();
    auto texts = ui.TakeTexts();
    // A data folder made just now holds no charts either: the chart layer says so on its own.
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.back(), "Error: cannot find nxworld.b chart. Check directories in veltrane.ini");
    texts.pop_back();
    ASSERT_EQ(texts.size(), 1u) << "one message, not one a file";
    EXPECT_NE(texts[0].find(folder.string()), std::string::npos) << texts[0];
    for (const char* file : {"j_vars06.d", "navpol.d", "perfpol.d", "startpol.d"})
        EXPECT_NE(texts[0].find(file), std::string::npos) << file << " in " << texts[0];
    EXPECT_EQ(texts[0].find("j_vars06.d"), texts[0].rfind("j_vars06.d")) << "each file once";
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    ExitProgram();
    ui.TakeMessages();
    const WindowLayout stored(folder / "navig1.wsp");
    EXPECT_TRUE(stored.LoadWindowPlacement(kKeyMainFrame).has_value()) << "the layout is saved";
    EXPECT_TRUE(stored.WasWindowOpen(kKeyNavigation));
}
