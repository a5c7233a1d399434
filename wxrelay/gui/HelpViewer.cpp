/*
 * Opens a help topic in the desktop's viewer. ShowHelpTopic parses the topic into a folder and an
 * address, looks for the address's file in one or two folders, and hands the first file found to
 * the desktop as a file URL with the page as its fragment.
 */
#include "HelpViewer.h"

#include <dlfcn.h>

#include <QDesktopServices>
#include <QUrl>

#include <filesystem>

#include "DataFolder.h"
#include "HelpTopic.h"

namespace {

std::filesystem::path LibraryFolder() {
    Dl_info info{};
    // dladdr on this function's own address names the loaded file that holds it; when that fails,
    // the program's folder is used instead.
    if (::dladdr(reinterpret_cast<void*>(&ShowHelpTopic), &info) != 0 && info.dli_fname != nullptr)
        return std::filesystem::path(info.dli_fname).parent_path();
    return ProgramFolder();
}

}  // namespace

bool ShowHelpTopic(const std::string& topic) {
    namespace fs = std::filesystem;
    const HelpTopic h = ParseHelpTopic(topic);
    // "wx.chm::/intro.htm" gives file "wx.chm" and page "intro.htm"; an address without "::/" has
    // an empty page, and one without "::" is all file.
    const std::string file = h.address.substr(0, h.address.find("::"));
    const std::string page = h.address.find("::/") != std::string::npos
                                 ? h.address.substr(h.address.find("::/") + 3)
                                 : std::string();
    std::vector<fs::path> places;
    const fs::path folder(h.folder);
    if (folder.is_absolute()) {
        places.push_back(folder);
    } else {
        places.push_back(LibraryFolder() / folder);
        places.push_back(ProgramFolder() / folder);
    }
    // The first folder that holds the file as a regular file wins; when none does, the result is
    // false and no viewer starts.
    for (const fs::path& place : places) {
        std::error_code ec;
        const fs::path candidate = place / file;
        if (!fs::is_regular_file(candidate, ec)) continue;
        QUrl url = QUrl::fromLocalFile(QString::fromStdString(candidate.string()));
        if (!page.empty()) url.setFragment(QString::fromStdString(page));
        return QDesktopServices::openUrl(url);
    }
    return false;
}
