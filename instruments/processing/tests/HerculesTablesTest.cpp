/*
 * Tests the Hercules true wind correction and polar transfers against FakeHercules, an in-memory
 * peer behind InstrumentLinePort. The fake records every line written to it and queues answers
 * that ReadLine hands back one at a time. A transfer that gets the lock halts the peer's stream
 * with "#OS,0", exchanges its commands, and ends with "#OS,1" once the halt holds. The tests
 * expect "#OS,0" to be repeated until the fake's WaitMs stops refilling the queue. They check the
 * lines sent, their counts, the milliseconds waited and the texts gathered by the RecordingUi that
 * SetUp installs. The fake's flags bring in the failure cases: an unlockable port, a silent peer,
 * a peer that never stops streaming, one that shifts stored values, and one that chatters.
 */
#include "HerculesTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <map>

#include "CNumbers.h"
#include "PolarSheet.h"
#include "PolarTable.h"
#include "ProcessingTestSupport.h"
#include "TestSupport.h"
#include "Tokenizers.h"

namespace {

/// A Hercules in memory: it keeps what "#PW", "#PI" and "#TI" set and answers "#PO" and "#TO";
/// it streams until it has heard enough "#OS,0", may change every value it stores, or be silent.
class FakeHercules : public InstrumentLinePort {
public:
    // Fails without changing state when lockable is false; the tests use this for a port the code
    // cannot take, and then expect nothing written.
    bool TryLock() override {
        if (!lockable) return false;
        locked = true;
        return true;
    }
    void Unlock() override { locked = false; ++unlocks; }
    // Records the line first, so written holds even commands a silent peer ignores, then splits a
    // writable copy on commas into at most 20 fields.
    void WriteLine(const std::string& line) override {
        written.push_back(line);
        std::string text = line;
        char* f[21];
        const int n = SplitFields(text.data(), f, ",", 20, 21);
        const std::string code = f[0];
        // Halt and resume commands get no answer; only a halt (second field starting with '0')
        // raises haltsHeard, which WaitMs compares with haltsNeeded. This comes before the silent
        // check, so a silent peer still halts.
        if (code == "#OS" && n > 1) {
            if (f[1][0] == '0') ++haltsHeard;
            return;
        }
        if (silent) return;
        char buffer[64];
        // "#PW,row,speed" keeps the speed text per row for building later "#PO" answers.
        if (code == "#PW" && n > 2) rowSpeed[std::atoi(f[1])] = f[2];
        // "#PI,row,code,value" stores value plus drift with two decimals: with drift 0.1 a written
        // 5.20 is kept as "5.30", so a read-back no longer matches.
        if (code == "#PI" && n > 3) {
            const double v = CAtoF(f[3]) + drift;
            CSnprintf(buffer, sizeof buffer, "%.2f", v);
            polar[{std::atoi(f[1]), std::atoi(f[2])}] = buffer;
        }
        // "#PO,row,code" is answered as "P<row>,<speed>,<value>\r" only for a stored cell; an
        // unknown cell stays unanswered, and rowSpeed[r] yields an empty speed for a row never set
        // by "#PW".
        if (code == "#PO" && n > 2) {
            const int r = std::atoi(f[1]);
            const auto it = polar.find({r, std::atoi(f[2])});
            if (it != polar.end()) queue.push_back("P" + std::to_string(r) + "," + rowSpeed[r] + "," + it->second + "\r");
        }
        if (code == "#TO" && n > 2) {
            const int column = std::atoi(f[1]), row = std::atoi(f[2]);
            queue.push_back("U9,25,1.0\r");  // another value first: ignored
            // The answer's value is column + (row - 25) / 10, so "#TO,6,28" gives 6.3; fourFields
            // adds a comma after the U to exercise the other answer form.
            CSnprintf(buffer, sizeof buffer, fourFields ? "U,%d,%d,%.1f\r" : "U%d,%d,%.1f\r", column, row,
                      column + (row - 25) / 10.0);
            queue.push_back(buffer);
        }
    }
    // An empty string means nothing is queued, which is how the fake stays silent.
    std::string ReadLine() override {
        // A chattering Hercules, once the polar transfer has begun, talks without end.
        if (chatter && !rowSpeed.empty()) return "$IIVHW,,,,,5.0,N,,*00\r";
        if (queue.empty()) return {};
        std::string line = queue.front();
        queue.pop_front();
        return line;
    }
    // Each wait adds to waited, and while fewer halts than haltsNeeded have been heard it queues
    // one more streamed sentence, so traffic keeps coming until enough "#OS,0" lines arrive.
    void WaitMs(int ms) override {
        waited += ms;
        if (haltsHeard < haltsNeeded) queue.push_back("$IIVHW,,,,,5.0,N,,*00\r");
    }
    // Counts written lines beginning with prefix; rfind from position 0 acts as a starts-with
    // test.
    int Count(const std::string& prefix) const {
        return static_cast<int>(std::count_if(written.begin(), written.end(),
                                              [&](const std::string& w) { return w.rfind(prefix, 0) == 0; }));
    }

