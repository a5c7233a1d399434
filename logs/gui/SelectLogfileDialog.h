#pragma once
// "Select Logfile..." (dialog 1320): the log files of the report definition in list 1459 (any
// number of them may be chosen) and the entry typed in edit box 1460 (Enter starts a new line).
// After OK, Text() holds the entry (at most 255 characters) and Selected() one flag per file.

#include <QDialog>

#include <string>
#include <vector>

class QListWidget;
class QPlainTextEdit;

class SelectLogfileDialog : public QDialog {
public:
    static constexpr int kMaxText = 255;
    SelectLogfileDialog(const std::vector<std::string>& names, QWidget* parent = nullptr);
    const std::string& Text() const { return m_text; }
    const std::vector<bool>& Selected() const { return m_selected; }
    void accept() override;

private:
    QListWidget* m_list;
    QPlainTextEdit* m_edit;
    std::string m_text;
    std::vector<bool> m_selected;
};
