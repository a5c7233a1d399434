/*
 * Talks to the instrument over a line port in one fixed pattern: take the lock and silence its
 * output, swap one command and one answer per value with bounded retries and waits, then restart
 * the output and release the lock. TrueWindCorrectionTable keeps a row-major grid of floats. It
 * fills the grid from the answers, or stores and sends one cell at a time. HerculesPolarTransfer
 * either sends a polar out through a fitted table, reading back each written value to check it, or
 * rebuilds the sheet's cells from the speeds and angles it reads. A callback reports each step.
 */
#include "HerculesTables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "CNumbers.h"
#include "InstrumentCommands.h"
#include "PolarSheet.h"
#include "Position.h"
#include "SplineTable.h"
#include "Tokenizers.h"
#include "UiServices.h"

namespace {

using geo::kDegreesPerRadian;
// This retry count applies to every halt check, every table read and every polar value write or
// read.
constexpr int kAttempts = 5;
constexpr int kHerculesRows = 10;
// How often a wait for the polar's answer looks at the port: the answer is taken as soon as it
// has come, within the same bounds as 20 looks 100 ms apart (a written value) or 50 ms apart (a
// read one) would give: that time, and 20 lines. The pauses before each command are the
// Hercules' own pace and stay.
constexpr int kAnswerStepMs = 5;
constexpr int kAnswerLines = 20;
constexpr int kWrittenAnswerMs = 20 * 100;
constexpr int kReadAnswerMs = 20 * 50;

// The next line within the time left (empty when none came); waitedMs counts the wait.
std::string NextAnswer(InstrumentLinePort& port, int limitMs, int* waitedMs) {
    // The caller keeps waitedMs across calls for one question, so the limit covers all the lines
    // read for it, not each line. For example, after 800 ms spent on two unusable lines, a read
    // question has 200 ms left.
    for (;;) {
        std::string line = port.ReadLine();
        if (!line.empty() || *waitedMs >= limitMs) return line;
        port.WaitMs(kAnswerStepMs);
        *waitedMs += kAnswerStepMs;
    }
}

// A line split at commas (at most 20 fields).
std::vector<std::string> CommaFields(std::string line) {
    // The line is taken by copy and passed by its data pointer. The returned strings are built
    // from the table's pointers while that copy is still alive.
    constexpr int kMaxFields = 20;
    char* table[kMaxFields + 1];
    const int n = SplitFields(line.data(), table, ",", kMaxFields, kMaxFields + 1);
    return std::vector<std::string>(table, table + n);
}

double Number(const std::string& text) { return CAtoF(text.c_str()); }

void DrainLines(InstrumentLinePort& port) {
    // Drops waiting lines until a read comes back empty, at most 1000, so a port that never goes
    // quiet cannot hold the loop forever.
    for (int i = 0; i < 1000 && !port.ReadLine().empty(); ++i) {
    }
}

std::string Printed(const char* format, double value) {
    char buffer[64];
    CSnprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

}  // namespace

HerculesHalt HaltHerculesOutput(InstrumentLinePort& port) {
    // When the lock is refused, nothing is written and nothing needs unlocking; callers rely on
    // that when they see kNoControl.
    if (!port.TryLock()) {
        Ui().PostMessage(kNoControlMessage, MB_OK | MB_ICONWARNING);
        return HerculesHalt::kNoControl;
    }
    port.WriteLine("#OS,0\r");
    port.WaitMs(100);
    DrainLines(port);
    for (int i = 0; i < kAttempts; ++i) {
        port.WaitMs(200);
        // An empty read after a 200 ms pause counts as silence. The function returns with the lock
        // still held.
        if (port.ReadLine().empty()) return HerculesHalt::kHalted;
        DrainLines(port);
        port.WriteLine("#OS,0\r");
    }
    // Five noisy checks end here with the lock still held; the callers unlock it.
    return HerculesHalt::kStillSending;
}

void ResumeHerculesOutput(InstrumentLinePort& port) { port.WriteLine("#OS,1\r"); }

// ---- the true wind correction table ----

TrueWindCorrectionTable::TrueWindCorrectionTable(int rows, int columns)
    : m_rows(std::max(rows, 0)), m_columns(std::max(columns, 0)),
      m_values(static_cast<std::size_t>(m_rows) * static_cast<std::size_t>(m_columns), 0.0f) {}

// Example: row 3, column 0, value 1.5 gives "#TI,1,28,01.50"; row 0, column 2, value 2.5 gives
// "#TI,3,25,002.5". The wider format keeps the same digits once a minus sign is added.
std::string TrueWindCorrectionTable::Command(int row, int column, float value) {
    const char* format = row == 3 ? (value >= 0 ? "#TI,%d,%02d,%05.2f\r\n" : "#TI,%d,%02d,%06.2f\r\n")
                                  : (value >= 0 ? "#TI,%d,%02d,%05.1f\r\n" : "#TI,%d,%02d,%06.1f\r\n");
    char buffer[64];
    CSnprintf(buffer, sizeof buffer, format, column + 1, row + 25, static_cast<double>(value));
    return buffer;
}

void TrueWindCorrectionTable::SetValue(int row, int column, float value) {
    // Out-of-range cells are ignored: nothing is stored and nothing is sent.
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return;
    m_values[Index(row, column)] = value;
    // The value is stored before it is sent, and nothing checks that the instrument took it.
    SendInstrumentCommand(Command(row, column, value));
}

std::string TrueWindCorrectionTable::ValueText(int row, int column) const {
    return Printed("%4.1f", Value(row, column));
}

std::string TrueWindCorrectionTable::RowName(int row) {
    static const char* const kNames[] = {"Upwind", "Reach", "Down"};
    // Any row outside 0 to 2, negative ones included, is named "TWS".
    return row >= 0 && row < 3 ? kNames[row] : "TWS";
}

// Column 0 gives "5" and column 5 gives "30".
std::string TrueWindCorrectionTable::ColumnName(int column) { return std::to_string(5 * (column + 1)); }

bool TrueWindCorrectionTable::ReadValue(InstrumentLinePort& port, int row, int column, float* value) {
    char command[32];
    CSnprintf(command, sizeof command, "#TO,%d,%02d\r\n", column + 1, row + 25);
    // Each attempt waits up to 8 polls of 200 ms, about 1.6 s. Lines that do not match are
    // skipped, and polling carries on within the attempt.
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        port.WaitMs(100);
        port.WriteLine(command);
        for (int poll = 0; poll < 8; ++poll) {
            port.WaitMs(200);
            const std::string line = port.ReadLine();
            if (line.empty()) continue;
            const auto f = CommaFields(line);
            // Two answer shapes are accepted: "U<column>,<code>,<value>" and a four-field form
            // with the column and code one field later. For column 1, row 2 the answer "U2,27,3.5"
            // matches.
            if (f.size() == 3 && f[0][0] == 'U' && std::atoi(f[0].c_str() + 1) == column + 1 &&
                std::atoi(f[1].c_str()) == row + 25) {
                *value = static_cast<float>(Number(f[2]));
                return true;
            }
            if (f.size() == 4 && f[0][0] == 'U' && std::atoi(f[1].c_str()) == column + 1 &&
                std::atoi(f[2].c_str()) == row + 25) {
                *value = static_cast<float>(Number(f[3]));
                return true;
            }
        }
    }
    return false;
}

