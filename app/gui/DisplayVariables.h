#pragma once
// What the program's windows read of the instrument variable table: names, present values,
// value texts and a fresh value object for smoothing. The program installs the adapter on the
// global table; tests install a small table of their own.

#include <memory>
#include <string>

class FloatValue;

class DisplayVariables {
public:
    virtual ~DisplayVariables() = default;
    /// Number of variables (slots) in the table.
    virtual int Count() const = 0;
    /// Name of variable i; "" for an empty slot or a number outside the table.
    virtual std::string Name(int i) const = 0;
    /// Present value of variable i (the no-value marker -999 included).
    virtual float Value(int i) const = 0;
    /// Variable i's value text for value v, in width characters; "" for an empty slot.
    virtual std::string Format(int i, float v, int width) const = 0;
    /// A new value object of variable i's kind set to its present value; null for an empty slot.
    virtual std::unique_ptr<FloatValue> NewSmoothingValue(int i) const = 0;

    std::string FormatCurrent(int i, int width) const { return Format(i, Value(i), width); }
    bool Holds(int i) const { return i >= 0 && i < Count(); }
};

/// The variables in use (an empty table until the program installs its own).
DisplayVariables& Variables();
/// Installs variables (the caller keeps ownership); nullptr goes back to the empty table.
void SetVariables(DisplayVariables* variables);
