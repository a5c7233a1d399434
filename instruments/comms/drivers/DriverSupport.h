#pragma once
// Pieces the instrument-processor drivers share: the sections of "j_vars06.d" they read, the
// output-row and calibration-list text files, little-endian fields of the bounds files, value
// gating, the GPS port beside the instruments, and texts made safe for a command line.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "InstrumentDriver.h"

class InstrumentSystem;
class position;

/// Calls row with the tokens of every line after the first line that is one token beginning
/// with header; an empty line is skipped; row returns false to end the section. False when the
/// file cannot be opened.
bool ReadSectionRows(const std::filesystem::path& file, std::string_view header,
                     const std::function<bool(const std::vector<std::string>&)>& row);

/// Parses a whole decimal integer; nullopt for anything else.
std::optional<int> ParseInt(const std::string& text);

/// The gate every driver applies to a channel's value: the first value (first set) is taken as
/// it comes and clears first; a later one only when it differs from the variable's current value
/// by less than maxChange. True when the value was stored; false (nothing stored) for a variable
/// the table does not hold or a value beyond the bound.
bool GateAndStore(int variable, float value, std::atomic<uint8_t>& first, float maxChange);

/// True when the new position is within the latitude and longitude bounds (position units) of
/// the old one; the longitude difference is taken across the date line.
bool PositionWithinBounds(const position& oldPosition, const position& newPosition,
                          int32_t maxLatChange, int32_t maxLonChange);

/// A bound shown in minutes: "%.2f" cut to 4 characters (60 minutes reads "60.0").
std::string MinutesText(double minutes);

/// The output rows file ("%d  %d" per row: variable, display channel; 14 rows and an empty line).
/// Missing: created with 14 rows "-1  -1". Each row read is handed to row (row number, variable,
/// channel); a channel above maxChannel or a variable the table does not hold reads as -1.
void ReadOutputRows(const std::filesystem::path& file, int maxChannel,
                    const std::function<void(int row, int variable, int channel)>& row);
/// Writes the manager's 14 rows; false when the file could not be written.
bool WriteOutputRows(const std::filesystem::path& file, InstrumentSystem& manager);

/// One calibration, damping or option value of an instrument processor.
struct ProcessorValue {
    std::string name;   ///< at most 15 characters
    char letter = 0;    ///< command letter
    int item = 0;       ///< item number
    int width = 0;      ///< field width (files with six tokens)
    int decimals = 0;
    float value = 0.0f;

    /// "%4.*f" with the entry's decimals.
    std::string FormatValue() const;
};

/// Entry n's name / value text; nullopt outside the list.
std::optional<std::string> ValueName(const std::vector<ProcessorValue>& list, int n);
std::optional<std::string> ValueText(const std::vector<ProcessorValue>& list, int n);

/// A processor driver whose calibration, damping and option values are a list of
/// ProcessorValue entries: the list operations every such driver answers alike.
class ProcessorValueDriver : public InstrumentDriver {
public:
    int CalibrationCount() const override { return static_cast<int>(m_values.size()); }
    std::optional<std::string> CalibrationItem(int n) const override { return ValueName(m_values, n); }
    std::optional<std::string> CalibrationText(int n) const override { return ValueText(m_values, n); }
    void ReleaseCalibrations() override { m_values.clear(); }

protected:
    std::vector<ProcessorValue> m_values;
};

/// printf into a command or file line (at most 255 characters).
std::string FormatLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// Reads the list file: lines of exactly tokenCount tokens (6: name letter item width decimals
/// value; 5: name letter item decimals value); others are ignored. Empty when missing.
std::vector<ProcessorValue> ReadProcessorValues(const std::filesystem::path& file, int tokenCount);

/// The variable's name in capitals, made safe for a command (see SafeCommandText).
std::string CommandName(int variable, std::string_view forbidden, std::size_t width = 10);
/// The short name (at most 3 characters) in capitals, made safe the same way.
std::string CommandShortName(int variable, std::string_view forbidden);

/// A text from outside (another program, the user) made fit for a command line: leading blanks
/// dropped, bytes below 0x20, the byte 0x7F and the protocol's own command characters
/// removed, then cut to width characters.
std::string SafeCommandText(std::string_view text, std::size_t width, std::string_view forbidden);

/// Writes a line, up to tries writes pause apart while nothing could be written; the count of
/// the last write.
class CommsChannel;
int WriteWithTries(CommsChannel& port, const std::string& text, int tries, int pauseMs);

/// Little-endian fields of the bounds files.
void AppendFloat(std::string& out, float v);
void AppendInt32(std::string& out, int32_t v);
void AppendDouble(std::string& out, double v);
float FloatAt(const std::string& in, std::size_t at);
int32_t Int32At(const std::string& in, std::size_t at);
double DoubleAt(const std::string& in, std::size_t at);

/// The GPS port beside the instruments: every receive step reads up to 10 of its lines; an
/// accepted sentence marks the GPS valid. More than 10 s without one clears it and sets the GPS
/// quality variable to 0. While valid, the drivers leave positions and the speed and course over
/// ground of the instrument stream alone.
class GpsPortWatch {
public:
    void Read(InstrumentSystem& manager, long long t);
    bool Valid() const { return m_valid; }

private:
    bool m_valid = false;
    long long m_lastTime = 0;
};
