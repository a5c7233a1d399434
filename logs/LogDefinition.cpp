#include "LogDefinition.h"

std::unique_ptr<LogDefinition> g_logDefinition;

void LogDefinition::Load() {}

void LogDefinition::Reload() {
    Clear();
    Load();
}

void LogDefinition::Tick() {}

void LogDefinition::Clear() {
    m_files.clear();
    m_iterator = 0;
}

void LogDefinition::AddEntry(const std::string&, const std::vector<bool>&) {}

int LogDefinition::CountFiles() {
    m_iterator = 0;
    return static_cast<int>(m_files.size());
}

std::optional<std::string> LogDefinition::NextFile(int* on) {
    if (m_iterator >= m_files.size()) return std::nullopt;
    const LogFile& f = m_files[m_iterator++];
    if (on != nullptr) *on = f.on ? 1 : 0;
    return f.name;
}

void LogDefinition::ToggleFile(int index) {
    if (index >= 0 && index < static_cast<int>(m_files.size())) m_files[index].on = !m_files[index].on;
}
