/*
 * Gives each fuzzing process its own temporary data folder and profile, and UI services that show
 * nothing. A function-local static Folder does the setup the first time FuzzDataFolder is called:
 * it makes a unique temp directory, points VELTRANE_INI at a profile inside it, resets that
 * profile, stores the data folder path in it, and installs SilentUi. Its destructor removes the UI
 * and deletes the tree at exit. FuzzFile, FuzzCopySample and FuzzPrepareOffscreen all go through
 * FuzzDataFolder, so whichever runs first does the setup.
 */
#include "FuzzSupport.h"

#include <cstdlib>
#include <fstream>
#include <string>

#include "Profile.h"
#include "UiServices.h"

namespace {

class SilentUi : public UiServices {
public:
    int MessageBox(const std::string&, unsigned style, const std::string&) override {
        // Nothing is shown, and the answer comes from DefaultAnswer for the given style alone.
        return DefaultAnswer(style);
    }
    std::optional<std::string> AskNumber(const std::string&, const std::string&) override {
        return std::nullopt;
    }
};

struct Folder {
    std::filesystem::path root;
    std::filesystem::path data;
    SilentUi ui;
    Folder() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "veltrane-fuzz-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in the buffer itself, so pattern then holds the directory it
        // made; without that directory there is nowhere to put the inputs, so failure aborts.
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        root = pattern;
        data = root / "data";
        std::filesystem::create_directories(data);
        setenv("VELTRANE_INI", (root / "Veltrane.ini").c_str(), 1);
        ResetAppProfile();
        WriteProfileString("data files", "path", data.string());
        SetUi(&ui);
    }
    ~Folder() {
        // The installed pointer refers to the ui member, which is destroyed right after this body,
        // so it is withdrawn first.
        SetUi(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
};

}  // namespace

const std::filesystem::path& FuzzDataFolder() {
    // The folder is built on the first call only and destroyed at normal program exit.
    static Folder folder;
    return folder.data;
}

std::filesystem::path FuzzFile(std::string_view name, const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = FuzzDataFolder() / name;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
}

void FuzzCopySample(std::string_view name) {
    const std::filesystem::path from =
        std::filesystem::path(VELTRANE_FUZZ_SOURCE_DIR) / "resources" / "data" / name;
    std::error_code ec;
    std::filesystem::copy(from, FuzzDataFolder() / name,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing,
                          ec);
}

void FuzzLines(const std::uint8_t* data, std::size_t size,
               const std::function<void(std::string_view line)>& line) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    // Using <= yields a last, empty line after a trailing LF, and one empty line for empty input:
    // "a\nb\n" gives "a", "b" and "".
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        line(text.substr(start, end - start));
        start = end + 1;
    }
}

void FuzzPrepareOffscreen() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Called only for its setup side effect.
    FuzzDataFolder();
}
