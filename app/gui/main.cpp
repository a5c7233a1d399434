// Veltrane: the desktop program.
#include <QApplication>
#include <cstring>

#include "CKeyNum.h"
#include "CommsDialogs.h"
#include "CVeltraneApp.h"
#include "QtUiServices.h"
#include "UiServices.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    QApplication::setApplicationName("Veltrane");
    // The application's own run loop, not the closing of windows, decides when to quit.
    QApplication::setQuitOnLastWindowClosed(false);
    QtUiServices ui;
    // The number and coordinate prompts both open the keypad with no parent; the coordinate one
    // passes no initial text.
    ui.SetNumberPrompt([](const std::string& prompt, const std::string& initial) {
        return ShowKeypad(nullptr, prompt, initial);
    });
    ui.SetCoordinatePrompt([](const std::string& prompt, bool longitude) {
        return ShowKeypad(nullptr, prompt, {},
                          longitude ? KeypadKind::Longitude : KeypadKind::Latitude);
    });
    // Installed before the app runs; cleared after Run since ui is a local that dies with main.
    SetUi(&ui);
    InstallCommsDialogs();
    // Arguments: an optional file to open; "-min"/"-max" stand for the show command.
    for (int i = 1; i < argc; ++i) {
        // A later argument overrides an earlier one: "x -max y" shows the window maximized and
        // opens y.
        if (std::strcmp(argv[i], "-min") == 0)
            theApp.m_showCmd = SW_SHOWMINIMIZED;
        else if (std::strcmp(argv[i], "-max") == 0)
            theApp.m_showCmd = SW_SHOWMAXIMIZED;
        else
            theApp.m_commandLine = argv[i];
    }
    const int code = theApp.Run();
    SetUi(nullptr);
    return code;
}
