#pragma once
// Reading a file whole.

#include <filesystem>
#include <optional>
#include <string>

/// The whole file; nullopt when it cannot be opened or read (a folder in its place, say).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& file);
