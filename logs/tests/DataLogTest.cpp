#include "DataLog.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstring>
#include <filesystem>

#include "DataLogReader.h"
#include "LogsTestSupport.h"
#include "TestSupport.h"

namespace {

constexpr char kMismatch[] =
    "ERROR: problem with time series log\nPlease delete data\\data.d and data\\jrnl.d\n"
    "and restart Rvx.\n\nPlease notify Veltrane Ltd if problem continues.";

// Little-endian fields as the ring files hold them, written out by hand.
std::string Le16(int v) {
    return {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff)};
}
std::string Le32(int64_t v) {
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<char>(u & 0xff), static_cast<char>((u >> 8) & 0xff),
            static_cast<char>((u >> 16) & 0xff), static_cast<char>((u >> 24) & 0xff)};
}
std::string F32(float f) { return Le32(std::bit_cast<int32_t>(f)); }

std::string Header(int size, int last, int head, int tail, int flags) {
    std::string h = Le16(size) + Le16(last) + Le16(head) + Le16(tail) + Le16(flags);
    h.resize(static_cast<std::size_t>(size), '\0');
    return h;
}

struct JournalEntry {
    int64_t time;
    int slot;
    int code;
    bool operator==(const JournalEntry&) const = default;
};

int16_t At16(const std::string& b, std::size_t at) {
    return static_cast<int16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8));
}
int32_t At32(const std::string& b, std::size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(b[at + i]);
    return static_cast<int32_t>(v);
}

// The entries of "jrnl.d", oldest first, read from its header.
std::vector<JournalEntry> Journal(const std::string& bytes) {
    std::vector<JournalEntry> out;
    if (bytes.size() < 12 || (At16(bytes, 8) & 2) != 0) return out;
    const int last = At16(bytes, 2);
    for (int slot = At16(bytes, 4);; slot = slot >= last ? 1 : slot + 1) {
        const std::size_t at = static_cast<std::size_t>(slot) * 12;
        out.push_back({At32(bytes, at), At32(bytes, at + 4), At16(bytes, at + 8)});
        if (slot == At16(bytes, 6)) break;
    }
    return out;
}

class DataLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVariableGlobals();
        ResetNavPositions();
    }
    void TearDown() override {
        ResetVariableGlobals();
        ResetNavPositions();
    }
    void Rows(const std::string& rows) {
        tmp.Write("j_vars06.d", VariablesFile(rows));
        g_variables.Load(tmp.Path() / "j_vars06.d");
    }
    std::unique_ptr<DataLog> Make() { return std::make_unique<DataLog>(g_variables, tmp.Path()); }
    // Updates once a second up to second s after the clock's start.
    void RunTo(DataLog& log, int64_t s) {
        while (clock.Now() < ClockScope::kStart + s) {
            clock.Advance(1);
            log.Update();
        }
    }
    std::string Data() const { return tmp.Read("data.d"); }
    std::string Jrnl() const { return tmp.Read("jrnl.d"); }

    TempDataFolder tmp;
    RecordingUi ui;
    ClockScope clock;
};

TEST_F(DataLogTest, ScriptedRunWritesBothRingsByteForByte) {
    // Three series whose slots are not in row order: BSP in slot 2, TWD in 0, TWS in 1.
    Rows("2 1 0 10\n0 7 0 360\n1 9 0 30\n");
    g_drPosition.SetLat(18273000);
    g_drPosition.SetLon(-469500);
    g_gpsPosition.SetLat(18273600);
    g_gpsPosition.SetLon(-470400);
    auto log = Make();
    ASSERT_EQ(log->RecordSize(), 32);
    // A new ring: 2,400 zero records with an empty header, and nothing in the journal.
    EXPECT_EQ(Data(), Header(32, 2399, 1, 1, 2) + std::string(2399 * 32, '\0'));
    EXPECT_EQ(Jrnl(), Header(12, 399, 1, 1, 2) + std::string(399 * 12, '\0'));

    auto script = [&](int64_t s) {
        SetVar(1, 6.5f);
        SetVar(7, 350.0f);
        SetVar(8, s <= 73 ? 40.0f : -40.0f);  // the wind changes side for the sixth window
        float tws = 12.0f;
        if (s >= 26 && s <= 37) tws = -999.0f;  // no wind speed for a whole window
        if (s >= 39 && s <= 48) tws = -999.0f;  // 10, nothing, 14: the mean is 12
        if (s == 38) tws = 10.0f;
        if (s == 49) tws = 14.0f;
        SetVar(9, tws);
    };
    for (int64_t s = 1; s <= 85; ++s) {
        clock.Advance(1);
        script(s);
        log->Update();
    }
    clock.Advance(30);  // the program was held up: the window is dropped, a new run begins
    log->Update();
    for (int64_t s = 116; s <= 127; ++s) {
        clock.Advance(1);
        script(s);
        log->Update();
    }

    const int64_t t0 = ClockScope::kStart;
    const int64_t times[] = {25, 37, 49, 61, 73, 85, 127};
    std::string expected = Header(32, 2399, 1, 7, 0);
    for (int i = 0; i < 7; ++i) {
        expected += Le32(t0 + times[i]) + Le32(18273000) + Le32(-469500) + Le32(18273600) +
                    Le32(-470400);
        expected += F32(350.0f) + F32(i == 1 ? -999.0f : 12.0f) + F32(6.5f);
    }
    expected += std::string((2399 - 7) * 32, '\0');
    EXPECT_EQ(Data(), expected);

    std::string journal = Header(12, 399, 1, 2, 0);
    journal += Le32(t0 + 85) + Le32(5) + Le16(7) + Le16(0);    // side change, before sample 6
    journal += Le32(t0 + 115) + Le32(6) + Le16(10) + Le16(0);  // the run after the gap
    journal += std::string(397 * 12, '\0');
    EXPECT_EQ(Jrnl(), journal);
}

