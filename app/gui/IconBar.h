#pragma once
// The main frame's big-icon toolbar.

#include <QPoint>
#include <QToolBar>

class MainFrame;

/// The big-icon toolbar at the left edge: eight buttons, each a picture with its label under it.
class IconBar : public QToolBar {
public:
    IconBar();
    void Setup(MainFrame* frame);
    /// The screen point a pop-up of button index opens at: the right edge of the button, its
    /// vertical middle.
    QPoint PopupPoint(int index) const;
};
