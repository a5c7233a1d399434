/*
 * Implements the instrument window: a scrolling view that shows one mode's InstrumentLines
 * (outputs, damping, calibration, bounds, options, settings or the true wind correction table) and
 * edits a cell on a left click, in an MDI frame with a command toolbar, a status line and its own
 * menu. A mode command goes RunCommand → SwitchMode → TearDown (releasing what the old mode
 * loaded) → Build, which loads the new mode's rows from the instrument system or the user
 * variables, lays out the lines, lets FitTexts enlarge the character width and line height, and
 * lets FitFrame set the scroll sizes and resize the frame. Mouse moves highlight the cell under
 * the pointer, and every press restarts a single-shot timer that closes the frame after the
 * keep-alive period. The document reports its closing once, through s_closed.
 */
#include "InstrumentWindow.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "App.h"
#include "BoatSpeedCalibrationDialog.h"
#include "CNumbers.h"
#include "CommsChannel.h"
#include "DialogControls.h"
#include "DisplayFonts.h"
#include "InstrumentLinePorts.h"
#include "InstrumentSystem.h"
#include "InstrumentWindowLayout.h"
#include "KrxFileDialog.h"
#include "MainFrame.h"
#include "MenuTable.h"
#include "ProcessingGlobals.h"
#include "TypedNumber.h"
#include "UiServices.h"
#include "UserVariables.h"
#include "VariableDampingDialog.h"
#include "VariableTable.h"

// Called at most once per document when it closes, with the document and its m_reopen value; when
// empty, nobody is told.
std::function<void(Document*, int)> VInstrDoc::s_closed;

bool VInstrDoc::CanCloseFrame(ChildFrame* frame) {
    // Closing through the frame makes the value that OnCloseDocument reports 0.
    m_reopen = 0;
    return Document::CanCloseFrame(frame);
}

void VInstrDoc::OnCloseDocument() {
    // The flag keeps the callback to one call even if OnCloseDocument is entered again.
    if (!m_closeReported) {
        m_closeReported = true;
        if (s_closed) s_closed(this, m_reopen);
    }
    Document::OnCloseDocument();
}

namespace {

// A keypad answer, with a point or a comma before its decimals; false when cancelled or refused.
bool ReadFloat(const std::optional<std::string>& text, float* value) {
    // A missing text (the keypad was cancelled) gives no value; *value is written only when the
    // text reads as a number.
    const std::optional<float> v = text ? ReadTypedFloat(*text) : std::nullopt;
    if (v) *value = *v;
    return v.has_value();
}

constexpr int kInstrumentsCommand = 32831;

// The seven commands that switch the window's mode; AddCommands gives each one a radio check that
// follows m_mode.
const int kModeCommands[] = {kCmdOutput, kCmdDamping, kCmdCalibrate, kCmdBounds,
                             kCmdOptions, kCmdSettings, kCmdWindTable};

/// The picture of toolbar image i (0 output, 1 damping, 2 calibrate, 3 bounds, 4 reset bounds,
/// 5 wake up, 6 options or settings, 7 control, 8 cal boatspeed, 9 wind table).
QIcon ToolPicture(int image) {
    // One letter per image index 0 to 9, in the order the comment above lists; an index outside
    // that range gives a blank, transparent picture.
    static const char* const kMarks[] = {"O", "D", "C", "B", "R", "W", "S", "K", "V", "T"};
    QPixmap pixmap(16, 15);
    pixmap.fill(Qt::transparent);
    if (image < 0 || image > 9) return QIcon(pixmap);
    QPainter p(&pixmap);
    // A light plate under the mark, as on the chart toolbar: the picture reads the same on a
    // dark toolbar as on a light one.
    p.setPen(image == 4 ? Qt::darkRed : Qt::darkBlue);
    p.setBrush(QColor(235, 235, 220));
    // A 15 x 14 rectangle drawn with a one-pixel pen covers the whole 16 x 15 pixmap, so the plate
    // has a one-pixel border.
    p.drawRect(0, 0, 15, 14);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 16, 15), Qt::AlignCenter, kMarks[image]);
    return QIcon(pixmap);
}

