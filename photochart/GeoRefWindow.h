#pragma once
// The georeferencing window: a top-level window over an unreferenced image (kind 2) or a
// capture whose warp centre is being chosen (kind 7). The user zooms and pans the picture from
// the toolbar and clicks points, each identified with its latitude and longitude (kind 2, after
// the projection was chosen) or taken as they are (kind 7). The window closes itself when the
// points are complete; closed before, the georeferencing is abandoned (the navigator who closes
// it is asked first).

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <QWidget>

#include "IF_Modes.h"

class QAction;
class QRubberBand;

class GeoRefWindow : public QWidget {
public:
    GeoRefWindow(IF_UnreferencedDisplay* mode, int kind);

    int MouseMode() const { return m_mouseMode; }
    void SetMouseMode(int mode);

    /// Asks the projection (3, 4 or 5; 0 when not chosen) and a point's latitude and longitude
    /// (false when cancelled); dialogs by default, replaceable.
    std::function<int()> askProjection;
    std::function<bool(double& latDeg, double& lonDeg)> askPoint;

    /// Milliseconds of a steady clock (replaceable by tests).
    std::function<int64_t()> nowMs;

    /// The mouse moving over the view: until a projection is chosen (an image's window), each
    /// movement asks for it, once the window has been open for two seconds.
    void MoveAt(QPoint p);
    /// A left click at a window point of the view, as the mouse gives it: a point, once the
    /// window has been open for two seconds and the projection is known.
    void ClickAt(QPoint p);
    /// The display the window works on is going: the window no longer touches it, abandons
    /// nothing, and goes too (once a question it has open is answered).
    void DisplayGone();

protected:
    void showEvent(QShowEvent* e) override;
    /// The navigator's close box (a close from the window system) asks before points entered
    /// are lost; the program's own close abandons without asking.
    void closeEvent(QCloseEvent* e) override;

private:
    class View;
    void Notice(int code);
    /// Runs a modal question of the window. The program goes on while it is open, and may drop
    /// the display meanwhile: the window is deleted only once no question of it is open.
    int Ask(const std::function<int()>& question);
    /// The window is done with: deleted once no question of it is open.
    void Go();
    IF_UnreferencedDisplay* m_mode;
    int m_kind;
    int m_mouseMode = 3;
    bool WithinOpeningPause() const;
    bool m_shown = false;
    bool m_complete = false;
    int m_questions = 0;         // modal questions of the window open
    bool m_going = false;        // done with: deleted when no question is open
    int64_t m_openedMs = 0;      // when the window was first shown
    View* m_view = nullptr;
    QAction* m_modeActions[3] = {};
};

/// Reads a typed "[-]ddmm.mm[N/S]" or "[-]dddmm.mm[E/W]" (or another form ReadTypedAngle
/// takes) into degrees; nullopt when refused.
std::optional<double> ParseGeoRefAngle(const std::string& text, bool longitude);
