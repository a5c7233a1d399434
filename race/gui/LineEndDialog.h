#pragma once
// "Set Line End" (dialog 168): "SET" and "Cancel" over the range and bearing of a laser shot. In
// its laser form it listens for shots while it is open, taking every shot alone, and shows each
// shot's range in metres and its bearing; without the laser form only the two buttons show.

#include <QDialog>
#include <memory>
#include <string>

#include "LaserInput.h"

class QLabel;

class LineEndDialog : public QDialog {
public:
    static constexpr int kIdRange = 1143, kIdBearing = 1144;

    explicit LineEndDialog(QWidget* parent = nullptr, LaserInput& input = g_laserInput);
    ~LineEndDialog() override;

    std::string prompt;       ///< the window title
    bool laserMode = false;   ///< set before the dialog opens
    bool shotReceived = false;
    LaserShot shot;           ///< the last shot received while open

    /// A shot has arrived (on the user-interface thread).
    void OnLaserShot(const LaserShot& s);
    bool Listening() const { return m_listener != nullptr; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    class Listener;
    void StopListening();
    LaserInput& m_input;
    std::unique_ptr<Listener> m_listener;
    QWidget* m_values = nullptr;
    QLabel* m_range = nullptr;
    QLabel* m_bearing = nullptr;
    bool m_opened = false;
};
