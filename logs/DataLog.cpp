/*
 * Averages chosen variables and the dead-reckoned and GPS positions over windows of
 * kPeriodSeconds, and appends one sample per window to the ring "data.d", with the journal
 * "jrnl.d" marking run starts and side changes. The constructor reads which variable goes to which
 * sample slot, builds one LogSeries per row and opens both rings. Update then counts each call as
 * one second and feeds every series and the position means. At a window's end it writes the
 * sample, or after a gap a run entry. Readers from NewReader read the data ring through their own
 * cursors; the log keeps them listed and detaches them when it goes away. If opening "data.d"
 * fails, nothing is recorded and the readers' reads return 0.
 */
#include "DataLog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Clock.h"
#include "DataFolder.h"
#include "DataLogReader.h"
#include "DataLogRows.h"
#include "LookAheadRingFile.h"
#include "NavPositions.h"
#include "RingBytes.h"
#include "RingFile.h"
#include "RingFileReader.h"
#include "UiServices.h"
#include "VariableTable.h"

std::unique_ptr<DataLog> g_dataLog;

namespace {

// 64800000 units for 180 degrees makes 360000 units a degree.
constexpr int64_t kHalfTurn = 64800000;  // 180 degrees in position units
constexpr char kVariablesFile[] = "j_vars06.d";
constexpr char kMismatchMessage[] =
    "ERROR: problem with time series log\n"
    "Please delete data\\data.d and data\\jrnl.d\n"
    "and restart Rvx.\n\n"
    "Please notify Veltrane Ltd if problem continues.";

// a - b brought into [-180, 180) degrees of longitude.
int64_t LonDifference(int32_t a, int32_t b) {
    // C++ % keeps the sign of a - b, so d lies strictly between -360 and 360 degrees before the
    // corrections. For example, a = 179 degrees (64440000) and b = -179 degrees give 128880000,
    // which is at least kHalfTurn, so 129600000 comes off and -720000, or -2 degrees, is returned.
    int64_t d = (static_cast<int64_t>(a) - b) % (2 * kHalfTurn);
    if (d >= kHalfTurn) d -= 2 * kHalfTurn;
    if (d < -kHalfTurn) d += 2 * kHalfTurn;
    return d;
}

// reference + a mean offset truncated toward zero, held in the 32-bit range.
int32_t MoveBy(int32_t reference, float mean) {
    // Truncation takes 2.7 to 2 and -2.7 to -2, and the clamp keeps the sum inside int32, since
    // casting a double outside that range is undefined.
    const double offset = std::trunc(static_cast<double>(mean));
    const double v = std::clamp(static_cast<double>(reference) + offset, -2147483648.0,
                                2147483647.0);
    return static_cast<int32_t>(v);
}

}  // namespace

// ---------------------------------------------------------------- LogSeries

LogSeries::LogSeries(int slot, int variable, float lower, float upper,
                     std::unique_ptr<FloatValue> accumulator)
    : m_accumulator(std::move(accumulator)), m_upper(upper), m_lower(lower), m_variable(variable),
      m_slot(slot) {
    // Each mean starts from 0.
    m_accumulator->Set(0.0f);
}

// A window in which no usable value arrived reports kNoValue rather than the starting 0.
float LogSeries::Mean() const { return m_count > 0 ? m_accumulator->Value() : kNoValue; }

void LogSeries::Accumulate(float value) {
    // Missing and non-finite values neither count nor move the mean.
    if (value == kNoValue || !std::isfinite(value)) return;
    ++m_count;
    // The step is 1 for the first value, 1/2 for the second and 1/n for the nth.
    m_accumulator->MoveToward(value, 1.0f / static_cast<float>(m_count));
}

// ---------------------------------------------------------------- DataLog

DataLog::DataLog() : DataLog(g_variables, DataFolder()) {}

DataLog::DataLog(VariableTable& table, const std::filesystem::path& folder) : m_table(table) {
    std::vector<DataLogRow> rows;
    // A missing variables file is reported, and the log goes on with no series.
    if (!ReadDataLogRows(folder / kVariablesFile, rows))
        Ui().MessageBox("datamgr: no " + (folder / kVariablesFile).string() + " file");

    // A slot outside the sample, or one an earlier row took, is left unused rather than let a
    // series write over another or past the record.
    const int n = static_cast<int>(rows.size());
    // Suppose three rows ask for slots 0, 0 and 5: the first gets 0, the second -1 because 0 is
    // taken, and the third -1 because 5 is not below 3.
    std::vector<bool> taken(rows.size(), false);
    for (const DataLogRow& row : rows) {
        int slot = -1;
        if (row.slot >= 0 && row.slot < n && !taken[static_cast<std::size_t>(row.slot)]) {
            slot = row.slot;
            taken[static_cast<std::size_t>(slot)] = true;
        }
        const VariableDescriptor* v = table.GetVariable(row.variable);
        // The accumulator copies the variable's own value object, so the mean keeps that value's
        // type; a variable the table lacks gets a plain FloatValue.
        std::unique_ptr<FloatValue> accumulator =
            v != nullptr ? v->ValueObject()->Clone() : std::make_unique<FloatValue>();
        m_series.push_back(std::make_unique<LogSeries>(slot, row.variable, row.lower, row.upper,
                                                       std::move(accumulator)));
    }
    // The sample is made once every series exists, so it lists each series' slot in order, with
    // unused ones as -1.
    m_sample = NewSample();
    m_entry.assign(kJournalRecordSize, 0);
    m_windowStart = m_sideTime = WallSeconds();
    Open(folder);
}