    bool lockable = true, locked = false, silent = false, fourFields = false, chatter = false;
    int haltsNeeded = 1, haltsHeard = 0, unlocks = 0;
    long waited = 0;
    double drift = 0;
    // Cells keyed by (row, code) and kept as text, so tests compare exactly what a read-back
    // returns.
    std::map<std::pair<int, int>, std::string> polar;
    std::map<int, std::string> rowSpeed;
    std::deque<std::string> queue;
    std::vector<std::string> written;
};

class HerculesTablesTest : public ::testing::Test {
protected:
    void SetUp() override { SetUi(&m_ui); }
    void TearDown() override { SetUi(nullptr); }
    std::string Path(const char* name) const { return (m_data.Path() / name).string(); }
    /// A 12-column polar of n rows keyed 4, 6, 8 ...
    std::string Polar(int rows) const {
        std::string text = " Vb Ab V70 A70 V90 A90 V120 A120 Vr Ar V180 A180\n";
        for (int r = 0; r < rows; ++r) {
            char line[160];
            // Row r has key 4 + 2r and beat speed s = 4 + 0.3r, with the other speeds offset from
            // s; r = 1 gives " 6 4.30 43 5.50 70 5.70 90 5.60 120 5.10 150 4.80 180".
            const double k = 4 + 2 * r, s = 4 + 0.3 * r;
            CSnprintf(line, sizeof line, " %.0f %.2f 43 %.2f 70 %.2f 90 %.2f 120 %.2f 150 %.2f 180\n", k, s,
                      s + 1.2, s + 1.4, s + 1.3, s + 0.8, s + 0.5);
            text += line;
        }
        return text;
    }
    TempDataFolder m_data;
    RecordingUi m_ui;
};

TEST_F(HerculesTablesTest, TrueWindCommands) {
    struct {
        int row, column;
        float value;
        const char* line;
    } cases[] = {
        {0, 0, -3.5f, "#TI,1,25,-003.5\r\n"},
        {0, 0, 3.5f, "#TI,1,25,003.5\r\n"},
        {3, 0, -1.25f, "#TI,1,28,-01.25\r\n"},
        {3, 5, 1.25f, "#TI,6,28,01.25\r\n"},
        {2, 2, 12.0f, "#TI,3,27,012.0\r\n"},
    };
    // Command writes column + 1 and row + 25, so row 3 and column 5 become "#TI,6,28"; in every
    // case the magnitude takes five characters after any minus sign.
    for (const auto& c : cases) EXPECT_EQ(TrueWindCorrectionTable::Command(c.row, c.column, c.value), c.line);

    // Collects the lines the table sends from SetValue.
    RecordingCommands commands;
    TrueWindCorrectionTable table;
    table.SetValue(0, 0, -3.5f);
    table.SetValue(3, 0, -1.25f);
    table.SetValue(4, 0, 1.0f);  // no such row: nothing
    EXPECT_EQ(commands.lines, (std::vector<std::string>{"#TI,1,25,-003.5\r\n", "#TI,1,28,-01.25\r\n"}));
    // ValueText shows one decimal, so -1.25 reads "-1.2".
    EXPECT_EQ(table.ValueText(3, 0), "-1.2");
    EXPECT_EQ(TrueWindCorrectionTable::RowName(1), "Reach");
    EXPECT_EQ(TrueWindCorrectionTable::RowName(3), "TWS");
    EXPECT_EQ(TrueWindCorrectionTable::ColumnName(5), "30");
}

TEST_F(HerculesTablesTest, TrueWindTableReadsEveryValueInBothAnswerForms) {
    for (bool four : {false, true}) {
        FakeHercules herc;
        herc.fourFields = four;
        herc.haltsNeeded = 2;  // streams on after the first "#OS,0"
        TrueWindCorrectionTable table;
        ASSERT_TRUE(table.Read(herc)) << four;
        // Cell (1,1) is asked for as "#TO,2,26", so the fake answers 2 + 1/10 = 2.1; the decoy
        // "U9,25" line before each answer must not land in any cell.
        EXPECT_FLOAT_EQ(table.Value(1, 1), 2.1f);
        EXPECT_FLOAT_EQ(table.Value(3, 5), 6.3f);
        // Two halts come first, so the first cell request is written[2]; the 24 reads cover 4 rows
        // by 6 columns, and "#OS,1" comes last.
        EXPECT_EQ(herc.written.front(), "#OS,0\r");
        EXPECT_EQ(herc.Count("#OS,0"), 2);
        EXPECT_EQ(herc.Count("#TO,"), 24);
        EXPECT_EQ(herc.written[2], "#TO,1,25\r\n");
        EXPECT_EQ(herc.written.back(), "#OS,1\r");
        EXPECT_FALSE(herc.locked);
        EXPECT_TRUE(m_ui.TakeTexts().empty());
    }
}

TEST_F(HerculesTablesTest, TrueWindTableFailures) {
    // A peer that never stops streaming: after six halts the read gives up before any "#TO" and
    // does not resume the stream.
    FakeHercules streaming;
    streaming.haltsNeeded = 100;
    TrueWindCorrectionTable table;
    EXPECT_FALSE(table.Read(streaming));
    EXPECT_EQ(streaming.Count("#OS,0"), 6);
    EXPECT_EQ(streaming.Count("#TO"), 0);
    EXPECT_EQ(streaming.Count("#OS,1"), 0);
    EXPECT_FALSE(streaming.locked);
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{kCannotHaltMessage});