// Maps a command to its toolbar picture. Options and settings share picture 6, and an unknown
// command gives -1, which ToolPicture draws blank.
int ToolImage(int command) {
    switch (command) {
    case kCmdOutput: return 0;
    case kCmdDamping: return 1;
    case kCmdCalibrate: return 2;
    case kCmdBounds: return 3;
    case kCmdResetBounds: return 4;
    case kCmdWakeUp: return 5;
    case kCmdOptions:
    case kCmdSettings: return 6;
    case kCmdControl: return 7;
    case kCmdCalBoatSpeed: return 8;
    case kCmdWindTable: return 9;
    default: return -1;
    }
}

MainFrame* Main() {
    // Null when there is no application object; every caller checks for it.
    App* app = App::Get();
    return app != nullptr ? app->m_pMainWnd : nullptr;
}

ActionSource Actions() {
    // The main frame is looked up on each call, and the lambda yields null when there is none.
    return [](int id, const std::string& text) -> QAction* {
        MainFrame* main = Main();
        return main != nullptr ? main->CommandAction(id, text) : nullptr;
    };
}

}  // namespace

// ---- the view ----

VInstrView::VInstrView(InstrumentSystem* system, bool userVariables)
    : m_system(system), m_userVariables(userVariables) {
    // Move events now arrive without a pressed button, so Hover can highlight a cell as the
    // pointer passes over it.
    setMouseTracking(true);
    m_inactivity = new QTimer(this);
    // Single-shot, and restarted by OnInitialUpdate, every mouse press and the modal commands; it
    // fires only after a whole period with no press.
    m_inactivity->setSingleShot(true);
    connect(m_inactivity, &QTimer::timeout, this, [this] {
        // Nobody pressed a button in the window for a whole period: it closes itself.
        if (ChildFrame* frame = GetParentFrame()) QMetaObject::invokeMethod(frame, "close", Qt::QueuedConnection);
    });
    AddCommands();
}

VInstrView::~VInstrView() {
    // The lists the current mode loaded are released first, then the instrument port, which is
    // released only in instrument mode.
    TearDown();
    if (!m_userVariables && m_system != nullptr)
        if (CommsChannel* port = m_system->InstrumentPort()) port->Release(0);
}

void VInstrView::AddCommands() {
    for (int command : kModeCommands)
        OnCommand(command, [this](int id) { RunCommand(id); }, [this](CmdUI& ui) {
            // The check mark goes to the command whose mode is the current one; output mode is
            // refused on a client port, in the menu as in RunCommand.
            ui.SetRadio(ModeOfCommand(ui.Id(), SystemType()) == m_mode);
            if (ui.Id() == kCmdOutput) ui.Enable(!ClientPort());
        });
    OnCommand(kCmdResetBounds, [this](int id) { RunCommand(id); },
              [this](CmdUI& ui) { ui.Enable(m_mode == kModeBounds); });
    for (int command : {kCmdWakeUp, kCmdControl, kCmdCalBoatSpeed, kCmdKrxCalibration, kCmdKrxDamping,
                        kCmdUserCalibration, kCmdUserDamping})
        OnCommand(command, [this](int id) { RunCommand(id); });
    // The instruments command has nothing to open while this window is the active one.
    CmdTarget::OnUpdate(kInstrumentsCommand, [](CmdUI& ui) { ui.Enable(false); });
}

// Without a system the type is 0, and OnInitialUpdate builds nothing for it.
int VInstrView::SystemType() const { return m_system != nullptr ? m_system->Type() : 0; }

bool VInstrView::ClientPort() const {
    CommsChannel* port = m_system != nullptr ? m_system->InstrumentPort() : nullptr;
    return port != nullptr && port->IsClient() != 0;
}

// The global user variables in user-variable mode, null otherwise; Sources, TearDown, Build and
// EditCell use this to choose between the user list and the system's calibrations.
UserVariables* VInstrView::ListOwner() const { return m_userVariables ? g_userVariables.get() : nullptr; }

