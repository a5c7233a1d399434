/*
 * Shows a "What If" computation for one route mark. Twelve buttons in three rows of four step
 * through the route, set distance, bearing, ground wind and current, and switch each input between
 * automatic ("A") and fixed ("F"). Each paint redraws the labels and lines, then DrawNextLeg
 * rebuilds the title, refreshes the automatic inputs into m_state, rewrites the button texts, runs
 * ComputeNextLeg and draws the port and starboard table or the single reach column. Keys pressed
 * on the buttons are handed back to the view, which moves a wrapping focus index among them and
 * runs the focused button's command.
 */
#include "CNxtLgView.h"

#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "DialogControls.h"
#include "DisplayFonts.h"
#include "FloatValue.h"
#include "ProcessingGlobals.h"
#include "SplineTables.h"
#include "TypedNumber.h"
#include "UiServices.h"
#include "VariableAccess.h"
#include "VariableDescriptor.h"
#include "VariableTable.h"
#include "WaypointStore.h"

// Empty unless the application sets it; OnCloseDocument calls it only when it is set.
std::function<void(Document*, int)> CNxtLgDoc::s_closed;

bool CNxtLgDoc::CanCloseFrame(ChildFrame* frame) {
    // Only a close through the frame clears the flag, so other closes report reopen 1.
    m_reopen = 0;
    return Document::CanCloseFrame(frame);
}

void CNxtLgDoc::OnCloseDocument() {
    if (s_closed) s_closed(this, m_reopen);
    Document::OnCloseDocument();
}

NextLegButton::NextLegButton(CNxtLgView* view, int id, const QString& text)
    : QPushButton(text, view), m_view(view) {
    // The object name carries the control number, and a click runs that command in the view.
    setObjectName(QString::number(id));
    connect(this, &QPushButton::clicked, this, [this, id] { m_view->RunCommand(id); });
}

int NextLegButton::WidthFor(const QString& text) const {
    QStyleOptionButton opt;
    initStyleOption(&opt);
    opt.text = text;
    // The style's frame around the contents, measured on a wide button, and its margin beside a
    // button's text.
    opt.rect = QRect(0, 0, 1000, std::max(height(), 1));
    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    return fontMetrics().horizontalAdvance(text) + opt.rect.width() - contents.width() +
           style()->pixelMetric(QStyle::PM_ButtonMargin, &opt, this);
}

void NextLegButton::keyPressEvent(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            // These keys go to the view instead of the button's own handling, so arrows and Enter
            // act on the whole grid.
            m_view->HandleKey(e);
            return;
        default: QPushButton::keyPressEvent(e);
    }
}

bool NextLegButton::event(QEvent* e) {
    if (e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Tab is taken here because the widget's event handling would otherwise use it for the
        // window's focus chain before keyPressEvent sees it.
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            m_view->HandleKey(k);
            return true;
        }
    }
    return QPushButton::event(e);
}

namespace {

std::string VariableShortName(int n) {
    const char* s = g_variables.ShortName(n);
    return s != nullptr ? s : "";
}

// The widest texts each button shows, by its place (0 stands for the font's widest digit): the
// route steps' marks; a distance to five figures (any on the globe), or below a mile to three
// decimals; a speed to one decimal below 1000; an angle to three figures; an input's automatic
// or fixed letter.
const char* const kWidestTexts[CNxtLgView::kButtonCount][2] = {
    {">", ""}, {"0.000", "00000"}, {"000", ""}, {"A", "F"},
    {"<", ""}, {"000.0", ""},      {"000", ""}, {"A", "F"},
    {".", ""}, {"000.0", ""},      {"000", ""}, {"A", "F"},
};

// text with each 0 replaced by the digit the font draws widest.
QString WithWidestDigit(const QFontMetrics& fm, const char* text) {
    // Compares the advances of '1' to '9' against the widest so far; on a tie the earlier digit
    // stays.
    QChar widest = '0';
    for (QChar d = '1'; d <= '9'; d = QChar(d.unicode() + 1))
        if (fm.horizontalAdvance(d) > fm.horizontalAdvance(widest)) widest = d;
    return QString::fromLatin1(text).replace('0', widest);
}

}  // namespace