    // Halts are heard but nothing is answered, so the first cell is asked for five times; the read
    // then stops, still resumes with "#OS,1", and reports a reading failure.
    FakeHercules silent;
    silent.silent = true;
    EXPECT_FALSE(table.Read(silent));
    EXPECT_EQ(silent.Count("#TO,1,25"), 5);
    EXPECT_EQ(silent.Count("#TO"), 5);
    EXPECT_EQ(silent.written.back(), "#OS,1\r");
    EXPECT_FALSE(silent.locked);
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{
                                    "ERROR: failure in reading true wind correction tables\nCheck connections and protocol"});

    // Without the lock nothing is written, and the read reports both the lost control and the halt
    // it could not make.
    FakeHercules taken;
    taken.lockable = false;
    EXPECT_FALSE(table.Read(taken));
    EXPECT_TRUE(taken.written.empty());
    EXPECT_EQ(m_ui.TakeTexts(), (std::vector<std::string>{kNoControlMessage, kCannotHaltMessage}));
}

TEST_F(HerculesTablesTest, PolarValueCommands) {
    // Codes 20 and 22 take whole degrees in three digits (42.4 gives 042, 171.6 gives 172); other
    // codes take two digits and a value with two decimals, so 12.345 gives 12.35.
    EXPECT_EQ(HerculesPolarTransfer::ValueCommand(3, 20, 42.4), "#PI,3,20,042\r\n");
    EXPECT_EQ(HerculesPolarTransfer::ValueCommand(3, 22, 171.6), "#PI,3,22,172\r\n");
    EXPECT_EQ(HerculesPolarTransfer::ValueCommand(0, 5, 6.5), "#PI,0,05,06.50\r\n");
    EXPECT_EQ(HerculesPolarTransfer::ValueCommand(9, 19, 12.345), "#PI,9,19,12.35\r\n");
}

