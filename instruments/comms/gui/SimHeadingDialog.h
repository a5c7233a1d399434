#pragma once
// "Change Simulated Heading": a button showing the heading the simulator sails; a click asks for
// a new one on the number keypad.

#include <QDialog>

#include <optional>

class QPushButton;

class SimHeadingDialog : public QDialog {
public:
    static constexpr int kIdHeading = 1032;
    static constexpr int kIdLabel = 1033;

    explicit SimHeadingDialog(QWidget* parent = nullptr);

    int m_heading = 0; ///< whole degrees; the simulator normalises it to [0, 360)

    void Exchange(bool save);
    /// The heading button: asks on the keypad with "enter new heading: %03d"; a text from which a
    /// whole number reads becomes the heading. The focus then goes to OK.
    void AskHeading();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_button = nullptr;
    QPushButton* m_ok = nullptr;
    bool m_filled = false;
};

/// The simulator's heading prompt on this dialog: the heading entered, nullopt after Cancel.
std::optional<int> AskSimulatedHeading(int heading);
