#include "IsochroneLayer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "ChartPlot.h"
#include "DrawContext.h"
#include "DrawLineRop.h"
#include "LayerSupport.h"
#include "VectorFiles.h"
#include "VectorSymbol.h"

std::function<void(IsochroneRouter&)> IsochroneLayer::s_optimumRouteDialog;
std::function<bool(bool choices[3])> IsochroneLayer::s_selectLayersDialog;
std::function<void(ChartWindowHandle, const QImage&, const std::string&, std::shared_ptr<const std::atomic<bool>>)>
    IsochroneLayer::s_showFrame;
std::function<void(ChartWindowHandle, IsochroneRouter&)> IsochroneLayer::s_openGribEditor;
std::function<void()> IsochroneLayer::s_closeGribEditor;

namespace {
int16_t Clip(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

// The pixels of the straight line from (x1, y1) to (x2, y2), both ends included, within the
// rectangle [0, width) x [0, height): along the longer axis one pixel a step, across it the pixel
// nearest the line through the two pixels' centres (half-way rounds on along the line). The
// line runs through each of them, so they lie on the router's walk of the same line: a route
// drawn on them shows only pixels its land test found to be water.
template <class Visit>
void LinePixels(int x1, int y1, int x2, int y2, int width, int height, Visit visit) {
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
        std::swap(width, height);
    }
    const int64_t dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    const int sx = x2 >= x1 ? 1 : -1, sy = y2 >= y1 ? 1 : -1;
    // Only the steps whose pixel lies across the rectangle's extent along the longer axis.
    const int64_t first = std::max<int64_t>(0, sx > 0 ? -x1 : x1 - (width - 1));
    const int64_t last = std::min<int64_t>(dx, sx > 0 ? width - 1 - x1 : x1);
    for (int64_t i = first; i <= last; ++i) {
        const int a = x1 + static_cast<int>(sx * i);
        const int b = y1 + static_cast<int>(sy * (dx == 0 ? 0 : (2 * i * dy + dx) / (2 * dx)));
        if (b < 0 || b >= height) continue;
        if (steep)
            visit(b, a);
        else
            visit(a, b);
    }
}
}  // namespace

IsochroneLayer::~IsochroneLayer() {
    StopAndEndAnimation();
    m_animation.reset();
    m_router.reset();
}

// The thread stops, the view's picture from before the animation goes back into g_currentDC at
// once, and frames of this capture still on their way to the view are not shown.
void IsochroneLayer::StopAndEndAnimation() {
    if (!m_animation) return;
    m_animation->Stop();
    m_animation->End(g_currentDC);
    if (m_framesLive) *m_framesLive = false;
    m_framesLive.reset();
}

void IsochroneLayer::ClearRouter() {
    // An editor of the old router's grid goes with it.
    if (m_router) CloseGribEditor();
    StopAndEndAnimation();
    m_animation.reset();
    m_router.reset();
}

int IsochroneLayer::DoIsochrones() {
    ClearRouter();
    auto router = std::make_unique<IsochroneRouter>(this);
    if (router->Setup() == -1) return 0;
    m_router = std::move(router);
    m_animation = std::make_unique<VectorAnimation>(*m_router);
    m_router->Compute();
    return 1;
}

void IsochroneLayer::ToScreen(const position& p, int* x, int* y) { owner->PosToWin(p, x, y); }

bool IsochroneLayer::IsLandAt(int x, int y) {
    const ChartRect& c = owner->ClientRect();
    if (m_land.isNull() || x < c.left || x >= c.right || y < c.top || y >= c.bottom || !m_land.valid(x, y))
        return false;
    return IsLandColour(m_land.pixel(x, y));
}

// The client area's part of the saved picture; nothing without a picture.
std::optional<PixelRect> IsochroneLayer::LandPictureRect() {
    if (m_land.isNull()) return PixelRect{};
    const ChartRect& c = owner->ClientRect();
    return PixelRect{std::max<int>(c.left, 0), std::max<int>(c.top, 0),
                     std::min<int>(c.right, m_land.width()),
                     std::min<int>(c.bottom, m_land.height())};
}

void IsochroneLayer::BeginLandTest() {
    ViewSnapshot& s = owner->Snapshot();
    m_land = s.Valid() ? s.Image() : QImage();
}

void IsochroneLayer::EndLandTest() { m_land = QImage(); }

void IsochroneLayer::FrontDone(int k) { DrawIsochrone(k); }

// Not-xor drawn (GRIB editing), a front drawn again leaves the chart; copied, the overlays drawn
// again after the computation take it off.
void IsochroneLayer::FrontDropped(int k) {
    if (LineKind() == kLineNotXorPen) DrawIsochrone(k);
}

void IsochroneLayer::RouteFound() { DrawRoute(); }

// Not-xor while GRIB editing is on, so that drawing a line again takes it off; else copy.
int IsochroneLayer::LineKind() const {
    return m_router && (m_router->DisplayBits() & kEditGribs) != 0 ? kLineNotXorPen : kLineCopyPen;
}