CNxtLgView::CNxtLgView() {
    setObjectName("next leg view");
    setFocusPolicy(Qt::StrongFocus);
    // Value buttons start as "A" until UpdateButtonTexts fills them on the first paint.
    const char* texts[kButtonCount] = {">", "A", "A", "A", "<", "A", "A", "A", ".", "A", "A", "A"};
    for (int i = 0; i < kButtonCount; ++i) {
        // The buttons are children of the view, so Qt deletes them with it.
        m_buttons[static_cast<std::size_t>(i)] = new NextLegButton(this, kButtonIds[i], texts[i]);
        // Keys are the view's own: Tab moves along the buttons, not through the window.
        m_buttons[static_cast<std::size_t>(i)]->setFocusPolicy(Qt::ClickFocus);
    }
    // The route-step commands of the window's menu; its own window command is greyed here.
    for (int id : {32777, 32778, 32801}) OnCommand(id, [this](int command) { RunCommand(command); });
    CmdTarget::OnUpdate(32799, [](CmdUI& ui) { ui.Enable(false); });
}

CNxtLgView::~CNxtLgView() = default;

const QFont& CNxtLgView::Font(int index) const {
    return g_displayFonts ? g_displayFonts->Font(index) : m_ownFonts->Font(index);
}

void CNxtLgView::OnInitialUpdate() {
    if (!g_displayFonts) m_ownFonts = std::make_unique<DisplayFonts>(*this);
    const QFontMetrics f1(Font(1)), f2(Font(2));
    // Line heights are ascent plus leading, not the full font height.
    m_lh1 = f1.ascent() + f1.leading();
    m_cw1 = f1.averageCharWidth();
    m_lh2 = f2.ascent() + f2.leading();
    m_cw2 = f2.averageCharWidth();

    m_titleY = m_lh1 / 4;
    const int x0 = m_cw1;
    // Four columns of buttons, each as wide as the widest text its buttons show (in their own
    // font, the desktop's, and style) and at least the display characters it is laid out in; a
    // column that has to be wider pushes the ones right of it along, keeping the gaps between.
    const int planned[4] = {4 * m_cw1, 6 * m_cw1, 5 * m_cw1, 4 * m_cw1};
    const int gaps[3] = {11 * m_cw1, 2 * m_cw1, 2 * m_cw1};
    int xs[4] = {}, ws[4] = {};
    // Example with m_cw1 = 8: planned widths 32, 48, 40, 32 and gaps 88, 16, 16 give xs = 8, 128,
    // 192, 248. If column 1 needs 60, then xs[2] = 128 + 60 + 16 = 204 and column 3 moves by the
    // same 12.
    for (int c = 0; c < 4; ++c) {
        ws[c] = planned[c];
        for (int row = 0; row < 3; ++row) {
            const NextLegButton* b = m_buttons[static_cast<std::size_t>(row * 4 + c)];
            for (const char* text : kWidestTexts[row * 4 + c])
                ws[c] = std::max(ws[c], b->WidthFor(WithWidestDigit(b->fontMetrics(), text)));
        }
        xs[c] = c == 0 ? x0 : xs[c - 1] + ws[c - 1] + gaps[c - 1];
    }
    // Row labels are right-aligned one character left of the second column.
    m_xL = xs[1] - m_cw1;
    int top = m_titleY + m_lh2 + 5 * m_lh1 / 6;
    for (int row = 0; row < 3; ++row) {
        for (int c = 0; c < 4; ++c)
            m_buttons[static_cast<std::size_t>(row * 4 + c)]->setGeometry(xs[c], top, ws[c], 2 * m_lh1);
        m_labelY[row] = top + m_lh1 / 3;
        // The next row starts two lines below this row's label.
        top = m_labelY[row] + 2 * m_lh1;
    }
    m_xP = xs[1] + 6 * m_cw2;
    m_xS = m_xP + 8 * m_cw2;
    m_headerY = m_labelY[2] + 2 * m_lh1;
    m_firstRowY = m_headerY + 3 * m_lh2 / 2;
    m_distanceY = m_firstRowY + 7 * m_lh1;
    m_timeY = m_distanceY + m_lh2;
    // The scroll width reaches past either the starboard column or the last button column,
    // whichever is further right.
    const int right = std::max(m_xS + m_cw2, xs[3] + ws[3] + m_cw1);

    // The view keeps its own copy of the navigation mark and clears the store's next-leg change
    // flags.
    m_state.mark = g_navWaypoint;
    g_waypointStore.changedForNextLeg = 0;
    g_waypointStore.activeWaypointAdvanced = 0;
    m_focus = 0;
    SetScrollSizes({right, m_timeY + m_lh2 + m_lh1}, {width() - m_cw2, height() - m_lh2},
                   {m_cw1, m_lh1});
    ScrollView::OnInitialUpdate();
}

