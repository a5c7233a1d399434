#include "IsochroneLayer.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

#include "ChartPlot.h"
#include "DrawContext.h"
#include "DrawLineRop.h"
#include "VectorFiles.h"
#include "VectorSymbol.h"

std::function<void(IsochroneRouter&)> IsochroneLayer::s_optimumRouteDialog;
std::function<bool(bool choices[3])> IsochroneLayer::s_selectLayersDialog;
std::function<void(ChartWindowHandle, const QImage&, const std::string&)> IsochroneLayer::s_showFrame;
std::function<void(ChartWindowHandle, IsochroneRouter&)> IsochroneLayer::s_openGribEditor;
std::function<void()> IsochroneLayer::s_closeGribEditor;

namespace {
bool LandColour(QRgb c) {
    const int b = qBlue(c);
    return b < 245 && b + 10 < qRed(c) && b + 10 < qGreen(c);
}
int16_t Clip(int v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }
}  // namespace

IsochroneLayer::~IsochroneLayer() {
    StopAndEndAnimation();
    m_animation.reset();
    m_router.reset();
}

void IsochroneLayer::StopAndEndAnimation() {
    if (!m_animation) return;
    m_animation->Stop();
    m_animation->End();
}

int IsochroneLayer::DoIsochrones() {
    // An editor of the old router's grid goes with it.
    if (m_router) CloseGribEditor();
    StopAndEndAnimation();
    m_animation.reset();
    m_router.reset();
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
    return LandColour(m_land.pixel(x, y));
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

void IsochroneLayer::RouteFound() { DrawRoute(); }

void IsochroneLayer::Line(int x1, int y1, int x2, int y2, const QColor& colour, bool dotted) {
    if (g_currentDC == nullptr) return;
    const int kind = m_router && (m_router->DisplayBits() & kEditGribs) != 0 ? kLineNotXorPen : kLineCopyPen;
    DrawLineRop(kind, dotted ? 1 : 0, *g_currentDC, Clip(x1), Clip(y1), Clip(x2), Clip(y2), colour);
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
    if (!m_router || m_router->BestNode() == nullptr) return;
    const IsochroneNode* p = m_router->BestNode();
    while (p != nullptr && p->parent != nullptr) {
        const IsochroneNode* q = p->parent;
        while (q->parent != nullptr && q->next == p) {
            p = q;
            q = q->parent;
        }
        Line(q->screenX, q->screenY, p->screenX, p->screenY, QColor(255, 0, 0), false);
        p = q;
    }
}

void IsochroneLayer::Draw() {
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
    Draw();  // with GRIB editing on, drawing again wipes the old fronts
    m_router->Recompute();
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
    chart.showFrame = [view](const QImage& frame, const std::string& label) {
        if (s_showFrame) s_showFrame(view, frame, label);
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
