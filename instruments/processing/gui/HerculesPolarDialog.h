#pragma once
// The dialog that sends the navigation polar to a B&G Hercules, or fetches the Hercules' polar
// into a sheet. Start attaches to the instrument port and runs the transfer on a worker thread
// that holds the instrument lock until the transfer ends (the instruments thread's poll waits
// meanwhile); the dialog shows the value being moved and closes when the transfer is over. When
// someone else has control of the instruments it says so and stays open for another try.

#include <QDialog>

#include <thread>

#include "HerculesTables.h"
#include "InstrumentLinePorts.h"

class InstrumentSystem;
class PolarSheet;
class QLabel;
class QLineEdit;
class QPushButton;
class SplineTable;

class HerculesPolarDialog : public QDialog {
public:
    // Control numbers (object names).
    static constexpr int kIdStart = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdRow = 1159;
    static constexpr int kIdColumn = 1160;
    static constexpr int kIdValue = 1161;
    static constexpr int kIdVerification = 1162;
    static constexpr int kIdVerificationLabel = 1164;
    static constexpr int kIdNote = 1165;

    /// mode: HerculesPolarTransfer::kDownload (table: the polar fitted from the sheet, kept by
    /// the caller) or kUpload (the sheet is filled). system may be null (Start then does
    /// nothing).
    HerculesPolarDialog(InstrumentSystem* system, PolarSheet& sheet, const SplineTable* table, int mode,
                        QWidget* parent = nullptr);
    ~HerculesPolarDialog() override;

    /// The Start button.
    void Start();
    bool Running() const { return m_worker.joinable(); }
    /// HerculesPolarTransfer::kUploaded once an upload has filled the sheet.
    int Mode() const { return m_transfer.Mode(); }
    /// How the exchange waits between its steps (default: sleeps for the time asked).
    void SetWait(ChannelLinePort::Wait wait) { m_wait = std::move(wait); }

    void reject() override;

private:
    void Finish(HerculesPolarTransfer::Result result);
    void ShowFields(const HerculesPolarTransfer::Fields& fields);

    InstrumentSystem* m_system;
    HerculesPolarTransfer m_transfer;
    ChannelLinePort::Wait m_wait;
    std::thread m_worker;
    bool m_attached = false;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    QLineEdit* m_row = nullptr;
    QLineEdit* m_column = nullptr;
    QLineEdit* m_value = nullptr;
    QLineEdit* m_verification = nullptr;
};
