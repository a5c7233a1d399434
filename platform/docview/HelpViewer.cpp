/*
 * Opens help topics in the desktop's viewer. The part of a topic's address before "::" names the
 * help file, and the part after "::/" becomes the URL's fragment. An absolute folder is searched
 * alone; a relative one is searched beside this module and then beside the program, and the first
 * regular file found goes to QDesktopServices. ShowHelpTopic only reports success, while OpenHelp
 * also tells the user why nothing opened.
 */
#include "HelpViewer.h"

#include <dlfcn.h>

#include <QDesktopServices>
#include <QUrl>

#include <filesystem>
#include <vector>

#include "DataFolder.h"
#include "HelpTopic.h"
#include "UiServices.h"

namespace {

// dladdr on a function of this module gives the file it was loaded from; when that fails, the
// program's folder is used.
std::filesystem::path ModuleFolder() {
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(&ShowHelpTopic), &info) != 0 && info.dli_fname != nullptr)
        return std::filesystem::path(info.dli_fname).parent_path();
    return ProgramFolder();
}

std::string HelpFileOf(const HelpTopic& h) { return h.address.substr(0, h.address.find("::")); }

enum class Shown { kOpened, kNotOpened, kNotInstalled };

Shown Show(const std::string& topic) {
    namespace fs = std::filesystem;
    const HelpTopic h = ParseHelpTopic(topic);
    const std::string file = HelpFileOf(h);
    // For "guide.html::/start" the file is "guide.html" and the page "start"; with no "::/" the
    // page is empty and no fragment is set.
    const std::string page = h.address.find("::/") != std::string::npos
                                 ? h.address.substr(h.address.find("::/") + 3)
                                 : std::string();
    std::vector<fs::path> places;
    const fs::path folder(h.folder);
    if (folder.is_absolute()) {
        places.push_back(folder);
    } else {
        places.push_back(ModuleFolder() / folder);
        places.push_back(ProgramFolder() / folder);
    }
    for (const fs::path& place : places) {
        std::error_code ec;
        const fs::path candidate = place / file;
        if (!fs::is_regular_file(candidate, ec)) continue;
        QUrl url = QUrl::fromLocalFile(QString::fromStdString(candidate.string()));
        if (!page.empty()) url.setFragment(QString::fromStdString(page));
        return QDesktopServices::openUrl(url) ? Shown::kOpened : Shown::kNotOpened;
    }
    return Shown::kNotInstalled;
}

}  // namespace

bool ShowHelpTopic(const std::string& topic) { return Show(topic) == Shown::kOpened; }

bool OpenHelp(const std::string& topic) {
    const Shown shown = Show(topic);
    if (shown == Shown::kOpened) return true;
    const std::string file = HelpFileOf(ParseHelpTopic(topic));
    Ui().MessageBox(shown == Shown::kNotInstalled
                        ? "No help is installed: the help file " + file + " was not found."
                        : "The help file " + file + " could not be opened: no viewer for it.",
                    MB_OK | MB_ICONINFORMATION);
    return false;
}
