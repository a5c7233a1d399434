/*
 * Reads the route once from "selseq.d", taking ranges and bearings from the boat's current
 * position (a default position when there is none) and the magnetic variation, then lays out fixed
 * columns from the display fonts. Each paint draws three labelled position rows (DR, EP, PF), a
 * rule under them, two text rows for each route line, and finally the live positions. The window
 * closes its frame when it loses the focus, but only once it has been painted at least once.
 */
#include "CLstRoute.h"

#include <QFocusEvent>
#include <QPainter>
#include <QTimer>

#include "ChildFrame.h"
#include "DataFolder.h"
#include "DisplayFonts.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "WaypointStore.h"

CLstRoute::CLstRoute() { setFocusPolicy(Qt::StrongFocus); }
CLstRoute::~CLstRoute() = default;

const QFont& CLstRoute::Font(int index) const {
    // The shared display fonts win when they exist; otherwise the fonts come from m_ownFonts,
    // which exists only after OnInitialUpdate has made it.
    return g_displayFonts ? g_displayFonts->Font(index) : m_ownFonts->Font(index);
}

void CLstRoute::OnInitialUpdate() {
    if (!g_displayFonts) m_ownFonts = std::make_unique<DisplayFonts>(*this);
    const fineposition* boat = g_currentPosition.load();
    // The list is read only here, so later repaints show the route as it was when the window
    // opened.
    m_lines = ReadRouteList(DataFolder() / "selseq.d", g_waypointStore,
                            boat != nullptr ? position(*boat) : position(), g_magVariation.load());
    const QFontMetrics f1(Font(1)), f2(Font(2));
    m_lh2 = f2.height() + f2.leading();
    m_lh1 = f1.height() + f1.leading();
    // Columns in average character widths. With m_w = 8: x0 = 8, range right edge x1 = 168,
    // bearing right edge x2 = 200, latitude x3 = 32, longitude x4 = 112.
    m_gap = m_lh2 / 4;
    m_w = f2.averageCharWidth();
    m_x0 = m_w;
    m_x1 = m_x0 + 20 * m_w;
    m_x2 = m_x1 + 4 * m_w;
    m_x3 = m_x0 + 3 * m_w;
    m_x4 = m_x3 + 10 * m_w;
    m_top = m_gap;
    // Route rows start below the three position rows and a gap.
    m_firstRow = m_top + 3 * m_lh2 + m_gap;
    const int rows = static_cast<int>(m_lines.size());
    // Each route line takes one font-2 row plus one font-1 row.
    SetScrollSizes({m_x1 + m_w, (m_lh2 + m_lh1) * rows + m_firstRow}, {width(), height()},
                   {m_w, m_lh2});
    ScrollView::OnInitialUpdate();
}

void CLstRoute::OnUpdate(View*, long hint, void*) {
    (void)hint;
    update();  // the positions are drawn again within the paint
}

void CLstRoute::DrawPositions(QPainter& dc) {
    const fineposition* rows[3] = {&g_drPosition, &g_estimatedPosition, &g_gpsPosition};
    for (int i = 0; i < 3; ++i) {
        position p(*rows[i]);
        const std::string text = std::string(p.LatitudeText()) + " " + p.LongitudeText();
        FontTextOut(dc, TA_LEFT | TA_TOP, m_x3, m_top + i * m_lh2, text.c_str(), 2);
    }
}

void CLstRoute::OnDraw(QPainter& dc) {
    const char* labels[3] = {"DR", "EP", "PF"};
    for (int i = 0; i < 3; ++i) FontTextOut(dc, TA_LEFT | TA_TOP, m_x0, m_top + i * m_lh2, labels[i], 2);
    const int lineY = m_top + 3 * m_lh2 + m_gap / 2;
    dc.save();
    dc.setPen(QPen(palette().color(QPalette::Text), 0));
    dc.drawLine(0, lineY, width(), lineY);
    dc.restore();
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const RouteListLine& l = m_lines[i];
        const int y = m_firstRow + static_cast<int>(i) * (m_lh2 + m_lh1);
        FontTextOut(dc, TA_LEFT | TA_TOP, m_x0, y, RouteListName(l).c_str(), 2);
        FontTextOut(dc, TA_RIGHT | TA_TOP, m_x1, y, RouteListRange(l).c_str(), 2);
        FontTextOut(dc, TA_RIGHT | TA_TOP, m_x2, y, RouteListBearing(l).c_str(), 2);
        position p(*l.waypoint);
        // The side letter is "S" when rounding is nonzero, and "P" otherwise.
        FontTextOut(dc, TA_LEFT | TA_TOP, m_x0, y + m_lh2, l.rounding != 0 ? "S" : "P", 1);
        FontTextOut(dc, TA_LEFT | TA_TOP, m_x3, y + m_lh2, p.LatitudeText(), 1);
        FontTextOut(dc, TA_LEFT | TA_TOP, m_x4, y + m_lh2, p.LongitudeText(), 1);
    }
    DrawPositions(dc);
    m_drawn = true;
}

void CLstRoute::focusOutEvent(QFocusEvent* e) {
    ScrollView::focusOutEvent(e);
    // A focus loss before the first paint, such as during creation, leaves the window open.
    if (!m_drawn) return;
    // The zero-delay timer closes the frame after this event has returned; because the frame is
    // the context object, the call is dropped if the frame is gone first.
    if (ChildFrame* frame = GetParentFrame()) QTimer::singleShot(0, frame, [frame] { frame->close(); });
}
