/*
 * Converts between a Qt widget's geometry and state and a WindowPlacement record. Reading takes
 * the normal rectangle, and a show command from the minimised, maximised or hidden state. Writing
 * checks the record's rectangle, brings the widget back to normal, sets the rectangle and then
 * applies the show command.
 */
#include "FramePlacement.h"

#include <QMdiSubWindow>
#include <QWidget>

#include "ChildFrame.h"

namespace {

// A child frame keeps its own normal rectangle; a top-level window uses Qt's normalGeometry when
// that is valid and not empty, otherwise its current geometry.
QRect NormalRect(const QWidget* w) {
    if (const auto* frame = dynamic_cast<const ChildFrame*>(w)) return frame->NormalGeometry();
    if (w->isWindow()) {
        const QRect n = w->normalGeometry();
        return n.isValid() && !n.isEmpty() ? n : w->geometry();
    }
    return w->geometry();
}

}  // namespace

bool GetFramePlacement(const QWidget* w, WindowPlacement& out) {
    if (w == nullptr) return false;
    out = WindowPlacement{};
    out.minPosition = {-1, -1};
    out.maxPosition = {-1, -1};
    const QRect r = NormalRect(w);
    // Right is left plus width and bottom is top plus height: a 100×50 window at (10, 20) gives
    // right 110 and bottom 70.
    out.normalPosition = {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    if (w->isMinimized())
        out.showCmd = SW_SHOWMINIMIZED;
    else if (w->isMaximized())
        out.showCmd = SW_SHOWMAXIMIZED;
    else if (w->isHidden())
        out.showCmd = SW_HIDE;
    else
        out.showCmd = SW_SHOWNORMAL;
    return true;
}

bool SetFramePlacement(QWidget* w, const WindowPlacement& p) {
    if (w == nullptr) return false;
    const PlacementRect& n = p.normalPosition;
    // A damaged record may hold any numbers: a corner beyond the largest window Qt can make
    // is refused before the rectangle's arithmetic could overflow.
    for (const int32_t v : {n.left, n.top, n.right, n.bottom})
        if (v < -QWIDGETSIZE_MAX || v > QWIDGETSIZE_MAX) return false;
    const QRect r(n.left, n.top, n.right - n.left, n.bottom - n.top);
    if (r.width() <= 0 || r.height() <= 0) return false;
    if (w->isMinimized() || w->isMaximized()) w->showNormal();
    if (auto* frame = dynamic_cast<ChildFrame*>(w)) frame->SetNormalGeometry(r);
    w->setGeometry(r);
    switch (p.showCmd) {
        case SW_HIDE: w->hide(); break;
        case SW_SHOWMINIMIZED: w->showMinimized(); break;
        case SW_SHOWMAXIMIZED: w->showMaximized(); break;
        default:
            // For any other command only a hidden top-level window is shown; a child widget's
            // visibility is left as it is.
            if (!w->isVisible() && w->isWindow()) w->show();
            break;
    }
    return true;
}
