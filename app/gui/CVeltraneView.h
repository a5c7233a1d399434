#pragma once
// The navigation window's view. Until the chart plot is part of the program it shows the boat's
// position and the navigation options command; the chart display replaces its drawing.

#include "View.h"

class CVeltraneView : public View {
public:
    CVeltraneView();
    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint, void* object) override;
    void OnDraw(QPainter& painter) override;
    /// "&options ...": the navigation options dialog, applied on OK.
    void OnViewOptions();

    int Redraws() const { return m_redraws; }

private:
    int m_redraws = 0;
};
