#include "CVeltraneView.h"

#include <QPainter>

#include "CVeltraneApp.h"
#include "ProgramState.h"
#include "VNavFrm.h"

CVeltraneView::CVeltraneView() {
    setObjectName("navigation view");
    OnCommand(32786, [this](int) { OnViewOptions(); });
}

void CVeltraneView::OnInitialUpdate() {
    if (auto* frame = dynamic_cast<VNavFrm*>(GetParentFrame())) {
        frame->m_chartView = this;
        frame->FitChartHost(width(), height());
    }
    View::OnInitialUpdate();
}

void CVeltraneView::OnUpdate(View* sender, long hint, void* object) {
    if (hint == 1) ++m_redraws;  // the once-a-second redraw
    View::OnUpdate(sender, hint, object);
}

void CVeltraneView::OnDraw(QPainter& painter) {
    painter.setPen(palette().text().color());
    QFont f = font();
    f.setPointSize(f.pointSize() + 4);
    painter.setFont(f);
    const std::string text = "Boat: " + BoatPositionText();
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignLeft | Qt::AlignTop,
                     QString::fromStdString(text));
}

void CVeltraneView::OnViewOptions() {
    if (RunNavigationOptions(this)) update();
}
