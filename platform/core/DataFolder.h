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
/// The log folder of every log the program writes (report logs, the waypoint log, the laser
/// shot log): profile "data files"/"logdir", default "log"; a relative folder is taken in the
/// data folder. It need not exist: writers that create their files call EnsureLogFolder first.
std::filesystem::path LogFolder();
/// Creates the log folder when it is missing; false when it is not there and cannot be made.
bool EnsureLogFolder();
/// A plain file name in the log folder: only the last part of a name given with slashes or
/// backslashes is taken, so a name never leaves the folder. Empty when no name remains.
std::filesystem::path LogFilePath(std::string_view name);

/// Joins a name given with backslashes or slashes onto base, finding each part without regard
/// to case when it is not there as written. Missing parts are kept as written, so the result can
/// be used to create the file. Empty parts, "." and ".." are dropped: a name never leaves base.
std::filesystem::path ResolveIn(const std::filesystem::path& base, std::string_view name);

/// ResolveIn(DataFolder(), name).
std::filesystem::path DataFile(std::string_view name);
