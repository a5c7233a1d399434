#pragma once
// The kinds of calibration function (see CalibrationFunction.h for the file format).

#include <memory>
#include <utility>
#include <vector>

#include "CalibrationFunction.h"

/// Anything the file does not name: x unchanged, no coefficient.
class IdentityCalibration : public CalibrationFunction {
public:
    explicit IdentityCalibration(std::filesystem::path file);
    int GetValue(float* out, int adjustKind, int variable) override;
    bool Adjust(float value, int adjustKind, int variable) override;
    float Evaluate(float x) override;
};

/// Kind 1: offset + slope * x, the line through the file's two points. A file whose two x values
/// are equal defines no line; it then calibrates as the identity (slope 1, offset 0).
class LinearCalibration : public CalibrationFunction {
public:
    explicit LinearCalibration(std::filesystem::path file);
    int GetValue(float* out, int adjustKind, int variable) override;
    bool Adjust(float value, int adjustKind, int variable) override;
    float Evaluate(float x) override;

    float Offset() const { return m_offset; }
    float Slope() const { return m_slope; }

protected:
    float m_offset = 0.0f;
    float m_slope = 1.0f;
};

/// Kind 2: the line, brought into [0, 360).
class BearingCalibration : public LinearCalibration {
public:
    explicit BearingCalibration(std::filesystem::path file);
    float Evaluate(float x) override;
};

/// Kind 3: the line, brought into [-180, 180).
class RelAngleCalibration : public LinearCalibration {
public:
    explicit RelAngleCalibration(std::filesystem::path file);
    float Evaluate(float x) override;
};

/// One term of an expression: v becomes v op a, where a is the term's operand.
class CalibrationTerm {
public:
    enum Operation : int { kNone = 0, kAdd = 1, kSubtract = 2, kMultiply = 3, kDivide = 4,
                           kReplace = 5 };
    explicit CalibrationTerm(int operation) : m_operation(operation) {}
    virtual ~CalibrationTerm() = default;
    virtual float Apply(float value) = 0;
    int Operation() const { return m_operation; }

protected:
    /// v op a. A division by 0 leaves v unchanged.
    float Combine(float v, float a) const;
    int m_operation;
};

class ConstantTerm : public CalibrationTerm {
public:
    ConstantTerm(int operation, float constant) : CalibrationTerm(operation), m_constant(constant) {}
    float Apply(float value) override;

private:
    float m_constant;
};

/// The operand is the present value of an instrument variable (none: v unchanged).
class VariableTerm : public CalibrationTerm {
public:
    VariableTerm(int operation, int variable) : CalibrationTerm(operation), m_variable(variable) {}
    float Apply(float value) override;

private:
    int m_variable;
};

/// The operand is looked up in a table of (x, y) points, linearly between neighbours and along
/// the end segments beyond them. The key is a variable's present value, or (lookup variable
/// negative) the value being calibrated. No points: the term gives 0.
class TableTerm : public CalibrationTerm {
public:
    TableTerm(int operation, int lookupVariable)
        : CalibrationTerm(operation), m_lookupVariable(lookupVariable) {}
    void SetPoints(std::vector<std::pair<float, float>> points) { m_points = std::move(points); }
    float Apply(float value) override;
    int Cursor() const { return m_cursor; }

private:
    float Lookup(float key);
    std::vector<std::pair<float, float>> m_points;  ///< (x, y), x increasing
    int m_cursor = 1;  ///< upper point of the segment used last
    int m_lookupVariable;
};

/// Kind 4: the line, then each term in file order. The mode brings the value into range after
/// the line and after every term (0 none, 1 [0, 360), 2 [-180, 180)).
class ExpressionCalibration : public LinearCalibration {
public:
    explicit ExpressionCalibration(std::filesystem::path file, int mode = 0);
    ~ExpressionCalibration() override;
    float Evaluate(float x) override;
    int TermCount() const { return static_cast<int>(m_terms.size()); }
    const CalibrationTerm& Term(int i) const { return *m_terms[static_cast<std::size_t>(i)]; }

private:
    float Normalise(float v) const;
    std::vector<std::unique_ptr<CalibrationTerm>> m_terms;
    int m_mode;
};

/// Kind 5: an expression on bearings.
class BearingExpressionCalibration : public ExpressionCalibration {
public:
    explicit BearingExpressionCalibration(std::filesystem::path file)
        : ExpressionCalibration(std::move(file), 1) {}
};

/// Kind 6: an expression on relative angles.
class RelAngleExpressionCalibration : public ExpressionCalibration {
public:
    explicit RelAngleExpressionCalibration(std::filesystem::path file)
        : ExpressionCalibration(std::move(file), 2) {}
};
