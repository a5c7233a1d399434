#pragma once
// A bar of controls that wraps: the pieces added to its layout (a control, or a widget holding a
// few controls that stay together) run left to right at their own sizes and go on in a further
// row where the bar is too narrow for them all, so that a larger desktop font squeezes none of
// them and pushes none out of sight.

#include <QWidget>

class QResizeEvent;

class WrappingBar : public QWidget {
public:
    /// margins: around the pieces, in pixels.
    explicit WrappingBar(QMargins margins, QWidget* parent = nullptr);

    /// The width of every piece on one row; the height of the rows the pieces take at the
    /// bar's present width (a tool bar asks no height for a width, it takes the size hint).
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_laidOutWidth = 0;  ///< 0 until the bar is first given a width
};
