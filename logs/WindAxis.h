#pragma once
// One half of the wind plot: a vertical strip chart of one wind variable, time running down
// from the newest point at the top, centred on the variable's mean and as wide as a chosen
// range. The direction half measures offsets along the shorter arc, so a centre of 0 puts 355
// five degrees left and 5 five degrees right; the speed half measures plain differences.
// Pure arithmetic in window pixels (y down); the drawing lives in WindPlot.

#include <memory>
#include <optional>
#include <string>

class WindAxis {
public:
    virtual ~WindAxis() = default;

    /// The present value and the mean ("m" after it) as the half's label row shows them.
    virtual std::string ValueLabel(float v) const = 0;
    virtual std::string MeanLabel(float v) const = 0;
    /// True for the half that carries the bar of the positive side of the wind.
    virtual bool HasSideBar() const = 0;
    /// value - centre: for directions in [-180, 180).
    virtual float Offset(float value) const = 0;

    /// Places the half between x0 and x1, y0 and y1, with its name at (centre x, nameY) and its
    /// labels on row labelY; the scale is range / width.
    void Layout(int x0, int y0, int x1, int y1, int nameY, int labelY, float range);
    void SetRange(float range);
    /// x of a value: held within x0 .. x1.
    int ValueToX(float value) const;
    /// The whole pixels by which the centre moves to follow the mean (0 when it stays), the
    /// centre value moving with them.
    int Recentre(float mean);

    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    int lastX = 0;
    int width = 1;
    int nameX = 0, nameY = 0;
    int valueLabelY = 0, meanLabelY = 0;
    int rightQuarterX = 0, leftQuarterX = 0;
    int centreX = 0;
    float scale = 1.0f;   ///< units per pixel
    float centre = 0.0f;  ///< the value at centre x (not normalised)
    double pixelRemainder = 0;
    bool broken = false;  ///< the last point had no value: the next one starts a new line
};

class DirectionAxis : public WindAxis {
public:
    std::string ValueLabel(float v) const override;
    std::string MeanLabel(float v) const override;
    bool HasSideBar() const override { return true; }
    float Offset(float value) const override;
};

class SpeedAxis : public WindAxis {
public:
    std::string ValueLabel(float v) const override;
    std::string MeanLabel(float v) const override;
    bool HasSideBar() const override { return false; }
    float Offset(float value) const override { return value - centre; }
};

/// A range answer: exactly one number, held at least least; nullopt otherwise.
bool RangeFrom(const std::string& text, float least, float* out);
/// A span answer in minutes: a whole number, at least 1; nullopt when none can be read.
std::optional<int> WindSpanMinutesFrom(const std::string& text);
/// The span button's text: minutes and seconds of the span, at most 99:00.
std::string SpanButtonText(int spanSeconds);
