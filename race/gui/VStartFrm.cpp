/*
 * The data bar is made through the program's create hook when the client is created and is set as
 * the inner window's menu widget. Refreshing and hiding both do nothing without a bar or a hook.
 */
#include "VStartFrm.h"

#include <QMainWindow>
#include <QWidget>

VStartFrm::DataBarHooks VStartFrm::s_dataBar;

VStartFrm::VStartFrm() {
    OnCommand(34202, [this](int) { ToggleDataBar(); },
              [this](CmdUI& ui) {
                  // The command is greyed while there is no bar, and it is checked only while the
                  // bar is visible.
                  ui.Enable(m_dataBar != nullptr);
                  ui.SetCheck(m_dataBar != nullptr && !m_dataBar->isHidden());
              });
}

bool VStartFrm::OnCreateClient() {
    if (s_dataBar.create) {
        m_dataBar = s_dataBar.create(Inner());
        if (m_dataBar != nullptr) Inner()->setMenuWidget(m_dataBar);
    }
    return ChildFrame::OnCreateClient();
}

void VStartFrm::RefreshDataBar() {
    if (m_dataBar != nullptr && s_dataBar.refresh) s_dataBar.refresh(m_dataBar);
}

void VStartFrm::ToggleDataBar() {
    if (m_dataBar != nullptr) m_dataBar->setHidden(!m_dataBar->isHidden());
}
