#pragma once
// The next-leg ("What If") window: one mark of the route, buttons to step through the route and
// to give or take automatically each input (distance and bearing, ground wind, current), and the
// next-leg table (port and starboard legs, or one reach leg) under them.

#include <QPushButton>

#include <functional>
#include <memory>

#include "Document.h"
#include "NextLeg.h"
#include "View.h"

class DisplayFonts;

/// The window's document: stores nothing; its reopen flag says whether the window comes back at
/// the next start (0 once the user closed it).
class CNxtLgDoc : public Document {
public:
    int m_reopen = 1;
    bool CanCloseFrame(ChildFrame* frame) override;
    void OnCloseDocument() override;
    /// Told the reopen flag as the document closes (the application's window layout).
    static std::function<void(Document*, int reopen)> s_closed;
};

class CNxtLgView;

/// A push button that hands Tab, Enter, Page Up, Page Down and the arrows to its view.
class NextLegButton : public QPushButton {
public:
    NextLegButton(CNxtLgView* view, int id, const QString& text);
    /// The width in pixels that shows text whole in the button's font, within its style's frame
    /// and margins.
    int WidthFor(const QString& text) const;

protected:
    void keyPressEvent(QKeyEvent* e) override;
    /// Tab and Shift+Tab reach the view before the window's focus chain takes them.
    bool event(QEvent* e) override;

private:
    CNxtLgView* m_view;
};

class CNxtLgView : public ScrollView {
public:
    static constexpr int kButtonCount = 12;
    /// Button control numbers in focus order, four to a row.
    static constexpr int kButtonIds[kButtonCount] = {32777, 201, 202, 203, 32778, 204,
                                                     205,   206, 32801, 207, 208, 209};

    CNxtLgView();
    ~CNxtLgView() override;

    void OnInitialUpdate() override;
    /// Hint 1 (once a second) redraws the table; any other hint the whole window.
    void OnUpdate(View* sender, long hint, void* object) override;
    void OnDraw(QPainter& painter) override;

    /// Title, automatic inputs, button texts, computation and table.
    void DrawNextLeg(QPainter& dc);
    void UpdateButtonTexts();
    /// Runs the command of a button (its control number).
    void RunCommand(int id);
    void ToggleAuto(int type, int mask);
    void StepWaypoint(bool forward);
    /// Moves the focus by delta buttons, wrapping modulo 12.
    void MoveFocus(int delta);
    /// The view's key handling (also for keys its buttons pass on).
    void HandleKey(QKeyEvent* e);

    NextLegState& State() { return m_state; }
    const NextLegResult& Result() const { return m_result; }
    int FocusIndex() const { return m_focus; }
    NextLegButton* Button(int index) const { return m_buttons[static_cast<std::size_t>(index)]; }
    const QString& TitleText() const { return m_title; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    const QFont& Font(int index) const;
    void AskValue(int id);
    void DrawTable(QPainter& dc);

    std::unique_ptr<DisplayFonts> m_ownFonts;
    int m_lh1 = 0, m_cw1 = 0, m_lh2 = 0, m_cw2 = 0;
    int m_xL = 0, m_xP = 0, m_xS = 0, m_titleY = 0, m_headerY = 0, m_firstRowY = 0;
    int m_labelY[3] = {};
    int m_distanceY = 0, m_timeY = 0;
    std::array<NextLegButton*, kButtonCount> m_buttons{};
    int m_focus = 0;
    NextLegState m_state;
    NextLegResult m_result;
    QString m_title;
};
