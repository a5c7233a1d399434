#pragma once
// "Start Countdown" (dialog 201): the countdown length (typed on the keypad as minutes and
// seconds), the time to go, "&Sync timer" and a Reset / Continue button that follows the
// countdown's state. "START" starts the countdown (the caller does it when the dialog ends with
// OK). While it is open the instruments' network server is told every quarter second that this
// PC is still there.

#include <QDialog>
#include <QTimer>

class QLabel;
class QPushButton;
class StartModel;

class CountdownDialog : public QDialog {
public:
    static constexpr int kIdLength = 1491, kIdRemaining = 1492, kIdSync = 1493, kIdContinue = 1494;

    explicit CountdownDialog(StartModel& model, QWidget* parent = nullptr);

    /// One timer tick: the time to go, the Reset / Continue button, the keep-alive.
    void Tick();
    /// The length button: "count down mmss" on the keypad.
    void OnLength();
    void OnSync();
    void OnContinue();

    QPushButton* LengthButton() const { return m_length; }
    QLabel* RemainingText() const { return m_remaining; }
    QPushButton* ContinueButton() const { return m_continue; }
    bool TimerRunning() const { return m_timer.isActive(); }

private:
    StartModel& m_model;
    QTimer m_timer;
    QPushButton* m_length = nullptr;
    QLabel* m_remaining = nullptr;
    QPushButton* m_continue = nullptr;
};

/// "%2d:%02d" of a number of seconds (minutes at most 99).
QString MinutesSecondsText(int seconds);
