/*
 * Keeps an INI file as its raw lines plus an index that Parse rebuilds from them. The index holds
 * the sections, their keys, and the line numbers of each key and each section's last line. Reads
 * search the index under the mutex. Writes edit m_lines, reparse so the line numbers match again,
 * and save the whole text atomically. AppProfile opens the program's own profile lazily, and the
 * free Get/Write functions forward to it.
 */
#include "Profile.h"

#include <cstdlib>
#include <fstream>
#include <memory>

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
    m_lines.clear();
    // Binary mode keeps each line's CR, so CRLF files are written back with CRLF. A missing file
    // gives no lines and so an empty profile.
    std::ifstream in(m_file, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) m_lines.push_back(line);
    Parse();
}

void Profile::Parse() {
    m_sections.clear();
    Section* current = nullptr;
    for (size_t i = 0; i < m_lines.size(); ++i) {
        const std::string line = Trim(m_lines[i]);
        if (line.empty() || line[0] == ';') continue;
        if (line.front() == '[') {
            const auto close = line.find(']');
            const std::string name =
                Trim(line.substr(1, close == std::string::npos ? std::string::npos : close - 1));
            current = nullptr;
            for (auto& s : m_sections)
                if (EqualsNoCase(s.name, name)) current = &s;
            if (current == nullptr) {
                m_sections.push_back(Section{name, {}, i});
                current = &m_sections.back();
            }
            // lastLine moves to the newest header, so a key added later goes into the section's
            // last block.
            current->lastLine = i;
            continue;
        }
        const auto eq = line.find('=');
        // Lines without '=' and key lines before any section are skipped here but stay in m_lines
        // for Save.
        if (current == nullptr || eq == std::string::npos) continue;  // before any section
        const std::string name = Trim(line.substr(0, eq));
        const std::string value = Trim(line.substr(eq + 1));
        Key* key = nullptr;
        for (auto& k : current->keys)
            if (EqualsNoCase(k.name, name)) key = &k;
        if (key == nullptr) {
            current->keys.push_back(Key{name, {}, {}});
            key = &current->keys.back();
        }
        // A key seen again overwrites the value, so the last occurrence is the one read, and every
        // occurrence's line is recorded.
        key->value = value;
        key->lines.push_back(i);
        current->lastLine = i;
    }
}

const Profile::Section* Profile::FindSection(const std::string& name) const {
    for (const auto& s : m_sections)
        if (EqualsNoCase(s.name, name)) return &s;
    return nullptr;
}

const Profile::Key* Profile::FindKey(const Section& section, const std::string& key) {
    for (const auto& k : section.keys)
        if (EqualsNoCase(k.name, key)) return &k;
    return nullptr;
}

std::string Profile::GetString(const std::string& section, const std::string& key,
                               const std::string& def) const {
    std::lock_guard lock(m_mutex);
    if (const Section* s = FindSection(section))
        if (const Key* k = FindKey(*s, key)) return k->value;
    return def;
}

int Profile::GetInt(const std::string& section, const std::string& key, int def) const {
    // Asks for an empty default, so a missing key and an empty value both end in def.
    const std::string text = GetString(section, key, {});
    if (text.empty()) return def;
    char* end = nullptr;
    // strtol skips leading blanks and stops at the first non-digit: "12abc" gives 12, while "abc"
    // leaves end at the start and gives def.
    const long value = std::strtol(text.c_str(), &end, 10);
    if (end == text.c_str()) return def;
    if (value > INT32_MAX || value < INT32_MIN) return def;
    return static_cast<int>(value);
}

bool Profile::WriteString(const std::string& section, const std::string& key,
                          const std::string& value) {
    std::lock_guard lock(m_mutex);
    const Section* s = FindSection(section);
    const Key* k = s != nullptr ? FindKey(*s, key) : nullptr;
    if (k != nullptr) {
        // The line that counts is rewritten in place, with its own spelling and line end.
        std::string& line = m_lines[k->lines.back()];
        const bool cr = !line.empty() && line.back() == '\r';
        // The key's own spelling is kept, but the blanks around '=' go: "  Path = old\r" becomes
        // "Path=new\r".
        line = Trim(line.substr(0, line.find('='))) + '=' + value + (cr ? "\r" : "");
    } else if (s != nullptr) {
        // Goes right after the section's header or its last key line, without a CR even in a CRLF
        // file.
        m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(s->lastLine) + 1,
                       key + '=' + value);
    } else {
        // A new section goes at the end, set off from the text before it by a blank line.
        if (!m_lines.empty() && !Trim(m_lines.back()).empty()) m_lines.emplace_back();
        m_lines.push_back('[' + section + ']');
        m_lines.push_back(key + '=' + value);
    }
    // Line numbers shift after an insert or erase, so the index is rebuilt before any later lookup
    // uses it.
    Parse();
    return Save();
}

bool Profile::WriteInt(const std::string& section, const std::string& key, int value) {
    return WriteString(section, key, std::to_string(value));
}

bool Profile::DeleteKey(const std::string& section, const std::string& key) {
    std::lock_guard lock(m_mutex);
    if (const Section* s = FindSection(section)) {
        if (const Key* k = FindKey(*s, key)) {
            // Erases from the last line to the first, so the earlier indices still point at the
            // right lines.
            for (auto it = k->lines.rbegin(); it != k->lines.rend(); ++it)
                m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(*it));
            Parse();
        }
    }
    // Saves even when no key was removed, so the result tells whether the file could be written.
    return Save();
}

bool Profile::Save() const {
    std::string out;
    for (const auto& line : m_lines) out += line + '\n';
    std::error_code ec;
    // A folder that cannot be created is not reported here: the write that follows fails and
    // records the reason.
    if (m_file.has_parent_path()) std::filesystem::create_directories(m_file.parent_path(), ec);
    return WriteFileAtomically(m_file, out, &m_lastWriteError);
}

std::string Profile::LastWriteError() const {
    std::lock_guard lock(m_mutex);
    return m_lastWriteError;
}

void TellProfileNotWritten(const Profile& profile) {
    TellCannotWrite(profile.File(), profile.LastWriteError());
}

std::filesystem::path AppProfilePath() {
    // A non-empty VELTRANE_INI wins over everything. An empty XDG_CONFIG_HOME or HOME counts as
    // unset.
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
    // Opened at the first call, under its own mutex so two first calls open it only once.
    if (!g_appProfile) g_appProfile = std::make_unique<Profile>(AppProfilePath());
    return *g_appProfile;
}

void ResetAppProfile() {
    std::lock_guard lock(g_appProfileMutex);
    // Replaces the profile object with one read afresh from the path in the current environment.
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
