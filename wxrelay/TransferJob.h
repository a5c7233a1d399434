#pragma once
// The work of one transfer, as the transfer dialog's worker thread runs it: the download
// session over the whole schedule with progress counted in blocks of the link rate / 9 bytes,
// then the decompression of ".bz2" files and the delivery of every complete file to its
// destination. The dialog shows what the job reports; the job never waits for a person.

#include <atomic>
#include <memory>
#include <string>

#include "ConnectionSettings.h"
#include "DownloadSchedule.h"

class Dialer;

/// What the dialog shows while a transfer runs.
struct TransferProgress {
    int currentBar = 0;  ///< 0..100
    int totalBar = 0;    ///< 0..100
    std::string fileElapsed = "00:00";
    std::string fileDownload = "00:00";
    std::string totalElapsed = "00:00";
    std::string totalDownload = "00:00";
};

class TransferObserver {
public:
    virtual ~TransferObserver() = default;
    /// Adds text to the log (texts end in "\r\n").
    virtual void Log(const std::string& text) = 0;
    /// Shows the progress; returns when it is shown.
    virtual void Refresh(const TransferProgress& progress) = 0;
};

/// What the log says when no file of the batch is left to fetch (every one was refused as it
/// was scheduled): no connection is made.
inline constexpr char kNothingToFetch[] =
    "Nothing to download: no file of the batch could be scheduled\r\n";

/// A span of seconds as "%M:%S": minutes and seconds, whole hours not shown.
std::string FormatSpan(int64_t seconds);

class TransferJob {
public:
    enum State : int { kIdle = 0, kStopRequested = 1, kFinished = 2, kRunning = 3 };

    /// schedule: read and changed while the job runs; settings: the connection's copy;
    /// dialer may be null (no dial-up).
    TransferJob(DownloadSchedule& schedule, bool compressionOff, ConnectionSettings settings,
                Dialer* dialer, TransferObserver& observer);

    /// The worker's body: the transfer, then the post-processing, then the clean-up; true when
    /// the transfer finished (state 2), false after a failure or a stop (state 1), and false
    /// without a connection when the schedule holds no file.
    bool Run();
    /// Stop within one block.
    void RequestStop() { m_state = kStopRequested; }
    /// Cancels a dial in progress as well (Stop and Done).
    void CancelDial() { m_cancelDial = true; }

    std::atomic<int> m_state{kRunning};

private:
    bool RunTransfer();
    void PostProcess();
    bool Stopping() const { return m_state.load() == kStopRequested; }
    void Log(const std::string& text);

    DownloadSchedule& m_schedule;
    bool m_compressionOff;
    ConnectionSettings m_settings;
    Dialer* m_dialer;
    TransferObserver& m_observer;
    TransferProgress m_progress;
    std::atomic<bool> m_cancelDial{false};  // outlives the session that reads it
};
