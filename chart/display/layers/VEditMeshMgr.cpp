/*
 * Edits a mesh of wind or current nodes on the chart and turns it into a regular grid. The mouse
 * handlers run a small mode machine. Idle picks nodes; a stroke drops nodes at the drop interval;
 * dragging moves a node or the active group; an outline selects a group. Each Draw saves the
 * picture under the editor into m_snapshot and then draws the arrows, marks and triangle edges.
 * RestoreBackground puts that picture back before a redraw, so old marks never stay on screen. The
 * triangulation is rebuilt on every Draw, and MakeGrid builds a MeshGridLayer from it for the
 * preview and for SaveToGrid. StartMesh should run before the first mouse event, since it sets the
 * bar and the drop interval.
 */
#include "VEditMeshMgr.h"

#include <QFontMetrics>
#include <QLine>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "AtomicFile.h"
#include "ChartPlot.h"
#include "CNumbers.h"
#include "CompetitorsLayer.h"
#include "DrawContext.h"
#include "FloatValue.h"
#include "Profile.h"
#include "TypedNumber.h"
#include "UiServices.h"
#include "VectorFiles.h"
#include "VectorSymbol.h"

// Each node added or moved gets the next serial from this counter. Constructing an editor resets
// it to zero.
int g_meshNodeCounter = 0;

namespace {

const QColor kRed(255, 0, 0);
const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);

const char* const kNoGridMessage =
    "No grid can be made from this mesh: it needs three nodes that are not on one line.";

const char* const kOtherKindMessage =
    "You are trying to append data to a file that already contains a different type of data.\n"
    "This is not possible so the save will not take place.";

// A number typed into the bar, with a point or a comma before its decimals.
std::optional<float> ReadFloat(const std::string& text) { return ReadTypedFloat(text); }

// 129600000 is 360 × 360000, a full turn in 1/360000 degree. The difference is reduced by full
// turns and then wrapped, so an edge that crosses the date line steps the short way.
int32_t Fold(int64_t d) { return WrapLongitude(static_cast<int32_t>(d % 129600000)); }

// The vector scales of "vecfield.d", 1 and 1 without it.
VectorField Scales() {
    VectorField f;
    if (const auto read = ReadVectorField()) f = *read;
    else f.windScale = f.currentScale = 1.0f;
    return f;
}

float TurnedForCurrent(float screenBearing, bool current) {
    if (!current) return screenBearing;
    const float d = screenBearing + 180.0f;
    // Current arrows are turned half a turn: 90 becomes 270, and 270 becomes 90 after the wrap.
    return d >= 360.0f ? d - 360.0f : d;
}

}  // namespace

// ---------------------------------------------------------------- grid layer

MeshGridLayer::MeshGridLayer(ChartPlot* owner, float resolution) : PlotLayer(owner, "MESHGRID", -1), m_grid(resolution) {}

void MeshGridLayer::DrawArrows(QPainter& dc, const GribViewSettings& settings) {
    // The grid's kind picks the arrow style: current styles are the wind styles offset by 3.
    const bool current = m_grid.kind == kCgfKindCurrent;
    const VectorField scales = Scales();
    const int style = settings.arrowType + (current ? 3 : 0);
    const auto symbol = MakeVectorSymbol(style, scales.windScale, scales.currentScale);
    const ViewBox& box = owner->GetViewBox();
    dc.setPen(QPen(Qt::black, 1));
    for (int r = 0; r < m_grid.Rows(); ++r)
        for (int c = 0; c < m_grid.Columns(); ++c) {
            const position& at = m_grid.Point(r, c);
            // Only grid points inside the view box are projected and drawn.
            if (!at.IsInRect(box.west, box.north, box.east, box.south)) continue;
            anchor = at;
            owner->Project(*this);
            const vec& v = m_grid.Value(r, c);
            if (!HasData(v)) continue;  // a point in a triangle without area
            symbol->Draw(dc, screenX, screenY, TurnedForCurrent(owner->ScreenBearing(v.Bearing()), current), v.Range());
        }
}

// ---------------------------------------------------------------- rubber band

// Drawn through the painter the editor was given: a second painter on the same picture would
// not start, and the line would never show.
void RubberBand::Line(QPainter& dc) const {
    dc.save();
    dc.setRenderHint(QPainter::Antialiasing, false);
    // With XOR, drawing the same line twice gives back the pixels under it, which is how Track and
    // Erase remove the band without a redraw.
    dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    dc.setPen(QPen(QColor(255, 40, 40), 1));
    dc.drawLine(m_start, m_end);
    dc.restore();
}

