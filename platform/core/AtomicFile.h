#pragma once
// Rewriting a file safely: the new contents go to a temporary file in the same folder, which is
// flushed and then renamed over the old file. A failed write leaves the old file as it was.

#include <filesystem>
#include <string_view>

/// Writes contents to file through a temporary file and a rename; false on any failure (the
/// temporary file is removed and the old file is untouched).
bool WriteFileAtomically(const std::filesystem::path& file, std::string_view contents);

/// Replaces target by the already complete file source (same folder expected); false on failure.
bool ReplaceFile(const std::filesystem::path& source, const std::filesystem::path& target);
