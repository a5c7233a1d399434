#pragma once
// The Ockam instrument system's dialogs: "Ockam Instruments" (stopwatch, trip log, back range and
// bearing, master reset), "Magnums" (picks a display unit, sets the lighting of all units, sends
// a user's command line) and "Choose Variable" (what one display unit shows, its lighting, its
// reset). Every command goes through the manager's SendCommand.

#include <QDialog>

#include <vector>

#include "DisplayUnitCommands.h"

class InstrumentSystem;
class QLineEdit;
class QListWidget;
class QPushButton;

class OckamControlDialog : public QDialog {
public:
    static constexpr int kIdToggleStopwatch = 1101, kIdSetStopwatch = 1102, kIdResetBack = 1103,
                         kIdMasterReset = 1104, kIdResetTrip = 1105, kIdMagnums = 1031;
    explicit OckamControlDialog(InstrumentSystem& system, QWidget* parent = nullptr);

private:
    InstrumentSystem& m_system;
};

class MagnumsDialog : public QDialog {
public:
    static constexpr int kIdLightLevel = 1168, kIdCommand = 1169, kIdSendCommand = 1170;
    /// Control of the button for display unit 0 to 14.
    static int UnitControl(int unit);

    explicit MagnumsDialog(InstrumentSystem& system, QWidget* parent = nullptr);

    /// Sends the edit box's text as a command line (nothing when it is empty).
    void SendUserCommand();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    InstrumentSystem& m_system;
    QLineEdit* m_command = nullptr;
    QPushButton* m_send = nullptr;
};

class DisplayUnitDialog : public QDialog {
public:
    static constexpr int kIdList = 1025, kIdLightLevel = 1022, kIdReset = 1024;

    DisplayUnitDialog(InstrumentSystem& system, int unit, QWidget* parent = nullptr);

    void accept() override;
    const std::vector<MagnumEntry>& Entries() const { return m_entries; }

private:
    InstrumentSystem& m_system;
    int m_unit;
    std::vector<MagnumEntry> m_entries;
    QListWidget* m_list = nullptr;
};

/// Installs the "Ockam Instruments" dialog as the Ockam driver's control dialog.
void InstallOckamDialogs();