void RubberBand::Track(QPainter& dc, QPoint to) {
    // m_drawn says whether a line is on screen now. Only then is it XORed away before the new end
    // is drawn.
    if (m_drawn) Line(dc);
    m_end = to;
    Line(dc);
    m_drawn = true;
}

void RubberBand::Erase(QPainter& dc) {
    // Erase on a band that is not shown leaves the screen alone, rather than XORing a fresh line
    // on.
    if (m_drawn) Line(dc);
    m_drawn = false;
}

// ---------------------------------------------------------------- editor

VEditMeshMgr::VEditMeshMgr(ChartPlot* plot, MeshDialogs dialogs)
    : PlotLayer(plot, "EDITMESH", -1), m_dialogs(std::move(dialogs)) {
    g_meshNodeCounter = 0;
    // Times in this editor are milliseconds of the steady clock, which cannot jump back when the
    // wall clock is set.
    m_clock = [] {
        return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
    };
}

VEditMeshMgr::~VEditMeshMgr() = default;

ChartRect VEditMeshMgr::Client() const { return owner->ClientRect(); }

position VEditMeshMgr::WinPos(QPoint point) const {
    position p;
    owner->WinToPos(&p, point.x(), point.y());
    return p;
}

bool VEditMeshMgr::WinPoint(const position& p, int* x, int* y) { return owner->PosToWin(p, x, y) != 0; }

void VEditMeshMgr::StartMesh(MeshBar* bar) {
    m_bar = bar;
    // Only a dialog answer of 1 gives the current type; any other answer, or no dialog, gives
    // wind.
    m_gridType = m_dialogs.newMesh ? (m_dialogs.newMesh() == 1 ? 1 : 0) : 0;
    if (m_bar != nullptr) {
        m_bar->SetArrows(m_showArrows);
        // The default speed typed into the bar is 10 for wind and 1.0 for current.
        m_bar->SetSpeedText(m_gridType == 0 ? "10" : "1.0");
        m_bar->SetDirectionText("0");
        char text[16];
        CSnprintf(text, sizeof text, "%4.1f", 1.0);
        m_bar->SetResolutionText(text);
    }
    const int timer = GetProfileInt("nordlyx", "DropTimer", 25);
    // The profile value is in hundredths of a second. The default 25 gives 0.25 s, and zero or a
    // negative value also falls back to 0.25 s.
    m_dropInterval = timer > 0 ? timer / 100.0f : 0.25f;
}