InstrumentSources VInstrView::Sources() const {
    InstrumentSources s;
    s.system = m_system;
    s.userVariables = ListOwner();
    s.table = m_windTable.get();
    s.type = SystemType();
    return s;
}

int VInstrView::KeepAlivePeriod() const {
    // Periods are in milliseconds: 60 s in user-variable mode or without a port, otherwise the
    // port's own period.
    if (m_userVariables) return 60000;
    CommsChannel* port = m_system != nullptr ? m_system->InstrumentPort() : nullptr;
    return port != nullptr ? port->KeepAlivePeriod() : 60000;
}

void VInstrView::SetStatus(const std::string& text) {
    // Kept so that OnCreateClient can give the label its text when the frame is built after this
    // call; a label that already exists is updated at once.
    m_statusText = Q(text);
    if (auto* frame = dynamic_cast<VInstrFrm*>(GetParentFrame()))
        if (frame->StatusLine() != nullptr) frame->StatusLine()->setText(m_statusText);
}

void VInstrView::OnInitialUpdate() {
    // Tiny placeholder sizes; FitFrame sets the real ones once Build has laid out the lines.
    SetScrollSizes(QSize(10, 10), QSize(10, 10), QSize(1, 1));
    const QFontMetrics fm(font());
    // Both are held at 1 or more, so that the 3h/2 row step and the ratios in FitTexts stay above
    // zero.
    m_c = std::max(1, fm.averageCharWidth());
    m_h = std::max(1, fm.height() + fm.leading());
    const int type = SystemType();
    // Only user-variable mode or a system type from 1 to 8 gets a title, a mode and lines; any
    // other type leaves the window empty but marked built.
    if (m_userVariables || (type >= 1 && type <= 8)) {
        if (Document* doc = GetDocument()) doc->SetTitle(InstrumentWindowTitle(type, m_userVariables));
        m_mode = InitialInstrumentMode(type, m_userVariables);
        SetStatus(ModeStatus(m_mode, m_userVariables));
        Build();
    }
    m_built = true;
    m_inactivity->start(KeepAlivePeriod());
}

void VInstrView::OnUpdate(View*, long hint, void*) {
    if (!m_built) return;
    // Hint 1 is the live-data refresh; any other hint repaints the whole view.
    if (hint != 1) {
        update();
        return;
    }
    // Only the live data changes once a second.
    const QPoint scroll = GetScrollPosition();
    for (const auto& line : m_lines.Lines())
        if (!line.data.isEmpty()) update(line.data.translated(-scroll).adjusted(0, 0, 1, 1));
}

void VInstrView::OnDraw(QPainter& painter) {
    // The button face and its text colour, both the palette's.
    const QColor face = palette().color(QPalette::Button);
    // The whole visible area, in logical coordinates, gets the button face before anything else is
    // drawn.
    painter.fillRect(QRect(GetScrollPosition(), size()), face);
    if (!m_built) return;
    // The larger of the visible width and the scroll width, so that the separators reach the right
    // edge both when scrolled and when the window is wider than the lines.
    const int width = std::max(ClientRect().width(), TotalSize().width());
    m_lines.Draw(painter, Sources(), width, m_currentLine, m_currentCell, face,
                 palette().color(QPalette::ButtonText));
}

void VInstrView::Hover(QPoint p) {
    if (m_currentLine >= 0) {
        const auto& line = m_lines.Lines()[static_cast<std::size_t>(m_currentLine)];
        // While the pointer stays inside the highlighted cell, nothing changes and nothing is
        // repainted.
        if (line.cells[static_cast<std::size_t>(m_currentCell)].rect.contains(p)) return;
        m_currentLine = m_currentCell = -1;
    }
    int line = -1, cell = -1;
    if (m_lines.HitTest(p, &line, &cell)) {
        m_currentLine = line;
        m_currentCell = cell;
    }
    // The repaint also happens when no cell is hit, so that the old highlight goes away.
    update();
}