bool TrueWindCorrectionTable::Read(InstrumentLinePort& port) {
    Ui().BeginProgress("", m_rows * m_columns);
    const HerculesHalt halt = HaltHerculesOutput(port);
    if (halt != HerculesHalt::kHalted) {
        Ui().PostMessage(kCannotHaltMessage, MB_OK | MB_ICONERROR);
        // Only kStillSending holds the lock here; with kNoControl it was never taken.
        if (halt == HerculesHalt::kStillSending) port.Unlock();
        Ui().EndProgress();
        return false;
    }
    bool complete = true;
    // The first failed cell ends both loops. Cells read before it keep their new values, and later
    // cells keep their old ones.
    for (int r = 0; r < m_rows && complete; ++r) {
        for (int j = 0; j < m_columns; ++j) {
            Ui().SetProgress(r * m_columns + j);
            float v = 0;
            if (!ReadValue(port, r, j, &v)) {
                Ui().PostMessage(
                    "ERROR: failure in reading true wind correction tables\nCheck connections and protocol",
                    MB_OK | MB_ICONERROR);
                complete = false;
                break;
            }
            m_values[Index(r, j)] = v;
        }
    }
    // After a successful halt, the output is resumed and the lock released whether or not every
    // cell was read.
    ResumeHerculesOutput(port);
    port.Unlock();
    Ui().EndProgress();
    return complete;
}

// ---- the polar transfer ----

HerculesPolarTransfer::HerculesPolarTransfer(PolarSheet& sheet, const SplineTable* table, int mode)
    : m_sheet(sheet), m_table(table), m_mode(mode) {}

