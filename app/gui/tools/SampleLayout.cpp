// Writes the window layout the sample data folder ships with ("navig1.wsp"), so that a first
// start shows the navigation window and the show-data window side by side under the data bar.
// Usage: veltrane_sample_layout <file>   (resources/data/navig1.wsp)
#include <cstdio>
#include <filesystem>

#include "CNumbers.h"
#include "WindowLayout.h"

namespace {

WindowPlacement Normal(int left, int top, int right, int bottom) {
    WindowPlacement p;
    p.showCmd = SW_SHOWNORMAL;
    p.normalPosition = {left, top, right, bottom};
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        CFprintf(stderr, "usage: %s <navig1.wsp>\n", argv[0]);
        return 2;
    }
    const std::filesystem::path file = argv[1];
    std::error_code ec;
    std::filesystem::remove(file, ec);
    const WindowLayout layout(file);
    // Positions are inside the main window's client area, which is about 990 x 640 pixels when
    // the main window opens at its default size.
    const bool ok = layout.SaveWindowPlacement(Normal(0, 0, 700, 440), kKeyNavigation, 1) &&
                    layout.SaveWindowPlacement(Normal(710, 0, 980, 600), kKeyShowData, 1);
    if (!ok) {
        CFprintf(stderr, "cannot write %s\n", file.c_str());
        return 1;
    }
    return 0;
}
