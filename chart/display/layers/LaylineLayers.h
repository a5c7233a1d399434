#pragma once
// The four guide-line layers drawn with the not-xor raster operation, so that the update pass
// erases them with one DrawTransient and redraws them with a second: the mark laylines from the
// active waypoint, the boat laylines from the boat (straight, or stepped through the tidal
// stream while the current comes from the tidal diamonds or the current server), the limits
// laylines from the active waypoint for the most veered and most backed wind of the last
// minutes, and the course line from the boat along its course over ground and through water.
//
// Each layer draws in DrawTransient exactly the figure it last computed, so an erase always
// matches the drawing before it even when the wind or the view has changed since.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>

#include "LimitLaylineRecord.h"
#include "PlotLayer.h"
#include "Position.h"
#include "Vec.h"

class QPainter;

class MarkLaylinesLayer : public LineLayer {
public:
    MarkLaylinesLayer(ChartPlot* owner, const char* name, int index)
        : LineLayer(owner, name, index, 0) {}
    void Draw() override;
    void Update() override;
    void DrawTransient() override;

private:
    void ComputeEnds();
    bool m_anchorShown = false;
    bool m_figure = false;  ///< a figure was computed (the wind has values)
    int32_t m_endA[2] = {};  ///< twd + optimum angle
    int32_t m_endB[2] = {};  ///< twd - optimum angle
};

/// One point of a tidal layline: the window point and the current tick drawn at the middle of
/// the leg ending here (dy counts upwards).
struct TidalLaylinePoint {
    int16_t x = 0;
    int16_t y = 0;
    int16_t tickDx = 0;
    int16_t tickDy = 0;
};

constexpr int kTidalLegs = 16;
/// flags bit: the tidal laylines are shown instead of the straight ones.
constexpr int32_t kTidalLaylinesFlag = 0x10;

class BoatLaylinesLayer : public LineLayer {
public:
    BoatLaylinesLayer(ChartPlot* owner, const char* name, int index, float divisor);
    void Draw() override;
    void Update() override;
    void DrawTransient() override;

    const std::array<TidalLaylinePoint, kTidalLegs>& MinusTrack() const { return m_minus; }
    const std::array<TidalLaylinePoint, kTidalLegs>& PlusTrack() const { return m_plus; }
    /// Local clock minutes from the start of 1900 (tests fix it).
    std::function<int32_t()> clockMinutes;

private:
    void Recompute();
    void ComputeStraight();
    void ComputeTidalLaylines();
    void StepTidalLayline(int32_t t, vec groundWind, vec leg, int32_t n,
                          std::array<TidalLaylinePoint, kTidalLegs>& track, int sign, bool first);
    void DrawTidalLayline(QPainter& dc, int x, int y,
                          const std::array<TidalLaylinePoint, kTidalLegs>& track) const;
    TidalLaylinePoint CurrentTick(float rate, float trueDirection) const;

    bool m_anchorShown = false;
    bool m_figure = false;
    int32_t m_endA[2] = {};
    int32_t m_endB[2] = {};
    int16_t m_updateCounter = 0;
    float m_currentScale = 0.0f;  ///< pixels per knot of current
    float m_divisor;
    std::array<TidalLaylinePoint, kTidalLegs> m_minus{};
    std::array<TidalLaylinePoint, kTidalLegs> m_plus{};
};

class LimitLaylinesLayer : public LimitLaylinesLayerBase {
public:
    /// Reads (or writes with its defaults) "limlayln.d" of the data folder. clock: seconds of
    /// the C library's clock (null: time()).
    LimitLaylinesLayer(ChartPlot* owner, const char* name, int index,
                       std::function<int64_t()> clock = nullptr);
    void Sample() override;
    void Draw() override;
    void Update() override;
    void DrawTransient() override;

    const LimitLaylineSettings& Settings() const { return m_settings; }
    const LimitLaylineRecord& Record() const { return m_record; }
    /// Ends (x right, y up from the anchor): veered +, backed +, veered -, backed -.
    const std::array<std::array<int32_t, 2>, 4>& Ends() const { return m_ends; }

private:
    int64_t Now() const;
    void Compute();
    void ComputeLaylines(int sign, float direction, int32_t* plus, int32_t* minus);

    std::function<int64_t()> m_clock;
    LimitLaylineSettings m_settings;
    LimitLaylineRecord m_record;
    bool m_changed = false;
    bool m_anchorShown = false;
    bool m_figure = false;
    std::array<std::array<int32_t, 2>, 4> m_ends{};
};

class CourseLineLayer : public LineLayer {
public:
    CourseLineLayer(ChartPlot* owner, const char* name, int index)
        : LineLayer(owner, name, index, 15) {}
    void Update() override;
    void DrawTransient() override;

private:
    float m_unused = 100.0f;
    position m_boat;
    position m_cogEnd;
    position m_ctwEnd;
    bool m_cog = false;  ///< the course over ground has a value
    bool m_ctw = false;
};

/// The local clock in minutes from the start of 1900, as the tide tables count.
int32_t LocalClockMinutes();