void CNxtLgView::OnUpdate(View* sender, long hint, void* object) {
    (void)hint;
    (void)sender;
    (void)object;
    update();  // hint 1 and every other hint: the table is drawn again within the paint
}

void CNxtLgView::OnDraw(QPainter& dc) {
    auto label = [&](unsigned align, int x, int y, const std::string& text, int font) {
        FontTextOut(dc, align | TA_TOP, x, y, Q(text), font);
    };
    label(TA_RIGHT, m_xL, m_labelY[0], "C to make", 1);
    label(TA_RIGHT, m_xL, m_labelY[1], "grnd wind", 1);
    label(TA_RIGHT, m_xL, m_labelY[2], "current", 1);
    label(TA_RIGHT, m_xP, m_headerY, "port", 2);
    label(TA_RIGHT, m_xS, m_headerY, "stbd", 2);
    const std::string rows[7] = {"C to sail",
                                 "track",
                                 "Est " + VariableShortName(1),
                                 VariableShortName(3),
                                 VariableShortName(2),
                                 VariableShortName(9),
                                 VariableShortName(8)};
    for (int i = 0; i < 7; ++i) label(TA_RIGHT, m_xL, m_firstRowY + i * m_lh1, rows[i], 1);
    label(TA_RIGHT, m_xL, m_distanceY, "distance", 2);
    label(TA_RIGHT, m_xL, m_timeY, "time", 2);
    dc.setPen(palette().color(QPalette::Text));
    // Adding the scroll offset makes the rules reach the visible right edge after a horizontal
    // scroll.
    const int right = width() + GetScrollPosition().x();
    dc.drawLine(0, m_titleY + m_lh2 + m_lh1 / 2, right, m_titleY + m_lh2 + m_lh1 / 2);
    dc.drawLine(0, m_labelY[2] + 2 * m_lh1, right, m_labelY[2] + 2 * m_lh1);
    // xM is the divider between the port and starboard columns.
    const int xM = m_xP + m_cw2;
    dc.drawLine(xM - 7 * m_cw2, m_firstRowY - m_lh1 / 2, xM + 7 * m_cw2, m_firstRowY - m_lh1 / 2);
    dc.drawLine(xM, m_firstRowY - m_lh1 / 2, xM, m_timeY + m_lh2);
    DrawNextLeg(dc);
}

void CNxtLgView::DrawNextLeg(QPainter& dc) {
    m_title = Q(NextLegTitle(m_state, "boat") + " to " + m_state.mark.Name());
    FontTextOut(dc, TA_CENTER | TA_TOP, ClientRect().width() / 2, m_titleY, m_title, 2);
    // Automatic inputs are refreshed first, so the buttons and the computation below use the same
    // current values.
    RefreshAutomaticInputs(m_state, g_currentRateVariable.load(), g_currentDirectionVariable.load());
    UpdateButtonTexts();
    m_result = ComputeNextLeg(m_state, g_navPolar);
    DrawTable(dc);
}

