#pragma once
// A catalogue fetched from the service arrives compressed ("zlx.ini.bz2" in the updates folder);
// the weather-file service window unpacks it when it opens and puts it in place of "zlx.ini" in
// the data folder.

#include <filesystem>

/// Nothing when updatesFolder is empty or holds no "zlx.ini.bz2". Otherwise the archive is
/// decompressed into "zlx.ini" beside it and removed ("ERROR: decoding update file zlx.ini.bz2
/// %u" when it cannot be); then the updates folder's "zlx.ini" replaces the data folder's
/// ("ERROR: cannot find the zlx.ini file" when there is none). When the data folder's file cannot
/// be replaced it stays as it was: "ERROR: cannot store the zlx.ini file \"<file>\": <the system's
/// reason>".
void UnpackCatalogue(const std::filesystem::path& updatesFolder,
                     const std::filesystem::path& dataFolder);
