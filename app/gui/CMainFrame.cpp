/*
 * Runs the main window. The constructor registers command and status-pane update handlers;
 * OnCreate sets the title from the comms profile, fills the status bar and adds the data bar at
 * the top and the icon bar at the left. RestorePlacement shows the frame from a stored placement
 * or from the show command, and a 200 ms timer forwards each tick to the application. The icon-bar
 * pop-ups all pass through ShowPopup, which appends CANCEL, hooks submenus and runs their update
 * handlers before showing. OnClose stores the placement, and OnDestroy stops the worker threads
 * and then the timer.
 */
#include "CMainFrame.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "CNumbers.h"
#include "CVeltraneApp.h"
#include "ChildFrame.h"
#include "DisplayVariables.h"
#include "Document.h"
#include "FramePlacement.h"
#include "CommsGlobals.h"
#include "IncomingDataDialog.h"
#include "InstrumentSystem.h"
#include "LogDefinition.h"
#include "MenuTable.h"
#include "ProgramResources.h"
#include "QtUiServices.h"
#include "ProgramState.h"
#include "ShellLinks.h"
#include "Profile.h"
#include "StringTable.h"
#include "TimeOnTimeDialog.h"
#include "UiServices.h"
#include "VDataBar.h"
#include "View.h"
#include "WorkerThreads.h"

// ---- CMainFrame -------------------------------------------------------------------------------

