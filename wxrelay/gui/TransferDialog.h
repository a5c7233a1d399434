#pragma once
// "File Transfer Control and Status": the batch's price, size and estimated time, the position,
// units and longitude width that position-based products use, Start and Stop, the compression
// switch, the connection settings, help and the account sign-up. Start runs the transfer on a
// worker thread (TransferJob) and shows its progress, times and log.

#include <QDialog>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "ConnectionSettings.h"
#include "DownloadSchedule.h"
#include "TransferJob.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Dialer;

/// The library-wide compression switch (cleared whenever a transfer dialog is made).
extern std::atomic<bool> g_compressionOff;

class TransferDialog : public QDialog, private TransferObserver {
public:
    TransferDialog(DownloadSchedule& schedule, double compressedKb, double uncompressedKb,
                   double price, QWidget* parent = nullptr);
    ~TransferDialog() override;

    /// Shows the dialog modally: QDialog::Accepted only when a transfer finished and the user
    /// closed the dialog.
    int exec() override;

    void OnStart();
    void OnStop();
    void OnDone();
    void OnSettings();
    void OnCompressionSwitch();
    void OnHelp();
    void OnRegister();

    int State() const { return m_state.load(); }
    std::string PriceText() const { return m_priceText; }
    std::string SizeText() const { return m_sizeText; }
    std::string EstimateText() const { return m_estimateText; }
    std::string LogText() const;

protected:
    void reject() override;  // Escape and the close button: as Done
    void closeEvent(QCloseEvent* e) override;

private:
    // TransferObserver, on the worker thread.
    void Log(const std::string& text) override;
    void Refresh(const TransferProgress& progress) override;

    void BuildControls();
    void LoadPosition();
    void ShowPosition();
    bool TakeControls();
    void SavePosition();
    void UpdateEstimate();
    void ReloadControls();
    void Worker(ConnectionSettings settings);
    bool WorkerRunning() const;
    /// Asks the running job (if any) to stop and to cancel a dial.
    void StopJob();
    void WaitForWorker();

    DownloadSchedule& m_schedule;
    std::atomic<int> m_state{TransferJob::kIdle};
    std::thread m_worker;
    std::atomic<bool> m_workerDone{true};
    std::mutex m_jobMutex;  // the worker's job, while it runs
    TransferJob* m_job = nullptr;
    bool m_warnedPlainText = false;

    mutable std::mutex m_mutex;  // the texts both threads write
    std::string m_log;
    TransferProgress m_progress;

    std::string m_priceText, m_compressedText, m_uncompressedText, m_sizeText, m_estimateText;
    int m_latitude = 0, m_longitude = 0, m_ns = 0, m_ew = 0, m_units = 0, m_tau = 0;
    std::string m_width = "30";

    QPushButton *m_start, *m_stop, *m_help, *m_settings, *m_done;
    QCheckBox* m_compression;
    QLabel *m_price, *m_estimate, *m_size;
    QLineEdit *m_lat, *m_lon;
    QComboBox *m_nsList, *m_ewList, *m_widthList, *m_unitsList, *m_timeList;
    QProgressBar *m_currentBar, *m_totalBar;
    QLabel *m_fileElapsed, *m_fileDownload, *m_totalElapsed, *m_totalDownload;
    QPlainTextEdit* m_logEdit;
};

/// Asks for a password that no secret store keeps; nothing when the user cancels.
std::optional<std::string> AskPassword(QWidget* parent, const std::string& prompt);
