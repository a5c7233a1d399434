#pragma once
// The report editor's small dialogs: the file name of a new log (823), the interval of a block
// (824), the quick set-up's variables (826) and the field picker of the text pane (817).

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLineEdit;
class QListWidget;
class QPushButton;
class VariableNames;

/// "Filename": edit box 1180; "&OK", "&Cancel" and 1185 "&Quick Parameter Setup", which ends
/// the dialog with kQuickSetup. An empty name is refused with "Please Enter a Filename.".
class FilenameDialog : public QDialog {
public:
    static constexpr int kQuickSetup = 4;
    FilenameDialog(const std::string& proposal, bool cancelEnabled, QWidget* parent = nullptr);
    std::string Name() const;
    void accept() override;

private:
    bool NameGiven();
    QLineEdit* m_name;
};

/// "Time Interval": edit box 1182 with a whole number from 0 to 99,990,000 ("hhhhmmss"); 1210
/// "Change" asks for it on the keypad.
class TimeIntervalDialog : public QDialog {
public:
    static constexpr int kMax = 99'990'000;
    TimeIntervalDialog(int initial, bool cancelEnabled, QWidget* parent = nullptr);
    int Value() const { return m_value; }
    void accept() override;

private:
    void OnChange();
    QLineEdit* m_edit;
    int m_value;
};

/// "Quick Interval": list 1184 "Available Variables" (the five formats, then the variables'
/// names); choosing one adds it to list 1183 "Variables to Log", choosing one there removes it.
class VariablesToLogDialog : public QDialog {
public:
    VariablesToLogDialog(const VariableNames& names, bool cancelEnabled, QWidget* parent = nullptr);
    /// The entries of "Variables to Log", in order (after OK).
    const std::vector<std::string>& Entries() const { return m_entries; }
    void accept() override;

private:
    void Add(int row);
    QListWidget* m_available;
    QListWidget* m_chosen;
    std::vector<std::string> m_entries;
    bool m_rowChanged = false;
};

/// The text pane's field picker: a captionless pop-up with list 1181 ("<Cancel>", the five
/// formats, the variables' names). Choosing an entry tells the owner (-1 for "<Cancel>", 1 to 5
/// for a format, 6 for a variable) through a posted call and closes.
class FieldPickerDialog : public QDialog {
public:
    FieldPickerDialog(const VariableNames& names, std::function<void(int, std::string)> chosen,
                      QWidget* owner);
    QListWidget* List() const { return m_list; }
    const std::string& ChosenText() const { return m_text; }

private:
    void OnSelect(int row);
    QListWidget* m_list;
    std::function<void(int, std::string)> m_chosen;
    std::string m_text;
};

/// The names of variables 0, 1, 2 ... up to the first number without one.
std::vector<std::string> VariableNameList(const VariableNames& names);
