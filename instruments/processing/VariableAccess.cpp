/*
 * Gives index-checked read and write access to the variable table when VariableTable.h is present;
 * without it every read is empty, every write fails and the count is zero. VariableValueOr turns
 * an empty read into the caller's fallback.
 */
#include "VariableAccess.h"

#if __has_include("VariableTable.h")
#include "VariableTable.h"
#define VELTRANE_HAVE_VARIABLE_TABLE 1
#endif

#ifdef VELTRANE_HAVE_VARIABLE_TABLE
std::optional<float> VariableValue(int n) {
    // Negative or too-large indices return no value before the table is touched.
    if (n < 0 || n >= VariableCount()) return std::nullopt;
    const VariableDescriptor* d = g_variables.GetVariable(n);
    if (!d) return std::nullopt;
    return d->Value();
}
bool SetVariableValue(int n, float value) {
    if (n < 0 || n >= VariableCount()) return false;
    VariableDescriptor* d = g_variables.GetVariable(n);
    if (!d) return false;
    d->SetValue(value);
    return true;
}
int VariableCount() { return g_variables.Count(); }
#else
std::optional<float> VariableValue(int) { return std::nullopt; }
bool SetVariableValue(int, float) { return false; }
int VariableCount() { return 0; }
#endif

float VariableValueOr(int n, float fallback) {
    const auto v = VariableValue(n);
    return v ? *v : fallback;
}
