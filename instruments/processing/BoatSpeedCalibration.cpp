/*
 * Keeps the log-calibration runs, from at most kMaxCalibrationRuns, and turns a selection of them
 * into a speed factor. State lives in vscal.d: a 4-byte status (run count in the low three bits,
 * 0x10 while a run is in progress), the 8-byte set distance, then each run's record in order.
 * StartRun sends KS and starts a run. ExchangeRunEnd fetches the instrument's count and log
 * distance, and EndRun stores them and selects the run. Compute derives factors by set distance
 * and by GPS from the selected runs, using a model chosen from how many runs are selected and
 * their opposites. SendCalibration sends the factor and clears every run.
 */
#include "BoatSpeedCalibration.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "AtomicFile.h"
#include "Clock.h"
#include "CNumbers.h"
#include "DataFolder.h"
#include "InstrumentCommands.h"
#include "NavigationInputs.h"
#include "UiServices.h"
#include "WholeFile.h"

namespace {

constexpr char kVscalName[] = "vscal.d";
constexpr int32_t kInProgress = 0x10;
constexpr int kMinRunSeconds = 30;

}  // namespace

// ---- the end-of-run exchange ----

std::optional<KrxRunReply> ParseKrxRunLine(std::string_view line) {
    // Needs at least one character plus the terminator, which the next line cuts off.
    if (line.size() < 2) return std::nullopt;
    std::string text(line.substr(0, line.size() - 1));
    if (text.empty() || text[0] != 'K') return std::nullopt;
    KrxRunReply r;
    // %*c skips the K. Both the count and the log distance must parse, or there is no reply.
    if (CSscanf(text.c_str(), "%*c %ld %lf", &r.count, &r.logDistanceNm) != 2)
        return std::nullopt;
    return r;
}

KrxExchange ExchangeRunEnd(KrxRunPort& port, std::optional<KrxRunReply>* reply) {
    // Cleared first, so every path except a parsed K line leaves it empty.
    reply->reset();
    // Without the lock nothing is written, and no Q or Unlock follows.
    if (!port.TryLock()) return KrxExchange::kNoControl;
    port.WriteLine("KE\r");
    port.WriteLine("S\r");
    port.WaitMs(300);
    // Drains up to 1000 pending lines, stopping at the first empty read, so older output cannot be
    // taken for the KT answer.
    for (int i = 0; i < 1000 && !port.ReadLine().empty(); ++i) {
    }
    port.WriteLine("KT\r");
    int misses = 0;
    bool answered = false;
    while (true) {
        const std::string line = port.ReadLine();
        if (line.size() < 2) {
            // Only short lines count as misses, each followed by a 300 ms wait: giving up takes 17
            // misses, about 5.1 s. Longer non-K lines are skipped without waiting.
            if (++misses > 16) break;
            port.WaitMs(300);
            continue;
        }
        if (line[0] == 'K') {
            answered = true;
            *reply = ParseKrxRunLine(line);
            break;
        }
    }
    // Q and Unlock run on every path that got the lock.
    port.WriteLine("Q\r");
    port.Unlock();
    return answered ? KrxExchange::kAnswered : KrxExchange::kNoAnswer;
}

// ---- the calibration ----

