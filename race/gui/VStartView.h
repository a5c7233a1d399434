#pragma once
// The start display's view: the start picture of its start model, and the "&Start" menu's
// commands (setting the line, holding the wind, the countdown and the display options).
//
// The model's update pass runs at each update from the program's tick (once a second, every
// 200 ms while the window is active), after each command and layout; the picture it leaves is
// what a repaint shows. So nothing that talks to the instruments or shows a message ever runs
// inside a paint.

#include <string>
#include <vector>

#include "StartDrawList.h"
#include "StartModel.h"
#include "StartPicture.h"
#include "View.h"
#include "ViewFontSet.h"

class VStartView : public View {
public:
    VStartView();
    ~VStartView() override;

    /// The first display: the timer ending asked of the instruments, the fonts and settings
    /// loaded, the picture laid out.
    void OnInitialUpdate() override;
    /// Hint 1 (the periodic refresh): the frame's data bar and the picture; any other hint
    /// redraws the picture.
    void OnUpdate(View* sender, long hint, void* object) override;
    void OnDraw(QPainter& painter) override;

    /// Lays the picture out for the view's size and runs the update pass.
    void LayOut();
    /// The update pass into the picture, then a repaint.
    void RunPass();

    StartModel& Model() { return m_model; }
    const StartDrawList& Picture() const { return m_list; }
    ViewFontSet& Fonts() { return m_fonts; }
    StartPictureFonts PictureFonts() const;
    bool LaidOut() const { return m_laidOut; }

    // Commands that open dialogs.
    void OnStartCountdown();
    void OnHoldWind();
    void OnToggleHold();
    void OnOptions();
    /// The document's title: "start display", with the held wind while the hold is on.
    std::string TitleText() const;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void AddCommands();
    void LineCommand(int id, int (StartModel::*op)(int, const std::string&), int end, int prompt);
    void UpdateTitle();

    StartModel m_model;
    ViewFontSet m_fonts;
    StartDrawList m_list;
    bool m_laidOut = false;
};
