#pragma once
// The data folder and the program folder.
//
// The data folder is profile "data files"/"path" (default "data"); a relative path is taken from
// the program's folder. Names may come with backslashes ("Calibs\svcals.txt", "\h1000out.xml"):
// they are split at them. When a name is missing as written, it is looked up without regard to
// letter case in its folder (files carried over from a case-blind file system).

#include <filesystem>
#include <string_view>

/// The folder the running program lives in (from /proc/self/exe; the current folder when that
/// cannot be read).
std::filesystem::path ProgramFolder();

/// The data folder as the profile names it now.
std::filesystem::path DataFolder();
/// The log folder, profile "data files"/"logdir" (default: the data folder).
std::filesystem::path LogFolder();

/// Joins a name given with backslashes or slashes onto base, finding each part without regard
/// to case when it is not there as written. Missing parts are kept as written, so the result can
/// be used to create the file. Empty parts, "." and ".." are dropped: a name never leaves base.
std::filesystem::path ResolveIn(const std::filesystem::path& base, std::string_view name);

/// ResolveIn(DataFolder(), name).
std::filesystem::path DataFile(std::string_view name);