BoatSpeedCalibration::BoatSpeedCalibration() {
    for (int i = 0; i < kMaxCalibrationRuns; ++i)
        m_runs[static_cast<std::size_t>(i)] = std::make_unique<CalibrationRun>(i);

    // A file that cannot be read (a folder in its place) is no runs.
    if (const auto read = ReadWholeFile(DataFile(kVscalName)); !read) {
        // A first file of no runs, unasked: a failure here is told at the first run's save.
        WriteFileAtomically(DataFile(kVscalName), FileBytes());
    } else {
        const std::string& bytes = *read;
        // A short file fills only the fields it fully contains; the rest keep their defaults.
        if (bytes.size() >= 4) std::memcpy(&m_status, bytes.data(), 4);
        if (bytes.size() >= 12) std::memcpy(&m_setDistance, bytes.data() + 4, 8);
        for (int i = 0; i < kMaxCalibrationRuns; ++i) {
            const std::size_t at = 12 + static_cast<std::size_t>(i) * sizeof(CalibrationRunRecord);
            if (bytes.size() >= at + sizeof(CalibrationRunRecord))
                std::memcpy(&m_runs[static_cast<std::size_t>(i)]->Data(), bytes.data() + at,
                            sizeof(CalibrationRunRecord));
        }
    }
    // The count has three bits but only five records exist; a run in progress needs a run.
    m_runCount = std::min(m_status & 7, kMaxCalibrationRuns);
    if (m_runCount == 0) m_status &= ~kInProgress;
    m_status = (m_status & kInProgress) | m_runCount;
    // The negated test also catches NaN. A distance that is not positive falls back to 1.0.
    if (!(m_setDistance > 0.0) || !std::isfinite(m_setDistance)) m_setDistance = 1.0;
    // -1 when there are no runs. Tick, EndRun and DeleteLast check for it.
    m_currentIndex = m_runCount - 1;
    for (int i = 0; i < kMaxCalibrationRuns; ++i) m_runs[static_cast<std::size_t>(i)]->Restore(i);
}

std::string BoatSpeedCalibration::FileBytes() const {
    // Zero-filled to the fixed size, in the same layout the constructor reads.
    std::string bytes(kVscalFileSize, '\0');
    std::memcpy(bytes.data(), &m_status, 4);
    std::memcpy(bytes.data() + 4, &m_setDistance, 8);
    for (int i = 0; i < kMaxCalibrationRuns; ++i)
        std::memcpy(bytes.data() + 12 + static_cast<std::size_t>(i) * sizeof(CalibrationRunRecord),
                    &m_runs[static_cast<std::size_t>(i)]->Data(), sizeof(CalibrationRunRecord));
    return bytes;
}

bool BoatSpeedCalibration::Save() const { return WriteFileOrTell(DataFile(kVscalName), FileBytes()); }

void BoatSpeedCalibration::StartRun() {
    if (InProgress()) return;
    SendInstrumentCommand("KS\r");
    // When full, the run objects rotate rather than being freed: runs 1–4 become 0–3 with new
    // indices, and the old run 0 is reset and reused as the last. It leaves the selection first so
    // no pointer to it stays there.
    if (m_runCount == kMaxCalibrationRuns) {
        // The oldest run gives way: the others move down one place, its object becomes run 5.
        std::unique_ptr<CalibrationRun> oldest = std::move(m_runs[0]);
        std::erase(m_selected, oldest.get());
        for (int i = 0; i + 1 < kMaxCalibrationRuns; ++i) {
            m_runs[static_cast<std::size_t>(i)] = std::move(m_runs[static_cast<std::size_t>(i) + 1]);
            m_runs[static_cast<std::size_t>(i)]->SetIndex(i);
        }
        oldest->Reset();
        oldest->SetIndex(kMaxCalibrationRuns - 1);
        m_runs[kMaxCalibrationRuns - 1] = std::move(oldest);
        m_currentIndex = kMaxCalibrationRuns - 1;
    } else {
        m_currentIndex = m_runCount++;
    }
    CalibrationRun& run = *m_runs[static_cast<std::size_t>(m_currentIndex)];
    run.Reset();
    run.Start(m_setDistance, CurrentBoatPosition(), WallSeconds());
    // Saved at once, so a restart during the run still finds it in progress.
    m_status = m_runCount | kInProgress;
    Save();
}

void BoatSpeedCalibration::Tick() {
    if (!InProgress() || m_currentIndex < 0) return;
    m_runs[static_cast<std::size_t>(m_currentIndex)]->Progress(CurrentBoatPosition(), WallSeconds());
}

