#pragma once
// The running program with its navigation window, for the chart view's tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "Document.h"
#include "ProgramRun.h"
#include "TestSupport.h"


inline bool IsBlack(const QImage& image, QPoint p) {
    return image.rect().contains(p) && qGray(image.pixel(p)) < 64;
}

inline position Under(QPoint p) {
    position out;
    g_chartPlot->WinToPos(&out, p.x(), p.y());
    return out;
}

// Runs the program's tick for a while, as its 200 ms timer would.
inline void Ticks(int milliseconds) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < milliseconds) {
        theApp.OnTick();
        QApplication::processEvents(QEventLoop::AllEvents, 50);
        QTest::qWait(50);
    }
}

inline void Drag(QWidget* view, QPoint from, QPoint to) {
    QTest::mousePress(view, Qt::LeftButton, Qt::NoModifier, from);
    for (int i = 1; i <= 4; ++i) QTest::mouseMove(view, from + (to - from) * i / 4);
    QTest::mouseRelease(view, Qt::LeftButton, Qt::NoModifier, to);
}

class ChartViewProgram : public ::testing::Test {
protected:
    void SetUp() override {
        CopySampleDataFolder(data);
        ASSERT_TRUE(StartWithShell("VeltraneChartView"));
        Settle();
        ASSERT_NE(theApp.m_navDoc, nullptr);
        view = dynamic_cast<CVeltraneView*>(theApp.m_navDoc->FirstView());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(g_chartPlot, nullptr);
    }
    void TearDown() override {
        if (CMainFrame* main = theApp.MainFrame()) {
            main->close();
            Settle();
            delete main;
        }
        theApp.m_pMainWnd = nullptr;
        theApp.ExitInstance();
        ui.TakeMessages();  // start-up may report sample files it does not find
    }
    TempDataFolder data;
    RecordingUi ui;
    CVeltraneView* view = nullptr;
};
