/*
 * Writes a file safely by making a temporary sibling with mkstemp, writing it fully, syncing it,
 * copying the old file's permissions, closing it and renaming it over the target. Keep records the
 * system text of the first failure only. The message helpers build one text and either wait on it
 * through Ui().MessageBox or post it through Ui().PostMessage.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "UiServices.h"

namespace {
/// Keeps the system's text of the first failure met; false, for the caller to return.
bool Keep(std::string* why, int error) {
    // The empty check keeps the first error. WriteFileAtomically clears the reason at its start so
    // that this check works.
    if (why != nullptr && why->empty()) *why = std::strerror(error);
    return false;
}
}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string* why) {
    std::string ignored;
    // With a reason string always present, every step can record into it even when the caller
    // passed null.
    std::string& reason = why != nullptr ? *why : ignored;
    reason.clear();
    // The temporary file sits in the target's folder, or "." when the target has no folder, so the
    // rename stays on one filesystem. For example, "data/a.txt" gives "data/.a.txt.XXXXXX", and
    // mkstemp replaces the X's in place.
    std::string tmpl = (file.parent_path().empty() ? std::filesystem::path(".")
                                                   : file.parent_path()) /
                       ("." + file.filename().string() + ".XXXXXX");
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) return Keep(&reason, errno);
    bool ok = true;
    std::size_t done = 0;
    // The loop resumes after partial writes and retries on EINTR. A write of zero bytes is treated
    // as ENOSPC so that the loop cannot spin.
    while (ok && done < contents.size()) {
        const ssize_t n = ::write(fd, contents.data() + done, contents.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = Keep(&reason, errno);
        else if (n == 0) ok = Keep(&reason, ENOSPC);
        else done += static_cast<std::size_t>(n);
    }
    // Syncing before the rename ensures the contents are on disk before the file's name points at
    // them.
    if (ok && ::fsync(fd) != 0) ok = Keep(&reason, errno);
    // Keep the old file's permissions; a new file gets the usual 0644 rather than mkstemp's 0600.
    struct stat old {};
    const mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644;
    if (ok && ::fchmod(fd, mode) != 0) ok = Keep(&reason, errno);
    // The descriptor is always closed, but a close failure is recorded only if nothing failed
    // before it.
    if (::close(fd) != 0 && ok) ok = Keep(&reason, errno);
    if (ok && std::rename(tmpl.c_str(), file.c_str()) != 0) ok = Keep(&reason, errno);
    // Any failure removes the temporary file. The target is untouched because the rename was never
    // done.
    if (!ok) ::unlink(tmpl.c_str());
    return ok;
}

bool ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target,
                 std::string* why) {
    if (why != nullptr) why->clear();
    if (std::rename(source.c_str(), target.c_str()) == 0) return true;
    return Keep(why, errno);
}

std::string CannotWriteMessage(const std::filesystem::path& file, std::string_view why) {
    return "Cannot write the file \"" + file.string() + "\": " + std::string(why);
}

void TellCannotWrite(const std::filesystem::path& file, std::string_view why) {
    Ui().MessageBox(CannotWriteMessage(file, why), MB_OK | MB_ICONERROR);
}

bool WriteFileOrPost(const std::filesystem::path& file, std::string_view contents) {
    std::string why;
    if (WriteFileAtomically(file, contents, &why)) return true;
    Ui().PostMessage(CannotWriteMessage(file, why), MB_OK | MB_ICONERROR);
    return false;
}

bool WriteFileOrTell(const std::filesystem::path& file, std::string_view contents) {
    std::string why;
    if (WriteFileAtomically(file, contents, &why)) return true;
    TellCannotWrite(file, why);
    return false;
}
