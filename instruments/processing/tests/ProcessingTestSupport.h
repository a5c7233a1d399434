#pragma once
// Small helpers for the processing tests.

#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <fstream>

/// The number of entries in a folder.
inline std::size_t CountFiles(const std::filesystem::path& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder)) ++n;
    return n;
}

/// Makes a folder read-only for as long as it lives (or until Release). Effective() says
/// whether writing into it really fails for this user.
class ReadOnlyFolder {
public:
    explicit ReadOnlyFolder(std::filesystem::path folder) : m_folder(std::move(folder)) {
        ::chmod(m_folder.c_str(), 0500);
        const auto probe = m_folder / ".probe";
        { std::ofstream out(probe); m_effective = !out; }
        std::filesystem::remove(probe);
    }
    ~ReadOnlyFolder() { Release(); }
    bool Effective() const { return m_effective; }
    void Release() { ::chmod(m_folder.c_str(), 0755); }

private:
    std::filesystem::path m_folder;
    bool m_effective = false;
};
