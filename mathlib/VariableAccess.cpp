/*
 * Reaches the variable table by number: each call looks the descriptor up first and turns a
 * missing variable into a neutral result (nullopt, kNoValue, false, null or empty text) instead of
 * touching it.
 */
#include "VariableAccess.h"

#include "VariableDescriptor.h"

std::optional<float> FindVariableValue(int n) {
    const VariableDescriptor* d = g_variables.GetVariable(n);
    if (d == nullptr) return std::nullopt;
    return d->Value();
}

float VariableValue(int n) { return VariableValueOr(n, kNoValue); }

float VariableValueOr(int n, float fallback) { return FindVariableValue(n).value_or(fallback); }

bool SetVariableValue(int n, float x) {
    VariableDescriptor* d = g_variables.GetVariable(n);
    if (d == nullptr) return false;
    d->SetValue(x);
    return true;
}

FloatValue* VariableObject(int n) {
    VariableDescriptor* d = g_variables.GetVariable(n);
    // The value object stays owned by the descriptor; callers borrow it.
    return d != nullptr ? d->ValueObject() : nullptr;
}

std::string FormatVariableValue(int n, float x, int width) { return g_variables.Format(x, n, width); }

int VariableCount() { return g_variables.Count(); }

std::string VariableName(int n) {
    // GetName can give null for a number with no variable; that becomes empty text.
    const char* name = g_variables.GetName(n);
    return name != nullptr ? std::string(name) : std::string();
}
