#pragma once
// The GRIB viewer's dialogs: the data type of an export, the choice of a message, About.

#include <QDialog>
#include <string>
#include <vector>

class QButtonGroup;
class QComboBox;

namespace grib_viewer {

/// "Choose data type for file": radio buttons 1001 wind, 1002 current, 1003 other data, none
/// chosen at the start. After OK, Choice() is 0, 1, 2 or -1 (nothing chosen).
class DataTypeDialog : public QDialog {
public:
    explicit DataTypeDialog(QWidget* parent = nullptr);
    int Choice() const { return m_choice; }

protected:
    void accept() override;

private:
    QButtonGroup* m_group;
    int m_choice = -1;
};

/// "Select Grib": the drop-down list 1000 of the lines given. After OK, Choice() is the chosen
/// line or -1.
class SelectGribDialog : public QDialog {
public:
    SelectGribDialog(const std::vector<std::string>& lines, QWidget* parent = nullptr);
    int Choice() const { return m_choice; }

protected:
    void accept() override;

private:
    QComboBox* m_list;
    int m_choice = -1;
};

/// "About Grib": the icon and the program's title.
class AboutGribDialog : public QDialog {
public:
    explicit AboutGribDialog(QWidget* parent = nullptr);
};

}  // namespace grib_viewer
