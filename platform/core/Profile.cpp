#include "Profile.h"

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>

#include "AtomicFile.h"
#include "TextUtil.h"

namespace {

std::string Trim(const std::string& s) {
    const auto first = s.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n");
    return s.substr(first, last - first + 1);
}

}  // namespace

Profile::Profile(std::filesystem::path file) : m_file(std::move(file)) { Reload(); }

void Profile::Reload() {
    std::lock_guard lock(m_mutex);
    m_sections.clear();
    std::ifstream in(m_file);
    std::string line;
    Section* current = nullptr;
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            current = &FindOrAddSection(Trim(line.substr(1, close == std::string::npos
                                                                  ? std::string::npos
                                                                  : close - 1)));
            continue;
        }
        const auto eq = line.find('=');
        if (current == nullptr || eq == std::string::npos) continue;
        const std::string key = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        bool replaced = false;
        for (auto& kv : current->keys) {
            if (EqualsNoCase(kv.first, key)) {
                kv.second = value;
                replaced = true;
                break;
            }
        }
        if (!replaced) current->keys.emplace_back(key, value);
    }
}

const Profile::Section* Profile::FindSection(const std::string& name) const {
    for (const auto& s : m_sections)
        if (EqualsNoCase(s.name, name)) return &s;
    return nullptr;
}

Profile::Section& Profile::FindOrAddSection(const std::string& name) {
    for (auto& s : m_sections)
        if (EqualsNoCase(s.name, name)) return s;
    m_sections.push_back(Section{name, {}});
    return m_sections.back();
}

std::string Profile::GetString(const std::string& section, const std::string& key,
                               const std::string& def) const {
    std::lock_guard lock(m_mutex);
    if (const Section* s = FindSection(section))
        for (const auto& kv : s->keys)
            if (EqualsNoCase(kv.first, key)) return kv.second;
    return def;
}

int Profile::GetInt(const std::string& section, const std::string& key, int def) const {
    const std::string text = GetString(section, key, {});
    if (text.empty()) return def;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return def;
    if (value > INT32_MAX || value < INT32_MIN) return def;
    return static_cast<int>(value);
}

bool Profile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    std::lock_guard lock(m_mutex);
    Section& s = FindOrAddSection(section);
    bool found = false;
    for (auto& kv : s.keys) {
        if (EqualsNoCase(kv.first, key)) {
            kv.second = value;
            found = true;
            break;
        }
    }
    if (!found) s.keys.emplace_back(key, value);
    return Save();
}

bool Profile::WriteInt(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, std::to_string(value));
}

bool Profile::DeleteKey(const std::string& section, const std::string& key) {
    std::lock_guard lock(m_mutex);
    for (auto& s : m_sections) {
        if (!EqualsNoCase(s.name, section)) continue;
        std::erase_if(s.keys, [&](const auto& kv) { return EqualsNoCase(kv.first, key); });
    }
    return Save();
}

bool Profile::Save() const {
    std::ostringstream out;
    for (const auto& s : m_sections) {
        out << '[' << s.name << "]\n";
        for (const auto& kv : s.keys) out << kv.first << '=' << kv.second << '\n';
        out << '\n';
    }
    std::error_code ec;
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
    return WriteFileAtomically(m_file, out.str());
}

std::filesystem::path AppProfilePath() {
    if (const char* ini = std::getenv("VELTRANE_INI"); ini != nullptr && *ini != '\0') return ini;
    std::filesystem::path config;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && *xdg != '\0')
        config = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        config = std::filesystem::path(home) / ".config";
    else
        config = ".";
    return config / "Veltrane.ini";
}

namespace {
std::mutex g_appProfileMutex;
std::unique_ptr<Profile> g_appProfile;
}  // namespace

Profile& AppProfile() {
    std::lock_guard lock(g_appProfileMutex);
    if (!g_appProfile) g_appProfile = std::make_unique<Profile>(AppProfilePath());
    return *g_appProfile;
}

void ResetAppProfile() {
    std::lock_guard lock(g_appProfileMutex);
    g_appProfile = std::make_unique<Profile>(AppProfilePath());
}

int GetProfileInt(const std::string& section, const std::string& key, int def) {
    return AppProfile().GetInt(section, key, def);
}
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& def) {
    return AppProfile().GetString(section, key, def);
}
bool WriteProfileInt(const std::string& section, const std::string& key, int value) {
    return AppProfile().WriteInt(section, key, value);
}
bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value) {
    return AppProfile().WriteString(section, key, value);
}
