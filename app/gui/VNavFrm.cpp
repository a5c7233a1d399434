/*
 * Builds and runs the navigation window's frame. OnCreateClient, after the base client is made,
 * adds the chart tool bar at the top, and the GRIB bar, mesh bar and time bar at the bottom; for
 * chart source 2 it also adds a host widget. Each control is named by its numeric id, so later
 * calls such as SetGribBarTexts find it with findChild. Command actions come from the main window
 * through Actions(). A 250 ms timer carries out tool-bar repaints asked for with
 * RequestToolbarRedraw, and FitChartHost keeps the host laid over the chart view.
 */
#include "VNavFrm.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QVBoxLayout>
#include <QToolBar>
#include <algorithm>
#include <memory>

#include "App.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "ProgramResources.h"
#include "WrappingBar.h"

namespace {

// One chart tool-bar entry: a command id and the index of its picture, with {0, -1} marking a
// separator.
struct Button {
    int id;
    int image;
};
// The chart toolbar, planning buttons last.
const Button kChartButtons[] = {
    {32774, 0},  {32775, 1},  {32825, 2},  {32773, 3},  {32803, 4},  {32805, 5},
    {32835, 6},  {32834, 7},  {34198, 19}, {34199, 20}, {0, -1},     {32777, 8},
    {32778, 9},  {0, -1},     {32779, 10}, {32836, 11}, {32990, 18}, {0, -1},
    {32866, 12}, {32867, 13}, {32868, 14}, {32885, 16}, {32893, 17}, {32869, 15},
};
// The first 17 entries end with command 32990 at index 16, so with planning off the bar stops
// there.
constexpr int kButtonsPlanningOff = 17;
// Planning on adds index 17's separator and the six buttons after it, 24 entries, the whole array.
constexpr int kButtonsPlanningOn = 24;

// Only the entries from index 2 on reach the time bar (SetupTimeBar), eleven of these thirteen.
const int kTimeBarCommands[] = {32891, 32892, 32889, 32890, 32886, 32887, 32888,
                                32879, 32880, 32881, 32882, 32883, 32884};

// Looks the action up anew on each call, so a lookup made while there is no app or main window
// gives null; SetupTimeBar skips such commands.
ActionSource Actions() {
    return [](int id, const std::string& text) -> QAction* {
        App* app = App::Get();
        return app != nullptr && app->m_pMainWnd != nullptr
                   ? app->m_pMainWnd->CommandAction(id, text)
                   : nullptr;
    };
}

// Around a bar's controls, in pixels.
const QMargins kBarMargins(4, 2, 4, 2);

// A few controls of a wrapping bar that stay together on one row.
QWidget* Piece(QWidget* bar) {
    // The piece has no parent yet; adding it to the bar's layout reparents it to the bar, and the
    // wrapping layout then moves it as a single item.
    auto* piece = new QWidget;
    auto* layout = new QHBoxLayout(piece);
    // Zero margins so that the controls in a piece sit as close as loose controls do, with only
    // the bar's own margins around them.
    layout->setContentsMargins(0, 0, 0, 0);
    bar->layout()->addWidget(piece);
    return piece;
}

template <typename W>
W* Control(QWidget* bar, int id, W* w) {
    // Id 0 leaves the widget unnamed, as for plain labels; any other id becomes the name that
    // findChild lookups such as SetGribBarTexts use.
    if (id != 0) w->setObjectName(QString::number(id));
    bar->layout()->addWidget(w);
    return w;
}

// An edit box as wide as the widest text it is meant to hold, so that a bar does not squeeze it.
QLineEdit* SizedEdit(const char* widest) {
    auto* e = new QLineEdit;
    QStyleOptionFrame opt;
    opt.initFrom(e);
    // The frame width goes into the style option so that sizeFromContents adds the style's real
    // frame around the text.
    opt.lineWidth = e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, e);
    const QFontMetrics fm = e->fontMetrics();
    // Four extra pixels beyond the sample's advance give the text a little room inside the frame.
    const QSize text(fm.horizontalAdvance(QString::fromLatin1(widest)) + 4, fm.height());
    // A fixed width also fixes the size hint, which is what the wrapping layout places pieces by.
    e->setFixedWidth(e->style()->sizeFromContents(QStyle::CT_LineEdit, &opt, text, e).width());
    return e;
}

}  // namespace