void VInstrView::mouseMoveEvent(QMouseEvent* event) {
    // Widget coordinates plus the scroll position give the logical coordinates that the lines are
    // laid out in.
    if (m_built) Hover(event->position().toPoint() + GetScrollPosition());
    ScrollView::mouseMoveEvent(event);
}

void VInstrView::mousePressEvent(QMouseEvent* event) {
    // Any press keeps the window open for another period.
    m_inactivity->start(KeepAlivePeriod());
    if (event->button() == Qt::LeftButton && m_built) {
        Hover(event->position().toPoint() + GetScrollPosition());
        // EditCell returns true only when a value was set or sent, and only then is the view
        // repainted.
        if (m_currentLine >= 0 && EditCell(m_currentLine, m_currentCell)) update();
    }
}

void VInstrView::RunCommand(int command) {
    const int type = SystemType();
    switch (command) {
    case kCmdResetBounds:
        if (m_mode == kModeBounds && m_system != nullptr) {
            m_system->ResetBounds();
            update();
        }
        return;
    case kCmdWakeUp:
        if (m_system != nullptr) m_system->WakeUp();
        return;
    case kCmdControl:
        if (type == 3 && m_system != nullptr) m_system->ShowControl();
        return;
    case kCmdCalBoatSpeed: {
        if (m_system == nullptr) return;
        // The timer is held while the modal dialog is open so the window cannot close under it;
        // afterwards the port is kept alive and a full period starts.
        m_inactivity->stop();
        BoatSpeedCalibrationDialog dialog(*m_system, this);
        dialog.exec();
        if (CommsChannel* port = m_system->InstrumentPort()) port->KeepAlive();
        m_inactivity->start(KeepAlivePeriod());
        return;
    }
    case kCmdKrxCalibration:
    case kCmdKrxDamping:
        // The KRX dialogs open only for type 7, and only when the system's probe answers nonzero.
        if (type == 7 && m_system != nullptr && m_system->ProbeKrx() != 0) {
            KrxFileDialog dialog(*m_system,
                                 command == kCmdKrxCalibration ? "KRX Advanced Calibration" : "KRX Advanced Damping",
                                 command == kCmdKrxCalibration, this);
            dialog.exec();
        }
        return;
    case kCmdUserCalibration:
    case kCmdUserDamping:
        if (UserVariables* variables = ListOwner()) {
            KrxFileDialog dialog(*variables,
                                 command == kCmdUserCalibration ? "Advanced Calibration" : "Advanced Damping",
                                 command == kCmdUserCalibration, this);
            dialog.exec();
        }
        return;
    case kCmdOutput:
        if (ClientPort()) return;
        break;
    case kCmdWindTable:
        // Build restarts the stopped timer once the table has been read, so the table gets a full
        // period from then on.
        m_inactivity->stop();
        break;
    default:
        break;
    }
    // Commands without a mode give a negative value and switch nothing.
    const int mode = ModeOfCommand(command, type);
    if (mode >= 0) SwitchMode(mode);
}

void VInstrView::SwitchMode(int mode) {
    if (mode == m_mode) return;
    // True when the window enters or leaves bounds mode, the state whose toolbar differs
    // (InstrumentToolbar is told whether the mode is bounds).
    const bool boundsChange = (mode == kModeBounds) != (m_mode == kModeBounds);
    SetStatus(ModeStatus(mode, m_userVariables));
    m_currentLine = m_currentCell = -1;
    // The view counts as unbuilt until Build finishes, so OnUpdate, OnDraw and the mouse handlers
    // skip the half-made lines.
    m_built = false;
    // TearDown decides what to release from m_mode, so it must run before m_mode takes the new
    // mode.
    TearDown();
    m_mode = mode;
    // The bounds state's toolbar comes first: the window is sized to the larger of it and the
    // lines.
    if (boundsChange)
        if (auto* frame = dynamic_cast<VInstrFrm*>(GetParentFrame())) frame->SetButtons();
    Build();
    m_built = true;
    update();
}

