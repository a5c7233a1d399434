/*
 * Binds two table variables by their value objects once, at construction, then folds the source's
 * samples into the target; if either variable is missing both pointers stay null and no value is
 * touched.
 */
#include "VariableAverage.h"

#include "VariableTable.h"

VariableAverage::VariableAverage(VariableTable& table, int target, int source)
    : m_targetNumber(target), m_sourceNumber(source) {
    VariableDescriptor* t = table.GetVariable(target);
    const VariableDescriptor* s = table.GetVariable(source);
    if (t != nullptr && s != nullptr) {
        m_target = t->ValueObject();
        m_source = s->ValueObject();
    }
}

void VariableAverage::Update(float f) {
    if (Valid()) m_target->MoveToward(m_source->Value(), f);
}

void VariableAverage::AddSample() {
    if (!Valid() || m_source->Value() == kNoValue) return;
    ++m_samples;
    // The n-th sample gets weight 1/n, the step of a running mean: 1 for the first, 1/2 for the
    // second.
    Update(1.0f / static_cast<float>(m_samples));
}

void VariableAverage::Reset() {
    m_samples = 0;
    if (m_target != nullptr) m_target->Set(0.0f);
}