VNavFrm::VNavFrm(int chartSource) : m_chartSource(chartSource) {
    // The update handler disables set-waypoint while the user works in the outside chart window,
    // and checks the button while its pop-up is open.
    OnCommand(32990, [this](int) { OnSetWaypoint(); },
              [this](CmdUI& ui) {
                  ui.Enable(m_chartInteraction == 0);
                  ui.SetCheck(m_waypointPopupOpen != 0);
              });
    // The timer is a child of the frame, so it dies with it; a redraw request therefore takes
    // effect within about 250 ms.
    auto* idle = new QTimer(this);
    idle->setInterval(250);
    QObject::connect(idle, &QTimer::timeout, this, [this] { IdleUpdate(); });
    idle->start();
}

// m_chartHost stays null unless chart source is 2, and deleting null does nothing.
VNavFrm::~VNavFrm() { delete m_chartHost; }

const std::vector<int>& VNavFrm::ToolbarCommands(bool planning) {
    // Each list is built once, on first use, from the same table that ShowIsochroneButtons uses,
    // separators kept as 0.
    static const std::vector<int> off = [] {
        std::vector<int> v;
        for (int i = 0; i < kButtonsPlanningOff; ++i) v.push_back(kChartButtons[i].id);
        return v;
    }();
    static const std::vector<int> on = [] {
        std::vector<int> v;
        for (int i = 0; i < kButtonsPlanningOn; ++i) v.push_back(kChartButtons[i].id);
        return v;
    }();
    return planning ? on : off;
}

