#include "SampleHistory.h"

#include "VariableTable.h"

SampleHistory::SampleHistory(VariableTable& table, int variable)
    : m_table(table), m_variable(variable) {
    const VariableDescriptor* d = table.GetVariable(variable);
    // The means are clones of the variable's own value object, so they average the way that
    // variable does; a plain FloatValue is used when the variable is missing. Both start at 0.
    m_current = d != nullptr ? d->ValueObject()->Clone() : std::make_unique<FloatValue>();
    m_current->Set(0.0f);
    m_window = m_current->Clone();
    m_window->Set(0.0f);
}
