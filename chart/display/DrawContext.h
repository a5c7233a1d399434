#pragma once
// The drawing context every draw pass shares: a painter on the chart view's back buffer (a
// QImage of format RGB32 or ARGB32_Premultiplied, so that raster operations work). Whoever
// starts a pass (the plot's full and update passes, the vector animation, the GRIB view layer)
// sets g_currentDC first; layers draw into it and never keep it beyond the call.
class QImage;
class QPainter;

/// The painter of the pass in progress; null outside a pass.
extern QPainter* g_currentDC;

/// The image the painter draws on, or null when the painter is not on a QImage.
QImage* PainterImage(QPainter* dc);

/// Sets g_currentDC for the life of the object and puts the previous value back after it.
class CurrentDCScope {
public:
    explicit CurrentDCScope(QPainter* dc);
    ~CurrentDCScope();
    CurrentDCScope(const CurrentDCScope&) = delete;
    CurrentDCScope& operator=(const CurrentDCScope&) = delete;

private:
    QPainter* m_previous;
};
