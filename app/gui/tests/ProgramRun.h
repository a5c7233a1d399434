#pragma once
// One start of the program in a test process, ended by closing the main window. Runs without
// the worker threads and the start-up loader unless the test asks for them.

#include <QApplication>
#include <filesystem>
#include <string>

#include "CMainFrame.h"
#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "CVeltraneApp.h"
#include "ChildFrame.h"
#include "Document.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "ProcessingGlobals.h"
#include "RaceGlobals.h"
#include "TestSupport.h"
#include "View.h"

/// The settings a start of the program reads back from its files ("j_nav31.d",
/// "starttimeutc.d") as a new process holds them: the boat's length, the laser's place, the
/// magnetic variation, the current's source and update time, the position offsets and the race
/// globals. Where a file is missing the start keeps these as they are, so a program started in a
/// test begins here rather than from what an earlier test of the process left.
inline void ResetProgramStartGlobals() {
    ResetNavPositions();
    g_boatLength = kInitialBoatLengthFt;
    g_magVariation = kInitialMagVariationDeg;
    ResetProcessingGlobals();
    ResetRaceGlobals();
}

inline void Settle() {
    for (int i = 0; i < 3; ++i) QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

/// Ends a started program as the user does: closes the main window, then the exit steps.
inline void ExitProgram() {
    if (CMainFrame* main = theApp.MainFrame()) {
        main->close();
        Settle();
        delete main;
    }
    theApp.m_pMainWnd = nullptr;
    theApp.ExitInstance();
    Settle();
}

/// Shows the waters of the sample recording off Hanko (about 59 51'N 23 24'E, where the sample
/// charts lie) in the chart view, fitted to it and redrawn in full.
inline void ShowSampleWaters(CVeltraneView& view) {
    constexpr int32_t deg = 360000;
    g_chartPlot->SetViewEnds(position(59 * deg + 53 * 6000, 23 * deg + 30 * 6000),
                             position(59 * deg + 49 * 6000, 23 * deg + 18 * 6000), ViewFixedArea);
    g_chartPlot->FitToClient(ChartRect{0, 0, view.width(), view.height()});
    view.OnUpdate(nullptr, 0, nullptr);
    Settle();
}

class ProgramRun {
public:
    explicit ProgramRun(std::string commandLine = {}) {
        ResetProgramStartGlobals();
        theApp.m_runShell = false;
        theApp.m_splashMs = 0;
        theApp.m_windowClass = "VeltraneTest" + std::to_string(QCoreApplication::applicationPid());
        theApp.m_commandLine = std::move(commandLine);
        m_started = theApp.InitInstance();
        Settle();
    }
    ~ProgramRun() { Exit(); }
    void Exit() {
        if (m_exited) return;
        m_exited = true;
        ExitProgram();
    }
    bool Started() const { return m_started; }
    CMainFrame* Main() const { return theApp.MainFrame(); }
    static ChildFrame* FrameOf(Document* doc) {
        return doc != nullptr && doc->FirstView() != nullptr ? doc->FirstView()->GetParentFrame()
                                                             : nullptr;
    }

private:
    bool m_started = false;
    bool m_exited = false;
};


/// Copies the whole sample data folder into data.
inline void CopySampleDataFolder(const TempDataFolder& data) {
    for (const auto& entry : std::filesystem::directory_iterator(SampleDataDir()))
        data.CopySample(entry.path().filename().string());
}

/// Starts the program with its worker threads and start-up loader, as a user starts it; the
/// window class is made unique to this test process from name.
inline bool StartWithShell(const std::string& name) {
    ResetProgramStartGlobals();
    theApp.m_runShell = true;
    theApp.m_splashMs = 0;
    theApp.m_commandLine.clear();
    theApp.m_windowClass = name + std::to_string(QCoreApplication::applicationPid());
    return theApp.InitInstance();
}