DataLog::~DataLog() {
    // Readers are detached first so that their later destruction does not call Forget on a log
    // that is gone.
    for (DataLogReader* r : m_readers) r->Detach();
    m_readers.clear();
    // The journal's reader sits on "data.d": the journal goes first.
    m_journal.reset();
    m_data.reset();
}

void DataLog::Open(const std::filesystem::path& folder) {
    m_data = std::make_unique<RingFile>();
    const int result = m_data->Open((folder / "data.d").string(), RecordSize(), kDataSlots);
    if (result != 0) {
        Ui().MessageBox(kMismatchMessage);
        // Only a ring of our own record size is ever read or written; anything else stops the
        // logging and leaves both files as they are for the user to look at or remove.
        m_data.reset();
        return;
    }
    // The journal opens on the data ring; a failed journal leaves m_journalOk false while samples
    // are still recorded.
    m_journal = std::make_unique<LookAheadRingFile>();
    m_journalOk = m_journal->Open(*m_data, (folder / "jrnl.d").string(), kJournalRecordSize,
                                  kJournalSlots) == 0;
}

bool DataLog::IsRecording() const { return m_data != nullptr && m_data->IsOpen(); }

LogSeries* DataLog::GetSeries(int i) {
    return i >= 0 && i < GetCount() ? m_series[static_cast<std::size_t>(i)].get() : nullptr;
}

const LogSeries* DataLog::GetSeries(int i) const {
    return i >= 0 && i < GetCount() ? m_series[static_cast<std::size_t>(i)].get() : nullptr;
}

std::unique_ptr<LogSample> DataLog::NewSample() const {
    std::vector<int> slots;
    slots.reserve(m_series.size());
    for (const auto& s : m_series) slots.push_back(s->Slot());
    return std::make_unique<LogSample>(std::move(slots));
}

std::unique_ptr<DataLogReader> DataLog::NewReader() {
    // The reader is kept in m_readers as a raw pointer until its destructor calls Forget or the
    // log detaches it.
    auto reader = std::unique_ptr<DataLogReader>(new DataLogReader(*this));
    m_readers.push_back(reader.get());
    return reader;
}

void DataLog::Forget(DataLogReader* reader) { std::erase(m_readers, reader); }

void DataLog::WriteJournal(int code) {
    if (!m_journalOk || !IsRecording()) return;
    // Only bytes 8 and 9 carry the code, as a little-endian 16-bit number; the rest of the record
    // is zero.
    std::fill(m_entry.begin(), m_entry.end(), 0);
    StoreInt16Le(m_entry.data() + 8, static_cast<int16_t>(code));
    m_journal->Append(m_entry.data());
}

int DataLog::SideNow(int previous) const {
    const VariableDescriptor* v = m_table.GetVariable(kWindAngleVariable);
    const float angle = v != nullptr ? v->Value() : kNoValue;
    // An angle that is not there says nothing about the side.
    if (angle == kNoValue || !std::isfinite(angle)) return previous;
    // An angle of exactly 0 counts as side 1.
    return angle >= 0.0f ? 1 : -1;
}

void DataLog::RestartWindow() {
    m_secondsInWindow = 0;
    for (auto& s : m_series) s->Restart();
}

void DataLog::TakePositions(bool first) {
    const int32_t now[4] = {g_drPosition.Lat(), g_drPosition.Lon(), g_gpsPosition.Lat(),
                            g_gpsPosition.Lon()};
    if (first) {
        for (int i = 0; i < 4; ++i) {
            m_reference[i] = now[i];
            m_positionMean[i].Set(0.0f);
        }
        return;
    }
    // The step is 1/2 on a window's second call and 1/3 on its third, as for the series, applied
    // to each position's offset from the first call's position.
    const float f = 1.0f / static_cast<float>(m_secondsInWindow);
    for (int i = 0; i < 4; ++i) {
        // Odd indexes are longitudes, whose differences wrap across 180 degrees; latitudes are
        // plain differences.
        const int64_t d = (i % 2 == 1) ? LonDifference(now[i], m_reference[i])
                                       : static_cast<int64_t>(now[i]) - m_reference[i];
        m_positionMean[i].MoveToward(static_cast<float>(d), f);
    }
}

