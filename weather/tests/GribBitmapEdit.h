#pragma once
// Edits of the GRIB fixtures for the tests of what a damaged file does.
#include <filesystem>

/// Sets every bit of each bit map in the GRIB edition 1 file to 1 and leaves the data sections
/// as they are: a message with points missing then marks more points present than its data
/// holds values. Returns the number of bit maps changed; 0 when the file cannot be read or
/// written.
int MarkEveryPointPresent(const std::filesystem::path& file);
