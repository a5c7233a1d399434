#pragma once
// Reading a whole GRIB file into a list of messages, the way both tools do it.

#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "GribMessage.h"

/// Messages ascending by valid time, equal times in file order.
using GribMessageList = std::vector<std::unique_ptr<GribMessage>>;

/// Inserts message after the last one whose valid time is not later than its own.
void InsertByValidTime(GribMessageList& list, std::unique_ptr<GribMessage> message);

/// Reads every message of the file: finds each "GRIB", reads and unpacks the message and
/// inserts it by valid time, numbered by its place in the file (GribMessage::Number). A bad
/// message ends the reading and the messages before it stay; the viewer passes over skipped
/// ones. A message that does not unpack stays in the list
/// without grids (IsUnpacked() false). nullopt only when the file cannot be opened.
/// warnings: the viewer's once-per-file questions (may be null for gribtrim).
std::optional<GribMessageList> ReadGribFile(const std::filesystem::path& path, GribTool tool,
                                            GribFileWarnings* warnings = nullptr);
