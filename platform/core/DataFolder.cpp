/*
 * Finds the program, data and log folders and the files in them. DataFolder reads the profile and
 * resolves a relative setting under ProgramFolder. LogFolder resolves in turn under DataFolder.
 * Each of these rereads the profile on every call, so a changed setting takes effect at once.
 * ResolveIn does the joining for all of them: it splits names at either kind of slash and matches
 * each missing part to an entry of the same name in any letter case.
 */
#include "DataFolder.h"

#include <string>
#include <system_error>
#include <vector>

#include "Profile.h"
#include "TextUtil.h"

std::filesystem::path ProgramFolder() {
    std::error_code ec;
    // /proc/self/exe is the Linux link to the running executable. Its parent is the program's
    // folder.
    const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    // When current_path also fails, ec is set again and the result is an empty path.
    if (ec) return std::filesystem::current_path(ec);
    return exe.parent_path();
}

std::filesystem::path DataFolder() {
    const std::filesystem::path setting = GetProfileString("data files", "path", "data");
    if (setting.is_absolute()) return setting;
    // Through ResolveIn, a relative setting loses "." and ".." parts: "..\data" becomes
    // ProgramFolder()/"data".
    return ProgramFolder() / ResolveIn({}, setting.string());
}

std::filesystem::path LogFolder() {
    std::string setting = GetProfileString("data files", "logdir", "log");
    // A key present but blank counts as the default "log", not as the data folder itself.
    if (setting.empty()) setting = "log";
    const std::filesystem::path p = setting;
    if (p.is_absolute()) return p;
    return ResolveIn(DataFolder(), setting);
}

bool EnsureLogFolder() {
    const std::filesystem::path folder = LogFolder();
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return true;
    std::filesystem::create_directories(folder, ec);
    // Checks again instead of trusting ec, so a folder that another thread or process created
    // first still counts as success.
    return std::filesystem::is_directory(folder, ec);
}

std::filesystem::path LogFilePath(std::string_view name) {
    const std::size_t cut = name.find_last_of("/\\");
    // Both separators are cut: "..\logs\shot.txt" leaves "shot.txt".
    const std::string_view plain = cut == std::string_view::npos ? name : name.substr(cut + 1);
    // Returns empty when nothing usable remains, as for "logs/" or "..".
    if (plain.empty() || plain == "." || plain == "..") return {};
    return ResolveIn(LogFolder(), plain);
}

std::filesystem::path ResolveIn(const std::filesystem::path& base, std::string_view name) {
    // Splits at every slash and backslash, so a leading "\" gives an empty first part. That part
    // is dropped below, which keeps "\h1000out.xml" inside base.
    std::vector<std::string> parts;
    std::string part;
    for (char c : name) {
        if (c == '\\' || c == '/') {
            parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    parts.push_back(std::move(part));

    std::filesystem::path result = base;
    // Once one part is missing, no later part can exist, so the folder listing is skipped for the
    // rest.
    bool exists = true;  // while the path so far exists we may look inside it
    for (const auto& p : parts) {
        if (p.empty() || p == "." || p == "..") continue;
        std::filesystem::path exact = result / p;
        std::error_code ec;
        if (!exists || std::filesystem::exists(exact, ec)) {
            result = exact;
            continue;
        }
        bool found = false;
        // An empty base is listed as the current folder, matching how the relative result will be
        // opened.
        const auto dir = result.empty() ? std::filesystem::path(".") : result;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec)) {
            // Takes the first match the listing yields. When two entries differ only in case,
            // which one that is depends on the listing's order.
            if (EqualsNoCase(it->path().filename().string(), p)) {
                result = result / it->path().filename();
                found = true;
                break;
            }
        }
        if (!found) {
            result = exact;
            // Example: "Calibs\new.txt" where "calibs" exists gives base/calibs/new.txt, with the
            // missing file name kept as written.
            exists = false;
        }
    }
    return result;
}

std::filesystem::path DataFile(std::string_view name) { return ResolveIn(DataFolder(), name); }
