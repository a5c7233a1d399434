#pragma once
// The program's profile: an INI file of named sections whose section and key names match without
// regard to letter case. It stands in for the desktop framework's profile functions.
//
// The program's own profile is "Veltrane.ini" in $XDG_CONFIG_HOME (default ~/.config), or the
// file named by the environment variable VELTRANE_INI. Every write rewrites the file through a
// temporary file and a rename, so a failed write never loses the old profile.
//
// The file is the user's too: a write changes only the line of its own key (or adds one, and its
// section when there is none) and keeps every other line as it stands: comments (lines starting
// with ';'), lines before the first section, blank lines, lines it does not understand and the
// line ends. When a key stands more than once in a section, the last one counts and is the one
// rewritten.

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

    /// The system's reason the last write of the file failed; "" after one that succeeded.
    std::string LastWriteError() const;

    /// Reads the file again (another process may have changed it).
    void Reload();
    const std::filesystem::path& File() const { return m_file; }

private:
    struct Key {
        std::string name;           ///< as first spelt in the file
        std::string value;          ///< of its last line
        std::vector<size_t> lines;  ///< every line of the key, in file order
    };
    struct Section {
        std::string name;
        std::vector<Key> keys;
        size_t lastLine = 0;  ///< the last key line (or the header) of the section's last block
    };
    /// The sections and keys of m_lines (after every change).
    void Parse();
    const Section* FindSection(const std::string& name) const;
    static const Key* FindKey(const Section& section, const std::string& key);
    bool Save() const;  // caller holds m_mutex

    std::filesystem::path m_file;
    std::vector<std::string> m_lines;  ///< the file's lines without their LF (a CR stays)
    std::vector<Section> m_sections;
    mutable std::string m_lastWriteError;
    mutable std::mutex m_mutex;
};

/// Tells the navigator through the UI services that profile's file could not be written, naming
/// the file and giving the last write's reason.
void TellProfileNotWritten(const Profile& profile);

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
