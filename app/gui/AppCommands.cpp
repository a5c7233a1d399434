// The application's instrument and log commands: the instruments window, wind shear, the KRX
// log, the report definition's log files in the File menu and the log entry, average reset.
#include <QAction>
#include <QApplication>
#include <QMenu>

#include "CMainFrame.h"
#include "OtherBoatControlDialog.h"
#include "TwoBoatLink.h"
#include "CVeltraneApp.h"
#include "CommsChannel.h"
#include "CommsGlobals.h"
#include "Document.h"
#include "InstrumentSystem.h"
#include "InstrumentSystemDialog.h"
#include "LogDefinition.h"
#include "ManOverboardDialog.h"
#include "SelectLogfileDialog.h"
#include "NavigationOptions.h"
#include "ProcessingGlobals.h"
#include "ShellLinks.h"
#include "TypedNumber.h"
#include "StringTable.h"
#include "UiServices.h"
#include "UserVariables.h"
#include "VariableAccess.h"

namespace {

// Sixteen consecutive command ids, one per report log file; a file's index is its id minus
// kFirstLogItem, so 32850 stands for file 2.
constexpr int kFirstLogItem = 32848;
constexpr int kLastLogItem = 32863;
constexpr int kKrxLog = 34001;

// Types 1 to 8 give false; 0, negative types and anything above 8 give true.
bool IsSimulator(int type) { return type < 1 || type > 8; }

// Wind shear: variable 15, typed on the keypad; the KRX gets the typed text (with a point).
void AdjustWindShear() {
    // The prompt joins string 588 with the current value of variable 15 formatted at width 3.
    const std::string prompt = LoadString(588) + ": " + g_variables.FormatCurrent(15, 3);
    const auto text = Ui().AskNumber(prompt, {});
    float value = 0;
    // A cancelled prompt or text that does not parse as a float leaves the variable as it was and
    // sends nothing.
    if (!text || !ReadFloat(*text, value)) return;
    SetVariableValue(15, value);
    // The instrument system is sent the typed text after WithDecimalPoint, not the parsed float.
    if (g_instrumentSystem != nullptr) g_instrumentSystem->SendKrxText(WithDecimalPoint(*text));
}

}  // namespace

void CVeltraneApp::AddInstrumentCommands() {
    auto instruments = [this](bool userVariables) {
        // Every branch below falls through to restoreOverrideCursor, so the wait cursor never
        // stays on.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // m_userVarsRequest is a member; nothing in this lambda clears it, so after one
        // user-variables request later plain requests also skip the simulator branch.
        if (userVariables) m_userVarsRequest = 1;
        const int type = InstrumentSystemType();
        // Branch order: a simulator with no user-variables request only shows the system's
        // control; otherwise an open instruments document has its frames activated; only then is a
        // new window opened, if the template is available.
        if (m_userVarsRequest == 0 && IsSimulator(type)) {
            if (g_instrumentSystem != nullptr) g_instrumentSystem->ShowControl();
        } else if (m_instrumentsDoc != nullptr) {
            if (CMainFrame* m = MainFrame()) m->ActivateDocumentFrames(m_instrumentsDoc);
        } else if (m_instrumentsTemplate != nullptr && m_instrumentsTemplate->IsAvailable()) {
            // The port stays acquired for the instruments window, which releases it.
            CommsChannel* port =
                g_instrumentSystem != nullptr ? g_instrumentSystem->InstrumentPort() : nullptr;
            // With a user-variables request no port is needed; otherwise Acquire must return
            // nonzero. Port is non-null only when g_instrumentSystem is, so ProbeKrx is reached
            // with a live system.
            bool ok = m_userVarsRequest != 0;
            if (!ok && port != nullptr && port->Acquire(0, 0) != 0) {
                ok = true;
                // For the KRX a nonzero probe result gives the port back and cancels the window.
                if (type == kInstrumentKrx && g_instrumentSystem->ProbeKrx() != 0) {
                    port->Release(0);
                    ok = false;
                }
            }
            if (ok) OpenWindow(m_instrumentsTemplate, m_instrumentsDoc, kKeyInstruments);
        }
        QApplication::restoreOverrideCursor();
    };
    auto update = [this](CmdUI& ui) {
        // The window items are enabled while the template is available; 32831 is also enabled for
        // a simulator with a system, so its control can be shown. The check marks an open
        // instruments document.
        const bool window = m_instrumentsTemplate != nullptr && m_instrumentsTemplate->IsAvailable();
        ui.Enable(window || (ui.Id() == 32831 && IsSimulator(InstrumentSystemType()) &&
                             g_instrumentSystem != nullptr));
        ui.SetCheck(m_instrumentsDoc != nullptr);
    };
    OnCommand(32831, [instruments](int) { instruments(false); }, update);
    // Without user variables the item leaves the menu being shown.
    OnCommand(34203, [instruments](int) { instruments(true); }, [update](CmdUI& ui) {
        // m_index is lowered along with the removed action so it keeps matching the menu's
        // shortened action list.
        if (!g_userVariables || !g_userVariables->HasAny()) {
            if (ui.m_menu != nullptr && ui.m_action != nullptr) {
                ui.m_menu->removeAction(ui.m_action);
                --ui.m_index;
            }
            ui.Enable(false);
            return;
        }
        update(ui);
    });

    OnCommand(32832,
              [this](int) {
                  // The instruments document is closed before the system changes; the update
                  // handler only enables this while no such document is open anyway.
                  if (m_instrumentsDoc != nullptr) m_instrumentsDoc->OnCloseDocument();
                  if (g_instrumentSystem != nullptr)
                      ChangeInstrumentSystem(m_pMainWnd, *g_instrumentSystem);
              },
              [this](CmdUI& ui) {
                  ui.Enable(m_instrumentsDoc == nullptr && g_instrumentSystem != nullptr);
              });
    OnCommand(32824, [](int) {
        CommsChannel* port =
            g_instrumentSystem != nullptr ? g_instrumentSystem->InstrumentPort() : nullptr;
        // Acquire returning 0 means the port could not be taken, and the wind shear prompt is
        // skipped.
        if (port == nullptr || port->Acquire(0, 0) == 0) return;
        AdjustWindShear();
        // The port is released only after the prompt and any send have finished.
        port->Release(0);
    });
    OnCommand(kKrxLog, [](int) {
        // Only a KRX system is sent "D\r"; other types ignore the command.
        if (InstrumentSystemType() == kInstrumentKrx && g_instrumentSystem != nullptr)
            g_instrumentSystem->SendCommand("D\r");
    });
    OnCommand(32876, [](int) { g_variables.ResetAverages(); });
    OnCommand(32894, [this](int) {
        ManOverboardDialog dlg(MainFrame());
        dlg.exec();
    });
    OnCommand(
        32895,
        [this](int) {
            if (g_twoBoatLink == nullptr || !g_twoBoatLink->HasPort()) return;
            OtherBoatControlDialog dlg(*g_twoBoatLink, MainFrame());
            dlg.exec();
        },
        [](CmdUI& ui) { ui.Enable(g_twoBoatLink != nullptr && g_twoBoatLink->HasPort()); });
}