void IsochroneLayer::Line(int x1, int y1, int x2, int y2, const QColor& colour, bool dotted) {
    if (g_currentDC == nullptr) return;
    DrawLineRop(LineKind(), dotted ? 1 : 0, *g_currentDC, Clip(x1), Clip(y1), Clip(x2), Clip(y2), colour);
}

// A line of the route, drawn as the layer's other lines are (red, copied or not-xor drawn), on
// pixels of the router's walk along it (LinePixels) rather than on those the painter would
// choose, which may lie a pixel beside that walk, on the shore.
void IsochroneLayer::RouteLeg(int x1, int y1, int x2, int y2) {
    if (g_currentDC == nullptr || g_currentDC->device() == nullptr) return;
    const QPaintDevice& device = *g_currentDC->device();
    std::vector<QPoint> points;
    LinePixels(x1, y1, x2, y2, device.width(), device.height(), [&](int x, int y) { points.emplace_back(x, y); });
    DrawPointsRop(LineKind(), *g_currentDC, points.data(), static_cast<int>(points.size()), QColor(255, 0, 0));
}

void IsochroneLayer::Vectors(const IsochroneNode* n) {
    const int bits = m_router->DisplayBits();
    const float turn = m_router->Reverse() ? 180.0f : 0.0f;
    const auto vector = [&](float length, float direction, const QColor& colour) {
        const double a = owner->ScreenBearing(Normalise360(direction + turn)) / 57.29578;
        Line(n->screenX, n->screenY, static_cast<int>(n->screenX + length * std::sin(a)),
             static_cast<int>(n->screenY - length * std::cos(a)), colour, false);
    };
    if (bits & kShowCurrent) vector(n->currentRate * m_router->CurrentVectorScale(), n->currentSet, QColor(64, 64, 0));
    if (bits & kShowWind) vector(n->windSpeed * m_router->WindVectorScale(), n->windDirection, QColor(128, 0, 0));
}

void IsochroneLayer::DrawIsochrone(int k) {
    if (!m_router) return;
    const int bits = m_router->DisplayBits();
    const IsochroneNode* head = m_router->List(k);
    if (bits & kShowFronts)
        for (const IsochroneNode* n = head; n != nullptr && n->next != nullptr; n = n->next)
            Line(n->screenX, n->screenY, n->next->screenX, n->next->screenY, QColor(64, 64, 64), false);
    if (bits & kShowLinks)
        for (const IsochroneNode* n = head; n != nullptr; n = n->next)
            if (n->parent != nullptr)
                Line(n->parent->screenX, n->parent->screenY, n->screenX, n->screenY, QColor(64, 64, 64), true);
    if (bits & (kShowCurrent | kShowWind))
        for (const IsochroneNode* n = head; n != nullptr; n = n->next) Vectors(n);
}

void IsochroneLayer::DrawRoute() {
    if (m_router) DrawRouteFrom(m_router->BestNode());
}

void IsochroneLayer::DrawRouteFrom(const IsochroneNode* best) {
    for (const IsochroneNode* p = best; p != nullptr && p->parent != nullptr;) {
        // The node the line runs to: the parent, or past the filler hops that lead to it.
        const IsochroneNode* hop = p;
        const IsochroneNode* q = p->parent;
        while (q->parent != nullptr && q->next == hop) {
            hop = q;
            q = q->parent;
        }
        RouteLeg(q->screenX, q->screenY, p->screenX, p->screenY);
        p = q;
    }
}

void IsochroneLayer::Draw() {
    if (!m_router) return;
    Redraw();
    DrawSelectedVectors();
}

void IsochroneLayer::Redraw() {
    if (!m_router) return;
    // The window points follow the view: every node is projected again.
    for (int k = 0; k <= m_router->Steps(); ++k)
        for (IsochroneNode* n = m_router->List(k); n != nullptr; n = n->next) {
            int x = 0, y = 0;
            ToScreen(n->Position(), &x, &y);
            n->screenX = Clip(x);
            n->screenY = Clip(y);
        }
    if (const IsochroneNode* root = m_router->Root()) Vectors(root);
    for (int k = 1; k <= m_router->ComputedCount(); ++k) DrawIsochrone(k);
    DrawRoute();
}

void IsochroneLayer::Recompute() {
    if (!m_router) return;
    const bool playing = m_animation && m_animation->Playing();
    if (m_animation) m_animation->Stop();
    // The picture under the forecast's vectors first, so that drawing the fronts again (with
    // GRIB editing on) wipes them; then the new fronts and the edited forecast's vectors over
    // them, the picture under those kept anew.
    RestoreVectorBackground();
    Redraw();
    m_router->Recompute();
    DrawSelectedVectors();
    if (playing && m_animation) m_animation->Play();
}

void IsochroneLayer::SetAnimationArea(int32_t west, int32_t north, int32_t east, int32_t south, int) {
    if (m_animation) m_animation->SetArea(west, north, east, south);
}

void IsochroneLayer::OnAnimationCommand(int command) {
    if (m_animation) m_animation->OnCommand(command);
}