bool VEditMeshMgr::EntryCheck() {
    // A text that is no number is taken as no valid value.
    const auto speed = ReadFloat(m_bar != nullptr ? m_bar->SpeedText() : "0");
    if (!speed || *speed < 0) {
        Ui().MessageBox("Speed should not be less than 0", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    const auto direction = ReadFloat(m_bar != nullptr ? m_bar->DirectionText() : "0");
    // The direction must lie in [0, 360): 360 itself is refused, as are text that is no number and
    // negative values.
    if (!direction || *direction < 0 || *direction >= 360) {
        Ui().MessageBox("Direction should be between 0\xC2\xB0 and 360\xC2\xB0", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    return true;
}

void VEditMeshMgr::AddNode(QPoint point, bool startsStroke) {
    MeshNode node;
    // A speed that cannot be read becomes 0; EntryCheck has refused such text when a stroke
    // starts.
    node.speed = ReadFloat(m_bar != nullptr ? m_bar->SpeedText() : "0").value_or(0.0f);
    node.pos = WinPos(point);
    const std::size_t n = m_nodes.size();
    // The first node, and a node that starts a stroke, take the direction typed in the bar.
    if (n == 0 || startsStroke) {
        node.direction = ReadFloat(m_bar != nullptr ? m_bar->DirectionText() : "0").value_or(0.0f);
    } else if (n == 1 || m_lastStartedStroke) {
        node.direction = (node.pos - m_nodes[n - 1].pos).Bearing();
        m_nodes[n - 1].direction = node.direction;
    } else {
        // The inner node follows the chord between its neighbours.
        m_nodes[n - 1].direction = (node.pos - m_nodes[n - 2].pos).Bearing();
        // For nodes A, B, then C, B takes the bearing from A to C and C the bearing from B to C.
        node.direction = (node.pos - m_nodes[n - 1].pos).Bearing();
    }
    node.screenX = point.x();
    node.screenY = point.y();
    node.serial = g_meshNodeCounter++;
    // m_strokeStart holds the index of the stroke's first node; OnLButtonUp uses it to make the
    // stroke into a group.
    if (startsStroke) m_strokeStart = static_cast<int>(n);
    m_nodes.push_back(node);
    m_lastStartedStroke = startsStroke;
}

void VEditMeshMgr::DrawMark(QPainter& dc, const position& p, const QColor& colour, bool onlyVisible) {
    anchor = p;
    if (onlyVisible) {
        // With onlyVisible set, marks off the view are skipped; the highlight and group marks are
        // projected wherever they fall.
        if (owner->ProjectIfVisible(*this) == 0) return;
    } else {
        owner->Project(*this);
    }
    dc.setPen(QPen(colour, 1));
    dc.setBrush(colour);
    DrawDiamond(dc, screenX, screenY);
}

void VEditMeshMgr::Pick(QPainter& dc, QPoint point) {
    // Repaints the old highlight in its normal colour, yellow for a group member and red
    // otherwise, before any new pick is shown. (-5, -5) means no highlight.
    if (m_highlight != QPoint(-5, -5)) {
        bool member = false;
        if (m_groupActive)
            for (int i : m_group) member |= m_nodes[static_cast<std::size_t>(i)].pos == m_highlightPos;
        dc.setPen(QPen(member ? kYellow : kRed, 1));
        dc.setBrush(member ? kYellow : kRed);
        DrawDiamond(dc, m_highlight.x(), m_highlight.y());
    }
    int best = -1, bestDistance = 10;
    QPoint bestPoint;
    for (std::size_t i = 0; i < m_nodes.size(); ++i) {
        int x = 0, y = 0;
        WinPoint(m_nodes[i].pos, &x, &y);
        // Distance is in window pixels, summed across both axes. Only nodes under 10 pixels away
        // count, and on a tie the earliest node wins.
        const int d = std::abs(x - point.x()) + std::abs(y - point.y());
        if (d < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = d;
            bestPoint = QPoint(x, y);
        }
    }
    m_selected = best;
    // With no node near, m_selected becomes -1, so the next button down starts a stroke instead of
    // a drag.
    if (best < 0) {
        m_highlight = QPoint(-5, -5);
        return;
    }
    m_highlightPos = m_nodes[static_cast<std::size_t>(best)].pos;
    m_highlight = bestPoint;
    dc.setPen(QPen(kGreen, 1));
    dc.setBrush(kGreen);
    DrawDiamond(dc, bestPoint.x(), bestPoint.y());
}

void VEditMeshMgr::OnLButtonDown(QPainter& dc, QPoint point) {
    // A press with no node picked starts a stroke, but only inside the client rectangle and with
    // valid bar entries.
    if (m_mode == kIdle && m_selected < 0) {
        const ChartRect c = Client();
        const bool inside = point.x() >= c.left && point.x() < c.right && point.y() >= c.top && point.y() < c.bottom;
        if (!inside || !EntryCheck()) return;
        m_mode = kStroke;
        // While a group is active the stroke adds no node. Its button up then ends the group
        // instead.
        if (!m_groupActive) {
            m_group.clear();
            AddNode(point, true);
            m_rubberBand = std::make_unique<RubberBand>(point);
            m_meshChanged = true;
        }
        m_lastDrop = m_clock();
    } else if (m_mode == kIdle) {
        RestoreBackground(dc);
        m_mode = kDragging;
        m_moved = false;
        int x = 0, y = 0;
        // The rubber band starts at the node's own window point, not at the cursor, so it shows
        // where the node will move from.
        WinPoint(m_nodes[static_cast<std::size_t>(m_selected)].pos, &x, &y);
        m_rubberBand = std::make_unique<RubberBand>(QPoint(x, y));
        Draw(dc);
        m_meshChanged = true;
    } else if (m_mode == kAwaitOutline) {
        m_mode = kOutline;
        m_outline = {point};
        m_rubberBand = std::make_unique<RubberBand>(point);
    }
}

void VEditMeshMgr::OnMouseMove(QPainter& dc, QPoint point) {
    m_moved = true;
    // The readout shows the interpolated vector under the cursor, but only outside a stroke, since
    // strokes leave the triangulation empty.
    if (m_triangulation && m_triangulation->TriangleCount() > 0 && m_nodes.size() > 2 && m_mode != kStroke) {
        if (const auto v = VectorUnder(point)) {
            char text[64] = "-";  // no value here: the triangle under the cursor has no area
            // The format gives a three-digit bearing in degrees and the range to two decimals.
            if (HasData(*v)) CSnprintf(text, sizeof text, "%03.0f\xC2\xB0 %5.2f", v->Bearing(), v->Range());
            m_readout = text;
            const QString shown = QString::fromUtf8(text);
            const QFontMetrics metrics = dc.fontMetrics();
            // The box of the widest readout yet is cleared under each one, so that a shorter
            // text (the dash) leaves nothing of a longer one.
            m_readoutBox = m_readoutBox.united(
                QRect(40, 40, metrics.horizontalAdvance(shown), metrics.height()));
            dc.save();
            dc.fillRect(m_readoutBox, Qt::white);
            dc.setPen(Qt::black);
            dc.drawText(QPoint(40, 40 + metrics.ascent()), shown);
            dc.restore();
        }
    }
    const int64_t now = m_clock();
    // The drop interval in milliseconds: 0.25 s gives 250.
    const int64_t interval = static_cast<int64_t>(m_dropInterval * 1000.0f);
    switch (m_mode) {
    case kIdle: Pick(dc, point); break;
    case kDragging:
        if (m_rubberBand) m_rubberBand->Track(dc, point);
        break;
    case kStroke:
        if (m_groupActive) break;
        // A node drops only when more than the interval has passed since the last one, so a fast
        // stroke spreads its nodes out in time.
        if (now - m_lastDrop > interval) {
            if (m_rubberBand) {
                m_rubberBand->Erase(dc);
                // The band restarts at the node just dropped, so it always runs from the last node
                // to the cursor.
                m_rubberBand->Start(point);
            }
            m_lastDrop = now;
            // The background goes back before the node is added, then Draw shows the mesh with it
            // and takes a fresh snapshot.
            RestoreBackground(dc);
            AddNode(point, false);
            Draw(dc);
        }
        if (m_rubberBand) m_rubberBand->Track(dc, point);
        break;
    case kOutline:
        // An outline gains a corner only after the interval since m_lastDrop; before that, the
        // band just follows the cursor.
        if (now - m_lastDrop <= interval) {
            if (m_rubberBand) m_rubberBand->Track(dc, point);
        } else {
            if (m_rubberBand) m_rubberBand->Erase(dc);
            const QPoint previous = m_outline.back();
            m_outline.push_back(point);
            dc.drawLine(previous, point);
            if (m_rubberBand) m_rubberBand->Start(point);
        }
        break;
    default: break;
    }
}

void VEditMeshMgr::OnLButtonUp(QPainter& dc, QPoint point) {
    switch (m_mode) {
    case kDragging: {
        m_mode = kIdle;
        // A drag counts only if the mouse moved after the press; a press and release in place
        // opens the node's dialog below.
        if (m_moved && m_selected >= 0 && m_selected < static_cast<int>(m_nodes.size())) {
            RestoreBackground(dc);
            const position to = WinPos(point);
            const MeshNode dragged = m_nodes[static_cast<std::size_t>(m_selected)];
            if (m_groupActive) {
                // Any node dragged moves the whole group.
                const vec shift = to - dragged.pos;
                for (int i : m_group) {
                    MeshNode& n = m_nodes[static_cast<std::size_t>(i)];
                    n.pos = n.pos + shift;
                }
            } else {
                // The node is removed and added again at the end with a new serial, so a moved
                // node always becomes the last in m_nodes.
                RemoveNode(m_selected);
                MeshNode moved = dragged;
                moved.pos = to;
                moved.screenX = point.x();
                moved.screenY = point.y();
                moved.serial = g_meshNodeCounter++;
                m_nodes.push_back(moved);
            }
            m_highlight = QPoint(-5, -5);
            Draw(dc);
        } else if (m_selected >= 0) {
            ClickOnNode(dc);
        }
        m_selected = -1;
        m_rubberBand.reset();
        break;
    }
    case kStroke:
        RestoreBackground(dc);
        if (m_groupActive) {
            // A click on empty space ends the group.
            m_groupActive = false;
            m_group.clear();
        } else {
            // The release point is added as a last node only when the interval since the last drop
            // has passed.
            if (m_clock() - m_lastDrop > static_cast<int64_t>(m_dropInterval * 1000.0f)) AddNode(point, false);
            m_rubberBand.reset();
            const int added = static_cast<int>(m_nodes.size()) - m_strokeStart;
            // A stroke that added more than one node becomes the active group: a stroke starting
            // at index 4 that ends with 7 nodes groups 4, 5 and 6. A single click leaves its node
            // alone.
            if (m_strokeStart >= 0 && added != 1) {
                for (int i = m_strokeStart; i < static_cast<int>(m_nodes.size()); ++i) m_group.push_back(i);
                m_groupActive = true;
            }
        }
        m_mode = kIdle;
        Draw(dc);
        break;
    case kOutline: {
        if (m_rubberBand) m_rubberBand->Erase(dc);
        // The outline is closed by joining its last corner back to its first.
        dc.drawLine(m_outline.back(), m_outline.front());
        m_outline.push_back(m_outline.front());
        m_rubberBand.reset();
        // The nodes whose window point falls inside the outline join the group.
        const ChartRect c = Client();
        // The outline is filled black on a white image the size of the client area; a node is
        // inside when the pixel at its window point is black.
        QImage mask(std::max(1, c.Width()), std::max(1, c.Height()), QImage::Format_RGB32);
        mask.fill(Qt::white);
        {
            QPainter p(&mask);
            p.setPen(Qt::black);
            p.setBrush(Qt::black);
            p.drawPolygon(QPolygon(QList<QPoint>(m_outline.begin(), m_outline.end())));
        }
        for (std::size_t i = 0; i < m_nodes.size(); ++i) {
            int x = 0, y = 0;
            WinPoint(m_nodes[i].pos, &x, &y);
            // valid() rejects nodes whose window point lies outside the client area. Masking to
            // the colour bits ignores the alpha byte.
            if (mask.valid(x, y) && (mask.pixel(x, y) & 0xffffff) == 0) m_group.push_back(static_cast<int>(i));
        }
        RestoreBackground(dc);
        Draw(dc);
        m_mode = kIdle;
        m_groupActive = true;
        RestoreBackground(dc);
        Draw(dc);
        break;
    }
    default: break;
    }
}

void VEditMeshMgr::RemoveNode(int index) {
    // Indexes outside the node list leave everything unchanged.
    if (index < 0 || index >= static_cast<int>(m_nodes.size())) return;
    m_nodes.erase(m_nodes.begin() + index);
    // The group keeps pointing at the same nodes.
    std::vector<int> kept;
    for (int i : m_group)
        if (i != index) kept.push_back(i > index ? i - 1 : i);
    m_group = std::move(kept);
    // A group left empty is no longer active.
    if (m_group.empty()) m_groupActive = false;
}

void VEditMeshMgr::ClickOnNode(QPainter& dc) {
    if (m_groupActive && !m_group.empty()) {
        float scale = 1.0f, rotate = 0.0f;
        bool remove = false;
        const bool ok = m_dialogs.groupChange && m_dialogs.groupChange(&scale, &rotate, &remove);
        RestoreBackground(dc);
        // Cancelling the group dialog ends the group but leaves its nodes unchanged.
        if (!ok) {
            m_group.clear();
            m_groupActive = false;
        } else if (remove) {
            // Erasing from the highest index down means each erasure moves only indexes already
            // passed.
            for (int i = static_cast<int>(m_nodes.size()) - 1; i >= 0; --i)
                if (std::find(m_group.begin(), m_group.end(), i) != m_group.end()) m_nodes.erase(m_nodes.begin() + i);
            m_group.clear();
            m_groupActive = false;
        } else {
            for (int i : m_group) {
                MeshNode& n = m_nodes[static_cast<std::size_t>(i)];
                n.speed *= scale;
                // The scale multiplies each speed, and the rotation is added to each direction and
                // brought back into the bearing range.
                n.direction = NormaliseBearing(n.direction + rotate);
            }
        }
        m_meshChanged = true;
        Draw(dc);
        return;
    }
    if (m_selected < 0 || m_selected >= static_cast<int>(m_nodes.size())) return;
    MeshNode& n = m_nodes[static_cast<std::size_t>(m_selected)];
    float speed = n.speed, direction = n.direction;
    bool remove = false;
    const bool ok = m_dialogs.editNode && m_dialogs.editNode(&speed, &direction, &remove);
    if (ok) {
        n.speed = speed;
        n.direction = direction;
        m_meshChanged = true;
        RestoreBackground(dc);
        Draw(dc);
    } else if (remove) {
        DeleteSelectedNode(dc);
    }
}

void VEditMeshMgr::DeleteSelectedNode(QPainter& dc) {
    if (m_selected < 0 || m_selected >= static_cast<int>(m_nodes.size())) return;
    RestoreBackground(dc);
    RemoveNode(m_selected);
    m_highlight = QPoint(-5, -5);
    Draw(dc);
    // m_selected is cleared only after Draw, since DeleteSelectedNode reads it at the top.
    m_selected = -1;
}

void VEditMeshMgr::RestoreBackground(QPainter& dc) { m_snapshot.Restore(&dc, Client()); }

void VEditMeshMgr::SetGridResolution(float degrees) {
    // Zero, negative and non-finite resolutions fall back to 1 degree. A grid already built takes
    // the new value, and the mesh counts as changed so the preview is rebuilt.
    m_resolution = degrees > 0.0f && std::isfinite(degrees) ? degrees : 1.0f;
    if (m_gridLayer) m_gridLayer->Grid().SetResolution(m_resolution);
    m_meshChanged = true;
}

void VEditMeshMgr::BeginGroup() {
    // An outline can only be started from idle; a press then begins it in OnLButtonDown.
    if (m_mode == kIdle) m_mode = kAwaitOutline;
}

std::optional<vec> VEditMeshMgr::VectorUnder(QPoint point) const {
    // Interpolation needs a triangulation of more than two nodes. Otherwise, and during strokes,
    // there is no value.
    if (!m_triangulation || m_nodes.size() <= 2 || m_triangulation->NodeCount() <= 2) return std::nullopt;
    const position at = WinPos(point);
    vec v;
    // Interpolate takes the longitude first, then the latitude.
    m_triangulation->Interpolate(at.Lon(), at.Lat(), &v);
    return v;
}

void VEditMeshMgr::DrawNodeArrows(QPainter& dc) {
    const bool current = m_gridType == 1;
    const VectorField scales = Scales();
    LoadVectorColours();
    // Each arrow style is given only its own scale; the other is 0.
    ArrowSymbol symbol(current ? 3 : 0, current ? 0.0f : scales.windScale, current ? scales.currentScale : 0.0f);
    dc.setPen(QPen(Qt::black, 1));
    for (const MeshNode& n : m_nodes) {
        anchor = n.pos;
        if (owner->ProjectIfVisible(*this) == 0) continue;
        symbol.Draw(dc, screenX, screenY, TurnedForCurrent(owner->ScreenBearing(n.direction), current), n.speed);
    }
}

std::vector<QLine> VEditMeshMgr::EdgeLines(const position& p, const position& q) {
    std::vector<QLine> lines;
    const ViewBox& box = owner->GetViewBox();
    const auto inView = [&](const position& a) { return a.IsInRect(box.west, box.north, box.east, box.south); };
    const auto window = [&](const position& a) {
        int x = 0, y = 0;
        WinPoint(a, &x, &y);
        return QPoint(x, y);
    };
    const bool pIn = inView(p), qIn = inView(q);
    // An edge with both ends in view is one straight window line.
    if (pIn && qIn) {
        lines.emplace_back(window(p), window(q));
        return lines;
    }
    // The walk starts from the end that is in view. When neither end is in view it starts from p.
    const position& start = pIn || !qIn ? p : q;
    const position& end = pIn || !qIn ? q : p;
    // Plane sailing on the mean latitude, nautical miles.
    const double meanLat = (static_cast<double>(start.Lat()) + end.Lat()) / 2 / 360000.0 / geo::kDegreesPerRadian;
    const double north = (static_cast<double>(end.Lat()) - start.Lat()) / 6000.0;
    // 6000 units of 1/360000 degree make a nautical mile. East is shrunk by the cosine of the mean
    // latitude, and Fold takes the short way round in longitude.
    const double east = Fold(static_cast<int64_t>(end.Lon()) - start.Lon()) * std::cos(meanLat) / 6000.0;
    const double range = std::hypot(north, east);
    const double bearing = range > 0 ? std::atan2(east, north) : 0.0;
    // Steps of at most a mile, and at most 50 of them: a 7.3-mile edge gives k = 8 steps of 0.9125
    // miles.
    const int k = static_cast<int>(std::min(std::floor(range) + 1, 50.0));
    const double step = range / k;
    const double startCos = std::cos(start.Lat() / 360000.0 / geo::kDegreesPerRadian);
    const auto at = [&](double steps) {
        const double d = steps * step;
        position a;
        a.SetLat(static_cast<int32_t>(start.Lat() + std::lround(d * std::cos(bearing) * 6000)));
        // Each step's longitude uses the cosine of the start latitude, not the mean one, and is
        // wrapped by Fold.
        a.SetLon(Fold(start.Lon() + std::lround(d * std::sin(bearing) * 6000 / startCos)));
        return a;
    };
    position previous = start;
    bool previousIn = pIn || qIn;  // neither in view: the walk starts outside
    for (int l = 1; l <= k; ++l) {
        const position here = at(l);
        const bool in = inView(here);
        // Only steps with both points in view are drawn, so an edge that leaves the view and comes
        // back draws each part that is in view.
        if (previousIn && in) {
            lines.emplace_back(window(previous), window(here));
        } else if (!previousIn && in) {
            // Entering: the border lies between the two points; probe back from this one.
            double fraction = 0.5;
            position probe = at(l - fraction);
            // The probe halves its distance back towards the point in view, up to 40 times, until
            // it lands in view near the border.
            for (int i = 0; i < 40 && !inView(probe); ++i) probe = at(l - (fraction /= 2));
            const QPoint b = window(probe), s = window(here);
            // The segment runs from the in-view point s out to 2b − s, the reflection of s through
            // the border probe b, so it reaches across the border.
            lines.emplace_back(2 * b - s, s);
        } else if (previousIn && !in) {
            // Leaving: probe forward from the previous point.
            double fraction = 0.5;
            position probe = at(l - 1 + fraction);
            for (int i = 0; i < 40 && !inView(probe); ++i) probe = at(l - 1 + (fraction /= 2));
            const QPoint b = window(probe), i0 = window(previous);
            lines.emplace_back(i0, 2 * b - i0);
        }
        previous = here;
        previousIn = in;
    }
    return lines;
}

void VEditMeshMgr::MakeGrid() {
    m_gridLayer = std::make_unique<MeshGridLayer>(owner, m_resolution);
    m_gridLayer->Grid().kind = m_gridType == 0 ? kCgfKindWind : kCgfKindCurrent;
    // Without a triangulation, or when Build fails, no grid layer is kept. The mesh counts as
    // unchanged either way, so the preview does not retry until something changes.
    if (!m_triangulation || !m_gridLayer->Grid().Build(*m_triangulation)) m_gridLayer.reset();
    m_meshChanged = false;
}

void VEditMeshMgr::Draw(QPainter& dc) {
    CurrentDCScope scope(&dc);
    // The snapshot is taken before anything is drawn, so RestoreBackground gives back the chart
    // without the editor's marks.
    m_snapshot.Save(&dc, Client());
    if (!m_settingsLoaded) {
        m_viewSettings = LoadGribViewSettings();
        LoadVectorColours();
        m_settingsLoaded = true;
    }
    if (!m_nodes.empty() && m_showArrows) DrawNodeArrows(dc);
    for (const MeshNode& n : m_nodes) DrawMark(dc, n.pos, kRed, true);
    // A new, empty triangulation is made on every draw. With two nodes or fewer, or during a
    // stroke, it stays empty, so VectorUnder and MakesGrid find nothing.
    m_triangulation = std::make_unique<MeshTriangulation>();
    if (m_nodes.size() > 2 && m_mode != kStroke) {
        m_triangulation->Init(static_cast<int>(m_nodes.size()));
        for (std::size_t i = 0; i < m_nodes.size(); ++i) m_triangulation->SetNode(static_cast<int>(i), m_nodes[i]);
        m_triangulation->Build();
        m_triangulation->BuildTree();
        dc.setPen(QPen(kRed, 1));
        for (const auto& t : m_triangulation->Triangles()) {
            // The order c, a, b, c walks the three sides of the triangle, each drawn in the parts
            // that are in view.
            const int order[4] = {t.c, t.a, t.b, t.c};
            for (int e = 0; e < 3; ++e)
                for (const QLine& l : EdgeLines(m_triangulation->Node(order[e]).pos, m_triangulation->Node(order[e + 1]).pos))
                    dc.drawLine(l);
        }
        // Compact runs only after the edges have been drawn from the triangles.
        m_triangulation->Compact();
    }
    if (m_highlight != QPoint(-5, -5)) DrawMark(dc, m_highlightPos, kGreen, false);
    if (m_preview && m_mode != kStroke) {
        if (!MakesGrid()) {
            // No grid to rebuild: the preview of an earlier mesh goes rather than stand for this
            // one, and the navigator who has just asked for a preview is told why there is none.
            if (m_meshChanged) m_gridLayer.reset();
            if (m_previewAsked) Ui().PostMessage(kNoGridMessage, MB_OK | MB_ICONINFORMATION);
        } else if (m_meshChanged) {
            MakeGrid();
        }
        // The request flag is cleared after the first draw, so the no-grid message is posted once
        // per request to turn the preview on.
        m_previewAsked = false;
    }
    if (m_gridLayer && m_preview && m_mode != kStroke) m_gridLayer->DrawArrows(dc, m_viewSettings);
    // Group marks are drawn last, in yellow, so they cover the red node marks.
    if (m_mode == kIdle && m_groupActive)
        for (int i : m_group) DrawMark(dc, m_nodes[static_cast<std::size_t>(i)].pos, kYellow, false);
}

void VEditMeshMgr::LoadNodes(const std::string& path) {
    std::string bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    bool readable = f != nullptr;
    if (f != nullptr) {
        char buffer[4096];
        std::size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) bytes.append(buffer, n);
        // A read error counts the same as a file that could not be opened.
        readable = std::ferror(f) == 0;
        std::fclose(f);
    }
    const NodeFileContents read = readable ? ParseNodeFile(bytes) : NodeFileContents{NodeFileContents::kBadFile, {}, {}};
    // A grid type in the file is applied even when the file fails to parse as a whole.
    if (read.gridType) m_gridType = *read.gridType == 1 ? 1 : 0;
    if (read.status != NodeFileContents::kRead) {
        Ui().MessageBox("Error reading file.", MB_OK | MB_ICONWARNING);
        // A bad file clears the whole mesh, its group and the selection.
        m_nodes.clear();
        m_group.clear();
        m_groupActive = false;
        m_selected = -1;
    } else {
        // A good file's nodes are appended to the nodes already in the editor; they do not replace
        // them.
        m_nodes.insert(m_nodes.end(), read.nodes.begin(), read.nodes.end());
    }
    m_meshChanged = true;
}

bool VEditMeshMgr::SaveNodes(const std::string& path) {
    std::string why;
    // The node file is written whole through WriteFileAtomically. On failure, the message gives
    // the reason it reports.
    if (WriteFileAtomically(path, FormatNodeFile(m_gridType, m_nodes), &why)) return true;
    Ui().MessageBox("cannot open file " + path + ": " + why, MB_OK | MB_ICONWARNING);
    return false;
}

bool VEditMeshMgr::MakesGrid() const {
    return m_triangulation && m_triangulation->HasArea();
}

void VEditMeshMgr::SetPreview(bool on) {
    // m_previewAsked is set only when the preview turns on from off; Draw uses it to tell the user
    // once when no grid can be made.
    m_previewAsked = on && !m_preview;
    m_preview = on;
}

void VEditMeshMgr::SaveToGrid() {
    // Any earlier grid is dropped first, so a refused save leaves no preview standing for this
    // mesh.
    m_gridLayer.reset();
    if (!MakesGrid()) {
        Ui().MessageBox(kNoGridMessage, MB_OK | MB_ICONINFORMATION);
        return;
    }
    MakeGrid();
    if (!m_gridLayer) return;  // too many points for a record
    if (!m_dialogs.chooseGridFile) return;
    const auto path = m_dialogs.chooseGridFile();
    if (!path) return;
    MeshGrid& grid = m_gridLayer->Grid();
    const uint8_t kind = m_gridType == 0 ? kCgfKindWind : kCgfKindCurrent;
    grid.kind = kind;
    std::error_code ec;
    const bool exists = std::filesystem::exists(*path, ec);
    // An existing grid file of the other kind is refused before the user is asked for the save
    // options.
    if (const auto fileKind = CgfFileKind(*path); fileKind && *fileKind != kind) {
        Ui().MessageBox(kOtherKindMessage, MB_OK | MB_ICONWARNING);
        return;
    }
    MeshSaveOptions options;
    options.fileExists = exists;
    // The options dialog is asked again until its date and time read as a grid time, or until it
    // is cancelled.
    for (;;) {
        if (!m_dialogs.saveOptions || !m_dialogs.saveOptions(options)) return;
        if (const auto time = GridTimeFromText(options.date, options.time)) {
            grid.time = *time;
            break;
        }
        Ui().MessageBox("You have entered an invalid date and time", MB_OK | MB_ICONWARNING);
    }
    std::string why;
    // The record is appended only when the file exists and the user chose 1; otherwise
    // SaveGridRecord is told not to append. Each failure it reports gets its own message.
    switch (SaveGridRecord(*path, kind, grid.Record(), exists && options.choice == 1, &why)) {
    case CgfSave::kSaved: break;
    case CgfSave::kOtherKind: Ui().MessageBox(kOtherKindMessage, MB_OK | MB_ICONWARNING); break;
    case CgfSave::kNotVersion2:
        Ui().MessageBox("The file is not a grid file a record can be appended to.\nThe save will not take place.",
                        MB_OK | MB_ICONWARNING);
        break;
    case CgfSave::kCannotWrite:
        Ui().MessageBox("cannot open file " + *path + ": " + why, MB_OK | MB_ICONWARNING);
        break;
    }
}