TEST_F(HerculesTablesTest, PolarGoesDownAndComesBack) {
    // The sheet has fourteen rows but the peer takes ten: the download sends "#PW" for rows 0 to 9
    // and 21 values each (codes 2 to 22), 210 in all.
    m_data.Write("p.d", Polar(14));
    PolarSheet sheet(Path("p.d"), 14, 12, 2);
    PolarTable table;
    ASSERT_EQ(table.Load(Path("p.d")), 1);
    FakeHercules herc;
    HerculesPolarTransfer down(sheet, &table, HerculesPolarTransfer::kDownload);
    int shown = 0;
    down.OnShow([&](const HerculesPolarTransfer::Fields&) { ++shown; });
    ASSERT_EQ(down.Run(herc), HerculesPolarTransfer::Result::kDone);
    // The peer answers at once: the transfer waits only for the halt (100 ms, then 200 ms of
    // silence) and the pauses it keeps before each command (100 ms before a value, 100 ms before
    // asking for it back), never for its own next look at the port.
    EXPECT_EQ(herc.waited, 300 + 210 * 200);
    EXPECT_EQ(herc.Count("#PW,"), 10);
    EXPECT_EQ(herc.Count("#PI,"), 210);
    // Row 9's key is 4 + 2 × 9 = 22, sent with one decimal.
    EXPECT_EQ(herc.Count("#PW,9,22.0\r"), 1);
    EXPECT_EQ(down.Shown().row, 9);
    EXPECT_EQ(down.Shown().code, 22);
    EXPECT_EQ(down.Shown().verification, (herc.polar[{9, 22}]));  // the run angle as it came back
    // The show callback ran more than once per value sent.
    EXPECT_GT(shown, 210);
    EXPECT_EQ(herc.written.back(), "#OS,1\r");
    EXPECT_FALSE(herc.locked);

    // A second sheet of the same file is zeroed, so each value the upload leaves in rows 0 to 9
    // must have come from the peer.
    PolarSheet copy(Path("p.d"), 14, 12, 2);
    for (int r = 0; r < 14; ++r)
        for (int c = 0; c < 12; ++c) copy.At(r, c) = 0;
    HerculesPolarTransfer up(copy, nullptr, HerculesPolarTransfer::kUpload);
    herc.waited = 0;
    ASSERT_EQ(up.Run(herc), HerculesPolarTransfer::Result::kDone);
    EXPECT_EQ(herc.waited, 300 + (10 * 7 + 1) * 100);  // 7 values a row, and row 0 at 80 degrees
    // A finished upload switches the mode to kUploaded; a failed one keeps kUpload, as the
    // silent-peer test shows.
    EXPECT_EQ(up.Mode(), HerculesPolarTransfer::kUploaded);
    for (int r = 0; r < 10; ++r) {
        EXPECT_FLOAT_EQ(copy.KeyAt(r), sheet.KeyAt(r)) << r;
        EXPECT_NEAR(copy.At(r, 1), 43, 0.51) << r;                               // the beat angle, whole degrees
        EXPECT_NEAR(copy.At(r, 0), sheet.At(r, 0), 0.02) << r;                   // the beat speed
        EXPECT_NEAR(copy.At(r, 4), table.ValueAt(90, sheet.KeyAt(r)), 0.006);   // code 9
        EXPECT_FLOAT_EQ(copy.At(r, 5), 90);
        EXPECT_FLOAT_EQ(copy.At(r, 7), 120);
        EXPECT_NEAR(copy.At(r, 9), 150, 0.51) << r;
        EXPECT_FLOAT_EQ(copy.At(r, 10), CStrToF(herc.polar[{r, 21}].c_str(), nullptr) - 0.3f) << r;
        EXPECT_FLOAT_EQ(copy.At(r, 11), 180);
    }
    EXPECT_FLOAT_EQ(copy.At(0, 2), CStrToF(herc.polar[{0, 8}].c_str(), nullptr));  // row 0 reaches at 80
    EXPECT_FLOAT_EQ(copy.At(0, 3), 80);
    EXPECT_FLOAT_EQ(copy.At(1, 3), 70);
    // Rows beyond the ten the peer holds are filled with copies of row 9, key included.
    for (int r = 10; r < 14; ++r) {
        EXPECT_FLOAT_EQ(copy.KeyAt(r), copy.KeyAt(9));
        for (int c = 0; c < 12; ++c) EXPECT_FLOAT_EQ(copy.At(r, c), copy.At(9, c)) << r << "," << c;
    }
}

