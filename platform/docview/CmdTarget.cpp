/*
 * CmdUI gathers what an update handler decides, and Apply writes it to the menu or toolbar action
 * and the status label. Each CmdTarget appends entries in registration order, and OnCmdMsg
 * searches them newest first.
 */
#include "CmdTarget.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

void CmdUI::RemoveFromMenu() {
    // A toolbar button or status pane has no menu and is only greyed.
    if (m_menu != nullptr && m_action != nullptr) {
        m_menu->removeAction(m_action);
        --m_index;  // the menu's walk goes on with the item that took this one's place
    }
    m_enabled = false;
}

void CmdUI::Apply() const {
    if (m_action != nullptr) {
        m_action->setEnabled(m_enabled);
        // The check state is touched only if the handler called SetCheck or SetRadio.
        if (m_checked) {
            m_action->setCheckable(true);
            m_action->setChecked(*m_checked);
        }
        if (m_text) m_action->setText(QString::fromStdString(*m_text));
    }
    if (m_pane != nullptr) {
        m_pane->setEnabled(m_enabled);
        if (m_text) m_pane->setText(QString::fromStdString(*m_text));
    }
}

bool CmdTarget::OnCmdMsg(int id, CmdUI* ui) {
    if (ui != nullptr) {
        // With ui set, any matching update entry is searched for before handler entries, so an
        // older update handler still beats a newer handler-only entry.
        for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
            if (const auto& e = *it; id >= e.first && id <= e.last && e.update) {
                e.update(*ui);
                return true;
            }
    }
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (const auto& e = *it; id >= e.first && id <= e.last && e.handler) {
            if (ui != nullptr) {
                // A handler without an update handler just enables the item; the handler itself is
                // not run.
                ui->Enable(true);
            } else {
                // A handler may delete its target ("Close" deletes the document): it runs from a
                // copy, and nothing of the target is touched after it.
                const Handler handler = e.handler;
                handler(id);
            }
            return true;
        }
    return false;
}

void CmdTarget::OnCommand(int id, Handler handler, UpdateHandler update) {
    OnCommandRange(id, id, std::move(handler), std::move(update));
}

void CmdTarget::OnCommandRange(int first, int last, Handler handler, UpdateHandler update) {
    // Appended at the end, which is what lets a later registration win over an earlier one.
    m_entries.push_back({first, last, std::move(handler), std::move(update)});
}

void CmdTarget::OnUpdate(int id, UpdateHandler update) { OnUpdateRange(id, id, std::move(update)); }

void CmdTarget::OnUpdateRange(int first, int last, UpdateHandler update) {
    m_entries.push_back({first, last, {}, std::move(update)});
}
