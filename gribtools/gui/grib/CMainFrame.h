#pragma once
// The viewer's main frame: the MDI area, the toolbar and the status bar.

#include "MainFrame.h"

class QToolBar;

namespace grib_viewer {

class CMainFrame : public MainFrame {
public:
    CMainFrame();
    QToolBar* ToolBar() const { return m_toolBar; }

private:
    QToolBar* m_toolBar = nullptr;
};

}  // namespace grib_viewer