TEST_F(HerculesTablesTest, ReadBackCatchesAPeerThatChangesAValueOrNeverAnswers) {
    m_data.Write("p.d", Polar(3));
    PolarSheet sheet(Path("p.d"), 3, 12, 2);
    PolarTable table;
    ASSERT_EQ(table.Load(Path("p.d")), 1);
    const struct {
        const char* name;
        double drift;
        bool chatter;
    } cases[] = {{"a changed value", 0.1, false}, {"lines that are no answer, without end", 0, true}};
    for (const auto& c : cases) {
        FakeHercules herc;
        herc.drift = c.drift;
        herc.chatter = c.chatter;
        HerculesPolarTransfer down(sheet, &table, HerculesPolarTransfer::kDownload);
        EXPECT_EQ(down.Run(herc), HerculesPolarTransfer::Result::kFailed) << c.name;
        // In both cases the first value (row 0, code 2) is written five times and the transfer
        // stops there; it still resumes the stream, releases the port and reports a writing
        // failure.
        EXPECT_EQ(herc.Count("#PI,0,02,"), 5) << c.name;
        EXPECT_EQ(herc.Count("#PI,"), 5) << c.name;
        EXPECT_EQ(herc.written.back(), "#OS,1\r") << c.name;
        EXPECT_FALSE(herc.locked) << c.name;
        EXPECT_EQ(m_ui.TakeTexts(),
                  std::vector<std::string>{"ERROR: failure in writing polar\nCheck connections and protocol"})
            << c.name;
    }
}

TEST_F(HerculesTablesTest, SilentPeerEndsAnUploadAndTheSheetKeepsItsValues) {
    m_data.Write("p.d", Polar(3));
    PolarSheet sheet(Path("p.d"), 3, 12, 2);
    FakeHercules herc;
    herc.silent = true;
    HerculesPolarTransfer up(sheet, nullptr, HerculesPolarTransfer::kUpload);
    EXPECT_EQ(up.Run(herc), HerculesPolarTransfer::Result::kFailed);
    EXPECT_EQ(up.Mode(), HerculesPolarTransfer::kUpload);
    // The upload's first request, row 0 code 19, goes out five times unanswered, and the sheet's
    // key of 4 is left as loaded.
    EXPECT_EQ(herc.Count("#PO,0,19"), 5);
    EXPECT_EQ(herc.written.back(), "#OS,1\r");
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{"ERROR: failure in reading polar\nCheck connections and protocol"});
    EXPECT_FLOAT_EQ(sheet.KeyAt(0), 4);

    FakeHercules taken;
    taken.lockable = false;
    // Run is called again on the same transfer with an unlockable port; unlike a failed table
    // read, it reports only the missing control.
    EXPECT_EQ(up.Run(taken), HerculesPolarTransfer::Result::kNoControl);
    EXPECT_TRUE(taken.written.empty());
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{kNoControlMessage});
}

TEST_F(HerculesTablesTest, SmallSheetsStayInBounds) {
    // A full Hercules polar, uploaded into a sheet of 3 rows and 6 columns, then sent back down.
    FakeHercules herc;
    // The fake is preloaded as a full polar: ten rows with keys 4 to 22, code 20 "42", code 22
    // "160" and every other code "5.00".
    for (int r = 0; r < 10; ++r) {
        herc.rowSpeed[r] = std::to_string(4 + 2 * r) + ".0";
        for (int code = 2; code <= 22; ++code) herc.polar[{r, code}] = code == 20 ? "42" : code == 22 ? "160" : "5.00";
    }
    m_data.Write("s.d", " a b c d e f\n 4 1 40 2 90 1 150\n 6 1 40 2 90 1 150\n 8 1 40 2 90 1 150\n");
    PolarSheet sheet(Path("s.d"), 3, 6, 2);
    HerculesPolarTransfer up(sheet, nullptr, HerculesPolarTransfer::kUpload);
    ASSERT_EQ(up.Run(herc), HerculesPolarTransfer::Result::kDone);
    // Only the sheet's three rows are requested: row 2's request goes out once and row 3 is never
    // asked for.
    EXPECT_EQ(herc.Count("#PO,2,19"), 1);
    EXPECT_EQ(herc.Count("#PO,3,"), 0);
    EXPECT_FLOAT_EQ(sheet.KeyAt(2), 8);
    EXPECT_FLOAT_EQ(sheet.At(1, 5), 110);  // the 10-column layout, cut to the sheet

    PolarTable table;
    ASSERT_TRUE(sheet.WriteAs(Path("t.d")));
    ASSERT_EQ(table.Load(Path("t.d")), 1);
    HerculesPolarTransfer down(sheet, &table, HerculesPolarTransfer::kDownload);
    EXPECT_EQ(down.Run(herc), HerculesPolarTransfer::Result::kDone);
    // Sending the small sheet back down writes only its three rows.
    EXPECT_EQ(herc.Count("#PW,"), 3);
}

}  // namespace
