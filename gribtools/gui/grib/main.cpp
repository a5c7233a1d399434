// grib: the GRIB edition 1 viewer.
#include <QApplication>
#include <QDir>
#include <cstdlib>

#include "CGribApp.h"
#include "QtUiServices.h"
#include "UiServices.h"

int main(int argc, char** argv) {
    // The viewer keeps its recent files in a profile of its own, not the main program's.
    if (std::getenv("VELTRANE_INI") == nullptr) {
        const char* config = std::getenv("XDG_CONFIG_HOME");
        const QString folder = config != nullptr && *config != '\0'
                                   ? QString::fromLocal8Bit(config)
                                   : QDir::homePath() + "/.config";
        setenv("VELTRANE_INI", (folder + "/grib.ini").toLocal8Bit().constData(), 1);
    }
    QApplication qt(argc, argv);
    QApplication::setApplicationName("grib");
    QApplication::setQuitOnLastWindowClosed(false);
    QtUiServices ui;
    ui.SetCaption("Grib");
    SetUi(&ui);
    int code = 0;
    {
        grib_viewer::CGribApp theApp;
        if (argc > 1) theApp.m_commandLine = argv[1];
        code = theApp.Run();
    }
    SetUi(nullptr);
    return code;
}
