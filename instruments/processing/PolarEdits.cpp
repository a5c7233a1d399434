/*
 * Applies a number typed into a grid cell, or a whole-row or whole-column percentage, to a polar
 * sheet. EditSheetValue chooses by column parity and the sheet's seconds-per-mile mode whether the
 * number replaces the cell, scales it, or is turned from seconds per mile into a speed.
 */
#include "PolarEdits.h"

#include <cmath>

#include "Position.h"

namespace {

using geo::kDegreesPerRadian;

// A cell holding the no-value marker stays blank instead of becoming the marker times the factor.
void Scale(float& cell, double factor) {
    if (cell != kNoSheetValue) cell = static_cast<float>(cell * factor);
}

}  // namespace

void EditSheetValue(PolarSheet& sheet, int row, int column, double typed) {
    float& cell = sheet.At(row, column);
    const bool speed = column % 2 == 0;
    if (!speed || !sheet.SecondsPerMile()) {
        // For example, 110 typed over a speed of 6 stores 6.6.
        if (speed && typed > 60)
            Scale(cell, typed / 100.0);
        else
            cell = static_cast<float>(typed);
        return;
    }
    if (typed < 60) {
        Scale(cell, 1.0 + typed / 100.0);
        return;
    }
    const double t = typed / 3600.0;  // hours per mile
    if (column == 0 || column == sheet.RunColumn()) {
        const float angle = sheet.At(row, column + 1);
        const double c = angle == kNoSheetValue ? 0 : std::cos(angle / kDegreesPerRadian);
        if (std::fabs(c) < 1e-6) return;  // square to the wind: no speed makes that time
        // For example, 720 s typed at 45°: t = 0.2, c ≈ 0.707, so the stored speed is about 7.07
        // knots, whose velocity made good is 5 knots.
        const double s = 1.0 / (c * t);
        // Past 90° the cosine is negative, so the run column keeps the magnitude.
        cell = static_cast<float>(column == 0 ? s : std::fabs(s));
    } else {
        cell = static_cast<float>(1.0 / t);
    }
}

void ScaleSheetRow(PolarSheet& sheet, int row, double percent) {
    for (int c = 0; c < sheet.Columns(); c += 2) Scale(sheet.At(row, c), percent / 100.0);
}

bool ScaleSheetColumn(PolarSheet& sheet, int column, double percent) {
    if (column % 2 != 0) return false;
    for (int r = 0; r < sheet.Rows(); ++r) Scale(sheet.At(r, column), percent / 100.0);
    return true;
}
