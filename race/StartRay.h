#pragma once
// A line of the start plan drawn towards a point: a ray with angle a ends at its origin and
// comes from the direction a + 180, so it shows the track that reaches the origin on course a.
// Angles are true bearings; the plan turns them so that the line's wind direction is up.

#include "StartDrawList.h"

class StartRay {
public:
    enum Style { kCurrentPen = 0, kGrey = 1 };

    explicit StartRay(int style = kCurrentPen) : style(style) {}

    void SetLength(float pixels) { length = pixels; }
    /// Stores the angle, origin and length, works out the far end and adds the segment from the
    /// far end to the origin. A length of 0 or less leaves the far end at the origin.
    void Draw(StartDrawList& list, float lineWindDirection, float angle, int x, int y, float len);
    /// Draw with the stored length, truncated to whole pixels.
    void DrawFrom(StartDrawList& list, float lineWindDirection, float angle, int x, int y);

    int farX = 0, farY = 0;
    int originX = 0, originY = 0;
    int style;
    float angle = 0.0f;
    float length = 0.0f;
};
