#pragma once
// "Other Boat Control": switches the two-boat telemetry link on and off and resets its
// comparison.

#include <QDialog>

class QPushButton;
class QRadioButton;
class TwoBoatLink;

class OtherBoatControlDialog : public QDialog {
public:
    static constexpr int kIdOn = 1134, kIdOff = 1135, kIdReset = 1136;

    explicit OtherBoatControlDialog(TwoBoatLink& link, QWidget* parent = nullptr);

private:
    void SetOn(bool on);
    void Reset();

    TwoBoatLink& m_link;
    QRadioButton* m_on = nullptr;
    QRadioButton* m_off = nullptr;
    QPushButton* m_reset = nullptr;
};