void CNxtLgView::DrawTable(QPainter& dc) {
    const NextLegResult& r = m_result;
    auto right = [&](int x, int row, const std::string& text) {
        FontTextOut(dc, TA_RIGHT | TA_TOP, x, m_firstRowY + row * m_lh1, Q(text), 1);
    };
    auto f = [](const char* format, float v) { return FormatText(format, static_cast<double>(v)); };
    if (r.kind == NextLegKind::Reach) {
        // A reach fills one column only, starboard or port according to reachStbd, and shows no
        // distance.
        const int x = r.reachStbd ? m_xS : m_xP;
        const std::string values[7] = {f("%5.0f", r.reachHeading), f("%5.0f", r.reachCog),
                                       f("%5.2f", r.boatSpeed),    f("%5.1f", r.appSpeed),
                                       f("%5.0f", r.appAngle),     f("%5.0f", r.tws),
                                       f("%5.0f", r.twa)};
        for (int i = 0; i < 7; ++i) right(x, i, values[i]);
        FontTextOut(dc, TA_RIGHT | TA_TOP, x + m_cw2, m_timeY, Q(FormatDuration(r.reachTime, r.hoursFormat)), 2);
        return;
    }
    const float port[7] = {r.headingPort, r.trackPort, r.boatSpeed, r.appSpeed,
                           r.appAngle,    r.tws,       r.twa};
    const float stbd[7] = {r.headingStbd, r.trackStbd, r.boatSpeed, r.appSpeed,
                           r.appAngle,    r.tws,       r.twa};
    // The row formats match the rows: headings, track and angles as integers, boat speed to 2
    // decimals, apparent speed and TWS to 1 decimal.
    const char* formats[7] = {"%5.0f", "%5.0f", "%5.2f", "%5.1f", "%5.0f", "%5.1f", "%5.0f"};
    for (int i = 0; i < 7; ++i) {
        right(m_xP, i, f(formats[i], port[i]));
        right(m_xS, i, f(formats[i], stbd[i]));
    }
    // When the mark cannot be made, no distance or time is drawn; "can't make" sits in the time
    // row under port.
    if (r.kind == NextLegKind::BeatCannotMake || r.kind == NextLegKind::RunCannotMake) {
        FontTextOut(dc, TA_RIGHT | TA_TOP, m_xP, m_timeY, QStringLiteral("can't make"), 2);
        return;
    }
    FontTextOut(dc, TA_RIGHT | TA_TOP, m_xP, m_distanceY, Q(FormatScaled(r.legPort, 5)), 2);
    FontTextOut(dc, TA_RIGHT | TA_TOP, m_xS, m_distanceY, Q(FormatScaled(r.legStbd, 5)), 2);
    FontTextOut(dc, TA_RIGHT | TA_TOP, m_xP + m_cw2, m_timeY,
                Q(FormatDuration(r.timePort, r.hoursFormat)), 2);
    FontTextOut(dc, TA_RIGHT | TA_TOP, m_xS + m_cw2, m_timeY,
                Q(FormatDuration(r.timeStbd, r.hoursFormat)), 2);
}

void CNxtLgView::UpdateButtonTexts() {
    // Only the value buttons 1, 2, 5, 6, 9 and 10 are set here; ToggleAuto sets the letter buttons
    // 3, 7 and 11, and the others keep their marks.
    auto set = [this](int index, const std::string& text) { Button(index)->setText(Q(text)); };
    set(1, FormatScaled(m_state.distance, 5));
    set(2, FormatText("%3.0f", static_cast<double>(m_state.bearing)));
    set(5, FormatText("%5.1f", static_cast<double>(m_state.windSpeed)));
    set(6, FormatText("%3.0f", static_cast<double>(m_state.windDirection)));
    set(9, FormatText("%5.1f", static_cast<double>(m_state.currentRate)));
    set(10, FormatText("%3.0f", static_cast<double>(m_state.currentDirection)));
}

void CNxtLgView::ToggleAuto(int type, int mask) {
    // Input type 5 maps to button 3, type 8 to button 7, and any other type to button 11.
    NextLegButton* b = Button(type == 5 ? 3 : type == 8 ? 7 : 11);
    // A set flag means automatic: clearing it shows "F", setting it shows "A".
    if (m_state.flags & mask) {
        m_state.flags &= ~mask;
        b->setText(QStringLiteral("F"));
    } else {
        m_state.flags |= mask;
        b->setText(QStringLiteral("A"));
    }
}

void CNxtLgView::StepWaypoint(bool forward) {
    if (forward) m_state.mark.LoadNext();
    else m_state.mark.LoadPrevious();
}