bool VNavFrm::OnCreateClient() {
    // If the base client fails, no bars are built and every bar pointer stays null.
    if (!VT_MDIChildWnd::OnCreateClient()) return false;

    m_mainToolbar = new QToolBar("chart");
    m_mainToolbar->setObjectName("102");
    m_mainToolbar->setIconSize(QSize(16, 15));
    m_mainToolbar->setMovable(false);
    Inner()->addToolBar(Qt::TopToolBarArea, m_mainToolbar);

    // GRIB bar and mesh bar along the bottom. The GRIB bar's controls stand above the values at
    // the cursor; each part wraps onto a further row where the window is too narrow for it.
    m_gribBar = new QWidget(Inner());
    // Both bars get numeric object names, like their controls.
    m_gribBar->setObjectName(QString::number(1307));
    auto* gribRows = new QVBoxLayout(m_gribBar);
    gribRows->setContentsMargins(0, 0, 0, 0);
    gribRows->setSpacing(0);
    auto* gribControls = new WrappingBar(kBarMargins, m_gribBar);
    auto* gribValues = new WrappingBar(kBarMargins, m_gribBar);
    gribRows->addWidget(gribControls);
    gribRows->addWidget(gribValues);
    Control(gribControls, kGribFileButton, new QPushButton("Select GRIB File"));
    // The time list grows to its longest time when a file is loaded.
    auto* times = Control(gribControls, kGribTimes, new QComboBox);
    times->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Disabled until a file is loaded.
    times->setEnabled(false);
    // The field boxes, each speed-contour box beside its vector box.
    const std::pair<int, int> boxes[] = {{kGribWind, kGribWindContours},
                                         {kGribCurrent, kGribCurrentContours},
                                         {kGribPressure, 0},
                                         {kGribTemperature, 0}};
    const char* fieldLetters[] = {"W", "C", "P", "T"};
    for (int i = 0; i < 4; ++i) {
        const auto [vectors, contours] = boxes[i];
        QWidget* piece = Piece(gribControls);
        // Pressure and temperature have 0 as their contour id, so their piece holds only the
        // lettered box.
        Control(piece, vectors, new QCheckBox(fieldLetters[i]))->setEnabled(false);
        if (contours != 0) Control(piece, contours, new QCheckBox)->setEnabled(false);
    }
    Control(gribControls, kGribOptions, new QPushButton("Options..."));
    const char* labels[] = {"Wind:", "Current:", "Pressure:", "Temperature:"};
    for (int i = 0; i < 4; ++i) {
        // Each value beside its name.
        QWidget* piece = Piece(gribValues);
        Control(piece, 0, new QLabel(labels[i]));
        // The value labels get ids 1429 to 1432 in wind, current, pressure, temperature order, the
        // order SetGribBarTexts looks them up in.
        auto* value = Control(piece, 1429 + i, new QLabel);
        // A minimum width from a sample reading keeps a label from narrowing and re-wrapping the
        // row as its value changes.
        value->setMinimumWidth(value->fontMetrics().horizontalAdvance("1013.2 hPa"));
    }
    // The mesh bar wraps as the GRIB bar does, each box beside its name.
    m_meshBar = new WrappingBar(kBarMargins, Inner());
    m_meshBar->setObjectName(QString::number(1311));
    Control(m_meshBar, kMeshActions, new QPushButton("Actions..."));
    const std::pair<const char*, int> named[] = {{"Speed", kMeshSpeed}, {"Dirn", kMeshDirection}};
    for (const auto& [name, id] : named) {
        QWidget* piece = Piece(m_meshBar);
        Control(piece, 0, new QLabel(name));
        Control(piece, id, SizedEdit("000.00"));
    }
    Control(m_meshBar, kMeshArrows, new QCheckBox("Arrows"));
    Control(m_meshBar, kMeshPreview, new QCheckBox("Preview"));
    QWidget* resolution = Piece(m_meshBar);
    Control(resolution, 0, new QLabel("Grid Res (\xC2\xB0)"));
    Control(resolution, kMeshResolution, SizedEdit("000.00"));
    // Each bar on a row of its own, so that the mesh bar is not squeezed beside the GRIB bar; its
    // title names it in the tool-bar menu.
    const std::pair<QWidget*, const char*> bars[] = {{m_gribBar, "GRIB bar"},
                                                     {m_meshBar, "mesh bar"}};
    for (const auto& [bar, title] : bars) {
        auto* holder = new QToolBar(QString::fromLatin1(title));
        // The holder's name comes from the bar's, e.g. "1307-holder".
        holder->setObjectName(bar->objectName() + "-holder");
        holder->setMovable(false);
        holder->addWidget(bar);
        Inner()->addToolBar(Qt::BottomToolBarArea, holder);
        // The break goes before the mesh holder, which starts a new row below the GRIB holder.
        if (bar == m_meshBar) Inner()->insertToolBarBreak(holder);
    }
    // addWidget made the holder the bar's parent, so this and ShowGribBar hide the whole holder,
    // not just its contents.
    ShowMeshBar(false);

    m_timeBar = new QToolBar("time");
    m_timeBar->setObjectName("159");
    m_timeBar->setIconSize(QSize(16, 15));
    Inner()->addToolBar(Qt::BottomToolBarArea, m_timeBar);
    // The time bar gets a break of its own, so it sits on a further row.
    Inner()->insertToolBarBreak(m_timeBar);
    SetupTimeBar();

    // The frame starts with planning buttons off and the time and mesh bars hidden; the GRIB bar
    // is left as shown.
    ShowIsochroneButtons(false);
    ShowTimeBar(false);

    if (m_chartSource == 2) {
        m_chartHost = new QWidget(this);
        m_chartHost->setObjectName("chart host");
        m_chartHost->setAutoFillBackground(true);
        QPalette p = m_chartHost->palette();
        p.setColor(QPalette::Window, Qt::white);
        m_chartHost->setPalette(p);
        // Placed at the origin at 300 by 300 until FitChartHost lays it over the chart view.
        m_chartHost->setGeometry(0, 0, 300, 300);
        m_chartHost->show();
        m_chartHost->setEnabled(false);  // no input while chart interaction is off
    }
    return true;
}

void VNavFrm::SetupTimeBar() {
    auto* text = new QLabel("time");
    text->setObjectName("time");
    // 140 px, or as wide as a frame's time ("yy/mm/dd hh:mm:ss") where the font needs more.
    const int timeWidth = text->fontMetrics().horizontalAdvance("00/00/00 00:00:00") + 2;
    text->setFixedWidth(std::max(140, timeWidth));
    m_timeText = text;
    m_timeBar->addWidget(text);
    auto* gap = new QWidget;
    // A 12 px spacer between the time and the buttons.
    gap->setFixedWidth(12);
    m_timeBar->addWidget(gap);
    const ActionSource actions = Actions();
    for (size_t i = 2; i < std::size(kTimeBarCommands); ++i)
        if (QAction* a = actions(kTimeBarCommands[i], {})) {
            // Only actions without an icon get one; the picture index is offset by 2 so the third
            // command gets picture 0.
            if (a->icon().isNull()) a->setIcon(TimeBarPicture(static_cast<int>(i) - 2));
            m_timeBar->addAction(a);
        }
}

