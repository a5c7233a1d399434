#pragma once
// Decompression of ".bz2" files with libbz2, in the program's own process.

#include <filesystem>
#include <string>

/// Decompresses the bzip2 file `compressed` into `output` (created or replaced), reading in
/// blocks of 4,096 bytes. Concatenated streams (as `bzip2 -c a b` writes them) are all taken.
/// On any failure (a file that cannot be opened or written, data that is not bzip2, a stream
/// cut short) the output is removed, `error` (when given) says why, and the result is false.
bool DecompressBzip2File(const std::filesystem::path& compressed,
                         const std::filesystem::path& output, std::string* error = nullptr);
