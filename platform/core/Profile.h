#pragma once
// The program's profile: an INI file of named sections whose section and key names match without
// regard to letter case. It stands in for the desktop framework's profile functions.
//
// The program's own profile is "Veltrane.ini" in $XDG_CONFIG_HOME (default ~/.config), or the
// file named by the environment variable VELTRANE_INI. Every write rewrites the file through a
// temporary file and a rename, so a failed write never loses the old profile.

#include <filesystem>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

class Profile {
public:
    explicit Profile(std::filesystem::path file);

    /// Integer value of section/key, or def when the key is missing or does not start with a
    /// number (leading blanks and a sign are allowed, as the framework reads them).
    int GetInt(const std::string& section, const std::string& key, int def) const;
    /// Text value of section/key, or def when the key is missing.
    std::string GetString(const std::string& section, const std::string& key,
                          const std::string& def = {}) const;
    /// Writes the value and saves the file; false when the file could not be written.
    bool WriteInt(const std::string& section, const std::string& key, int value);
    bool WriteString(const std::string& section, const std::string& key, const std::string& value);
    /// Removes one key; false when the file could not be written.
    bool DeleteKey(const std::string& section, const std::string& key);

    /// Reads the file again (another process may have changed it).
    void Reload();
    const std::filesystem::path& File() const { return m_file; }

private:
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;
    };
    const Section* FindSection(const std::string& name) const;
    Section& FindOrAddSection(const std::string& name);
    bool Save() const;  // caller holds m_mutex

    std::filesystem::path m_file;
    std::vector<Section> m_sections;
    mutable std::mutex m_mutex;
};

/// Where the program's profile lives: $VELTRANE_INI, else $XDG_CONFIG_HOME/Veltrane.ini, else
/// ~/.config/Veltrane.ini.
std::filesystem::path AppProfilePath();
/// The program's profile, opened at the first call.
Profile& AppProfile();
/// Opens the program's profile again from AppProfilePath() (tests change VELTRANE_INI).
void ResetAppProfile();

// The framework's profile calls, on the program's profile.
int GetProfileInt(const std::string& section, const std::string& key, int def);
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& def = {});
bool WriteProfileInt(const std::string& section, const std::string& key, int value);
bool WriteProfileString(const std::string& section, const std::string& key,
                        const std::string& value);