std::string HerculesPolarTransfer::ValueCommand(int row, int code, double value) {
    char buffer[64];
    // Example: row 3, code 20, value 42.4 gives "#PI,3,20,042"; row 3, code 7, value 6.5 gives
    // "#PI,3,07,06.50".
    if (code == 20 || code == 22)
        CSnprintf(buffer, sizeof buffer, "#PI,%d,%02d,%03.0f\r\n", row, code, value);
    else
        CSnprintf(buffer, sizeof buffer, "#PI,%d,%02d,%05.2f\r\n", row, code, value);
    return buffer;
}

void HerculesPolarTransfer::Show() {
    if (m_show) m_show(m_fields);
}

HerculesPolarTransfer::Result HerculesPolarTransfer::Run(InstrumentLinePort& port) {
    const HerculesHalt halt = HaltHerculesOutput(port);
    if (halt == HerculesHalt::kNoControl) return Result::kNoControl;
    if (halt == HerculesHalt::kStillSending) {
        Ui().PostMessage(kCannotHaltMessage, MB_OK | MB_ICONERROR);
        port.Unlock();
        return Result::kCannotHalt;
    }
    // Any mode other than kDownload, kUploaded included, runs an upload.
    const bool ok = m_mode == kDownload ? Download(port) : Upload(port);
    ResumeHerculesOutput(port);
    port.Unlock();
    return ok ? Result::kDone : Result::kFailed;
}

bool HerculesPolarTransfer::WriteValue(InstrumentLinePort& port, int row, int code, double value) {
    m_fields.row = row;
    m_fields.code = code;
    m_fields.value = Printed("%5.2f", value);
    m_fields.verification.clear();
    Show();
    char ask[32];
    CSnprintf(ask, sizeof ask, "#PO,%d,%02d\r\n", row, code);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        port.WaitMs(100);
        const std::string command = ValueCommand(row, code, value);
        port.WriteLine(command);
        // The comparison is made on the number as it went out.
        const auto sent = CommaFields(command);
        const double expected = sent.size() > 3 ? Number(sent[3]) : value;
        port.WaitMs(100);
        port.WriteLine(ask);
        for (int waited = 0, lines = 0; lines < kAnswerLines; ++lines) {
            const std::string line = NextAnswer(port, kWrittenAnswerMs, &waited);
            if (line.empty()) break;
            const auto f = CommaFields(line);
            // Lines that are not three fields starting with 'P' are skipped, but they still count
            // toward the 20-line limit.
            if (f.size() != 3 || f[0][0] != 'P') continue;
            if (Number(f[1]) == m_rowWindSpeed && Number(f[2]) == expected) {
                m_fields.verification = Printed("%5.2f", expected);
                Show();
                return true;
            }
            break;  // a different number: write the value again
        }
    }
    return false;
}

bool HerculesPolarTransfer::ReadValue(InstrumentLinePort& port, int row, int code, double* windSpeed,
                                      double* value) {
    m_fields.row = row;
    m_fields.code = code;
    m_fields.value.clear();
    Show();
    char ask[32];
    CSnprintf(ask, sizeof ask, "#PO,%d,%02d\r\n", row, code);
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        port.WaitMs(100);
        port.WriteLine(ask);
        for (int waited = 0, lines = 0; lines < kAnswerLines; ++lines) {
            const std::string line = NextAnswer(port, kReadAnswerMs, &waited);
            if (line.empty()) break;
            const auto f = CommaFields(line);
            // The first answer of the right shape is taken; its row and code are not checked
            // against the question.
            if (f.size() != 3 || f[0][0] != 'P') continue;
            *windSpeed = Number(f[1]);
            *value = Number(f[2]);
            m_fields.value = Printed("%5.2f", *value);
            Show();
            return true;
        }
    }
    return false;
}

bool HerculesPolarTransfer::Download(InstrumentLinePort& port) {
    // A sheet of fewer rows sends only the rows it has.
    const int rows = std::min(kHerculesRows, m_sheet.Rows());
    for (int r = 0; r < rows; ++r) {
        const float w = m_sheet.KeyAt(r);
        char command[32];
        // The row's wind speed is sent first and kept as printed; for example, 12.34 goes out as
        // "12.3", which WriteValue then expects back.
        CSnprintf(command, sizeof command, "#PW,%d,%04.1f\r", r, static_cast<double>(w));
        port.WriteLine(command);
        const auto sent = CommaFields(command);
        m_rowWindSpeed = sent.size() > 2 ? Number(sent[2]) : w;

        bool ok = true;
        for (int code = 2; code <= 18 && ok; ++code)
            ok = WriteValue(port, r, code, m_table->ValueAt(static_cast<float>(10 * code), w));
        float angle = 0, speed = 0;
        if (ok) {
            m_table->OptimumAt(1, w, &angle, &speed);
            // Made-good speed upwind is speed × cos(angle), with the angle changed from degrees to
            // radians; for example, 6 at 45° gives about 4.24. Downwind the cosine's absolute
            // value is used, so 7 at 150° gives about 6.06.
            ok = WriteValue(port, r, 19, speed * std::cos(angle / kDegreesPerRadian)) &&
                 WriteValue(port, r, 20, angle);
        }
        if (ok) {
            m_table->OptimumAt(2, w, &angle, &speed);
            ok = WriteValue(port, r, 21, speed * std::fabs(std::cos(angle / kDegreesPerRadian))) &&
                 WriteValue(port, r, 22, angle);
        }
        // Rows before the failed one stay written on the instrument.
        if (!ok) {
            Ui().PostMessage("ERROR: failure in writing polar\nCheck connections and protocol",
                             MB_OK | MB_ICONERROR);
            return false;
        }
    }
    return true;
}

