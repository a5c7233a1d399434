#pragma once
// The [nmea] section of "j_vars06.d": which sentence field feeds which instrument variable.
//
//   [nmea]
//   VHW 5 0 1        code, field index (the code is field 0), flag, variable number
//   MWV 1 2 2
//
// A field line has exactly four tokens and a three-character code; an empty line is skipped and
// any other line ends the section. Variable 1 makes a boat-speed field, 2 a wind-angle field,
// any other a plain field. The flag: for a plain field non-zero negates the value when the next
// field begins with L; for the wind angle 2 selects relative wind (the next field must begin
// with R), other values negate on L.

#include <filesystem>
#include <string>
#include <vector>

struct NmeaFieldLine {
    std::string code; ///< three letters, without '$' and talker
    int fieldIndex = 0;
    int flag = 0;
    int variable = 0;
};

/// The field lines of the first [nmea] section of the file, in file order; empty when the file
/// or the section is missing.
std::vector<NmeaFieldLine> ReadNmeaSection(const std::filesystem::path& varsFile);
