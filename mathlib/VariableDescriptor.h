#pragma once
// The descriptor of one instrument variable: its name, short text, decimals, flags and the value
// object that holds its current value. The kind (chosen by the type in "j_vars06.d") decides how
// values are shown as text.
//
// Values are written and read by several threads without a lock; each is one atomic float.

#include "FloatValue.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

class VariableDescriptor {
public:
    /// The longest name and short text a descriptor keeps (longer ones are cut).
    static constexpr std::size_t kNameLength = 10;
    static constexpr std::size_t kShortTextLength = 3;
    /// The most decimals a descriptor keeps: more than a float holds, and every field is
    /// narrower; a larger count in the file would only make the text's formatting ask for
    /// gigabytes before the cut.
    static constexpr int kMaxDecimals = 20;

    /// flags: bit 0 the row's flag, bits 1 to 3 the type (0 to 7). The value object is a
    /// RelAngle for type 1, a MagBearing for type 2 and a FloatValue otherwise.
    VariableDescriptor(std::string_view name, std::string_view shortText, int flags,
                       int decimals);
    virtual ~VariableDescriptor() = default;
    VariableDescriptor(const VariableDescriptor&) = delete;
    VariableDescriptor& operator=(const VariableDescriptor&) = delete;

    /// The text of x in a field of width characters (see each kind). The generic form:
    /// a relative angle with 0 decimals as a whole number in [-180, 180), a magnetic bearing
    /// with 0 decimals as three digits (360 shows 000), right-aligned; anything else with the
    /// descriptor's decimals; the text is cut at width characters.
    virtual std::string FormatValue(float x, int width) const;
    /// FormatValue of the current value.
    std::string FormatCurrent(int width) const { return FormatValue(Value(), width); }

    /// The same into a caller's text field of outSize bytes (always terminated, cut to fit).
    char* FormatValue(float x, char* out, std::size_t outSize, int width) const;
    char* FormatCurrent(char* out, std::size_t outSize, int width) const;

    float Value() const { return m_value->Value(); }
    /// Stores x through the value object (angles are normalised).
    void SetValue(float x) { m_value->Set(x); }
    FloatValue* ValueObject() { return m_value.get(); }
    const FloatValue* ValueObject() const { return m_value.get(); }

    int Flags() const { return m_flags; }
    /// The type, 0 to 7 (flags bits 1 to 3).
    int Type() const { return (m_flags >> 1) & 7; }
    /// The row's flag (flags bit 0), read by the time-series plots.
    bool Flag() const { return (m_flags & 1) != 0; }
    int Decimals() const { return m_decimals; }
    const std::string& Name() const { return m_name; }
    const std::string& ShortText() const { return m_shortText; }

private:
    int m_flags;
    std::unique_ptr<FloatValue> m_value;
    int m_decimals;
    std::string m_name;
    std::string m_shortText;
};

/// printf into a string of any length (the formatters' helper).
std::string FormatText(const char* format, ...) __attribute__((format(printf, 1, 2)));
