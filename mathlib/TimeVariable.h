#pragma once
// A variable whose value is a time in seconds, shown as minutes and seconds under an hour and as
// hours and minutes from an hour (at most 99 hours). At width 4 the text is four digits ("0115");
// at other widths it is right-aligned in width with an "m" or "h" after the digits. A negative
// time under a minute shows as "- 30".

#include "VariableDescriptor.h"

class TimeVariable : public VariableDescriptor {
public:
    using VariableDescriptor::VariableDescriptor;
    std::string FormatValue(float x, int width) const override;
    using VariableDescriptor::FormatValue;
};
