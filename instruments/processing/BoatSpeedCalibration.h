#pragma once
// The boat-speed calibration of the KRX processor from measured runs: the logic behind the
// "Calibrate Boatspeed" dialog.
//
// The user starts a run ("KS") and later ends it; the KRX counts the run's time and log
// distance, the program takes the run's ends from the position in use. The true distance of a
// run is the set distance (a measured course) or the GPS distance between its ends. From up to
// three selected runs the factor (true speed over log speed) is computed allowing for no
// current, a constant current (two opposite runs) or a linearly changing current (three
// alternating runs), and sent to the KRX ("KV"). Up to five runs are kept in "vscal.d" in the
// data folder (452 bytes: status word, set distance, five 88-byte run records), so a
// calibration spans dialogs and restarts; bit 4 of the status word marks a run in progress.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CalibrationRun.h"
#include "InstrumentLinePort.h"

inline constexpr int kMaxCalibrationRuns = 5;
inline constexpr int kMaxSelectedRuns = 3;
inline constexpr std::size_t kVscalFileSize = 4 + 8 + kMaxCalibrationRuns * sizeof(CalibrationRunRecord);
static_assert(kVscalFileSize == 452, "vscal.d layout");

/// The KRX's count of a run: seconds and log distance (NM).
struct KrxRunReply {
    long count = 0;
    double logDistanceNm = 0;
};

/// Ending a run talks to the KRX over the instrument port.
using KrxRunPort = InstrumentLinePort;

/// The result of asking the KRX for a run's count.
enum class KrxExchange { kNoControl, kAnswered, kNoAnswer };

/// The end-of-run exchange: "KE", "S", drain, "KT", then read the "K count log" answer (at most
/// 17 misses, 300 ms apart), "Q". reply receives the answer when one starting with "K" read.
KrxExchange ExchangeRunEnd(KrxRunPort& port, std::optional<KrxRunReply>* reply);
/// One answer line (its last character, the line end, still on): "K count log".
std::optional<KrxRunReply> ParseKrxRunLine(std::string_view line);

class BoatSpeedCalibration {
public:
    enum CurrentModel { kNoCurrent = 0, kConstantCurrent = 1, kLinearCurrent = 2 };
    enum DistanceSource { kSetDistance = 0, kGpsDistance = 1 };

    /// Reads vscal.d (creating it with no runs and a set distance of 1 NM when missing).
    BoatSpeedCalibration();

    /// "KS" to the KRX and a new run from the position in use; the sixth run pushes out run 1.
    void StartRun();
    /// Ends the run in progress with the KRX's answer (none, or a count of 30 s or less: the run
    /// is dropped with "ERROR: bad calibration run"). A good run joins the selection.
    bool EndRun(const std::optional<KrxRunReply>& reply);
    /// Every second while a run is in progress: its elapsed time and GPS distance so far.
    void Tick();
    /// Asks "Delete the last run?" and drops the current run on OK.
    bool DeleteLast();
    /// A new set distance for new runs (NM); values not above 0.01 change nothing.
    bool SetDistance(double nm);
    /// A run picked in the list joins the selection, or leaves it when already selected.
    void ToggleSelection(int runIndex);
    /// The user's choice of current model: a simpler model than the selection allows is kept.
    void ChooseModel(int model);
    void ChooseDistanceSource(int source) { m_distanceSource = source; }
    /// Sends the chosen factor ("KV%5.3f\r") and starts afresh; false when there is none.
    bool SendCalibration();

    /// The model the selection allows (-1: nothing selected); clears the valid flag.
    int ChooseCurrentModel();
    /// Computes both factors with the current model; false (and "ERROR: bad calibration") when
    /// the runs give none.
    bool Compute();

    bool InProgress() const { return (m_status & 0x10) != 0; }
    int RunCount() const { return m_runCount; }
    int CurrentIndex() const { return m_currentIndex; }
    const CalibrationRun& Run(int i) const { return *m_runs[static_cast<std::size_t>(i)]; }
    /// Selected run indexes, in selection order.
    std::vector<int> Selection() const;
    double SetDistanceNm() const { return m_setDistance; }
    int Model() const { return m_model; }
    bool Valid() const { return m_valid; }
    double FactorBySet() const { return m_factorBySet; }
    double FactorByGps() const { return m_factorByGps; }
    /// The factor of the chosen distance source as the dialog shows it ("%5.3f"), or "####".
    std::string FactorText() const;
    int32_t StatusWord() const { return m_status; }

private:
    /// "vscal.d" as it is written: the status, the set distance and the five run records.
    std::string FileBytes() const;
    /// Writes "vscal.d" after a command of the dialog; a file that cannot be written is told
    /// (the file and the system's reason) and keeps its old contents.
    bool Save() const;
    void Select(CalibrationRun* run);

    std::array<std::unique_ptr<CalibrationRun>, kMaxCalibrationRuns> m_runs;
    std::vector<CalibrationRun*> m_selected;
    double m_setDistance = 1.0;
    double m_factorBySet = 1.0, m_factorByGps = 1.0;
    int32_t m_status = 0;
    int m_runCount = 0;
    int m_currentIndex = -1;
    bool m_valid = false;
    int m_model = kNoCurrent;
    int m_distanceSource = kSetDistance;
};
