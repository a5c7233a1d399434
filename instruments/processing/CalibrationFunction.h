#pragma once
// Calibration functions: a raw instrument value in, a calibrated value out.
//
// Each function lives in a small text file of its own, whose first number names the kind:
//   1 linear, 2 linear brought into [0, 360), 3 linear brought into [-180, 180),
//   4 expression, 5 expression on bearings, 6 expression on relative angles;
// any other number, or no file, gives the identity. Line 1 of kinds 1 to 6 is
//   kind x1 y1 x2 y2
// the straight line through (x1, y1) and (x2, y2). The expression kinds then list terms, one a
// line: keyword argument operator (TABLE n op, followed by "x y" point lines; CONSTANT c op;
// VARIABLE n op), with op one of * + - / =.
//
// A CalibrationFunction is both the handle that an owner keeps (one per user-variable row or
// instrument channel) and the base of every kind: the handle forwards to the kind built from
// its file.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

/// Which coefficient GetValue reports and Adjust changes.
enum CalibrationAdjustKind : int {
    kAdjustValueAtFirstPoint = 0,  ///< the calibrated value at x1 (an offset change)
    kAdjustGain = 1,               ///< the slope
    kAdjustInverseGain = 2,        ///< 1 / slope
    kAdjustPresentReading = 3,     ///< make the present reading of a variable read the value
};

class CalibrationFunction {
public:
    /// file: full path of the calibration file; parse non-zero builds the function from it.
    CalibrationFunction(std::filesystem::path file, short parse);
    virtual ~CalibrationFunction();
    CalibrationFunction(const CalibrationFunction&) = delete;
    CalibrationFunction& operator=(const CalibrationFunction&) = delete;

    /// The coefficient that Adjust with the same kind would change; 1 when out was written,
    /// 0 when there is none.
    virtual int GetValue(float* out, int adjustKind, int variable);
    /// Changes one coefficient and rewrites the file's first line ("%d %8.4f %8.4f %8.4f %8.4f"),
    /// keeping the rest of the file. True when the file was rewritten; false when the
    /// adjustment was refused or the file could not be read or written (nothing then changes).
    virtual bool Adjust(float value, int adjustKind, int variable);
    /// The calibrated value of x.
    virtual float Evaluate(float x);

    /// Builds the kind named by the file's first number (the identity when the file cannot be
    /// read; the loaded flag says which).
    std::unique_ptr<CalibrationFunction> Create();

    /// The whole file with CR LF line ends ("0" when it cannot be read), cut to the dialogs'
    /// 2,048-character buffer.
    std::string ReadText() const;
    /// Replaces the file with text and rebuilds the function; false (nothing changed) when the
    /// file could not be written, with the system's reason in *why when given.
    bool WriteText(std::string_view text, std::string* why = nullptr);

    int IsLoaded() const { return m_loaded; }
    const std::filesystem::path& FileName() const { return m_fileName; }

protected:
    std::filesystem::path m_fileName;
    std::unique_ptr<CalibrationFunction> m_inner;
    int m_loaded = 0;
};
