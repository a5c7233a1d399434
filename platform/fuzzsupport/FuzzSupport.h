#pragma once
// Helpers for the libFuzzer targets (built with VELTRANE_FUZZ): a data folder and profile of the
// fuzzing process's own, the input written as a file, and UI services that show nothing.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string_view>

/// The process's data folder: made on the first call with a profile (VELTRANE_INI) whose
/// "data files"/"path" names it, and removed at exit. The first call also installs UI services
/// that answer every message box with its default button and every prompt with nothing.
const std::filesystem::path& FuzzDataFolder();

/// Writes the input as the data folder's file name (replacing it); its path.
std::filesystem::path FuzzFile(std::string_view name, const std::uint8_t* data, std::size_t size);

/// Copies a file or folder of the sample data folder (resources/data) into the data folder.
void FuzzCopySample(std::string_view name);

/// Calls line with each line of the input (split at LF, the LF left off; NUL bytes kept).
void FuzzLines(const std::uint8_t* data, std::size_t size,
               const std::function<void(std::string_view line)>& line);

/// Before a Qt application is made: the offscreen platform, and the data folder and silent UI
/// services of FuzzDataFolder.
void FuzzPrepareOffscreen();
