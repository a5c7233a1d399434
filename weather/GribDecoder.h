#pragma once
// The GRIB decoder of the GRIB view: turns a GRIB edition 1 file into the four grid files the
// view loads, beside it: "<base>_w.cgf" (wind), "<base>_c.cgf" (current), "<base>_p.cgf" (mean
// sea level pressure, pascals) and "<base>_t.cgf" (temperature, kelvin), where base is the
// file's path without its extension. It reads the file with the GRIB tools' reader and writes
// the wind and current grids with their .cgf export, the scalar fields as .cgf records of their
// own kind.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

/// The base of the cut files: the path without its extension.
std::filesystem::path CutFileBase(const std::filesystem::path& gribPath);
/// "<base>_w.cgf" and its kin; kind one of 'w', 'c', 'p', 't'.
std::filesystem::path CutFileName(const std::filesystem::path& base, char kind);

/// Bits of the grids written.
enum CutGrids : int {
    kCutWind = 1,
    kCutCurrent = 2,
    kCutPressure = 4,
    kCutTemperature = 8,
};

/// Decodes path into its cut files. The four cut files of an earlier decoding are removed first,
/// so that none of them is taken for a result of this one. memoryFile must be null (the
/// decoder reads files only) and option 2 (cut files). Returns the bits of the grids written,
/// 0 when the file holds none of the four fields, -1 when it holds no GRIB message that can be
/// read (or the arguments are not the ones above).
///
/// A message of the four fields whose data holds fewer packed values than the points that need
/// one (those its bit map marks present, or all of them) is left out: its values would land on
/// the wrong points and its last points read the reference value. The others are decoded as
/// ever. refused, when given, receives one line for the user per message left out
/// (ShortDataText), in file order.
///
/// A cut file that cannot be written (a folder the user may not write, a full disk) is left
/// out of the bits; unwritten, when given, receives one line for the user per such file, naming
/// it and the system's reason (CannotWriteMessage).
int ProcessGRIB(const std::filesystem::path& path, const void* memoryFile, int option,
                std::vector<std::string>* refused = nullptr,
                std::vector<std::string>* unwritten = nullptr);

/// "message <n> of <file name>: its bit map marks <points> points present but its data holds
/// <values> values; the message is left out", or without a bit map "...: its grid has <points>
/// points but its data holds...".
std::string ShortDataText(const std::filesystem::path& path, int message, bool bitmap,
                          std::uint64_t points, std::uint64_t values);

/// True when the text of the path's file name from its last '.' begins with ".cgf": a grid
/// file the view loads as it is, not a GRIB file to decode.
bool IsGridFileName(const std::filesystem::path& path);
/// A path text of 31 characters or more, shortened for a button: its first three characters,
/// "...", and the longest tail from a '/' that is shorter than 25 characters (none when the
/// file name alone is 25 characters or longer). Shorter texts come back unchanged.
std::string ShortenPath(const std::string& text);