int IsochroneLayer::IsAnimationCommandChecked(int command) {
    return m_animation ? m_animation->IsChecked(command) : 0;
}

void IsochroneLayer::StopAnimation() { StopAndEndAnimation(); }

void IsochroneLayer::BeginAnimation(ChartWindowHandle view) {
    if (!m_animation || g_currentDC == nullptr) return;
    const QImage* picture = PainterImage(g_currentDC);
    if (picture == nullptr) return;
    VectorAnimation::Chart chart;
    ChartPlot* plot = owner;
    chart.toScreen = [plot](const position& p, int* x, int* y) { plot->PosToWin(p, x, y); };
    chart.rotation = owner->Rotation();
    if (owner->Snapshot().Valid()) chart.landPicture = owner->Snapshot().Image().copy();
    // A new capture: the frames of the one before it are of an older picture.
    if (m_framesLive) *m_framesLive = false;
    m_framesLive = std::make_shared<std::atomic<bool>>(true);
    chart.showFrame = [view, live = m_framesLive](const QImage& frame, const std::string& label) {
        if (s_showFrame) s_showFrame(view, frame, label, live);
    };
    m_animation->Begin(*picture, std::move(chart));
}

void IsochroneLayer::PlayAnimation(ChartWindowHandle) {
    if (m_animation) m_animation->Play();
}

void IsochroneLayer::OpenGribEditor(ChartWindowHandle view) {
    if (m_router && m_router->WindGrid() != nullptr && s_openGribEditor) s_openGribEditor(view, *m_router);
}

void IsochroneLayer::CloseGribEditor() {
    if (m_router) m_router->SetSelectedRecord(-1);
    m_vectorBackground = QImage();
    if (s_closeGribEditor) s_closeGribEditor();
}

void IsochroneLayer::RedrawVectors() {
    RestoreVectorBackground();
    DrawSelectedVectors();
}

void IsochroneLayer::RestoreVectorBackground() {
    if (m_vectorBackground.isNull()) return;
    if (g_currentDC != nullptr) g_currentDC->drawImage(0, 0, m_vectorBackground);
    m_vectorBackground = QImage();
}

void IsochroneLayer::DrawSelectedVectors() {
    m_vectorBackground = QImage();
    if (!m_router || m_router->WindGrid() == nullptr || g_currentDC == nullptr) return;
    const int record = m_router->SelectedRecord();
    if (record < 0 || !m_router->WindGrid()->HasRecord(record)) return;
    if (const QImage* picture = PainterImage(g_currentDC)) m_vectorBackground = picture->copy();
    // Feathers at scale 1 unless "vecfield.d" says otherwise (its style only when below 3).
    VectorField field{2, 1.0f, 1.0f};
    if (const auto read = ReadVectorField()) {
        field.windScale = read->windScale;
        field.currentScale = read->currentScale;
        if (read->style < 3) field.style = read->style;
    }
    std::unique_ptr<VectorSymbol> symbol =
        MakeVectorSymbol(field.style == 0 ? 0 : field.style == 2 ? 2 : 1, field.windScale, field.currentScale);
    const ViewBox& box = owner->GetViewBox();
    position at;
    vec value;
    for (int n = 0; m_router->WindGrid()->GetPoint(record, n, &at, &value); ++n) {
        if (!HasData(value) || !at.IsInRect(box.west, box.north, box.east, box.south)) continue;
        int x = 0, y = 0;
        ToScreen(at, &x, &y);
        symbol->Draw(*g_currentDC, x, y, owner->ScreenBearing(value.Bearing()), value.Range());
    }
}

int IsochroneLayer::UsesWindGrid() {
    return m_router && (m_router->SourceFlags() & kSourceWindGrid) != 0 ? 1 : 0;
}

void IsochroneLayer::FormatVectorAt(const position& at, std::string* text) {
    if (m_router) *text = m_router->FormatVectorAt(at);
}

int IsochroneLayer::IsDisplayOptionOn(int command) {
    return m_router ? m_router->IsDisplayOptionOn(command) : 0;
}

void IsochroneLayer::ToggleDisplayOption(int command) {
    if (m_router) m_router->ToggleDisplayOption(command);
}

void IsochroneLayer::SelectLayers() {
    if (!m_router || !s_selectLayersDialog) return;
    const int bits = m_router->DisplayBits();
    bool choices[3] = {(bits & kShowWind) != 0, (bits & kShowCurrent) != 0, (bits & kShowAnimation) != 0};
    if (!s_selectLayersDialog(choices)) return;
    int next = bits & ~(kShowWind | kShowCurrent | kShowAnimation);
    if (choices[0]) next |= kShowWind;
    if (choices[1]) next |= kShowCurrent;
    if (choices[2]) next |= kShowAnimation;
    m_router->SetDisplayBits(next);
}

void IsochroneLayer::ShowOptimumRoute() {
    if (m_router && s_optimumRouteDialog) s_optimumRouteDialog(*m_router);
}
