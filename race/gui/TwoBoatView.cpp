/*
 * Draws the two-boat view into an off-screen image. A copy of the plan is laid out from the link's
 * current values, the hull outlines are drawn in the plan's draw order, then labels and wind lines
 * are added as the flags ask. CaptureReference fixes the reference that the layout measures
 * against; it runs on the first display and again each time the link's notifier fires, queued onto
 * the view's event loop. The flags are changed only by the two check commands and are read only
 * when drawing. The destructor clears the notifier so the link stops calling back into the view.
 */
#include "TwoBoatView.h"

#include <QPainter>

#include "BoatOutlinePainter.h"
#include "DataFolder.h"
#include "Document.h"
#include "FloatValue.h"
#include "NavPositions.h"
#include "TwoBoatLink.h"
#include "VariableAccess.h"
#include "VariableDescriptor.h"

namespace {

// An angle variable; no value reads as 0.
float Angle(int n) {
    // The no-value marker maps to 0, so a missing reading draws as angle 0 instead of the marker's
    // own value.
    const float v = VariableValue(n);
    return v == FloatValue::kNoValue ? 0.0f : v;
}

// Gathers the link's six current readings into the one struct that Lay takes.
TwoBoatLinkValues LinkValues(const TwoBoatLink& link) {
    TwoBoatLinkValues v;
    v.otherCourse = link.OtherCourse();
    v.distance = link.CurrentDistance();
    v.bearing = link.CurrentBearing();
    v.resetDistance = link.BaselineDistance();
    v.resetBearing = link.BaselineBearing();
    v.gain = link.AccumulatedGain();
    return v;
}

}  // namespace

VTwoBtView::VTwoBtView() {
    setObjectName("two-boat view");
    OnCommand(kCmdShowAllBoats,
              [this](int) {
                  // The XOR flips only this bit and leaves the show-text bit alone; update()
                  // schedules a repaint, which rebuilds the picture.
                  m_flags ^= TwoBoatPlan::kShowAllBoats;
                  update();
              },
              [this](CmdUI& ui) { ui.SetCheck((m_flags & TwoBoatPlan::kShowAllBoats) != 0); });
    OnCommand(kCmdShowText,
              [this](int) {
                  m_flags ^= TwoBoatPlan::kShowText;
                  update();
              },
              [this](CmdUI& ui) { ui.SetCheck((m_flags & TwoBoatPlan::kShowText) != 0); });
    OnCommand(kCmdFonts, [this](int) {
        TwoBoatFontsDialog dlg(*this, this);
        dlg.exec();
    });
}

VTwoBtView::~VTwoBtView() {
    // The notifier's lambda captures this, so it is cleared before the view goes.
    if (g_twoBoatLink != nullptr) g_twoBoatLink->SetViewNotifier(nullptr);
}

void VTwoBtView::OnInitialUpdate() {
    // The fonts are loaded against a painter on a 1x1 image, so no visible window is needed yet.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter dc(&probe);
    dc.setFont(font());
    m_fonts.Load(dc, 2, DataFile("twobtfnt.d"));
    m_fontsLoaded = true;
    m_plan.BuildShape(g_boatLength.load());
    // The reference is taken once here, before the notifier exists; later resets arrive through
    // the notifier.
    CaptureReference();
    // The link posts its reset; the view takes the new reference when its turn comes.
    if (g_twoBoatLink != nullptr)
        g_twoBoatLink->SetViewNotifier([this] {
            QMetaObject::invokeMethod(this, [this] { CaptureReference(); }, Qt::QueuedConnection);
        });
    View::OnInitialUpdate();
}

void VTwoBtView::CaptureReference() {
    std::optional<float> other;
    if (g_twoBoatLink != nullptr) other = g_twoBoatLink->OtherCourse();
    // The title shows the reference wind as three zero-padded digits: 45.4 becomes "Two Boat: orig
    // TWD 045".
    m_plan.Capture(Angle(5), other, Angle(7));
    if (Document* doc = GetDocument())
        doc->SetTitle(FormatText("Two Boat: orig TWD %03.0f", static_cast<double>(m_plan.ReferenceTwd())));
}

QImage VTwoBtView::Picture() const {
    const int w = width(), h = height();
    QImage image(w + 1, h + 1, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (g_twoBoatLink == nullptr) return image;
    // Lay works on a copy, so Picture stays const and the captured reference in m_plan is never
    // moved by a draw.
    TwoBoatPlan plan = m_plan;
    plan.Lay(LinkValues(*g_twoBoatLink), Angle(5), m_flags, w, h);
    QPainter dc(&image);
    const auto order = plan.DrawOrder();
    for (const BoatOutline* o : order)
        DrawBoatOutline(dc, *o, plan.OriginX(), plan.OriginY(), plan.Scale(), plan.Box());
    if ((m_flags & TwoBoatPlan::kShowText) != 0 && m_fontsLoaded) {
        dc.setPen(Qt::black);
        dc.setBrush(Qt::white);
        for (const BoatOutline* o : order) {
            // A negative labelFont means the label is drawn with a null font.
            const QFont* font = o->labelFont >= 0 ? &m_fonts[o->labelFont].Font() : nullptr;
            DrawBoatOutlineLabel(dc, *o, font, plan.OriginX(), plan.OriginY(), plan.Scale(),
                                 plan.Box());
        }
    }
    if ((m_flags & TwoBoatPlan::kShowAllBoats) != 0) {
        const float r = plan.ReferenceTwd();
        // The apparent line's angle is variable 5 plus variable 2, minus the reference and 90:
        // with 100, 30 and a reference of 40, it is 0.
        const TwoBoatLine apparent = plan.WindLine(Angle(5) + Angle(2) - r - 90.0f, w, h);
        dc.setPen(QPen(QColor(128, 128, 128), 1, Qt::DashLine));
        dc.drawLine(QLineF(apparent.x1, apparent.y1, apparent.x2, apparent.y2));
        // When variable 7 equals the reference, this line's angle is 0.
        const TwoBoatLine wind = plan.WindLine(Angle(7) - r, w, h);
        dc.setPen(QPen(Qt::black, 2, Qt::SolidLine));
        dc.drawLine(QLineF(wind.x1, wind.y1, wind.x2, wind.y2));
    }
    return image;
}

void VTwoBtView::OnDraw(QPainter& painter) {
    if (g_twoBoatLink == nullptr) return;
    painter.drawImage(0, 0, Picture());
}

// The lambda keeps a reference to the view, so the dialog must not outlive it; each chosen font
// repaints the view.
TwoBoatFontsDialog::TwoBoatFontsDialog(VTwoBtView& view, QWidget* parent)
    : ViewFontsDialog(173, "Two-Boat Fonts",
                      {{"Other boat font", kIdOtherBoatFont},
                       {"Imaginary boat", kIdImaginaryBoatFont}},
                      view.Fonts(), [&view] { view.update(); }, parent) {}
