#pragma once
// The GRIB viewer's application object: its one document template, the main frame, the
// command line, the recent files, the printer and About.

#include <memory>
#include <string>

#include "App.h"

class QPrinter;

namespace grib_viewer {

class CMainFrame;

class CGribApp : public App {
public:
    CGribApp();
    ~CGribApp() override;

    /// Start-up: colours, the template, the main frame, the command line's file (or a new empty
    /// document), the main window shown.
    bool InitInstance() override;
    CMainFrame* Main() const;

    /// The file named on the command line ("" for none).
    std::string m_commandLine;

    /// The printer that Print Setup sets up and printing uses (the running program's).
    static QPrinter& Printer();

private:
    std::unique_ptr<QPrinter> m_printer;
};

}  // namespace grib_viewer