void VNavFrm::ShowIsochroneButtons(bool on) {
    // The bar is emptied and rebuilt from the table, so toggling planning changes the actions and
    // their positions.
    m_mainToolbar->clear();
    std::vector<ToolButtonDef> buttons;
    for (int i = 0; i < (on ? kButtonsPlanningOn : kButtonsPlanningOff); ++i)
        buttons.push_back({kChartButtons[i].id, kChartButtons[i].image});
    // Each entry's image field selects its picture from ChartToolPicture.
    FillToolBar(m_mainToolbar, buttons, Actions(), ChartToolPicture);
    m_mainToolbar->update();
}

void VNavFrm::ShowTimeBar(bool show) { m_timeBar->setVisible(show); }

// Shows or hides the holder tool bar, as ShowMeshBar does.
void VNavFrm::ShowGribBar(bool show) { m_gribBar->parentWidget()->setVisible(show); }

void VNavFrm::ShowMeshBar(bool show) { m_meshBar->parentWidget()->setVisible(show); }

void VNavFrm::SetGribBarTexts(const std::string& wind, const std::string& current,
                              const std::string& pressure, const std::string& temperature) {
    const std::string* texts[] = {&wind, &current, &pressure, &temperature};
    // A label that cannot be found is skipped, as before OnCreateClient.
    for (int i = 0; i < 4; ++i)
        if (auto* l = m_gribBar->findChild<QLabel*>(QString::number(1429 + i)))
            l->setText(QString::fromStdString(*texts[i]));
}

void VNavFrm::RequestHostRepaint() {
    if (m_chartHost != nullptr) m_chartHost->update();
    if (m_outsideChartWindow != nullptr) m_outsideChartWindow->update();
}

void VNavFrm::FitChartHost(int cx, int cy) {
    if (m_chartHost == nullptr || m_chartView == nullptr) return;
    // The chart view's origin mapped into frame coordinates, so the host lines up with it even
    // though they have different parents.
    const QRect r(m_chartView->mapTo(this, QPoint(0, 0)), m_chartView->size());
    // The host is 2 px wider and taller than the view; a view at (10, 40) sized 600 by 400 gives a
    // host at (10, 40) sized 602 by 402.
    m_chartHost->setGeometry(r.x(), r.y(), r.width() + 2, r.height() + 2);
    // The outside window follows the size passed in, not the view's, again plus 2 px.
    if (m_outsideChartWindow != nullptr) m_outsideChartWindow->resize(cx + 2, cy + 2);
    update();
}

void VNavFrm::SetTimeText(const std::string& text) {
    // The label exists only once OnCreateClient has run.
    if (m_timeText != nullptr) m_timeText->setText(QString::fromStdString(text));
}

void VNavFrm::OnSetWaypoint() {
    // Holds the button checked (see the constructor's update handler) for as long as the pop-up is
    // up, since exec blocks until it closes.
    m_waypointPopupOpen = 1;
    // The unique_ptr deletes the menu once it closes, on every path.
    std::unique_ptr<QMenu> menu(LoadPopup(kMenuSetWaypoint, 0, this, Actions()));
    App* app = App::Get();
    if (menu != nullptr && app != nullptr && app->m_pMainWnd != nullptr) {
        // Items whose commands nobody handles yet are greyed.
        app->m_pMainWnd->UpdateMenu(menu.get());
        // Screen coordinates, used when the tool bar has no fourteenth action.
        QPoint at(5, 5);
        const auto acts = m_mainToolbar->actions();
        // When present, the menu opens 5 px below the widget of the tool bar's action at index 13.
        if (acts.size() > 13)
            if (QWidget* w = m_mainToolbar->widgetForAction(acts[13]))
                at = w->mapToGlobal(QPoint(5, w->height() + 5));
        // A hook takes the menu in place of exec and has it only during the call, since the menu
        // is deleted afterwards.
        if (m_popupHook)
            m_popupHook(menu.get());
        else
            menu->exec(at);
    }
    // Cleared on every path, including when no menu or main window was found.
    m_waypointPopupOpen = 0;
}

void VNavFrm::IdleUpdate() {
    if (m_toolbarRedrawPending != 0 && m_mainToolbar != nullptr) {
        // A synchronous repaint, after which the flag is cleared so that a request is carried out
        // once.
        m_mainToolbar->repaint();
        m_toolbarRedrawPending = 0;
    }
}
