#pragma once
// The tables a B&G Hercules holds that the program reads and writes value by value over the
// instrument port: the true wind correction table and the polar. Before a read or a polar
// transfer the program takes control of the port and halts the Hercules' output ("#OS,0");
// afterwards it resumes it ("#OS,1") and gives control back.

#include <functional>
#include <string>
#include <vector>

#include "InstrumentLinePort.h"

class PolarSheet;
class SplineTable;

inline constexpr const char* kNoControlMessage =
    "Sorry: You can't do that right now because someone else has control of the instruments.";
inline constexpr const char* kCannotHaltMessage =
    "ERROR: cannot halt Hercules output\nCheck connections and protocol";

enum class HerculesHalt { kNoControl, kHalted, kStillSending };

/// Takes control of the port (refused: the no-control message) and halts the output: "#OS,0",
/// the waiting lines dropped, then up to 5 checks 200 ms apart for silence, writing "#OS,0" again
/// after each noisy one. Control stays taken unless it was refused.
HerculesHalt HaltHerculesOutput(InstrumentLinePort& port);
/// "#OS,1": the Hercules talks again.
void ResumeHerculesOutput(InstrumentLinePort& port);

/// The Hercules' true wind correction table: rows "Upwind", "Reach", "Down" and "TWS" (table
/// codes 25 to 28), columns the true wind speeds 5 to 30 knots.
class TrueWindCorrectionTable {
public:
    TrueWindCorrectionTable(int rows = 4, int columns = 6);

    int Rows() const { return m_rows; }
    int Columns() const { return m_columns; }
    float Value(int row, int column) const { return m_values[Index(row, column)]; }

    /// Reads every value from the Hercules (under the instrument lock, held by the caller), with a
    /// progress bar; false, with a message, when control, halting or a value fails. The output
    /// is resumed after a successful halt, and control given back, in every case.
    bool Read(InstrumentLinePort& port);
    /// Stores the value and sends it ("#TI,column+1,row+25,value").
    void SetValue(int row, int column, float value);
    /// The command that sets a value: the TWS row with two decimals, the others with one; a
    /// negative value one character wider.
    static std::string Command(int row, int column, float value);

    std::string ValueText(int row, int column) const;
    static std::string RowName(int row);
    static std::string ColumnName(int column);

private:
    std::size_t Index(int row, int column) const {
        return static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns) +
               static_cast<std::size_t>(column);
    }
    bool ReadValue(InstrumentLinePort& port, int row, int column, float* value);

    int m_rows;
    int m_columns;
    std::vector<float> m_values;
};

/// Moves the navigation polar between a sheet and a Hercules, one value at a time. The Hercules
/// holds 10 rows of boat speeds at 20 to 180 degrees in steps of 10 (codes 2 to 18), the best
/// velocity made good up- and downwind (19, 21) and the best beat and run angles (20, 22).
class HerculesPolarTransfer {
public:
    enum Mode { kUploaded = -1, kDownload = 0, kUpload = 1 };
    enum class Result { kNoControl, kCannotHalt, kDone, kFailed };

    /// What the dialog shows while it works: the row, the code, the value and, after a download
    /// value was read back, the verification.
    struct Fields {
        int row = 0;
        int code = 0;
        std::string value;
        std::string verification;
    };

    /// A download sends the sheet's rows through the fitted table; an upload fills the sheet.
    HerculesPolarTransfer(PolarSheet& sheet, const SplineTable* table, int mode);

    /// Takes control, halts the output, transfers, resumes the output and gives control back.
    /// The caller holds the instrument lock throughout. Messages as the dialog gives them.
    Result Run(InstrumentLinePort& port);

    int Mode() const { return m_mode; }
    const Fields& Shown() const { return m_fields; }
    /// Called whenever the shown fields change.
    void OnShow(std::function<void(const Fields&)> show) { m_show = std::move(show); }

    /// The command that writes a value: angles (codes 20 and 22) without decimals, speeds with two.
    static std::string ValueCommand(int row, int code, double value);

private:
    bool Download(InstrumentLinePort& port);
    bool Upload(InstrumentLinePort& port);
    bool WriteValue(InstrumentLinePort& port, int row, int code, double value);
    bool ReadValue(InstrumentLinePort& port, int row, int code, double* windSpeed, double* value);
    void Show();

    PolarSheet& m_sheet;
    const SplineTable* m_table;
    int m_mode;
    double m_rowWindSpeed = 0;
    Fields m_fields;
    std::function<void(const Fields&)> m_show;
};
