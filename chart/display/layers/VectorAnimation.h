#pragma once
// The vector animation of a computed plan: a field of wind or current symbols on a regular grid
// over the chart area, one frame per isochrone time with that isochrone's front in red, stepping
// every 250 ms on a thread of its own or by hand. Each frame is drawn into the animation's own
// image over a copy of the view taken when it began, and handed to the view with its time text.
//
// Everything the thread needs is taken on the user-interface thread when the animation begins
// (the window points of the samples and of the fronts, the chart picture for the land test, the
// chart's rotation); the thread itself reads the router's wind and current, which do not change
// while it runs (a recompute stops it first).
#include <QImage>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Position.h"
#include "VectorFiles.h"

class IsochroneRouter;
class QPainter;
class VectorSymbol;

class VectorAnimation {
public:
    /// Frame commands.
    enum Command : int {
        kGoToStart = 32879, kGoBack = 32880, kStop = 32881, kPlay = 32882, kGoForward = 32883,
        kGoToEnd = 32884, kArrows = 32886, kPointers = 32887, kFeathers = 32888,
        kCurrentVectors = 32889, kWindVectors = 32890,
    };
    /// What the animation asks of the chart: window points, the screen direction of a true
    /// bearing, the land test on the chart picture, and the view to show a frame in.
    struct Chart {
        std::function<void(const position&, int*, int*)> toScreen;
        float rotation = 0;  ///< degrees added to true bearings
        QImage landPicture;  ///< the chart picture; null: no land test
        /// A finished frame and its time text, called on the thread that drew it.
        std::function<void(const QImage&, const std::string&)> showFrame;
    };

    explicit VectorAnimation(const IsochroneRouter& router);
    ~VectorAnimation();

    /// Style and scales from "vecfield.d"; the symbol of the style.
    void LoadStyle();
    /// The chart area to cover (1/360000 degree); square cells with n samples along the longer
    /// side.
    void SetArea(int32_t west, int32_t north, int32_t east, int32_t south);
    /// Captures the view (its picture and the chart), shows the start time.
    void Begin(const QImage& view, Chart chart);
    /// Starts the thread (nothing while playing).
    void Play();
    /// Stops the thread; returns once it has ended (within one frame).
    void Stop();
    /// The view's picture from before the animation put back into dc (when there is one), the
    /// captures dropped.
    void End(QPainter* dc);
    void OnCommand(int command);
    int IsChecked(int command) const;

    bool Playing() const { return m_playing.load(); }
    int Frame() const;
    int Style() const { return m_style; }
    int Columns() const { return m_columns; }
    int Rows() const { return m_rows; }
    int32_t LonStep() const { return m_lonStep; }
    int32_t LatStep() const { return m_latStep; }
    /// Frames drawn so far (tests).
    long FramesDrawn() const { return m_framesDrawn.load(); }
    /// The time text of a frame: "%y/%m/%d %H:%M:%S" of the isochrone's time.
    std::string LabelOf(int frame) const;

private:
    void DrawFrame();  // caller holds m_lock
    void Tick();
    void SaveStyle(int16_t style);
    void Run();

    const IsochroneRouter& m_router;
    int32_t m_west = 0, m_north = 0, m_east = 0, m_south = 0;
    int m_frame = 0;
    int m_columns = 20, m_rows = 20;
    int32_t m_lonStep = 0, m_latStep = 0;
    float m_windScale = 1.0f, m_currentScale = 1.0f;
    int16_t m_style = 0;
    std::unique_ptr<VectorSymbol> m_symbol;
    QImage m_background;
    Chart m_chart;
    std::vector<std::pair<int, int>> m_points;  ///< window points of the samples
    std::vector<position> m_samples;
    mutable std::mutex m_lock;
    std::thread m_thread;
    std::mutex m_stopLock;
    std::condition_variable m_stopSignal;
    bool m_stopRequested = false;
    std::atomic<bool> m_playing{false};
    std::atomic<long> m_framesDrawn{0};
};
