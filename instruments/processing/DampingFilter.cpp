/*
 * Acts as the handle that owns one filter kind built from a text file, forwarding parameter reads
 * and writes and each filtering step to it. Create reads the file's first integer and builds the
 * matching kind, falling back to a pass-through; the kLoaded flag records whether the file could
 * be opened. A pending rebuild is set either by a parameter change that asks for one or by writing
 * new file text. It is carried out at the start of the next Filter call, so the rebuild happens
 * inside a step rather than in the setter.
 */
#include "DampingFilter.h"

#include <cstdio>

#include "CNumbers.h"
#include "DampingKinds.h"
#include "FileText.h"

DampingFilter::DampingFilter(std::filesystem::path file, short parse)
    : m_fileName(std::move(file)) {
    // With parse 0 there is no inner kind: GetParameter and SetParameter return 0, and Filter
    // returns x unchanged.
    if (parse != 0) m_inner = Create();
}

DampingFilter::~DampingFilter() = default;

int DampingFilter::GetParameter(float* out) { return m_inner ? m_inner->GetParameter(out) : 0; }

int DampingFilter::SetParameter(float value) {
    const int rebuild = m_inner ? m_inner->SetParameter(value) : 0;
    // A zero result also clears a rebuild still pending from an earlier request.
    if (rebuild != 0) m_flags |= kReloadPending;
    else m_flags &= static_cast<std::uint16_t>(~kReloadPending);
    return rebuild != 0 ? 1 : 0;
}

float DampingFilter::Filter(float x) {
    // The rebuilt kind starts fresh, seeding its state from this input.
    if (m_flags & kReloadPending) Reload();
    return m_inner ? m_inner->Filter(x) : x;
}

std::unique_ptr<DampingFilter> DampingFilter::Create() {
    // Only the kind number is read here; the kind's constructor reads its own parameters from the
    // same file.
    std::FILE* f = std::fopen(m_fileName.c_str(), "r");
    if (!f) {
        m_flags &= static_cast<std::uint16_t>(~kLoaded);
        return std::make_unique<PassThroughFilter>(m_fileName);
    }
    short kind = 0;
    // A file whose first item is not a number still counts as loaded, but gives kind 0, a
    // pass-through.
    if (CFscanf(f, "%hd", &kind) != 1) kind = 0;
    std::fclose(f);
    m_flags |= kLoaded;
    switch (kind) {
    case 1: return std::make_unique<ExponentialFilter>(m_fileName);
    case 2: return std::make_unique<BearingExponentialFilter>(m_fileName);
    case 3: return std::make_unique<RelAngleExponentialFilter>(m_fileName);
    case 4: return std::make_unique<AlphaBetaFilter>(m_fileName);
    case 5: return std::make_unique<TwoRateDifferenceFilter>(m_fileName);
    case 6: return std::make_unique<MovingAverageFilter>(m_fileName);
    case 7: return std::make_unique<LowPass3Filter>(m_fileName);
    case 8: return std::make_unique<BearingLowPass3Filter>(m_fileName);
    case 9: return std::make_unique<RelAngleLowPass3Filter>(m_fileName);
    case 10: return std::make_unique<BandPassFilter>(m_fileName);
    case 11: return std::make_unique<NonLinearExpFilter>(m_fileName);
    case 12: return std::make_unique<BearingNonLinearExpFilter>(m_fileName);
    case 13: return std::make_unique<RelAngleNonLinearExpFilter>(m_fileName);
    case 14: return std::make_unique<DeviationFilter>(m_fileName);
    case 15: return std::make_unique<OscillationPeriodFilter>(m_fileName);
    case 16: return std::make_unique<BearingMovingAverageFilter>(m_fileName);
    case 17: return std::make_unique<RelAngleMovingAverageFilter>(m_fileName);
    default: return std::make_unique<PassThroughFilter>(m_fileName);
    }
}

void DampingFilter::Reload() {
    // Without a pending rebuild the current kind and its state are kept.
    if (!(m_flags & kReloadPending)) return;
    m_inner = Create();
    m_flags &= static_cast<std::uint16_t>(~kReloadPending);
}

std::string DampingFilter::ReadText() const { return ReadFileText(m_fileName); }

bool DampingFilter::WriteText(std::string_view text, std::string* why) {
    if (!WriteFileText(m_fileName, text, why)) return false;
    // Only the flag is set; the new file is parsed at the next Filter step.
    m_flags |= kReloadPending;
    return true;
}