bool BoatSpeedCalibration::EndRun(const std::optional<KrxRunReply>& reply) {
    if (!InProgress() || m_currentIndex < 0) return false;
    CalibrationRun& run = *m_runs[static_cast<std::size_t>(m_currentIndex)];
    // The upper bound keeps the cast to int32_t in range.
    const bool good = reply && reply->count > kMinRunSeconds && reply->count <= INT32_MAX;
    if (good) {
        run.End(static_cast<int32_t>(reply->count), reply->logDistanceNm, m_currentIndex,
                CurrentBoatPosition());
    } else {
        Ui().MessageBox("ERROR: bad calibration run");
        std::erase(m_selected, &run);
        run.Reset();
        --m_runCount;
        m_currentIndex = m_runCount - 1;
    }
    // Drops the in-progress bit whichever way the run ended.
    m_status = m_runCount;
    Save();
    if (good) {
        Select(&run);
        // A negative result means nothing is selected, so there is nothing to compute.
        if (ChooseCurrentModel() >= 0) Compute();
    }
    return good;
}

bool BoatSpeedCalibration::DeleteLast() {
    if (InProgress() || m_runCount == 0 || m_currentIndex < 0) return false;
    if (Ui().MessageBox("Delete the last run?", MB_OKCANCEL) != IDOK) return false;
    CalibrationRun& run = *m_runs[static_cast<std::size_t>(m_currentIndex)];
    const auto it = std::find(m_selected.begin(), m_selected.end(), &run);
    // The model is chosen again only when the deleted run was part of the selection.
    if (it != m_selected.end()) {
        m_selected.erase(it);
        if (ChooseCurrentModel() >= 0) Compute();
    }
    run.Reset();
    --m_runCount;
    m_status = m_runCount;
    m_currentIndex = m_runCount - 1;
    Save();
    return true;
}

bool BoatSpeedCalibration::SetDistance(double nm) {
    if (!(nm > 0.01) || !std::isfinite(nm)) return false;
    m_setDistance = nm;
    Save();
    return true;
}

void BoatSpeedCalibration::Select(CalibrationRun* run) {
    // When the selection is full, the earliest pick is dropped. Order matters because the model
    // checks test the first run against the others.
    if (static_cast<int>(m_selected.size()) == kMaxSelectedRuns) m_selected.erase(m_selected.begin());
    m_selected.push_back(run);
}

void BoatSpeedCalibration::ToggleSelection(int runIndex) {
    if (runIndex < 0 || runIndex >= kMaxCalibrationRuns) return;
    CalibrationRun* run = m_runs[static_cast<std::size_t>(runIndex)].get();
    const auto it = std::find(m_selected.begin(), m_selected.end(), run);
    if (it != m_selected.end()) m_selected.erase(it);
    else if (run->Complete()) Select(run);  // a run without a time has no speed to weigh
    else return;
    if (ChooseCurrentModel() >= 0) Compute();
}

std::vector<int> BoatSpeedCalibration::Selection() const {
    std::vector<int> out;
    for (const CalibrationRun* r : m_selected) out.push_back(r->Index());
    return out;
}

int BoatSpeedCalibration::ChooseCurrentModel() {
    // Any change to the selection invalidates the factor until Compute succeeds.
    m_valid = false;
    int model = kNoCurrent;
    const std::size_t n = m_selected.size();
    if (n == 0) {
        m_model = kNoCurrent;
        return -1;
    }
    if (n == 2 && m_selected[0]->IsOpposite(*m_selected[1])) model = kConstantCurrent;
    // Three runs qualify only if the first is opposite one of the other two.
    if (n == 3 && (m_selected[0]->IsOpposite(*m_selected[1]) ||
                   m_selected[0]->IsOpposite(*m_selected[2])))
        model = kLinearCurrent;
    m_model = model;
    return model;
}

