#pragma once
// "Set up a windward/leeward course": the bearing between the marks, the distance from the start
// line to the leeward mark and from there to the windward mark, each changed on the keypad, and
// the point of the start line they are measured from. The caller places the marks.

#include <QDialog>

class QPushButton;

class WindwardLeewardDialog : public QDialog {
public:
    static constexpr int kIdPin = 1498, kIdMid = 1499, kIdBoat = 1500, kIdBearing = 1501,
                         kIdLineToLeeward = 1502, kIdLeewardToWindward = 1503, kIdBearingText = 1504,
                         kIdGroup = 1505;

    explicit WindwardLeewardDialog(QWidget* parent = nullptr);

    float bearing = 270.0f;            ///< degrees, as entered
    float lineToLeeward = 0.175f;      ///< NM
    float leewardToWindward = 3.0f;    ///< NM
    bool fromWindward = false;         ///< the bearing is taken from the windward mark
    int reference = 2;                 ///< 0 port/pin, 1 mid point, 2 stbd/committee boat

    void OnBearing();
    void OnLineToLeeward();
    void OnLeewardToWindward();
    void accept() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void Fill();
    bool m_filled = false;
};
