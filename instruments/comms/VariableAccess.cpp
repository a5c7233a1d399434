/*
 * Thin wrappers over g_variables.GetVariable that turn a missing variable into kNoValue, a no-op,
 * null or the table's own formatting, so drivers never handle the descriptor themselves.
 */
#include "VariableAccess.h"

#include "VariableDescriptor.h"

float VariableValue(int n) {
    const VariableDescriptor* d = g_variables.GetVariable(n);
    return d ? d->Value() : kNoValue;
}

void SetVariable(int n, float x) {
    if (VariableDescriptor* d = g_variables.GetVariable(n)) d->SetValue(x);
}

FloatValue* VariableObject(int n) {
    VariableDescriptor* d = g_variables.GetVariable(n);
    return d ? d->ValueObject() : nullptr;
}

std::string FormatVariableValue(int n, float x, int width) { return g_variables.Format(x, n, width); }
