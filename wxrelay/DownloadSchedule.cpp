/*
 * Keeps the queue of files to download and their totals, and decides where each file lands.
 * ScheduleFile checks a remote path and the download folder, telling the user through Ui() when it
 * refuses. It sets the temporary path in the work folder's "tmp" and the final path in the
 * download folder, then queues the record. Records are taken from the front with PopFirst.
 */
#include "DownloadSchedule.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>

#include "CNumbers.h"
#include "ServiceLines.h"
#include "UiServices.h"

int64_t DownloadSchedule::TotalSize() const {
    int64_t total = 0;
    for (const auto& r : records) total += r.size;
    return total;
}

void DownloadSchedule::Add(ScheduleRecord r) {
    // A new record starts with no status and size 0, whatever the caller passed.
    r.status.clear();
    r.size = 0;
    records.push_back(std::move(r));
}

void DownloadSchedule::PopFirst() {
    if (!records.empty()) records.erase(records.begin());
}

void DownloadSchedule::Clear() {
    records.clear();
    // Clear also resets the schedule's totals, while PopFirst leaves them.
    compressedKb = uncompressedKb = price = 0;
}

std::filesystem::path DefaultWorkFolder() {
    std::filesystem::path cache;
    // XDG_CACHE_HOME is used only when it is an absolute path. Otherwise HOME's ".cache" is used,
    // and with no HOME, the system temp folder.
    if (const char* xdg = std::getenv("XDG_CACHE_HOME"); xdg != nullptr && *xdg == '/')
        cache = xdg;
    else if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0')
        cache = std::filesystem::path(home) / ".cache";
    else
        cache = std::filesystem::temp_directory_path();
    return cache / "Veltrane" / "wxrelay";
}

std::string RemoteFileName(const std::string& remotePath) {
    // Both separators count: "a/b\c.grb" gives "c.grb", and a path with neither is returned whole.
    const auto cut = remotePath.find_last_of("/\\");
    return cut == std::string::npos ? remotePath : remotePath.substr(cut + 1);
}

std::string JoinFolder(const std::string& folder, const std::string& name) {
    const std::string joined = folder + "/" + name;
    std::string out;
    out.reserve(joined.size());
    // Every run of slashes collapses to one: "/data/" and "x" join to "/data//x", which becomes
    // "/data/x".
    for (char c : joined)
        if (!(c == '/' && !out.empty() && out.back() == '/')) out += c;
    return out;
}

namespace {

std::string Format(const char* format, const std::string& value) {
    char text[1200];
    // The values passed in are first cut to 600 characters, which keeps them well inside the
    // 1,200-byte text.
    CSnprintf(text, sizeof text, format, value.c_str());
    return text;
}

}  // namespace

ScheduleResult ScheduleFile(DownloadSchedule& schedule, const std::filesystem::path& workFolder,
                            const std::string& remotePath, const std::string& folder,
                            const std::string& compression, const std::string& priceText) {
    namespace fs = std::filesystem;
    ScheduleRecord r;
    r.remotePath = remotePath;
    r.name = RemoteFileName(remotePath);
    // The name must pass IsBareFileName before any folder is created or any path is built from it.
    if (!service_lines::IsBareFileName(r.name)) {
        Ui().MessageBox(Format("Cannot download %s: its name is not a plain file name",
                               remotePath.substr(0, 600)),
                        MB_OK | MB_ICONWARNING);
        return ScheduleResult::kBadName;
    }
    if (folder.empty()) {
        Ui().MessageBox("Cannot download " + RemoteFileName(remotePath) + ": no download folder",
                        MB_OK | MB_ICONWARNING);
        return ScheduleResult::kRefused;
    }
    std::error_code ec;
    const fs::path tmp = workFolder / "tmp";
    fs::create_directories(tmp, ec);  // a failure shows when the file is received
    // Replaces the work folder's permissions with owner-only access (0700). This happens before
    // the length check, so it is done even when the result is kTooLong.
    fs::permissions(workFolder, fs::perms::owner_all, fs::perm_options::replace, ec);
    r.tempPath = JoinFolder(tmp.string(), r.name);
    r.destination = JoinFolder(folder, r.name);
    // The length check uses the remote path and the joined destination, not the temporary path.
    if (remotePath.size() > DownloadSchedule::kMaxPathBytes ||
        r.destination.size() > DownloadSchedule::kMaxPathBytes) {
        Ui().MessageBox(Format("Cannot download %s: the path is too long",
                               remotePath.substr(0, 600)),
                        MB_OK | MB_ICONWARNING);
        return ScheduleResult::kTooLong;
    }
    // A missing download folder is created only when the user answers Yes. Its creation error is
    // ignored here, and the file is still scheduled.
    if (!fs::is_directory(folder, ec)) {
        const int answer =
            Ui().MessageBox(Format("Download folder %s does not exist. Would you like to create it?",
                                   folder.substr(0, 600)),
                            MB_YESNO | MB_ICONQUESTION);
        if (answer != IDYES) return ScheduleResult::kRefused;
        fs::create_directories(folder, ec);  // a failure shows when the file is delivered
    }
    r.compression = compression;
    r.priceText = priceText;
    schedule.Add(std::move(r));
    return ScheduleResult::kScheduled;
}
