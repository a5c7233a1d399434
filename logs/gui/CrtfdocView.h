#pragma once
// The report editor's text pane: the selected block's template text with each dot code shown
// as a token ("<" name ">", the name coloured by the kind, see ReportTokens.h). Tokens stay
// whole while the user types, deletes and selects; a right click on plain text opens the field
// picker, a right click on a token offers "Average", "Last Value" and "Change...".

#include <QPointer>
#include <QTextEdit>

#include <memory>
#include <string>
#include <vector>

#include "ReportDialogs.h"
#include "ReportTokens.h"
#include "View.h"

class CmdUI;
class CReportFinalDoc;
class QMenu;

class CrtfdocView : public View {
public:
    CrtfdocView();
    ~CrtfdocView() override;

    CReportFinalDoc* GetDocument() const;
    void OnUpdate(View* sender, long hint, void* object) override;

    /// Shows the current block (empty when there is none).
    void LoadText();
    /// The pane's text as runs of one colour each, lines joined by line ends.
    std::vector<PaneRun> Runs() const;
    /// Turns the codes of the pane's text into tokens (undo cannot take them apart); the caret
    /// goes to the start.
    void MarkCodes();
    /// Widens the selection (or the caret) to the tokens it meets.
    void SnapSelection();

    /// "Average" (33003), "Last Value" (33001), "Change..." (33002) and their menu states.
    void RunCommand(int id);
    void UpdateCommand(CmdUI& ui);
    /// The field picker's answer: -1 nothing, 1 to 5 a format, 6 a variable, with its text.
    void OnFieldChosen(int index, const std::string& text);
    /// A right click at p (pane coordinates).
    void OnRButtonUp(QPoint p);

    QTextEdit* Edit() const { return m_edit; }
    bool IsReadOnly() const { return m_readOnly; }
    FieldPickerDialog* Picker() const { return m_picker; }
    /// The pop-up menu of a token while it is shown (tests).
    QMenu* TokenMenu() const { return m_menu.get(); }

    // The text control's events, handed over by it.
    bool KeyPress(int key, const QString& text);
    void KeyRelease(int key);
    void MousePress();
    void MouseMove();
    void MouseRelease();

private:
    void ColourSelectionInside(TokenColour colour);
    void ClosePicker();
    void OpenFieldPicker(QPoint at);
    void Insert(const std::vector<PaneRun>& runs);
    void ClearUndo();

    QTextEdit* m_edit;
    QPointer<FieldPickerDialog> m_picker;
    std::unique_ptr<QMenu> m_menu;
    QPoint m_lastRightClick;
    bool m_readOnly = false;
    bool m_pressedNotMoved = false;
    bool m_loading = false;
};
