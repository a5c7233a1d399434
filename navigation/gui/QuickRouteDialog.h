#pragma once
// The "Quick Route" dialog: start again, save the route's new marks, or save them and make the
// quick route the route. Centred on a screen point, kept on the desktop.
#include <QDialog>

class QRadioButton;

class QuickRouteDialog : public QDialog {
public:
    static constexpr int kIdRepeat = 1046, kIdMarks = 1047, kIdRoute = 1048;
    QuickRouteDialog(QPoint centre, bool marksDisabled, QWidget* parent = nullptr);
    /// 0 repeat, 1 save as marks, 2 save as route; -1 when none is chosen.
    int Choice() const;
    QRadioButton* Button(int index) const { return m_buttons[index]; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPoint m_centre;
    QRadioButton* m_buttons[3] = {};
};

/// Runs the dialog modally; -1 when cancelled, else the choice.
int RunQuickRouteDialog(QWidget* parent, QPoint centre, bool marksDisabled);
