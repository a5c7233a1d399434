#pragma once
// "Hold Start Wind" (dialog 1335): the wind the start display uses in place of the measured one
// while the hold is on. The latest measured wind is shown beside the held one and refreshed once
// a second; typing a held value, or taking one from the keypad, turns the hold on.

#include <QDialog>
#include <QTimer>

class QCheckBox;
class QLabel;
class QLineEdit;

class WindHoldDialog : public QDialog {
public:
    static constexpr int kIdLatestSpeed = 1179, kIdLatestDirection = 1180, kIdHeldSpeed = 1181,
                         kIdHeldDirection = 1182, kIdHold = 1183, kIdSpeedKeypad = 1202,
                         kIdDirectionKeypad = 1203;

    /// heldDirection (degrees magnetic) and heldSpeed (knots) and the hold flag are shown at
    /// opening and hold the choice after OK.
    WindHoldDialog(float heldDirection, float heldSpeed, bool hold, QWidget* parent = nullptr);

    float heldDirection = 0.0f;
    float heldSpeed = 0.0f;
    bool hold = false;

    /// The latest wind from the variable table (true wind speed 9, direction 7).
    void Refresh();
    void OnHoldClicked();
    void OnSpeedKeypad();
    void OnDirectionKeypad();
    /// With the hold on, the held values must be a direction of 0 to 359 and a speed of 0 to 60.
    void accept() override;

    QLineEdit* HeldSpeedEdit() const { return m_speed; }
    QLineEdit* HeldDirectionEdit() const { return m_direction; }
    QCheckBox* HoldBox() const { return m_hold; }
    QLabel* LatestSpeed() const { return m_latestSpeed; }
    QLabel* LatestDirection() const { return m_latestDirection; }

private:
    void HoldOn();
    QLineEdit* m_speed = nullptr;
    QLineEdit* m_direction = nullptr;
    QCheckBox* m_hold = nullptr;
    QLabel* m_latestSpeed = nullptr;
    QLabel* m_latestDirection = nullptr;
    float m_latestSpeedValue = 0.0f;
    float m_latestDirectionValue = 0.0f;
    QTimer m_timer;
};

/// The held direction's text ("%03.0f° ") and the held speed's ("%4.1f  ").
QString HeldDirectionText(float degrees);
QString HeldSpeedText(float knots);
