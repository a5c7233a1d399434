#pragma once
// The running program with its navigation window, for the chart view's tests.
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>

#include <algorithm>
#include <memory>

#include "CMainFrame.h"
#include "CVeltraneApp.h"
#include "CVeltraneView.h"
#include "ChartPlot.h"
#include "Document.h"
#include "DrawContext.h"
#include "ProgramRun.h"
#include "TestSupport.h"
#include "WorkerThreads.h"


inline bool IsBlack(const QImage& image, QPoint p) {
    return image.rect().contains(p) && qGray(image.pixel(p)) < 64;
}

// How many pixels two pictures differ in, over the part they share.
inline int DifferentPixels(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < std::min(a.width(), b.width()); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) ++n;
    return n;
}

// The boat layer fills the boat's outline with this green.
constexpr QRgb kBoatFill = qRgb(0, 192, 0);

// How many pixels of the boat's fill lie in the rectangle (the whole image by default).
inline int BoatPixels(const QImage& image, QRect r = QRect()) {
    r = r.isNull() ? image.rect() : r.intersected(image.rect());
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if ((image.pixel(x, y) & 0xffffff) == (kBoatFill & 0xffffff)) ++n;
    return n;
}

// The program stands still: the instruments' threads and the 200 ms tick stopped, so that
// nothing moves, damps or is logged between the pictures a test compares.
inline void StandStill() {
    StopWorkerThreads();
    if (CMainFrame* main = theApp.MainFrame()) main->StopTimer();
    Settle();
}

// What draw puts on a white picture of the view's size, with g_currentDC on it (a layer's
// drawing alone).
template <class F>
QImage DrawnAlone(const CVeltraneView& view, F draw) {
    QImage picture(view.BackBuffer().size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter p(&picture);
    CurrentDCScope scope(&p);
    draw();
    return picture;
}

inline QPoint Projected(const position& p) {
    int x = 0, y = 0;
    g_chartPlot->PosToWin(p, &x, &y);
    return {x, y};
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
        PrepareData();
        Start();
    }
    void TearDown() override {
        ExitProgram();
        ui.TakeMessages();  // start-up may report sample files it does not find
    }
    /// Changes the copied sample data before the program starts.
    virtual void PrepareData() {}

    /// Ends the program and starts it again as a new user does, from a data folder of its own
    /// with a fresh profile and the sample data as it ships: its windows open at their first
    /// size, with the desktop's font of the moment. The first folder stays, with the files
    /// PrepareData put there.
    void StartAfresh() {
        ExitProgram();
        ui.TakeMessages();
        m_freshData.reset();  // the folder before gives back the profile it took over
        m_freshData = std::make_unique<TempDataFolder>();
        CopySampleDataFolder(*m_freshData);
        Start();
    }

    /// The running program's data folder: data, or the one of the last start afresh.
    const TempDataFolder& RunningData() const { return m_freshData ? *m_freshData : data; }

    TempDataFolder data;
    RecordingUi ui;
    CVeltraneView* view = nullptr;

private:
    void Start() {
        view = nullptr;
        ASSERT_TRUE(StartWithShell("VeltraneChartView"));
        Settle();
        ASSERT_NE(theApp.m_navDoc, nullptr);
        view = dynamic_cast<CVeltraneView*>(theApp.m_navDoc->FirstView());
        ASSERT_NE(view, nullptr);
        ASSERT_NE(g_chartPlot, nullptr);
    }

    std::unique_ptr<TempDataFolder> m_freshData;
};

// The sample data without its chart folder: the chart layer finds no chart, says so, and the
// plot shows its plain projection.
class ChartViewWithoutCharts : public ChartViewProgram {
protected:
    void PrepareData() override { std::filesystem::remove_all(data.Path() / "nordlyxs"); }
};