bool HerculesPolarTransfer::Upload(InstrumentLinePort& port) {
    const int rows = std::min(kHerculesRows, m_sheet.Rows());
    const int columns = m_sheet.Columns();
    // Only the cells the sheet has are filled.
    auto set = [&](int r, int c, double v) {
        if (r < m_sheet.Rows() && c < columns) m_sheet.At(r, c) = static_cast<float>(v);
    };
    // Speed from a velocity made good and its angle; none when the angle is square to the wind.
    auto alongAngle = [](double made, double angle, bool downwind) {
        double c = std::cos(angle / kDegreesPerRadian);
        if (downwind) c = std::fabs(c);
        // This reverses the made-good speed: 4.24 at 45° gives back 6.0. At 90° the cosine is near
        // zero, so the cell gets the no-value marker.
        return std::fabs(c) < 1e-6 ? static_cast<double>(kNoSheetValue) : made / c;
    };
    // Sheets of 12 or more columns get the 90° and 120° values in their own columns; narrower
    // sheets get only the 110° value.
    const bool wide = columns >= 12;
    bool ok = true;
    // ok stays false once any read fails, so every later read returns false at once, and the
    // failure message below is posted.
    auto read = [&](int r, int code, double* v, double* ws = nullptr) {
        double speed = 0;
        ok = ok && ReadValue(port, r, code, &speed, v);
        if (ok && ws != nullptr) *ws = speed;
        return ok;
    };
    for (int r = 0; r < rows && ok; ++r) {
        double up = 0, beat = 0, reach = 0, w = 0, down = 0, run = 0, v = 0;
        if (!read(r, 19, &up) || !read(r, 20, &beat)) break;
        set(r, 0, alongAngle(up, beat, false));
        set(r, 1, beat);
        // The 70° answer also carries the row's wind speed, which becomes the row key.
        if (!read(r, 7, &reach, &w)) break;
        set(r, 2, reach);
        set(r, 3, 70);
        m_sheet.KeyAt(r) = static_cast<float>(w);
        if (wide) {
            if (!read(r, 9, &v)) break;
            set(r, 4, v);
            set(r, 5, 90);
            if (!read(r, 12, &v)) break;
            set(r, 6, v);
            set(r, 7, 120);
        } else {
            if (!read(r, 11, &v)) break;
            set(r, 4, v);
            set(r, 5, 110);
        }
        if (!read(r, 21, &down) || !read(r, 22, &run)) break;
        const int c = wide ? 8 : 6;
        set(r, c, alongAngle(down, run, true));
        set(r, c + 1, run);
        set(r, c + 2, down - 0.3);
        set(r, c + 3, 180);
    }
    double v = 0;
    // Only row 0 gets its 70° pair in columns 2 and 3 overwritten by the 80° value.
    if (ok && rows > 0 && read(0, 8, &v)) {
        set(0, 2, v);
        set(0, 3, 80);
    }
    if (!ok) {
        Ui().PostMessage("ERROR: failure in reading polar\nCheck connections and protocol", MB_OK | MB_ICONERROR);
        return false;
    }
    // Sheet rows past the tenth copy the tenth row's key and cells. A sheet with ten rows or fewer
    // skips this loop.
    for (int r = kHerculesRows; r < m_sheet.Rows(); ++r) {
        m_sheet.KeyAt(r) = m_sheet.KeyAt(kHerculesRows - 1);
        for (int c = 0; c < columns; ++c) m_sheet.At(r, c) = m_sheet.At(kHerculesRows - 1, c);
    }
    // From here on Run uploads again, because only kDownload selects a download.
    m_mode = kUploaded;
    return true;
}
