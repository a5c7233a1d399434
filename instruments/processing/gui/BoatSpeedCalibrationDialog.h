#pragma once
// "Calibrate Boatspeed": measured runs for the KRX's boat-speed log. The runs and their file are
// kept by BoatSpeedCalibration; this dialog shows them, runs the end-of-run exchange with the KRX
// over the instrument port under the instrument lock, and keeps the port alive while it is open.

#include <QDialog>

#include <memory>

#include "BoatSpeedCalibration.h"

class InstrumentSystem;
class QButtonGroup;
class QLabel;
class QListWidget;
class QPushButton;
class QTimer;
class QTreeWidget;

class BoatSpeedCalibrationDialog : public QDialog {
public:
    explicit BoatSpeedCalibrationDialog(InstrumentSystem& system, QWidget* parent = nullptr);
    ~BoatSpeedCalibrationDialog() override;

    void StartRun();
    void EndRun();
    void DeleteLast();
    void SetDistance();
    void SendCal();
    /// A row of the runs list picked: its run joins or leaves the selection.
    void PickRun(int runIndex);
    void ChooseModel(int model);
    void ChooseDistanceSource(int source);
    /// Every second while a run is in progress.
    void Tick();

    const BoatSpeedCalibration& Calibration() const { return *m_cal; }
    QTreeWidget* Runs() const { return m_runs; }
    QString StatusText() const;
    QString FactorText() const;
    bool CanSend() const;
    bool CanStart() const;
    bool CanEnd() const;
    QTimer* KeepAliveTimer() const { return m_keepAlive; }

private:
    void Refresh();

    InstrumentSystem& m_system;
    std::unique_ptr<BoatSpeedCalibration> m_cal;
    bool m_acquired = false;
    QPushButton* m_distance = nullptr;
    QPushButton* m_start = nullptr;
    QPushButton* m_end = nullptr;
    QPushButton* m_delete = nullptr;
    QPushButton* m_send = nullptr;
    QTreeWidget* m_runs = nullptr;
    QListWidget* m_selected = nullptr;
    QButtonGroup* m_model = nullptr;
    QButtonGroup* m_source = nullptr;
    QLabel* m_factor = nullptr;
    QLabel* m_status = nullptr;
    QTimer* m_runTimer = nullptr;
    QTimer* m_keepAlive = nullptr;
};
