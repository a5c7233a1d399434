#pragma once
// A variable shown only as its source letter and a question mark: 'D', 'T', 'Q' or 'U' for a
// value of 0 to 999, 1000 to 1999, 2000 to 2999, or anything else (whole thousands of the value
// taken as an integer code), then "?" right-aligned in the rest of the width.

#include "VariableDescriptor.h"

class PlaceholderVariable : public VariableDescriptor {
public:
    using VariableDescriptor::VariableDescriptor;
    std::string FormatValue(float x, int width) const override;
    using VariableDescriptor::FormatValue;
};
