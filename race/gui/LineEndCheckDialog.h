#pragma once
// "check port/pin end" (dialog 2024): every place one end of the start line has had, newest
// first, with the move from the place before, the line's length and its square wind direction.
// Undo takes the newest place off (into the redo list), Redo puts it back; OK makes the newest
// remaining place the end. The dialog works on the start model's own lists.

#include <QDialog>

#include <string>
#include <vector>

#include "Position.h"

class QPushButton;
class QTreeWidget;

class LineEndCheckDialog : public QDialog {
public:
    static constexpr int kIdUndo = 2203, kIdRedo = 2204, kIdList = 2205;

    /// end: 0 port, 1 starboard; otherEnd: the line's other end.
    LineEndCheckDialog(std::vector<position>& history, std::vector<position>& redo,
                       const position& otherEnd, int end, const std::string& title,
                       QWidget* parent = nullptr);

    void FillList();
    void OnUndo();
    void OnRedo();

    QTreeWidget* List() const { return m_list; }
    QPushButton* RedoButton() const { return m_redo; }

protected:
    void showEvent(QShowEvent* e) override;

private:
    void SizeColumns();
    std::vector<position>& m_history;
    std::vector<position>& m_redoList;
    position m_other;
    int m_end;
    QTreeWidget* m_list = nullptr;
    QPushButton* m_redo = nullptr;
};