void VInstrView::TearDown() {
    m_lines.Clear();
    m_currentLine = m_currentCell = -1;
    // The four list modes loaded either the user list or the system's calibrations, so the
    // matching one is released; bounds and the wind table are freed below.
    if (m_mode == kModeDamping || m_mode == kModeCalibrate || m_mode == kModeOptions || m_mode == kModeSettings) {
        if (UserVariables* variables = ListOwner())
            variables->ReleaseList();
        else if (m_system != nullptr && !m_userVariables)
            m_system->ReleaseCalibrations();
    }
    if (m_mode == kModeBounds && m_system != nullptr) m_system->ReleaseBounds();
    m_windTable.reset();
}

void VInstrView::Build() {
    const int type = SystemType();
    int rows = 0;
    // The output name column in characters: the longest output text plus 2 for types 2, 4 and 5,
    // otherwise 2.
    int nameWidth = 2;
    switch (m_mode) {
    case kModeOutput:
        if (m_system == nullptr) break;
        rows = InstrumentSystem::kOutputRows;
        if (type == 2 || type == 4 || type == 5) {
            int longest = 0;
            for (int i = 0; i < rows; ++i) longest = std::max(longest, m_system->OutputTextLength(i));
            nameWidth = longest + 2;
        }
        break;
    case kModeBounds:
        if (m_system == nullptr) break;
        m_system->LoadBounds();
        // The two extra rows are the position limits that follow the bounds.
        rows = m_system->BoundCount() + 2;
        break;
    case kModeWindTable:
        if (m_system != nullptr) {
            m_windTable = std::make_unique<TrueWindCorrectionTable>(4, 6);
            ChannelLinePort port(*m_system);
            // The 4 x 6 table is read through the system's channel; a failed read drops it, which
            // leaves zero rows.
            if (!m_windTable->Read(port)) m_windTable.reset();
        }
        rows = m_windTable ? m_windTable->Rows() : 0;
        if (!m_inactivity->isActive()) m_inactivity->start(KeepAlivePeriod());
        break;
    default: {
        // Loading a list can take a while, so the wait cursor shows until it is done.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        if (UserVariables* variables = ListOwner()) {
            variables->LoadList(m_mode);
            rows = variables->ListCount();
        } else if (m_system != nullptr && !m_userVariables) {
            m_system->LoadCalibrations(m_mode);
            rows = m_system->CalibrationCount();
        }
        QApplication::restoreOverrideCursor();
        break;
    }
    }
    // FitTexts may rebuild the lines with a larger character width and line height; FitFrame then
    // sizes the window from the final layout.
    m_lines.Build(m_mode, rows, Sources(), m_c, m_h);
    FitTexts(rows);
    // The page width in characters: for example, a 12-character name column gives 32 in output
    // mode, the table 30 and the lists 20.
    const int pageChars = m_mode == kModeOutput ? nameWidth + 20 : (m_mode == kModeWindTable ? 30 : 20);
    FitFrame(static_cast<int>(m_lines.Lines().size()),
             InstrumentWindowWidth(m_mode, type, m_userVariables, nameWidth), pageChars);
}

namespace {
// The display font the live data is drawn in.
QFont DataFont(const QWidget& view) {
    // The shared display fonts when there are any, otherwise a temporary set made for this view.
    if (g_displayFonts) return g_displayFonts->Font(1);
    return DisplayFonts(view).Font(1);
}
}  // namespace

std::vector<InstrumentTextBox> VInstrView::TextBoxes() const {
    const int width = std::max(ClientRect().width(), TotalSize().width());
    auto boxes = m_lines.TextBoxes(Sources(), font(), DataFont(*this), width);
    // The boxes are laid out in logical coordinates; subtracting the scroll position puts them in
    // widget coordinates.
    const QPoint offset = -GetScrollPosition();
    for (auto& b : boxes) {
        b.ink.translate(offset);
        b.room.translate(offset);
    }
    return boxes;
}

