#pragma once
// "Man Overboard": the bearing and range back to the man-overboard point, refreshed once a
// second; "Reset" marks the point at the boat's present position (once per opening).

#include <QDialog>
#include <QString>

class QLabel;
class QTimer;

class ManOverboardDialog : public QDialog {
public:
    static constexpr int kIdReset = 1127, kIdBearing = 1128, kIdRange = 1129;

    explicit ManOverboardDialog(QWidget* parent = nullptr);

    /// The once-a-second refresh: "%3.0f" of variable 40 and "%6.3f" of variable 41.
    void OnTimer();
    void OnReset();
    void reject() override;

    QString bearingText;
    QString rangeText;
    QTimer* Timer() const { return m_timer; }

private:
    void Exchange();
    QLabel* m_bearing = nullptr;
    QLabel* m_range = nullptr;
    QTimer* m_timer = nullptr;
};