void CVeltraneApp::AddLogCommands() {
    OnCommandRange(kFirstLogItem, kLastLogItem, [](int id) {
        // The id maps to a file index, e.g. 32848 toggles file 0.
        if (g_logDefinition) g_logDefinition->ToggleFile(id - kFirstLogItem);
    });
    // "Add Entry to &Log": a typed text to the chosen log files, on or off.
    OnCommand(34010, [this](int) {
        LogDefinition* logs = g_logDefinition.get();
        if (logs == nullptr) return;
        std::vector<std::string> names;
        const int count = logs->CountFiles();
        int on = 0;
        // NextFile is called once per file in order; a missing name becomes an empty string, and
        // the on flag is not used here.
        for (int i = 0; i < count; ++i) names.push_back(logs->NextFile(&on).value_or(""));
        SelectLogfileDialog dlg(names, m_pMainWnd);
        // A cancelled dialog adds no entry; otherwise the text goes to the files chosen in the
        // dialog.
        if (dlg.exec() != QDialog::Accepted) return;
        logs->AddEntry(dlg.Text(), dlg.Selected());
    });
    // The first item of the File menu rebuilds the log file items each time the menu opens.
    OnUpdate(kFirstLogItem, [this](CmdUI& ui) {
        QMenu* menu = ui.m_menu;
        CMainFrame* main = MainFrame();
        LogDefinition* logs = g_logDefinition.get();
        if (menu == nullptr || main == nullptr) return;
        // While ShowDataMenu holds the log menu, or with no log definition, nothing is rebuilt;
        // the item is only enabled when there is at least one file.
        if (logs == nullptr || logs->IsMenuHeld()) {
            ui.Enable(logs != nullptr && logs->CountFiles() > 0);
            return;
        }
        // Take off the items of the previous build.
        const int previous = std::max(logs->MenuItemCount(), 1);
        for (QAction* a : menu->actions()) {
            const int id = a->data().toInt();
            if ((id >= kFirstLogItem && id < kFirstLogItem + previous && id != kFirstLogItem) ||
                id == kKrxLog)
                menu->removeAction(a);
        }
        // A negative index is treated as 0.
        int position = std::max(ui.m_index, 0);
        const int count = logs->CountFiles();
        for (int i = 0; i < count; ++i) {
            int on = 0;
            const std::string name = logs->NextFile(&on).value_or("");
            const std::string text = LogFileItemText(i, name);
            QAction* a = main->CommandAction(kFirstLogItem + i);
            a->setText(QString::fromStdString(text));
            a->setCheckable(true);
            a->setChecked(on != 0);
            a->setEnabled(true);
            // Item 0 reuses the handler's own entry through SetText and SetCheck; later files get
            // the frame's command actions inserted after it.
            if (i == 0) {
                ui.SetText(text);
                ui.SetCheck(on != 0);
            } else {
                // value returns null past the end, and insertAction with a null position appends.
                menu->insertAction(menu->actions().value(position + i), a);
            }
        }
        // last is the position of the last log item; with no files it is the position itself.
        // Example: position 0 and 3 files give 2.
        int last = position + std::max(count, 1) - 1;
        // With no files the first item reads "log report", unchecked and disabled.
        if (count == 0) {
            ui.SetText("log report");
            ui.SetCheck(0);
            ui.Enable(false);
        }
        // Stored so the next rebuild knows how many items to remove.
        logs->SetMenuItemCount(count);
        if (InstrumentSystemType() == kInstrumentKrx) {
            QAction* krx = main->CommandAction(kKrxLog, "&KRX Log");
            // The KRX item goes before the action two places past the last log item, or at the end
            // if there is none.
            menu->insertAction(menu->actions().value(last + 2), krx);
        }
        // m_index is moved to the last log item so it accounts for the items just inserted.
        ui.m_index = last;
    });
}
