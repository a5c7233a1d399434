/*
 * Wraps the global variable table's lookup, so a number the table lacks gives nullopt, false, or
 * an empty name instead of touching a descriptor.
 */
#include "ProcessingVariables.h"

#include "VariableTable.h"

std::optional<float> FindVariableValue(int n) {
    const VariableDescriptor* d = g_variables.GetVariable(n);
    if (!d) return std::nullopt;
    return d->Value();
}

bool SetVariableValue(int n, float value) {
    VariableDescriptor* d = g_variables.GetVariable(n);
    if (!d) return false;
    d->SetValue(value);
    return true;
}

int VariableCount() { return g_variables.Count(); }

std::string VariableName(int n) {
    const char* name = g_variables.GetName(n);
    return name ? std::string(name) : std::string();
}

// The user-variable pass calls this with a fallback of 0, so a missing source reads as 0.
float VariableValueOr(int n, float fallback) {
    const auto v = FindVariableValue(n);
    return v ? *v : fallback;
}