void VInstrView::FitTexts(int rows) {
    // The columns are set in character widths of the window's font and the rows in its line
    // height; the names, values and the live data in their larger font need more in some fonts.
    // Widen the character and heighten the line until every text has its room.
    const QFont data = DataFont(*this);
    // At most four passes, each scaling by the worst overflow it finds. For example, ink 60 pixels
    // wide in a 50-pixel room gives (60 + 4) / 50 = 1.28, so c goes from 8 to ceil(10.24) = 11;
    // ink reaching 20 pixels below its room's top in a 16-pixel-high room gives (20 + 2) / 16 =
    // 1.375, so h goes from 16 to 22.
    for (int pass = 0; pass < 4; ++pass) {
        double wider = 1.0, higher = 1.0;
        // The huge client width keeps the layout from depending on the window's present width.
        for (const auto& b : m_lines.TextBoxes(Sources(), font(), data, 1 << 20)) {
            if (b.room == b.ink) continue;  // a heading: room is what it takes
            if (b.ink.right() > b.room.right() || b.ink.left() < b.room.left())
                wider = std::max(wider, double(b.ink.width() + 4) / std::max(b.room.width(), 1));
            if (b.ink.bottom() > b.room.bottom())
                higher = std::max(higher, double(b.ink.bottom() - b.room.top() + 2) /
                                              std::max(b.room.height(), 1));
        }
        // Every text fits, so the lines as built are kept.
        if (wider <= 1.0 && higher <= 1.0) return;
        m_c = static_cast<int>(std::ceil(m_c * wider));
        m_h = static_cast<int>(std::ceil(m_h * higher));
        m_lines.Build(m_mode, rows, Sources(), m_c, m_h);
    }
}

void VInstrView::FitFrame(int rows, int widthChars, int pageChars) {
    // The row pitch of the layout; with h 16 it is 24, and 14 lines with the heading need (14 + 1)
    // x 24 = 360 pixels.
    const int step = 3 * m_h / 2;
    auto* frame = dynamic_cast<VInstrFrm*>(GetParentFrame());
    const int toolbar = frame != nullptr ? frame->ToolbarWidth() : 0;
    // Wide enough for every heading too (the output names' heading stands beyond a short name
    // column).
    int texts = 0;
    for (const auto& b : m_lines.TextBoxes(Sources(), font(), DataFont(*this), 1 << 20))
        texts = std::max(texts, b.ink.right() + 1 + m_c);
    // The widest of the toolbar, the mode's column widths and the texts sets the scroll width.
    const QSize total(std::max({toolbar, widthChars * m_c, texts}), (rows + 1) * step);
    const QScreen* s = screen();
    // Falls back to 768 pixels of height when the view has no screen; a page is at least one row.
    const int screenRows = std::max(1, (s != nullptr ? s->availableGeometry().height() : 768) / step);
    SetScrollSizes(total, QSize(pageChars * m_c, screenRows * step), QSize(m_c, step));
    // Marked pending so that a frame not yet shown is fitted by showEvent instead.
    m_fitPending = true;
    ResizeFrame();
}

void VInstrView::ResizeFrame() {
    // The frame grows or shrinks so that the whole scroll area shows; a frame not yet on the
    // screen is fitted when it shows.
    ChildFrame* frame = GetParentFrame();
    if (!m_fitPending || frame == nullptr || !frame->isVisible() || !isVisible()) return;
    m_fitPending = false;
    // The frame grows by the difference between the scroll area and the view; for example, a 300 x
    // 200 view with a 400 x 360 total makes the frame 100 x 160 larger.
    frame->resize(frame->size() + (TotalSize() - size()));
}

void VInstrView::showEvent(QShowEvent* event) {
    ScrollView::showEvent(event);
    ResizeFrame();
}

