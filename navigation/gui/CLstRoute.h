#pragma once
// The route list window: the route of "selseq.d" as a table (waypoint name, range and magnetic
// bearing of the leg to it, side, latitude and longitude) under the dead-reckoned, estimated
// and fixed positions of the boat. It closes itself when it loses the focus.

#include <functional>
#include <memory>
#include <vector>

#include "CNxtLgView.h"
#include "Document.h"
#include "RouteList.h"
#include "View.h"

class DisplayFonts;

/// The window's document: stores nothing; it comes back at the next start by the same rule as
/// the next-leg window's (reopened unless the user closed it).
class CLstRtDoc : public CNxtLgDoc {};

class CLstRoute : public ScrollView {
public:
    CLstRoute();
    ~CLstRoute() override;
    void OnInitialUpdate() override;
    /// Hint 1 (once a second) redraws the position rows; others the whole window.
    void OnUpdate(View* sender, long hint, void* object) override;
    void OnDraw(QPainter& painter) override;
    const std::vector<RouteListLine>& Lines() const { return m_lines; }
    bool Drawn() const { return m_drawn; }

protected:
    void focusOutEvent(QFocusEvent* e) override;

private:
    const QFont& Font(int index) const;
    void DrawPositions(QPainter& dc);
    std::unique_ptr<DisplayFonts> m_ownFonts;
    int m_lh2 = 0, m_lh1 = 0, m_gap = 0, m_w = 0, m_top = 0, m_firstRow = 0;
    int m_x0 = 0, m_x1 = 0, m_x2 = 0, m_x3 = 0, m_x4 = 0;
    std::vector<RouteListLine> m_lines;
    bool m_drawn = false;
};
