/*
 * Implements the handle side of calibration functions. A handle built with a non-zero parse flag
 * reads the first number of its file and keeps the matching kind as its inner function. It then
 * forwards GetValue, Adjust and Evaluate to that inner function, answering 0, false or x unchanged
 * when it has none. Replacing the file's text rebuilds the inner function, so later calls see the
 * new file.
 */
#include "CalibrationFunction.h"

#include <cstdio>

#include "CalibrationKinds.h"
#include "CNumbers.h"
#include "FileText.h"

CalibrationFunction::CalibrationFunction(std::filesystem::path file, short parse)
    : m_fileName(std::move(file)) {
    // Every kind passes 0 here, so building a kind never calls Create again.
    if (parse != 0) m_inner = Create();
}

CalibrationFunction::~CalibrationFunction() = default;

int CalibrationFunction::GetValue(float* out, int adjustKind, int variable) {
    return m_inner ? m_inner->GetValue(out, adjustKind, variable) : 0;
}

bool CalibrationFunction::Adjust(float value, int adjustKind, int variable) {
    return m_inner ? m_inner->Adjust(value, adjustKind, variable) : false;
}

float CalibrationFunction::Evaluate(float x) { return m_inner ? m_inner->Evaluate(x) : x; }

std::unique_ptr<CalibrationFunction> CalibrationFunction::Create() {
    std::FILE* f = std::fopen(m_fileName.c_str(), "r");
    // A file that cannot be opened gives the identity with the loaded flag at 0.
    if (!f) {
        m_loaded = 0;
        return std::make_unique<IdentityCalibration>(m_fileName);
    }
    short kind = 0;
    // A file that opens but has no leading number still counts as loaded, and it falls to the
    // identity through kind 0.
    if (CFscanf(f, "%hd", &kind) != 1) kind = 0;
    std::fclose(f);
    m_loaded = 1;
    switch (kind) {
    case 1: return std::make_unique<LinearCalibration>(m_fileName);
    case 2: return std::make_unique<BearingCalibration>(m_fileName);
    case 3: return std::make_unique<RelAngleCalibration>(m_fileName);
    case 4: return std::make_unique<ExpressionCalibration>(m_fileName);
    case 5: return std::make_unique<BearingExpressionCalibration>(m_fileName);
    case 6: return std::make_unique<RelAngleExpressionCalibration>(m_fileName);
    default: return std::make_unique<IdentityCalibration>(m_fileName);
    }
}

std::string CalibrationFunction::ReadText() const { return ReadFileText(m_fileName); }

bool CalibrationFunction::WriteText(std::string_view text, std::string* why) {
    if (!WriteFileText(m_fileName, text, why)) return false;
    // The function is rebuilt only after a successful write, so a failed write leaves the old
    // function in use.
    m_inner = Create();
    return true;
}
