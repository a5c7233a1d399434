#pragma once
// The batch of files of one transfer: a record per file with everything the line protocol and
// the transfer need, in the order the caller scheduled them, and the batch's totals.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

struct ScheduleRecord {
    std::string remotePath;   ///< the service's path, exactly as the caller gave it
    std::string tempPath;     ///< the work folder's tmp/<name>: the complete received file
    std::string destination;  ///< <caller's folder>/<name>: the delivered file
    std::string name;         ///< the remote path's last part
    std::string compression;  ///< sent in the get line unless compression is switched off
    std::string priceText;    ///< sent in the get line
    std::string status;       ///< empty, or the service's refusal of this file
    int32_t size = 0;         ///< bytes the service sends for this file (end - start)

    int32_t offsetSent = 0;   ///< bytes already held, sent in the get line (the resume offset)
    bool complete = false;    ///< every byte arrived in this transfer
    bool delivered = false;   ///< copied to the destination in this transfer

    /// Where the file is received: exactly "<tempPath>.part".
    std::string PartialPath() const { return tempPath + ".part"; }
};

class DownloadSchedule {
public:
    /// Longest path that the caller can be handed (its buffers hold 512 bytes).
    static constexpr std::size_t kMaxPathBytes = 511;

    std::vector<ScheduleRecord> records;
    double compressedKb = 0;    ///< approximate, for the dialog
    double uncompressedKb = 0;  ///< approximate, for the dialog
    double price = 0;

    /// Sum of the records' sizes (0 for an empty schedule).
    int64_t TotalSize() const;
    void Add(ScheduleRecord r);
    /// Removes the first record.
    void PopFirst();
    /// Empty schedule, totals 0.
    void Clear();
};

/// What scheduling a file came to.
enum class ScheduleResult { kScheduled, kRefused, kBadName, kTooLong };

/// Builds and appends the record of one file: name := the remote path's last part (after the
/// last '/' or '\\'); temporary path := workFolder/tmp/name (the tmp folder is created);
/// destination := folder/name (a trailing separator of folder makes no difference). When folder
/// does not exist the user is asked to create it; No schedules nothing. A name that is not a
/// plain file name, or a path longer than the caller's buffers, is refused with a message.
ScheduleResult ScheduleFile(DownloadSchedule& schedule, const std::filesystem::path& workFolder,
                            const std::string& remotePath, const std::string& folder,
                            const std::string& compression, const std::string& priceText);

/// The library's work folder, with the folder "tmp" of the files being received:
/// $XDG_CACHE_HOME/Veltrane/wxrelay (default ~/.cache/Veltrane/wxrelay).
std::filesystem::path DefaultWorkFolder();

/// The last part of a remote path (after the last '/' or '\\').
std::string RemoteFileName(const std::string& remotePath);
/// folder + "/" + name with every doubled '/' reduced to one.
std::string JoinFolder(const std::string& folder, const std::string& name);
