/*
 * Keeps the variable table in use behind Variables(), which falls back to an empty table so
 * callers never get a null table.
 */
#include "DisplayVariables.h"

#include "FloatValue.h"

namespace {

class NoVariables : public DisplayVariables {
public:
    int Count() const override { return 0; }
    std::string Name(int) const override { return {}; }
    // The value -999 is the table's no-value marker.
    float Value(int) const override { return -999.0f; }
    std::string Format(int, float, int) const override { return {}; }
    std::unique_ptr<FloatValue> NewSmoothingValue(int) const override { return nullptr; }
};

NoVariables g_none;
DisplayVariables* g_variablesInUse = &g_none;

}  // namespace

DisplayVariables& Variables() { return *g_variablesInUse; }
void SetVariables(DisplayVariables* variables) {
    // Passing nullptr reinstalls the empty table instead of leaving a null pointer.
    g_variablesInUse = variables != nullptr ? variables : &g_none;
}
