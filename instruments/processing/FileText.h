#pragma once
// Whole-file text of a calibration or filter file, as the file dialogs show and replace it.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

/// The text buffer the file dialogs hold, terminator included.
inline constexpr std::size_t kFileTextBufferSize = 2048;

/// The file as one text with CR LF line ends, cut to fit a buffer of kFileTextBufferSize
/// characters (at most kFileTextBufferSize - 1 characters); "0" when the file cannot be read.
std::string ReadFileText(const std::filesystem::path& file);

/// Replaces the file with text, unchanged, through a temporary file and a rename; false when the
/// file could not be written (the old file then stays as it was), with the system's reason in
/// *why when given.
bool WriteFileText(const std::filesystem::path& file, std::string_view text,
                   std::string* why = nullptr);
