#pragma once
// Helpers for the GRIB tests: the committed fixtures, ecCodes' command-line tools as the outside
// truth, and a small writer of GRIB edition 1 messages for cases ecCodes will not write (broken
// lengths, edition 0, chosen scale factors).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "GribFile.h"

std::filesystem::path Fixture(const std::string& name);

/// One point as grib_get_data prints it.
struct EccodesPoint {
    double lat = 0;
    double lon = 0;
    std::optional<double> value; ///< nullopt for an absent point
};

/// True when ecCodes' tools are installed.
bool HaveEccodes();
/// grib_get_data's points of the n-th message (from 1) of a file.
std::vector<EccodesPoint> EccodesPoints(const std::filesystem::path& file, int n);
/// grib_ls -p keys of the n-th message, as text fields in key order.
std::vector<std::string> EccodesKeys(const std::filesystem::path& file, int n,
                                     const std::string& keys);

/// A message to write: a regular lat/lon grid with values given as packed integers in file
/// order (absent points left out when a bit map is given).
struct MessageLayout {
    int edition = 1;
    int parameter = 11;
    int tableVersion = 2;
    int centre = 7;
    int levelType = 1;
    int level = 0;
    int century = 21;
    int yearOfCentury = 24;
    int month = 3;
    int day = 15;
    int hour = 12;
    int minute = 0;
    int timeUnit = 1;
    int p1 = 0;
    int p2 = 0;
    int timeRange = 0;
    int d = 0;
    int gridType = 0;
    int ni = 3;
    int nj = 2;
    int la1 = 1000;  ///< millidegrees
    int lo1 = 0;
    int la2 = 0;
    int lo2 = 2000;
    int di = 1000;   ///< 65535: none
    int dj = 1000;
    int resolutionFlags = 0x80;
    int scanningMode = 0;
    int e = 0;
    double r = 0;
    int bits = 8;
    int bdsFlags = 0; ///< high half only; the unused-bit count is worked out
    std::vector<std::uint32_t> packed{1, 2, 3, 4, 5, 6};
    std::vector<bool> bitmap; ///< empty: no bit map
};

/// The octets of the message.
std::vector<std::uint8_t> BuildMessage(const MessageLayout& layout);

/// The four IBM float octets of x (independent of the reader's decoder).
std::vector<std::uint8_t> IbmOctets(double x);

/// Writes octets to a temporary file that lives until the end of the test program.
std::filesystem::path TempFile(const std::vector<std::uint8_t>& octets,
                               const std::string& name = "msg.grb");
std::vector<std::uint8_t> ReadOctets(const std::filesystem::path& file);

/// Reads and unpacks every message of a file the given tool's way.
GribMessageList ReadAll(const std::filesystem::path& file, GribTool tool);
