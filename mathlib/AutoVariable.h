#pragma once
// A variable whose decimals follow its size: three below 1, two below 10, one below 100, none
// from 100. At width 4 a leading "0." loses its 0 (".123"). A negative value is shown with one
// decimal in at most five characters, limited to -999.9 ("-999.").

#include "VariableDescriptor.h"

class AutoVariable : public VariableDescriptor {
public:
    using VariableDescriptor::VariableDescriptor;
    std::string FormatValue(float x, int width) const override;
    using VariableDescriptor::FormatValue;
};