CMainFrame::CMainFrame() : MainFrame(kMenuMain) {
    setObjectName("MyVeltraneClass");
    setWindowIcon(ProgramIcon());
    resize(1100, 760);  // the first start, before a placement is stored
    // The command flips the data bar's visibility; the check follows isVisible.
    OnCommand(32847, [this](int) { m_dataBar->setVisible(!m_dataBar->isVisible()); },
              [this](CmdUI& ui) { ui.SetCheck(m_dataBar != nullptr && m_dataBar->isVisible()); });
    OnCommand(32987, [this](int) { m_iconBar->setVisible(!m_iconBar->isVisible()); },
              [this](CmdUI& ui) { ui.SetCheck(m_iconBar != nullptr && m_iconBar->isVisible()); });
    OnCommand(61186, [this](int) { showMinimized(); });
    OnCommand(34218, [](int) {});
    OnCommand(34217, [this](int) {
        TimeOnTimeDialog dlg(this);
        dlg.exec();
    });
    OnCommand(34016,
              [this](int) {
                  if (g_instrumentSystem != nullptr) ShowIncomingData(this, *g_instrumentSystem);
              },
              [](CmdUI& ui) {
                  // Enabled only with an instrument system whose Type is nonzero.
                  ui.Enable(g_instrumentSystem != nullptr && g_instrumentSystem->Type() != 0);
              });
    OnUpdate(59145, [this](CmdUI& ui) { UpdateGpsPane(ui); });
    // The keyboard indicators show their text while their lock is on.
    m_keyboardLocks = ReadKeyboardLocks;
    // Covers ids 59137 to 59139. If m_keyboardLocks returns no value, all three panes are left
    // empty.
    OnUpdateRange(kPaneCaps, kPaneScroll, [this](CmdUI& ui) {
        const std::optional<KeyboardLocks> locks = m_keyboardLocks();
        bool on = false;
        if (locks) {
            if (ui.Id() == kPaneCaps) on = locks->caps;
            if (ui.Id() == kPaneNum) on = locks->num;
            if (ui.Id() == kPaneScroll) on = locks->scroll;
        }
        ui.SetText(on ? LoadString(ui.Id()) : std::string());
    });
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::OnCreate() {
    std::string title = "Veltrane";
    // The default is 2. Value 0 appends " Server" and 1 appends " Client"; any other value leaves
    // the plain title.
    const int netType = GetProfileInt("comms", "comnettype", 2);
    if (netType == 0) title += " Server";
    if (netType == 1) title += " Client";
    setWindowTitle(QString::fromStdString(title));

    SetIndicators({{59143, LoadString(59143)},
                   {59144, LoadString(59144)},
                   {59142, LoadString(59142)},
                   {59145, LoadString(59145)},
                   {kPaneCaps, LoadString(kPaneCaps)},
                   {kPaneNum, LoadString(kPaneNum)},
                   {kPaneScroll, LoadString(kPaneScroll)}});
    // The string-table texts only size the panes: the cursor panes stay empty until the chart
    // fills them, the GPS pane until the GPS is heard.
    for (int pane : {59143, 59144, 59142, 59145}) SetPaneText(pane, "");
    statusBar()->setObjectName("59393");

    m_dataBar = new VDataBar;
    TopArea()->addWidget(m_dataBar);

    m_iconBar = new IconBar;
    m_iconBar->Setup(this);
    addToolBar(Qt::LeftToolBarArea, m_iconBar);
    SetMenuResource(kMenuMain);
    // The main accelerators' Save: the active window's document takes it.
    CommandAction(57603, "\tCtrl+S");
    return true;
}

void CMainFrame::LoadDataBarLayout() {
    m_dataBar->SetLayoutFile("\\databar2.d");
    // Before the data bar has a width, 0 while it is unshown, the frame's width is used instead.
    m_dataBar->Layout(m_dataBar->width() > 0 ? m_dataBar->width() : width());
}

void CMainFrame::RestorePlacement(int showCmd) {
    WindowPlacement p;
    // A non-normal showCmd replaces the stored one. A stored normal show with
    // WPF_RESTORETOMAXIMIZED becomes maximized, e.g. showCmd SW_SHOWNORMAL with a stored normal,
    // flagged placement opens maximized.
    if (theApp.LoadWindowPlacement(p, kKeyMainFrame)) {
        if (showCmd != SW_SHOWNORMAL) p.showCmd = showCmd;
        if (p.showCmd == SW_SHOWNORMAL && (p.flags & WPF_RESTORETOMAXIMIZED) != 0)
            p.showCmd = SW_SHOWMAXIMIZED;
        SetFramePlacement(this, p);
        // show is called only when applying the placement left the frame hidden.
        if (!isVisible()) show();
    } else {
        // With no stored placement the frame is shown according to showCmd alone.
        if (showCmd == SW_SHOWMAXIMIZED)
            showMaximized();
        else if (showCmd == SW_SHOWMINIMIZED)
            showMinimized();
        else
            show();
    }
}

void CMainFrame::StartTimer() {
    // The timer is created and connected once; later calls just restart it.
    if (m_timer == nullptr) {
        m_timer = new QTimer(this);
        m_timer->setInterval(200);
        QObject::connect(m_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    }
    m_timer->start();
    // If the timer is still inactive after start, message 410 is shown and the program runs
    // without ticks.
    if (!m_timer->isActive()) MessageBoxId(410, MB_OK);
}

void CMainFrame::StopTimer() {
    if (m_timer != nullptr) m_timer->stop();
}

bool CMainFrame::TimerRunning() const { return m_timer != nullptr && m_timer->isActive(); }

void CMainFrame::OnTimer() { theApp.OnTick(); }

void CMainFrame::ActivateDocumentFrames(Document* doc) {
    if (doc == nullptr) return;
    for (View* v : doc->Views())
        if (ChildFrame* f = v->GetParentFrame()) f->ActivateFrame(f->isMinimized() ? SW_RESTORE : -1);
}

void CMainFrame::SetPositionPane(const std::string& text) { SetPaneText(59142, text); }
void CMainFrame::SetRangeBearingPane(const std::string& text) { SetPaneText(59144, text); }
void CMainFrame::SetWindPane(const std::string& text) { SetPaneText(59143, text); }

void CMainFrame::RefreshDataBar() {
    if (m_dataBar != nullptr) m_dataBar->Refresh();
}

void CMainFrame::OnReportDefinitionSaved() {
    if (g_logDefinition) g_logDefinition->Reload();
}

void CMainFrame::UpdateGpsPane(CmdUI& ui) {
    // The flag is read afresh on every update and stored atomically.
    m_gpsPaneEnabled.store(GpsPaneEnabled() ? 1 : 0);
    // Before startup completes, or while the pane is disabled, the pane text is left unchanged.
    if (m_startupComplete == 0 || m_gpsPaneEnabled.load() == 0) return;
    const auto [fixVar, satVar] = GpsStatusVariables();
    // Values are scaled by 1000. The 0.1 added before truncation absorbs float error: 1999.9 gives
    // 2.0999 and so 2, and 1000 gives 1.1 and so 1.
    const int fix = static_cast<int>(Variables().Value(fixVar) / 1000.0f + 0.1f);
    const int sats = static_cast<int>(Variables().Value(satVar) / 1000.0f + 0.1f);
    char text[32];
    if (fix == 1)
        CSnprintf(text, sizeof text, "GPS %d", sats);
    else if (fix == 2)
        CSnprintf(text, sizeof text, "DGPS %d", sats);
    else
        CSnprintf(text, sizeof text, "NO FIX");
    ui.SetText(text);
    // Bit 4 records that a fix was seen since the last warning; a DGPS fix arms both states.
    if (fix == 1) m_gpsAlarmState |= 4;
    if (fix == 2) {
        m_gpsAlarmState |= 4;
        m_dgpsAlarmState |= 4;
    }
    // The loss-of-fix warnings are modeless: the program goes on while they are up.
    if (fix < 2 && (m_dgpsAlarmState & 2) && (m_dgpsAlarmState & 4) && !(m_dgpsAlarmState & 1)) {
        // fix < 2 catches the loss of DGPS, and the check for fix < 1 below catches the loss of
        // any fix.
        m_dgpsAlarmState = (m_dgpsAlarmState & ~4) | 1;
        ShowFixWarning(this, "NO DGPS", &m_dgpsAlarmState);
    }
    if (fix < 1 && (m_gpsAlarmState & 2) && (m_gpsAlarmState & 4) && !(m_gpsAlarmState & 1)) {
        m_gpsAlarmState = (m_gpsAlarmState & ~4) | 1;
        ShowFixWarning(this, "NO FIX", &m_gpsAlarmState);
    }
}

void CMainFrame::ShowPopup(QMenu* menu, int button) {
    if (menu == nullptr) return;
    // The separator and CANCEL are appended on each showing. CANCEL is connected to nothing, so
    // picking it only closes the menu.
    menu->addSeparator();
    menu->addAction("CANCEL");  // command 0: does nothing
    // Submenus are hooked and UpdateMenu runs the update handlers, so enable and check states are
    // current before the menu appears.
    for (QMenu* m : menu->findChildren<QMenu*>()) HookMenu(m);
    UpdateMenu(menu);
    // A set hook receives the menu instead of it being shown at the icon bar's point for this
    // button.
    if (m_popupHook)
        m_popupHook(menu);
    else
        menu->exec(m_iconBar->PopupPoint(button));
}

namespace {
ActionSource FrameActions(MainFrame* f) {
    // Turns the frame's CommandAction into the ActionSource that LoadPopup builds its items with.
    return [f](int id, const std::string& text) { return f->CommandAction(id, text); };
}
}  // namespace

void CMainFrame::ShowPolarsMenu() {
    // The unique_ptr deletes the loaded menu once ShowPopup returns.
    std::unique_ptr<QMenu> menu(LoadPopup(kMenuPolars, 0, this, FrameActions(this)));
    ShowPopup(menu.get(), 5);
}

void CMainFrame::ShowGlobalMenu() {
    std::unique_ptr<QMenu> menu(LoadPopup(kMenuGlobal, 0, this, FrameActions(this)));
    ShowPopup(menu.get(), 6);
}

std::string LogFileItemText(int index, const std::string& name) {
    std::string text = "&";
    // The digit is '1' plus the index: index 0 gives "&1 name" and index 2 gives "&3 name".
    text += static_cast<char>('1' + index);
    return text + " " + name;
}

void CMainFrame::ShowDataMenu(DocTemplate* timeSeries) {
    std::unique_ptr<QMenu> menu(LoadPopup(kMenuData, 0, this, FrameActions(this)));
    if (!menu) return;
    // The report definition's log files come first. The hold keeps the File menu's update
    // handler from rebuilding these items while the pop-up is open.
    LogDefinition* logs = g_logDefinition.get();
    if (logs != nullptr) {
        // The hold is set before building and released after ShowPopup; the return at the null
        // check happens before it, so the pair stays matched.
        logs->ToggleMenuHold();
        const int count = logs->CountFiles();
        for (int i = 0; i < count; ++i) {
            int on = 0;
            const std::string name = logs->NextFile(&on).value_or("");
            const std::string text = LogFileItemText(i, name);
            QAction* a = new QAction(QString::fromStdString(text), menu.get());
            a->setCheckable(true);
            a->setChecked(on != 0);
            const int id = 32848 + i;
            // Picks go through RouteCommand with ids 32848 + i, the same ids the File menu's log
            // items use.
            QObject::connect(a, &QAction::triggered, this, [id] { theApp.RouteCommand(id); });
            // Inserting before the action at i keeps the files first and in order; past the end
            // they are appended.
            menu->insertAction(menu->actions().value(i), a);
        }
    }
    // "&KRX Log" stays only for the KRX.
    if (InstrumentSystemType() != kInstrumentKrx)
        for (QAction* a : menu->actions())
            if (a->data().toInt() == 34001) menu->removeAction(a);
    if (timeSeries != nullptr) {
        int i = 0;
        // Each time-series document is appended as a checked item with id 32954 plus its index.
        for (const auto& doc : timeSeries->Documents()) {
            QAction* a = menu->addAction(QString::fromStdString(doc->GetTitle()));
            a->setCheckable(true);
            a->setChecked(true);
            const int id = 32954 + i++;
            QObject::connect(a, &QAction::triggered, this, [id] { theApp.RouteCommand(id); });
        }
    }
    ShowPopup(menu.get(), 4);
    if (logs != nullptr) logs->ToggleMenuHold();
}

void CMainFrame::ShowContextMenu() {
    ChildFrame* active = MDIGetActive();
    const bool maximised = active != nullptr && active->isMaximized();
    QMenuBar* bar = menuBar();
    const auto top = bar->actions();
    if (top.isEmpty()) return;
    // The first menu of the menu bar is used, unless its first item is log item 32848, in which
    // case the chart pop-up is loaded instead.
    QMenu* popup = top.value(0) != nullptr ? top.value(0)->menu() : nullptr;
    std::unique_ptr<QMenu> loaded;
    if (popup != nullptr && !popup->actions().isEmpty() &&
        popup->actions().front()->data().toInt() == 32848) {
        loaded.reset(LoadPopup(kMenuChart, 0, this, FrameActions(this)));
        if (!loaded) return;
        popup = loaded.get();
    }
    // With no menu at all, only a maximized child gets an empty menu to carry Restore.
    if (popup == nullptr) {
        if (!maximised) return;
        loaded = std::make_unique<QMenu>(this);
        popup = loaded.get();
    }
    // Items added for this showing only, taken off again afterwards.
    std::vector<QAction*> added;
    // The separator is added only when the menu already has items.
    if (!popup->actions().isEmpty()) added.push_back(popup->addSeparator());
    if (maximised) {
        QAction* restore = popup->addAction("&Restore");
        QObject::connect(restore, &QAction::triggered, active, [active] { active->showNormal(); });
        added.push_back(restore);
    }
    added.push_back(popup->addAction("CANCEL"));
    for (QMenu* m : popup->findChildren<QMenu*>()) HookMenu(m);
    UpdateMenu(popup);
    if (m_popupHook)
        m_popupHook(popup);
    else
        popup->exec(m_iconBar->PopupPoint(7));
    // Added items are removed in reverse and deleted, so a menu-bar menu is left with its earlier
    // contents.
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
        popup->removeAction(*it);
        delete *it;
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* e) {
    // Only drags that carry URLs are accepted.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
    else
        e->ignore();
}

void CMainFrame::dropEvent(QDropEvent* e) {
    const auto urls = e->mimeData()->urls();
    e->acceptProposedAction();
    activateWindow();
    // Each local file is opened in turn; other URLs are skipped.
    for (const QUrl& url : urls)
        if (url.isLocalFile()) theApp.OpenDocumentFile(url.toLocalFile().toStdString());
}

void CMainFrame::OnClose() {
    m_closing = 1;
    WindowPlacement p;
    if (GetFramePlacement(this, p)) {
        // The flags are replaced, so only restore-to-maximized is recorded.
        p.flags = isMaximized() ? WPF_RESTORETOMAXIMIZED : 0;
        theApp.SaveWindowPlacement(p, kKeyMainFrame, 0);
    }
    MainFrame::OnClose();
}

void CMainFrame::OnDestroy() {
    // The threads are joined here: none may wait on a message box meanwhile.
    auto* ui = dynamic_cast<QtUiServices*>(&Ui());
    // The stopping flag is set only for the duration of StopWorkerThreads; the timer is stopped
    // after the threads.
    if (ui != nullptr) ui->SetStopping(true);
    StopWorkerThreads();
    if (ui != nullptr) ui->SetStopping(false);
    StopTimer();
}