bool VInstrView::EditCell(int lineIndex, int cellIndex) {
    const auto& lines = m_lines.Lines();
    // Indices outside the lines or the line's cells edit nothing.
    if (lineIndex < 0 || lineIndex >= static_cast<int>(lines.size())) return false;
    const InstrumentLine& line = lines[static_cast<std::size_t>(lineIndex)];
    if (cellIndex < 0 || cellIndex >= static_cast<int>(line.cells.size())) return false;
    const InstrumentCell cell = line.cells[static_cast<std::size_t>(cellIndex)];
    const InstrumentSources s = Sources();
    const std::string text = InstrumentLines::CellText(cell, s);
    float value = 0;
    switch (cell.kind) {
    case CellKind::kOutputVariable: {
        if (m_system == nullptr) return false;
        const int old = m_system->Row(cell.item).variable.load();
        VariableDampingDialog dialog(this);
        dialog.m_selection = old;
        // A cancelled dialog or an unchanged selection neither sets nor saves anything.
        if (dialog.exec() != QDialog::Accepted || dialog.m_selection == old) return false;
        m_system->SetOutputVariable(cell.item, dialog.m_selection);
        m_system->SaveOutputs();
        return true;
    }
    case CellKind::kOutputChannel: {
        // Only a row that sends a variable (0 or more) has a channel to set.
        if (m_system == nullptr || m_system->Row(cell.item).variable.load() < 0) return false;
        int channel = 0;
        const auto typed = Ui().AskNumber("chan? [-1 off]");
        // The answer must read as an integer; typing the channel the row already has changes
        // nothing.
        if (!typed || CSscanf(typed->c_str(), "%d", &channel) != 1) return false;
        if (channel == m_system->Row(cell.item).channel.load()) return false;
        m_system->SetOutputChannel(cell.item, channel);
        m_system->SaveOutputs();
        return true;
    }
    case CellKind::kCalibrationValue: {
        // The prompt shows the row's name and its value now; a point or a comma may come before
        // the decimals.
        if (!ReadFloat(Ui().AskNumber(m_lines.LineName(line, s) + ": " + text), &value)) return false;
        // In user-variable mode the value goes to the user list, otherwise to the system's
        // calibration item.
        if (UserVariables* variables = ListOwner())
            variables->SetListValue(cell.item, value);
        else if (m_system != nullptr)
            m_system->SetCalibration(cell.item, value);
        return true;
    }
    case CellKind::kCalibrationSend:
        if (m_system == nullptr) return false;
        m_system->SendCalibrationItem(cell.item);
        return true;
    case CellKind::kBoundValue:
        if (m_system == nullptr) return false;
        if (!ReadFloat(Ui().AskNumber(m_lines.LineName(line, s) + ": " + text), &value)) return false;
        m_system->SetBound(cell.item, value);
        return true;
    case CellKind::kWindTable: {
        if (!m_windTable) return false;
        // The prompt names the table row and column before the value now.
        const std::string prompt = TrueWindCorrectionTable::RowName(cell.item) + "  " +
                                   TrueWindCorrectionTable::ColumnName(cell.column) + ": " + text;
        if (!ReadFloat(Ui().AskNumber(prompt), &value)) return false;
        m_windTable->SetValue(cell.item, cell.column, value);
        return true;
    }
    }
    return false;
}

// ---- the frame ----

VInstrFrm::VInstrFrm() {
    connect(this, &QMdiSubWindow::aboutToActivate, this, [this] {
        // The main frame puts up the window's menu when the activation is done; the
        // "&Instruments" pop-up goes in after it.
        if (m_watching || mdiArea() == nullptr) return;
        m_watching = true;
        connect(mdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
            // Runs after the MDI area finishes the activation, so the main frame has put up its
            // menu first.
            if (w == this) OnActivated();
        });
    });
}

VInstrView* VInstrFrm::InstrView() const { return dynamic_cast<VInstrView*>(GetActiveView()); }

