#pragma once
// One line of a calibration or damping list as the instrument window shows it.

#include <string_view>

#include "TextUtil.h"

struct CalibrationEntry {
    char name[16] = {};    ///< the line's name, at most 15 characters, terminated
    char code = 0;         ///< code letter
    int destination = 0;   ///< the variable (or the instruments' item) it adjusts
    int width = 0;         ///< field width the instruments expect (kept, not used here)
    int decimals = 0;      ///< decimals shown
    float value = 0.0f;    ///< the coefficient or parameter

    void SetName(std::string_view text) { CopyField(name, sizeof name, text); }
    void SetValue(float v) { value = v; }
};
