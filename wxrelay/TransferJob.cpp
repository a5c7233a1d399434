/*
 * Runs one transfer of a DownloadSchedule. RunTransfer opens a DownloadSession and requests every
 * file, then reads each file block by block into its partial file. When a file is whole it is
 * renamed to the record's temporary path and marked complete. PostProcess then decompresses
 * complete ".bz2" files and copies each complete file to its destination, marking it delivered.
 * Run calls PostProcess whether or not the transfer ended well, so files finished before a failure
 * are still delivered. The records' status, complete and delivered fields carry state between
 * these steps, and m_state, which RequestStop can set from another thread, is checked between
 * steps so a stop takes effect within one block.
 */
#include "TransferJob.h"

#include <cstdio>
#include <filesystem>

#include "AtomicFile.h"
#include "Bzip2File.h"
#include "CNumbers.h"
#include "DownloadSession.h"
#include "ServiceLines.h"

namespace {

namespace fs = std::filesystem;

// The catalogue archive keeps its ".bz2" form on delivery; every other ".bz2" file is decompressed
// first.
constexpr char kCatalogueArchive[] = "zlx.ini.bz2";
constexpr char kBz2[] = ".bz2";

// The size test comes first so the subtraction in compare cannot wrap below zero when s is shorter
// than end.
bool EndsWith(const std::string& s, const std::string& end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}

// Copies a complete file to its destination through a temporary file beside it, so a failed
// copy never leaves a cut file under the destination's name.
bool CopyComplete(const std::string& from, const std::string& to, std::string& error) {
    std::error_code ec;
    const fs::path target(to);
    // For a destination "/out/gfs.grb" this is "/out/.gfs.grb.copy": it sits in the destination's
    // own folder, and a leftover from an earlier failure is overwritten.
    const fs::path temp = target.parent_path() / ("." + target.filename().string() + ".copy");
    fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec);
    if (ec) {
        error = ec.message();
        fs::remove(temp, ec);
        return false;
    }
    if (!ReplaceFile(temp, target, &error)) {
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace

// The result is minutes modulo 60 and seconds, so 3725 gives 62 minutes -> "02:05". Negative input
// shows as "00:00". The job passes block counts here, so each block counts as one second on the
// display.
std::string FormatSpan(int64_t seconds) {
    if (seconds < 0) seconds = 0;
    char text[16];
    CSnprintf(text, sizeof text, "%02d:%02d", static_cast<int>((seconds / 60) % 60),
              static_cast<int>(seconds % 60));
    return text;
}

// Only the settings are the job's own copy; the schedule, the observer and any dialer must outlive
// the job.
TransferJob::TransferJob(DownloadSchedule& schedule, bool compressionOff,
                         ConnectionSettings settings, Dialer* dialer, TransferObserver& observer)
    : m_schedule(schedule),
      m_compressionOff(compressionOff),
      m_settings(std::move(settings)),
      m_dialer(dialer),
      m_observer(observer) {}

void TransferJob::Log(const std::string& text) { m_observer.Log(text); }

// Run never lets a socket exception escape: it logs the exception's message and treats the
// transfer as stopped. Run leaves m_state at kFinished on success and at kStopRequested otherwise.
bool TransferJob::Run() {
    bool ok = false;  // a stop asked for before the start is kept
    if (Stopping()) m_cancelDial = true;
    try {
        ok = RunTransfer();
    } catch (const CBlockingSocketException& e) {
        m_state = kStopRequested;
        char message[256];
        e.GetErrorMessage(message, sizeof message);
        Log(std::string(message) + "\r\n");
        m_observer.Refresh(m_progress);
    }
    // PostProcess runs after a failure as well, since it only touches records already marked
    // complete.
    PostProcess();
    std::error_code ec;
    if (ok) {
        m_state = kFinished;
        // After a full transfer every temporary file goes, delivered or not.
        for (const auto& r : m_schedule.records) fs::remove(r.tempPath, ec);
    } else {
        m_state = kStopRequested;
        // Delivered files leave the work folder; the partial files stay for a later resume.
        for (const auto& r : m_schedule.records)
            if (r.delivered) fs::remove(r.tempPath, ec);
    }
    Log("Done\r\n");
    m_observer.Refresh(m_progress);
    return ok;
}

bool TransferJob::RunTransfer() {
    // Every file was refused as it was scheduled: no connection (and no login) to fetch nothing.
    if (m_schedule.records.empty()) {
        // An empty schedule returns false before any session is built, so no dial or login
        // happens.
        Log(kNothingToFetch);
        m_observer.Refresh(m_progress);
        return false;
    }
    Log("Opening connection to " + m_settings.host + "\r\n");
    m_observer.Refresh(m_progress);
    if (m_settings.UsesDialUp()) {
        Log("Dialing " + m_settings.connection + "...\r\n");
        m_observer.Refresh(m_progress);
    }
    DownloadSession session(m_settings, m_dialer);
    session.m_note = [this](const std::string& text) { Log(text + "\r\n"); };
    // The session reads the job's flag, which the header's CancelDial can set, so a dial in
    // progress can be cancelled.
    session.CancelWith(m_cancelDial);

    session.RequestFiles(m_schedule, m_compressionOff);
    if (Stopping()) return false;

    // The block size sets both the read size and the time display. For example, a total of 600000
    // bytes with 1000-byte blocks gives 600 blocks, shown as "10:00".
    const int32_t block = m_settings.BlockSize();
    const int64_t total = m_schedule.TotalSize();
    int64_t doneTotal = 0;
    m_progress.totalBar = 0;
    char line[200];
    CSnprintf(line, sizeof line, "Downloading %d files. Total data xfer = %lld \r\n",
              static_cast<int>(m_schedule.records.size()), static_cast<long long>(total));
    Log(line);
    m_observer.Refresh(m_progress);
    m_progress.totalDownload = FormatSpan(total / block);
    m_observer.Refresh(m_progress);

    for (auto& r : m_schedule.records) {
        if (Stopping()) return false;
        // A non-empty status marks a file that was refused when it was requested; its status text
        // is logged and the file is skipped.
        if (!r.status.empty()) {
            Log(r.status);
            m_observer.Refresh(m_progress);
            continue;
        }
        session.BeginFile(r);
        m_progress.currentBar = 0;
        m_progress.fileDownload = FormatSpan(r.size / block);
        m_progress.fileElapsed = FormatSpan(0);
        if (Stopping()) return false;
        m_observer.Refresh(m_progress);
        Log("Retreiving " + r.remotePath + "\r\n");

        int64_t received = 0;
        int64_t blocks = 0;
        // A zero-size file skips the loop, so the division by r.size below only runs with r.size
        // above zero.
        while (received < r.size) {
            if (Stopping()) return false;
            // The last block asks only for what is left: 2500 bytes in 1000-byte blocks ask for
            // 1000, 1000, then 500.
            const int32_t want = static_cast<int32_t>(std::min<int64_t>(block, r.size - received));
            const int32_t got = session.ReceiveBlock(want);
            if (Stopping()) return false;
            m_progress.currentBar = static_cast<int>(received * 100 / r.size);
            m_progress.fileElapsed = FormatSpan(++blocks);
            // Counted as received, not as asked for.
            doneTotal += got;
            received += got;
            // With a total of zero the bar shows 100 rather than dividing by zero.
            m_progress.totalBar = total > 0 ? static_cast<int>(doneTotal * 100 / total) : 100;
            m_progress.totalElapsed = FormatSpan(doneTotal / block);
            if (Stopping()) return false;
            m_observer.Refresh(m_progress);
            if (got < want) {
                // The connection ended inside the file: the bytes so far stay in the partial
                // file for a later resume; the file is not delivered.
                session.Fail("Connection closed before the end of " + r.name);
            }
        }
        session.EndFile();
        std::error_code ec;
        // Only a file whose partial file was renamed is marked complete, which is what PostProcess
        // looks for.
        fs::rename(r.PartialPath(), r.tempPath, ec);
        if (ec) session.Fail("Could not create tmpfile : " + ec.message());
        r.complete = true;
    }
    m_progress.currentBar = m_progress.totalBar = 100;
    m_observer.Refresh(m_progress);
    Log("Transfer Complete.\r\n");
    m_observer.Refresh(m_progress);
    // The hang-up line is logged only for a dial-up link that is not set to stay open.
    if (m_settings.UsesDialUp() && m_settings.leaveOpen == 0) {
        Log("Hanging up...\r\n");
        m_observer.Refresh(m_progress);
    }
    session.Close();
    return true;
}

// Each record is handled on its own: a failure to decompress or copy one file is logged and the
// loop goes on with the next.
void TransferJob::PostProcess() {
    for (auto& r : m_schedule.records) {
        // Only files that arrived whole in this transfer are delivered.
        if (!r.status.empty() || !r.complete) continue;
        std::error_code ec;
        // A complete record whose temporary file has gone is skipped without a message.
        if (!fs::is_regular_file(r.tempPath, ec)) continue;
        std::string source = r.tempPath;
        bool decompressed = false;
        if (EndsWith(r.name, kBz2) && r.name != kCatalogueArchive) {
            // ".bz2" leaves the file's name only, never a folder's.
            const std::string plain = r.tempPath.substr(0, r.tempPath.size() - 4);
            Log("Decompressing " + r.tempPath + " --> " + plain + "\r\n");
            m_observer.Refresh(m_progress);
            std::string error;
            if (!DecompressBzip2File(r.tempPath, plain, &error)) {
                Log("Could not decompress " + r.name + ": " + error + "\r\n");
                m_observer.Refresh(m_progress);
                continue;
            }
            source = plain;
            if (EndsWith(r.destination, kBz2))
                r.destination.resize(r.destination.size() - 4);
            decompressed = true;
        }
        Log("Moving " + source + " --> " + r.destination + "\r\n");
        m_observer.Refresh(m_progress);
        std::string error;
        // Only a successful copy sets delivered, which decides whether Run removes the temporary
        // file.
        if (CopyComplete(source, r.destination, error)) {
            r.delivered = true;
        } else {
            Log("Could not copy " + source + " to " + r.destination + ": " + error + "\r\n");
            m_observer.Refresh(m_progress);
        }
        // The decompressed copy is removed whether or not the copy succeeded; the ".bz2" temporary
        // file is left for Run's clean-up.
        if (decompressed) fs::remove(source, ec);
    }
}
