#pragma once
// "Start Options" (dialog 169): the start display's five fonts, and the boat's length, beam, GPS
// antenna offset from the centreline and the laser's distance from the bow, each changed on the
// keypad. OK stores the changed values, then writes "beam.d" and the navigation state; there is
// no Cancel, and closing the dialog otherwise stores nothing.

#include <QDialog>

#include <array>
#include <functional>

class QPushButton;
class StartModel;
class ViewFontSet;

class StartOptionsDialog : public QDialog {
public:
    static constexpr int kIdFirstFont = 1137;  ///< 1137 to 1141: distance, times, countdown, label, bias
    static constexpr int kIdBoatLength = 2206, kIdBeam = 2207, kIdGpsToCentreline = 2208,
                         kIdLaserToBow = 2209;
    enum Value { kBoatLength = 0, kBeam, kGpsToCentreline, kLaserToBow };

    StartOptionsDialog(ViewFontSet& fonts, StartModel& model, QWidget* parent = nullptr);

    /// A font button: the font chooser; a chosen font lays the picture out again.
    void OnFont(int index);
    /// A value button: the keypad with the value's label and present value.
    void AskDimension(int value);
    void accept() override;

    std::array<float, 4> values{};
    std::array<bool, 4> changed{};

    /// Writes the navigation state with the boat length and the laser's distance from the bow
    /// (the program's chart settings); set by the program.
    static std::function<void()> s_saveNavigationState;
    /// The font chooser (tests replace it): 1 when a font was chosen.
    static std::function<int(ViewFontSet& fonts, int index, QWidget* parent)> s_chooseFont;

private:
    ViewFontSet& m_fonts;
    StartModel& m_model;
    std::array<QPushButton*, 4> m_buttons{};
};
