#pragma once
// "Saildocs Setup": the e-mailed GRIB request of an area dragged on the chart. The area comes in
// whole degrees; the resolution, forecast times and fields are remembered in "sdsetup.txt"
// (GribRequest.h). OK writes the request line into the caller's text and the choices into the
// file; the dialog ends with OK only when the file could be written.
#include <QDialog>

#include <string>

#include "GribRequest.h"

class QComboBox;
class QLineEdit;
class QListWidget;

class GribRequestDialog : public QDialog {
public:
    enum Control : int {
        kLeft = 1473,
        kTop = 1474,
        kRight = 1475,
        kBottom = 1476,
        kLatResolution = 2219,
        kLonResolution = 2221,
        kTimes = 2222,
        kVariables = 2220,
    };

    explicit GribRequestDialog(QWidget* parent = nullptr);

    /// The area in whole degrees, east and north positive; set before the dialog runs.
    void SetArea(int left, int top, int right, int bottom);
    /// Where OK writes the request line (the caller's; may be null).
    void SetRequestText(std::string* text) { m_request = text; }

    /// Reads "sdsetup.txt" (made with the defaults when missing), fills the lists and shows
    /// the area. Runs when the dialog is first shown.
    void Initialise();
    /// An area edit gets the focus: the keypad for its value, unless this is the focus coming
    /// back after the keypad, which goes on to OK.
    void OnAreaFocus(int control);
    void accept() override;

    int Left() const { return m_left; }
    int Top() const { return m_top; }
    int Right() const { return m_right; }
    int Bottom() const { return m_bottom; }

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QLineEdit* Edit(int control) const;
    void TakeTexts();

    std::string m_texts[4];  // left, top, right, bottom as shown
    int m_left = 0, m_top = 0, m_right = 0, m_bottom = 0;
    bool m_focusGuard = false;
    bool m_initialised = false;
    std::string* m_request = nullptr;
    QComboBox* m_latResolution = nullptr;
    QComboBox* m_lonResolution = nullptr;
    QListWidget* m_times = nullptr;
    QListWidget* m_variables = nullptr;
};