TEST_F(DataLogTest, ALaterRunMarksItsStartOnTheNewestSampleOfTheLastRun) {
    Rows("0 1 0 10\n");
    {
        auto log = Make();
        RunTo(*log, 37);
    }
    clock.Advance(600);
    const int64_t start = clock.Now();
    auto log = Make();
    auto sample = log->NewSample();
    auto reader = log->NewReader();
    EXPECT_EQ(reader->ReadLatest(sample.get()), 2) << "the samples of the last run are there";
    EXPECT_EQ(sample->Time(), ClockScope::kStart + 37);
    while (clock.Now() < start + 13) {
        EXPECT_TRUE(Journal(Jrnl()).empty());
        clock.Advance(1);
        log->Update();
    }
    EXPECT_EQ(Journal(Jrnl()), (std::vector<JournalEntry>{{start + 13, 2, 10}}));
}

TEST_F(DataLogTest, AWindowOfUpTo23SecondsGivesASample24StartsANewRun) {
    struct Case {
        int gap;
        int newest;  // slot of the newest sample afterwards
        std::vector<int> codes;
    } cases[] = {{23, 2, {}}, {24, 1, {10}}};
    for (const auto& c : cases) {
        std::filesystem::remove(tmp.Path() / "data.d");
        std::filesystem::remove(tmp.Path() / "jrnl.d");
        clock.SetSeconds(ClockScope::kStart);
        Rows("0 1 0 10\n");
        auto log = Make();
        RunTo(*log, 25);  // the first sample
        clock.Advance(c.gap);
        log->Update();
        auto sample = log->NewSample();
        EXPECT_EQ(log->NewReader()->ReadLatest(sample.get()), c.newest) << c.gap;
        std::vector<int> codes;
        for (const auto& e : Journal(Jrnl())) codes.push_back(e.code);
        EXPECT_EQ(codes, c.codes) << c.gap;
    }
}

TEST_F(DataLogTest, SideChangesNeed61SecondsAndAMissingAngleIsNoChange) {
    Rows("0 8 -180 180\n");
    auto log = Make();
    struct Step {
        int64_t until;
        float twa;
    } steps[] = {
        {37, -40.0f},   // negative at the first sample: the side starts +1, no entry
        {49, 40.0f},    // back 24 s later: no entry
        {121, -40.0f},  // and again 12 s later: no entry
        {133, 40.0f},   // 72 s after the last change: code 7
        {157, -999.0f}, // no angle for two windows: the side stays
    };
    for (const auto& s : steps) {
        SetVar(8, s.twa);
        RunTo(*log, s.until);
    }
    EXPECT_EQ(Journal(Jrnl()), (std::vector<JournalEntry>{{ClockScope::kStart + 133, 9, 7}}));
}

TEST_F(DataLogTest, The2400thSampleOverwritesTheOldestAndTakesItsJournalEntries) {
    Rows("0 1 0 10\n");
    auto log = Make();
    clock.Advance(13);
    log->Update();  // the run starts
    // One update every 12 seconds is one sample each.
    clock.Advance(12);
    log->Update();
    clock.Advance(40);
    log->Update();  // a gap: code 10 tied to slot 1
    ASSERT_EQ(Journal(Jrnl()).size(), 1u);
    EXPECT_EQ(Journal(Jrnl())[0].slot, 1);
    auto sample = log->NewSample();
    auto reader = log->NewReader();
    ASSERT_EQ(reader->ReadOldest(sample.get()), 1);
    for (int i = 2; i <= 2399; ++i) {
        clock.Advance(12);
        log->Update();
    }
    EXPECT_EQ(Data().substr(0, 10), Header(24, 2399, 1, 2399, 1).substr(0, 10)) << "full";
    EXPECT_EQ(Journal(Jrnl()).size(), 1u);

    clock.Advance(12);
    log->Update();
    EXPECT_EQ(Data().substr(0, 10), Header(24, 2399, 2, 1, 1).substr(0, 10));
    EXPECT_TRUE(Journal(Jrnl()).empty()) << "the entry went with its sample";
    EXPECT_EQ(reader->ReadPrevious(sample.get()), 0) << "the reader's sample was overwritten";
    EXPECT_EQ(reader->ReadLatest(sample.get()), 1);
    EXPECT_EQ(sample->Time(), clock.Now());
    EXPECT_EQ(reader->ReadPrevious(sample.get()), 2399);
}

