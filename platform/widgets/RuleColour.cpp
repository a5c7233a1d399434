/*
 * Picks a rule colour by WCAG contrast. It uses mid grey when that reaches 3:1 against the ground,
 * else the first of 16 blends from half way towards the ink that reaches it, else the ink.
 */
#include "RuleColour.h"

#include <algorithm>
#include <cmath>

namespace {

// WCAG 2 contrast ratio of two colours.
double Contrast(const QColor& a, const QColor& b) {
    auto luminance = [](const QColor& colour) {
        const QColor c = colour.toRgb();
        auto linear = [](int channel) {
            const double v = channel / 255.0;
            // Converts an sRGB channel to linear light, as the WCAG luminance formula does.
            return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
    };
    const double la = luminance(a), lb = luminance(b);
    // The +0.05 keeps black on black at a ratio of 1 instead of dividing by zero; the results run
    // from 1 to 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

QColor RuleColour(const QColor& ground, const QColor& ink) {
    constexpr double kLeast = 3.0;
    const QColor grey(128, 128, 128);
    if (Contrast(grey, ground) >= kLeast) return grey;
    const QColor g = ground.toRgb(), i = ink.toRgb();
    constexpr int kSteps = 32;
    for (int k = kSteps / 2; k < kSteps; ++k) {
        // This is an integer blend; at k = 16 a channel going from 0 to 255 gives 255 * 16 / 32 =
        // 127, and k stops at 31, short of the full ink.
        auto mix = [k](int from, int to) { return from + (to - from) * k / kSteps; };
        const QColor c(mix(g.red(), i.red()), mix(g.green(), i.green()), mix(g.blue(), i.blue()));
        if (Contrast(c, ground) >= kLeast) return c;
    }
    return i;
}