void CNxtLgView::AskValue(int id) {
    struct Prompt {
        std::string name;
        int width, decimals;
        float value;
    };
    Prompt p;
    switch (id) {
        // Control 208 and any other number not listed fall to the current-direction prompt.
        case 201: p = {"range", 5, 0, m_state.distance}; break;
        case 202: p = {"bearing", 3, 0, m_state.bearing}; break;
        case 204: p = {VariableName(11), 5, 1, m_state.windSpeed}; break;
        case 205: p = {VariableName(10), 3, 0, m_state.windDirection}; break;
        case 207: p = {VariableName(32), 5, 1, m_state.currentRate}; break;
        default: p = {VariableName(33), 3, 0, m_state.currentDirection}; break;
    }
    // Range uses the scaled distance format; the others use name, width and decimals, so bearing
    // 45 becomes "bearing  45".
    const std::string prompt =
        id == 201 ? "range " + FormatScaled(m_state.distance, 5)
                  : FormatText("%s %*.*f", p.name.c_str(), p.width, p.decimals,
                               static_cast<double>(p.value));
    const auto text = Ui().AskNumber(prompt);
    const std::optional<float> typed = text ? ReadTypedFloat(*text) : std::nullopt;
    // A cancelled prompt or unreadable text changes nothing.
    if (!typed) return;
    const float v = *typed;
    // Typing a value fixes that input group: if it was automatic, ToggleAuto clears the flag and
    // shows "F".
    auto fix = [this](int type, int mask) {
        if (m_state.flags & mask) ToggleAuto(type, mask);
    };
    switch (id) {
        // Distance, wind speed and current rate are stored as absolute values, the bearing is
        // normalised, and directions are kept as typed.
        case 201: m_state.distance = std::fabs(v); fix(5, kNextLegAutoDistance); break;
        case 202: m_state.bearing = NormaliseBearing(v); fix(5, kNextLegAutoDistance); break;
        case 204: m_state.windSpeed = std::fabs(v); fix(8, kNextLegAutoWind); break;
        case 205: m_state.windDirection = v; fix(8, kNextLegAutoWind); break;
        case 207:
            m_state.currentRate = std::fabs(v);
            fix(11, kNextLegAutoCurrent);
            // A typed current is also passed to SetNextLegCurrent, after the flag is fixed.
            SetNextLegCurrent(m_state.currentRate, m_state.currentDirection);
            break;
        default:
            m_state.currentDirection = v;
            fix(11, kNextLegAutoCurrent);
            SetNextLegCurrent(m_state.currentRate, m_state.currentDirection);
            break;
    }
}

void CNxtLgView::RunCommand(int id) {
    switch (id) {
        case 32777: StepWaypoint(true); break;
        case 32778: StepWaypoint(false); break;
        case 32801: m_state.mark = g_navWaypoint; break;
        case 203: ToggleAuto(5, kNextLegAutoDistance); break;
        case 206: ToggleAuto(8, kNextLegAutoWind); break;
        case 209: ToggleAuto(11, kNextLegAutoCurrent); break;
        default: AskValue(id); break;
    }
}

void CNxtLgView::MoveFocus(int delta) {
    // The double modulo keeps the index in 0..11 for negative steps: from 1, Up (-4) gives (-3 %
    // 12 + 12) % 12 = 9, the same column in the bottom row.
    m_focus = ((m_focus + delta) % kButtonCount + kButtonCount) % kButtonCount;
    Button(m_focus)->setFocus();
}

void CNxtLgView::HandleKey(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_PageUp: ScrollTo(GetScrollPosition() - QPoint(0, PageSize().height())); break;
        case Qt::Key_PageDown: ScrollTo(GetScrollPosition() + QPoint(0, PageSize().height())); break;
        case Qt::Key_Left: MoveFocus(-1); break;
        case Qt::Key_Right: MoveFocus(1); break;
        case Qt::Key_Up: MoveFocus(-4); break;
        case Qt::Key_Down: MoveFocus(4); break;
        case Qt::Key_Tab: MoveFocus((e->modifiers() & Qt::ShiftModifier) ? -1 : 1); break;
        case Qt::Key_Backtab: MoveFocus(-1); break;
        case Qt::Key_Return:
        // Enter runs the command of the focused button, whether or not a button holds Qt's focus.
        case Qt::Key_Enter: RunCommand(kButtonIds[m_focus]); break;
        default: break;
    }
}

void CNxtLgView::keyPressEvent(QKeyEvent* e) { HandleKey(e); }

void CNxtLgView::focusInEvent(QFocusEvent* e) {
    ScrollView::focusInEvent(e);
    // Focus given to the view passes on to the remembered button.
    Button(m_focus)->setFocus();
}