TEST_F(DataLogTest, ReadersWalkBackAndAnEmptyLogLeavesTheSampleAsItWas) {
    Rows("0 1 0 10\n");
    auto log = Make();
    auto sample = log->NewSample();
    sample->SetSlotValue(0, 5.0f);
    auto reader = log->NewReader();
    EXPECT_EQ(reader->ReadLatest(sample.get()), 0);
    EXPECT_EQ(sample->GetValue(0), 5.0f);

    SetVar(1, 7.25f);
    RunTo(*log, 49);  // three samples
    ASSERT_EQ(reader->ReadLatest(sample.get()), 3);
    EXPECT_EQ(sample->GetValue(0), 7.25f);
    EXPECT_EQ(reader->ReadPrevious(sample.get()), 2);
    EXPECT_EQ(reader->ReadPrevious(sample.get()), 1);
    EXPECT_EQ(reader->ReadPrevious(sample.get()), 0) << "at the oldest";
    EXPECT_EQ(reader->SeekTime(static_cast<int32_t>(ClockScope::kStart + 40), sample.get()), 3);
    EXPECT_EQ(reader->SeekTime(static_cast<int32_t>(ClockScope::kStart), sample.get()), 1);
    EXPECT_EQ(reader->SeekTime(static_cast<int32_t>(ClockScope::kStart + 50), sample.get()), 0);

    // A reader outliving its log reads nothing and is safe to delete.
    log.reset();
    EXPECT_EQ(reader->ReadLatest(sample.get()), 0);
}

TEST_F(DataLogTest, AChangedRowCountIsToldAndNeitherFileIsReadOrWritten) {
    Rows("0 1 0 10\n1 9 0 30\n");
    {
        auto log = Make();
        RunTo(*log, 25);
    }
    const std::string data = Data();
    const std::string jrnl = Jrnl();
    Rows("0 1 0 10\n1 9 0 30\n2 7 0 360\n");
    auto log = Make();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{kMismatch});
    EXPECT_FALSE(log->IsRecording());
    RunTo(*log, 200);
    auto sample = log->NewSample();
    EXPECT_EQ(log->NewReader()->ReadLatest(sample.get()), 0);
    EXPECT_EQ(Data(), data);
    EXPECT_EQ(Jrnl(), jrnl);
}

TEST_F(DataLogTest, RowsWithBadSlotsOrVariablesNeverWriteOutsideTheSample) {
    // Four rows: a slot beyond the sample, a variable beyond the table (200, which a signed
    // byte would have made -56), a slot taken twice and a negative variable, then a good one.
    Rows("5 1 0 10\n0 200 0 1\n0 -3 0 1\n1 9 0 30\n");
    auto log = Make();
    ASSERT_EQ(log->GetCount(), 4);
    EXPECT_EQ(log->GetSeries(0)->Slot(), -1);
    EXPECT_EQ(log->GetSeries(1)->Slot(), 0);
    EXPECT_EQ(log->GetSeries(2)->Slot(), -1);
    EXPECT_EQ(log->GetSeries(3)->Slot(), 1);
    EXPECT_EQ(log->GetSeries(4), nullptr);
    SetVar(9, 18.0f);
    SetVar(1, 6.0f);
    RunTo(*log, 25);
    auto sample = log->NewSample();
    ASSERT_EQ(log->NewReader()->ReadLatest(sample.get()), 1);
    const float expected[] = {-999.0f, -999.0f, -999.0f, 18.0f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(sample->GetValue(i), expected[i]) << i;
    EXPECT_EQ(Data().size(), 2400u * 36u);
}

TEST_F(DataLogTest, LongitudesAverageAcrossTheDateLine) {
    Rows("0 1 0 10\n");
    auto log = Make();
    // 179.9972 E and 179.9994 W by turns: the mean lies at 179.9989 E, not near Greenwich.
    RunTo(*log, 13);
    for (int s = 14; s <= 25; ++s) {
        const int32_t lon = s % 2 == 0 ? 64'799'000 : -64'799'800;
        g_drPosition.SetLon(lon);
        g_gpsPosition.SetLon(lon);
        clock.Advance(1);
        log->Update();
    }
    auto sample = log->NewSample();
    ASSERT_EQ(log->NewReader()->ReadLatest(sample.get()), 1);
    EXPECT_NEAR(sample->GetPosition(0).Lon(), 64'799'600, 2);
    EXPECT_NEAR(sample->GetPosition(1).Lon(), 64'799'600, 2);
}

TEST_F(DataLogTest, WithoutAVariablesFileTheLogKeepsTimesAndPositionsOnly) {
    auto log = Make();
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{"datamgr: no " + (tmp.Path() / "j_vars06.d").string() +
                                       " file"});
    EXPECT_EQ(log->GetCount(), 0);
    EXPECT_EQ(log->RecordSize(), 20);
    g_gpsPosition.SetLat(-1000);
    RunTo(*log, 25);
    auto sample = log->NewSample();
    ASSERT_EQ(log->NewReader()->ReadLatest(sample.get()), 1);
    EXPECT_EQ(sample->GetPosition(1).Lat(), -1000);
}

}  // namespace