void DataLog::WriteSample() {
    for (const auto& s : m_series) m_sample->SetSlotValue(s->Slot(), s->Mean());
    // Each reference moves by its mean offset truncated to whole units, and that moved reference
    // is the position written.
    for (int i = 0; i < 4; ++i) m_reference[i] = MoveBy(m_reference[i], m_positionMean[i].Value());
    // Longitudes come back into [-180, 180) degrees.
    const position dr(m_reference[0], m_reference[1]);
    const position gps(m_reference[2], m_reference[3]);
    // Storing the wrapped longitudes back keeps later offsets measured from a reference inside the
    // range.
    m_reference[1] = dr.Lon();
    m_reference[3] = gps.Lon();
    m_sample->SetPosition(0, dr.Lat(), dr.Lon());
    m_sample->SetPosition(1, gps.Lat(), gps.Lon());
    // The reference moves even when nothing is recorded.
    if (IsRecording()) m_data->Append(m_sample->Data());
}

void DataLog::Update() {
    const int64_t t = WallSeconds();
    // While the count is -1 no window is running: the log waits until more than kPeriodSeconds
    // have passed since m_windowStart, then starts the first window with a run entry and side 1.
    if (m_secondsInWindow == -1) {
        if (t - m_windowStart <= kPeriodSeconds) return;
        RestartWindow();
        m_windowStart = t;
        WriteJournal(kRunCode);
        m_side = 1;
        m_sideTime = t;
        return;
    }

    ++m_secondsInWindow;
    for (auto& s : m_series) {
        const VariableDescriptor* v = m_table.GetVariable(s->GetVariable());
        s->Accumulate(v != nullptr ? v->Value() : kNoValue);
    }
    // A window's first call sets the position reference instead of averaging.
    TakePositions(m_secondsInWindow == 1);

    // For a window begun at t0, a call before t0 + kPeriodSeconds only accumulates. One from then
    // until just under twice that writes a sample, and one at t0 + 2 × kPeriodSeconds or later
    // writes a run entry and no sample.
    if (t - m_windowStart < kPeriodSeconds) return;
    if (t - m_windowStart >= 2 * kPeriodSeconds) {
        // A gap: the window is dropped and a new run begins.
        WriteJournal(kRunCode);
        m_side = SideNow(m_side);
        m_sideTime = t;
    } else {
        const int side = SideNow(m_side);
        if (side != m_side) {
            // A side change is journalled only when the previous side lasted over 60 seconds, but
            // the side and its time always follow the wind angle.
            if (t - m_sideTime > 60) WriteJournal(kSideCode);
            m_side = side;
            m_sideTime = t;
        }
        WriteSample();
    }
    m_windowStart = t;
    RestartWindow();
}

// ---------------------------------------------------------------- DataLogReader

DataLogReader::DataLogReader(DataLog& log)
    : m_log(&log), m_cursor(log.IsRecording() ? new RingFileReader(*log.m_data) : nullptr) {}

DataLogReader::~DataLogReader() {
    // A detached reader has no log to tell.
    if (m_log != nullptr) m_log->Forget(this);
    // After Detach the cursor is null and this delete does nothing.
    delete m_cursor;
}

void DataLogReader::Detach() {
    // The ring deletes the cursors still registered on it.
    m_log = nullptr;
    m_cursor = nullptr;
}

bool DataLogReader::Fits(const LogSample* sample) const {
    // A sample of another record size is never handed to the ring.
    return m_cursor != nullptr && m_log != nullptr && sample != nullptr &&
           sample->RecordSize() == m_log->RecordSize();
}

int DataLogReader::ReadLatest(LogSample* sample) {
    return Fits(sample) ? m_cursor->ReadNewest(sample->Data()) : 0;
}

int DataLogReader::ReadPrevious(LogSample* sample) {
    return Fits(sample) ? m_cursor->ReadPrevious(sample->Data()) : 0;
}

int DataLogReader::ReadOldest(LogSample* sample) {
    return Fits(sample) ? m_cursor->ReadOldest(sample->Data()) : 0;
}

int DataLogReader::ReadNext(LogSample* sample) {
    return Fits(sample) ? m_cursor->ReadNext(sample->Data()) : 0;
}

void DataLogReader::ReadAt(int slot, LogSample* sample) {
    // Slot 0 and negative slots are ignored, and nothing reports whether the read happened.
    if (Fits(sample) && slot > 0) m_cursor->ReadAt(slot, sample->Data());
}

int DataLogReader::SeekTime(int32_t time, LogSample* sample) {
    return Fits(sample) ? m_cursor->SeekTime(time, sample->Data()) : 0;
}

int DataLogReader::RewriteCurrent(const LogSample* sample) {
    return Fits(sample) ? m_cursor->RewriteCurrent(sample->Data()) : 0;
}