bool VInstrFrm::OnCreateClient() {
    if (!ChildFrame::OnCreateClient()) return false;
    VInstrView* view = InstrView();
    if (view == nullptr) return false;
    m_toolbar = new QToolBar("Instruments");
    m_toolbar->setObjectName("135");
    m_toolbar->setIconSize(QSize(16, 15));
    m_toolbar->setMovable(false);
    Inner()->addToolBar(Qt::TopToolBarArea, m_toolbar);
    // The break puts the status bar on its own row below the command toolbar.
    Inner()->addToolBarBreak(Qt::TopToolBarArea);
    // The dialog bar below the toolbar: its one text is the window's status line.
    auto* bar = new QToolBar("status");
    bar->setObjectName("133");
    bar->setMovable(false);
    // The label starts with the text SetStatus stored before the frame existed.
    m_statusLine = new QLabel(view->StatusText());
    m_statusLine->setObjectName("1000");
    bar->addWidget(m_statusLine);
    Inner()->addToolBar(Qt::TopToolBarArea, bar);
    SetButtons();
    return true;
}

void VInstrFrm::SetButtons() {
    VInstrView* view = InstrView();
    if (view == nullptr || m_toolbar == nullptr) return;
    m_toolbar->clear();
    std::vector<ToolButtonDef> buttons;
    // The buttons depend on the system type, user-variable mode, a client port and whether bounds
    // mode is on; each action's data holds its command, which picks its tooltip.
    for (int command : InstrumentToolbar(view->SystemType(), view->UserVariableMode(), view->ClientPort(),
                                         view->Mode() == kModeBounds))
        buttons.push_back({command, ToolImage(command)});
    FillToolBar(m_toolbar, buttons, Actions(), ToolPicture);
    for (QAction* a : m_toolbar->actions())
        if (!a->isSeparator()) a->setToolTip(Q(InstrumentToolTip(a->data().toInt())));
    m_toolbar->update();
}

int VInstrFrm::ToolbarWidth() const {
    if (m_toolbar == nullptr || m_toolbar->actions().isEmpty()) return 0;
    // The buttons may have changed just now: measure them afresh.
    m_toolbar->layout()->invalidate();
    return m_toolbar->sizeHint().width() + 8;
}

std::vector<int> VInstrFrm::ToolbarCommands() const {
    std::vector<int> out;
    if (m_toolbar == nullptr) return out;
    // Separators appear in the list as 0.
    for (QAction* a : m_toolbar->actions()) out.push_back(a->isSeparator() ? 0 : a->data().toInt());
    return out;
}

void VInstrFrm::OnActivated() {
    MainFrame* main = Main();
    VInstrView* view = InstrView();
    if (main == nullptr || view == nullptr || m_template == nullptr) return;
    const int id = m_template->ResourceId();
    // The menu is made once per frame and registered under the frame template's resource id; if
    // the main frame already shows that id, it is rebuilt to pick up the new items.
    if (m_menuBuilt == 0) {
        // The window's menu is the main window's menu as it stands, with the first pop-up
        // replaced by the window's own.
        const auto* current = FindMenu(main->MenuResource());
        // Without a current menu nothing is registered, and m_menuBuilt stays 0, so the next
        // activation tries again.
        if (current == nullptr || current->empty()) return;
        std::vector<MenuItemDef> popups = *current;
        MenuItemDef instruments{"&Instruments", 0, {}};
        for (const auto& item : InstrumentMenuItems(view->SystemType(), view->UserVariableMode()))
            instruments.items.push_back({item.text, item.command, {}});
        popups.front() = std::move(instruments);
        RegisterMenu(id, std::move(popups));
        m_menuBuilt = 1;
        if (main->MenuResource() == id) main->RebuildMenu();
    }
    // Every activation makes this window's menu the main frame's current one.
    main->SetMenuResource(id);
    main->menuBar()->update();
}

QMenu* VInstrFrm::InstrumentsMenu() const {
    MainFrame* main = Main();
    // Null unless the main frame is showing this window's menu; when it is, the first action of
    // the menu bar holds the Instruments pop-up.
    if (main == nullptr || m_menuBuilt == 0 || m_template == nullptr ||
        main->MenuResource() != m_template->ResourceId())
        return nullptr;
    const auto actions = main->menuBar()->actions();
    return actions.isEmpty() ? nullptr : actions.front()->menu();
}
