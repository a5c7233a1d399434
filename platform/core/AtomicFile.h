#pragma once
// Rewriting a file safely: the new contents go to a temporary file in the same folder, which is
// flushed and then renamed over the old file. A failed write leaves the old file as it was.
// A write the navigator asked for that fails is told, naming the file and the system's reason.

#include <filesystem>
#include <string>
#include <string_view>

/// Writes contents to file through a temporary file and a rename; false on any failure (the
/// temporary file is removed and the old file is untouched), with the system's text for the
/// first error met in *why when given.
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents,
                         std::string* why = nullptr);

/// Replaces target by the already complete file source (same folder expected); false on
/// failure, with the system's text in *why when given.
bool ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target,
                 std::string* why = nullptr);

/// The message of a write that failed: Cannot write the file "<file>": <why>.
std::string CannotWriteMessage(const std::filesystem::path& file, std::string_view why);

/// Writes as WriteFileAtomically; on failure tells the navigator through the UI services
/// (CannotWriteMessage) and returns false.
bool WriteFileOrTell(const std::filesystem::path& file, std::string_view contents);

/// As WriteFileOrTell, but the failure is posted rather than waited on: for writes that may not
/// wait for a person (a thread holding a lock that another needs, a periodic pass).
bool WriteFileOrPost(const std::filesystem::path& file, std::string_view contents);

/// Tells the navigator through the UI services that file was not written, and why.
void TellCannotWrite(const std::filesystem::path& file, std::string_view why);
