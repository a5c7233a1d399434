#pragma once
// The choice of one variable with an optional damping time ("Select Single Variable"): a list of
// the variables by number, optionally led by "<none>", and a damping time in minutes.

#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class VariableTable;
class QLabel;
class QListWidget;

/// The damping items of the combo box: 0 "no damping", then 1, 2, 3, 4, 5, 10, 15, 20, 30, 45,
/// 60 minutes.
inline constexpr int kDampingMinutes[] = {0, 1, 2, 3, 4, 5, 10, 15, 20, 30, 45, 60};
inline constexpr int kDampingItemCount = 12;
/// The item shown for a damping factor (per filter step): the item just before the first one
/// from 1 minute on whose 1 / (60 x minutes - 1) is below the factor, else the last item. A
/// factor of 1 gives "no damping", a factor made from m minutes the item m.
int DampingItemForFactor(float factor);
/// The factor of an item: 1 / (60 x minutes), 1 for "no damping" or no item (-1).
float DampingFactorForItem(int item);

/// Every variable's name by number, 0 to count - 1; an empty name where the table has none, so
/// that list positions and variable numbers stay aligned.
std::vector<std::string> VariableNames(const VariableTable& table);

class VariableDampingDialog : public QDialog {
public:
    static constexpr int kIdList = 1059;
    static constexpr int kIdDamping = 1171;
    static constexpr int kIdDampingLabel = 1172;

    explicit VariableDampingDialog(QWidget* parent = nullptr);

    /// In: list position to pre-select (-1 none; with "<none>" listed, variable number + 1).
    /// Out: the chosen variable number, -1 for "<none>"; with nothing selected on OK, the
    /// variable the caller gave.
    int m_selection = -1;
    int m_listNone = 0;    ///< 1: "<none>" heads the list
    int m_showDamping = 0; ///< 1: the damping choice is shown and pre-selected
    /// In: the current damping factor. Out: 1 / (60 x minutes) of the choice, 1 for none.
    float m_dampingFactor = 1.0f;
    /// The names listed by variable number: the program's variable table's when the dialog is
    /// made; a caller may set others before showing it.
    std::vector<std::string> m_names;

    /// Fills the controls from the members (once, when the dialog first shows) or, with save,
    /// takes the choice back into the members.
    void Exchange(bool save);
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QListWidget* m_list = nullptr;
    QComboBox* m_damping = nullptr;
    QLabel* m_dampingLabel = nullptr;
    bool m_filled = false;
};