void BoatSpeedCalibration::ChooseModel(int model) {
    if (InProgress()) return;
    const int allowed = ChooseCurrentModel();
    if (allowed < 0) return;
    // The request is capped numerically at the model the selection allows.
    m_model = model < allowed ? model : allowed;
    Compute();
}

bool BoatSpeedCalibration::Compute() {
    bool computed = false;
    double bySet = 0, byGps = 0;
    const std::size_t n = m_selected.size();
    if (m_model == kLinearCurrent && n == 3) {
        const CalibrationRun* r0 = m_selected[0];
        const CalibrationRun* r1 = m_selected[1];
        const CalibrationRun* r2 = m_selected[2];
        // The run opposite to the other two goes in the middle.
        if (r0->IsOpposite(*r2)) {
            if (!r0->IsOpposite(*r1)) std::swap(r1, r2);
            else std::swap(r0, r1);
        }
        double t0 = 0, t2 = 0;
        const RunSpeeds s0 = r0->SpeedsAndOffset(*r1, &t0);
        const RunSpeeds s1 = r1->Speeds();
        const RunSpeeds s2 = r2->SpeedsAndOffset(*r1, &t2);
        // Each run is weighted by its time offset from the middle run. With t0 = -10 and t2 = 10
        // the weights are 10, 20 and 10.
        const double d = t2 * s0.log + (t2 - t0) * s1.log - t0 * s2.log;
        // A near-zero weighted log speed would give a meaningless quotient, so it counts as
        // failure.
        if (std::fabs(d) > 0.0001) {
            bySet = (t2 * s0.set + (t2 - t0) * s1.set - t0 * s2.set) / d;
            byGps = (t2 * s0.gps + (t2 - t0) * s1.gps - t0 * s2.gps) / d;
            computed = true;
        }
    } else if (m_model == kConstantCurrent && n >= 2) {
        const RunSpeeds s0 = m_selected[0]->Speeds(), s1 = m_selected[1]->Speeds();
        const double d = s0.log + s1.log;
        if (std::fabs(d) > 0.0001) {
            bySet = (s0.set + s1.set) / d;
            byGps = (s0.gps + s1.gps) / d;
            computed = true;
        }
    } else if (n > 0) {
        double sl = 0, ss = 0, sg = 0;
        for (const CalibrationRun* r : m_selected) {
            const RunSpeeds s = r->Speeds();
            sl += s.set;
            ss += s.gps;
            sg += s.log;
        }
        if (std::fabs(sg) > 0.0001) {
            bySet = sl / sg;
            byGps = ss / sg;
            computed = true;
        }
    }
    // Non-finite factors are rejected along with failed models, and the previous factors stay
    // stored but not valid.
    if (computed && std::isfinite(bySet) && std::isfinite(byGps)) {
        m_factorBySet = bySet;
        m_factorByGps = byGps;
        m_valid = true;
        return true;
    }
    m_valid = false;
    Ui().MessageBox("ERROR: bad calibration");
    return false;
}

std::string BoatSpeedCalibration::FactorText() const {
    if (!m_valid) return "####";
    char text[32];
    // A factor of 1.0234 prints as "1.023".
    CSnprintf(text, sizeof text, "%5.3f",
              m_distanceSource == kGpsDistance ? m_factorByGps : m_factorBySet);
    return text;
}

bool BoatSpeedCalibration::SendCalibration() {
    if (!m_valid) return false;
    char line[32];
    // The same rounding as FactorText, so the instrument gets the value shown, e.g. "KV1.023\r".
    CSnprintf(line, sizeof line, "KV%5.3f\r",
              m_distanceSource == kGpsDistance ? m_factorByGps : m_factorBySet);
    SendInstrumentCommand(line);
    // Sending ends the calibration: every run and the selection are cleared, and the empty state
    // is saved.
    m_selected.clear();
    for (auto& run : m_runs) run->Reset();
    m_runCount = 0;
    m_status = 0;
    m_currentIndex = -1;
    m_valid = false;
    Save();
    return true;
}
