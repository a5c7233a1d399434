#include "ProcessingVariables.h"

#include "VariableTable.h"

namespace processing {

std::optional<float> VariableValue(int n) {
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

float VariableValueOr(int n, float fallback) {
    const auto v = VariableValue(n);
    return v ? *v : fallback;
}

}  // namespace processing
