/*
 * Exercises a ring of fixed-size records kept in a file, and the cursors that read it. Slot 0
 * holds the header, so a ring opened with n slots carries n-1 records. Head is the oldest slot and
 * Tail the newest, and once the ring is full each Append overwrites the oldest slot and returns
 * the slot it wrote. Append stamps the first four bytes with the wall-clock seconds, which the
 * fixture drives through a manual clock installed before each test and removed after it. Readers
 * move by slot or by time and report when their slot is overwritten, and a look-ahead ring of
 * marks loses each mark whose target slot is overwritten.
 */
#include "RingFile.h"

#include "Clock.h"
#include "LookAheadReader.h"
#include "LookAheadRingFile.h"
#include "RingBytes.h"
#include "RingFileReader.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <vector>

namespace {

// Sixteen bytes leave room for the time stamp at offset 0 and the test value at offset 8.
constexpr int kRecordSize = 16;

// A record: time (stamped by the ring), then a value of our own.
struct Record {
    unsigned char bytes[kRecordSize] = {};
    // Only the value is set here and the time bytes stay zero; the time checked later is the one
    // Append stamped, read back from the ring.
    explicit Record(int32_t value = 0) { StoreInt32Le(bytes + 8, value); }
    int32_t Time() const { return LoadInt32Le(bytes); }
    int32_t Value() const { return LoadInt32Le(bytes + 8); }
};

class RingFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Starting the clock at 1000 s gives the first appended record the time 1000, which the
        // first test checks.
        m_clock.SetWall(std::chrono::system_clock::time_point{std::chrono::seconds{1000}});
        // The clock is installed globally, and TearDown sets it back to null so that no later code
        // reaches this fixture's clock after the fixture is gone.
        SetClock(&m_clock);
    }
    void TearDown() override { SetClock(nullptr); }

    std::string Path(const char* name = "ring.d") const { return (m_data.Path() / name).string(); }
    void SetTime(int64_t seconds) {
        m_clock.SetWall(std::chrono::system_clock::time_point{std::chrono::seconds{seconds}});
    }
    // Appends records with these values, one second apart.
    void AppendValues(RingFile& ring, std::initializer_list<int32_t> values) {
        for (const int32_t v : values) {
            Record r(v);
            // Append returns the slot it wrote and 0 on failure; ASSERT leaves only this helper,
            // so the calling test carries on.
            ASSERT_NE(ring.Append(r.bytes), 0) << v;
            // Advancing after each append stamps consecutive records 1000, 1001 and so on.
            m_clock.Advance(std::chrono::seconds{1});
        }
    }
    // Values from the oldest record to the newest, through a reader.
    static std::vector<int32_t> Values(RingFile& ring) {
        std::vector<int32_t> out;
        auto* reader = new RingFileReader(ring);
        Record r;
        // ReadOldest and ReadNext return the slot read, or 0 once past the newest, so the loop
        // ends at the newest record even when the slot numbers wrap.
        for (int slot = reader->ReadOldest(r.bytes); slot != 0; slot = reader->ReadNext(r.bytes))
            out.push_back(r.Value());
        delete reader;
        return out;
    }

    TempDataFolder m_data;
    ManualClock m_clock;
};

TEST_F(RingFileTest, FiveSlotsHoldFourRecordsThenTheOldestGoes) {
    RingFile ring;
    ASSERT_EQ(ring.Open(Path(), kRecordSize, 5), 0);
    EXPECT_TRUE(ring.IsEmpty());
    AppendValues(ring, {1, 2, 3, 4});
    // Four appends fill slots 1 to 4, so the oldest is in slot 1 and the newest in slot 4.
    EXPECT_TRUE(ring.IsFull());
    EXPECT_EQ(ring.Head(), 1);
    EXPECT_EQ(ring.Tail(), 4);

    auto* reader = new RingFileReader(ring);
    Record r;
    ASSERT_EQ(reader->ReadOldest(r.bytes), 1);
    EXPECT_EQ(r.Value(), 1);
    EXPECT_EQ(r.Time(), 1000);

    Record fifth(5);
    // The fifth record overwrites slot 1, the oldest, so Head moves to 2 and Tail wraps to 1.
    EXPECT_EQ(ring.Append(fifth.bytes), 1);
    EXPECT_EQ(ring.Head(), 2);
    EXPECT_EQ(ring.Tail(), 1);
    // The reader was on slot 1, which now holds another record, so it reports lost. Reading
    // backwards is refused, but ReadNext resumes at the new oldest, slot 2.
    EXPECT_TRUE(reader->IsLost());
    EXPECT_EQ(reader->ReadPrevious(r.bytes), 0);
    ASSERT_EQ(reader->ReadNext(r.bytes), 2);
    EXPECT_EQ(r.Value(), 2);
    EXPECT_FALSE(reader->IsLost());
    EXPECT_EQ(Values(ring), (std::vector<int32_t>{2, 3, 4, 5}));
    // Backwards across the wrap.
    ASSERT_EQ(reader->ReadNewest(r.bytes), 1);
    ASSERT_EQ(reader->ReadPrevious(r.bytes), 4);
    EXPECT_EQ(r.Value(), 4);
}

TEST_F(RingFileTest, RemovingTheLastRecordEmptiesTheRing) {
    RingFile ring;
    ASSERT_EQ(ring.Open(Path(), kRecordSize, 5), 0);
    // RemoveOldest returns the slot of the new oldest record, so both an empty ring and removing
    // its only record give 0.
    EXPECT_EQ(ring.RemoveOldest(), 0);
    AppendValues(ring, {7});
    EXPECT_EQ(ring.RemoveOldest(), 0);
    EXPECT_TRUE(ring.IsEmpty());
    EXPECT_EQ(ring.Head(), ring.Tail());
    auto* reader = new RingFileReader(ring);
    Record r;
    EXPECT_EQ(reader->ReadOldest(r.bytes), 0);
    EXPECT_EQ(reader->Newest(), 0);
    Record again(8);
    // After the ring is emptied, the next append reuses slot 1, where the removed record was.
    EXPECT_EQ(ring.Append(again.bytes), 1);
    AppendValues(ring, {9, 10});
    // With 8, 9 and 10 in slots 1 to 3, removing the oldest returns the new oldest slot, 2.
    EXPECT_EQ(ring.RemoveOldest(), 2);
    EXPECT_EQ(Values(ring), (std::vector<int32_t>{9, 10}));
}

TEST_F(RingFileTest, ReaderAtTheNewestAndOutOfRangeSlots) {
    RingFile ring;
    ASSERT_EQ(ring.Open(Path(), kRecordSize, 5), 0);
    AppendValues(ring, {1, 2});
    auto* reader = new RingFileReader(ring);
    Record r;
    // A fresh reader stands before the oldest record: nothing comes before it, and ReadNext gives
    // slot 1.
    EXPECT_EQ(reader->ReadPrevious(r.bytes), 0);
    ASSERT_EQ(reader->ReadNext(r.bytes), 1);
    ASSERT_EQ(reader->ReadNewest(r.bytes), 2);
    EXPECT_EQ(reader->ReadNext(r.bytes), 0);
    // Slot 0 is the header and 5 lies past the last slot of a five-slot ring, so all four are
    // refused.
    for (const int slot : {0, -1, 5, 1000}) EXPECT_EQ(reader->ReadAt(slot, r.bytes), 0) << slot;
    ASSERT_EQ(reader->ReadAt(2, r.bytes), 2);
    EXPECT_EQ(r.Value(), 2);
}

TEST_F(RingFileTest, SeekTime) {
    RingFile ring;
    ASSERT_EQ(ring.Open(Path(), kRecordSize, 8), 0);
    // Ten records 10 s apart in a ring of 7: the ring has wrapped and holds times 130 to 190.
    for (int i = 0; i < 10; ++i) {
        SetTime(100 + 10 * i);
        // SetTime before each append replaces the one-second advance that AppendValues makes.
        AppendValues(ring, {i});
    }
    // Times 100 to 160 fill slots 1 to 7, then 170, 180 and 190 overwrite slots 1 to 3, which
    // leaves the oldest, time 130, in slot 4.
    ASSERT_EQ(ring.Head(), 4);
    struct Case {
        int32_t t;
        int32_t wantTime;  // 0: no record
    } const kCases[] = {{50, 130},  {129, 130}, {130, 130}, {131, 140}, {155, 160},
                        {160, 160}, {170, 170}, {181, 190}, {190, 190}, {191, 0}};
    auto* reader = new RingFileReader(ring);
    for (const auto& c : kCases) {
        Record r;
        // SeekTime gives the first record at or after t, across the wrap: 155 lands on 160, 181 on
        // 190, anything before 130 on 130, and 191, past the newest, gives 0.
        const int slot = reader->SeekTime(c.t, r.bytes);
        if (c.wantTime == 0) {
            EXPECT_EQ(slot, 0) << c.t;
            continue;
        }
        ASSERT_NE(slot, 0) << c.t;
        EXPECT_EQ(r.Time(), c.wantTime) << c.t;
        Record at;
        // Reading the returned slot directly checks that SeekTime reports the slot it read, not
        // only the record.
        ASSERT_EQ(reader->ReadAt(slot, at.bytes), slot);
        EXPECT_EQ(at.Time(), c.wantTime) << c.t;
    }
}

TEST_F(RingFileTest, SeekTimeAcrossTheWholeTimeRange) {
    // Times near both ends of the 32-bit range: the interpolation must not overflow.
    RingFile ring;
    ASSERT_EQ(ring.Open(Path(), kRecordSize, 40), 0);
    // Forty slots hold all nine records without a wrap, so only the search over widely spread
    // times is tested.
    const int64_t times[] = {-2147483000LL, -2147482000LL, -5, 0, 1, 1000, 2147482000LL,
                             2147483000LL,  2147483600LL};
    for (const int64_t t : times) {
        SetTime(t);
        AppendValues(ring, {0});
    }
    auto* reader = new RingFileReader(ring);
    struct Case {
        int32_t t;
        int64_t want;
    } const kCases[] = {{-2147482500, -2147482000LL}, {-6, -5},    {0, 0},
                        {2, 1000},                    {2147482001, 2147483000LL},
                        {2147483001, 2147483600LL},   {-2147483647 - 1, -2147483000LL}};
    for (const auto& c : kCases) {
        Record r;
        ASSERT_NE(reader->SeekTime(c.t, r.bytes), 0) << c.t;
        EXPECT_EQ(r.Time(), c.want) << c.t;
    }
}

TEST_F(RingFileTest, RecordsSurviveReopenAfterAWrap) {
    {
        RingFile ring;
        ASSERT_EQ(ring.Open(Path(), kRecordSize, 5), 0);
        // Six appends into four data slots put 5 and 6 over slots 1 and 2, so after reopening Head
        // is 3 and Tail is 2.
        AppendValues(ring, {1, 2, 3, 4, 5, 6});
    }
    RingFile ring;
    ASSERT_EQ(ring.Open(Path(), kRecordSize, 5), 0);
    EXPECT_TRUE(ring.IsFull());
    EXPECT_EQ(ring.Head(), 3);
    EXPECT_EQ(ring.Tail(), 2);
    EXPECT_EQ(Values(ring), (std::vector<int32_t>{3, 4, 5, 6}));
    AppendValues(ring, {7});
    EXPECT_EQ(Values(ring), (std::vector<int32_t>{4, 5, 6, 7}));
}

TEST_F(RingFileTest, ShapesOnReopen) {
    {
        RingFile small;
        ASSERT_EQ(small.Open(Path("small.d"), 4, 3), 0);
        // A record size of 4 is raised to 10, enough for the five 16-bit header fields, and the
        // file holds three slots of 10 bytes.
        EXPECT_EQ(small.RecordSize(), 10);
        EXPECT_EQ(std::filesystem::file_size(Path("small.d")), 30u);
        RingFile ring;
        ASSERT_EQ(ring.Open(Path(), kRecordSize, 5), 0);
        AppendValues(ring, {1, 2});
    }
    RingFile other;
    // An existing file keeps its own shape: asking for 9 slots opens the five-slot file and
    // returns 2, with Last still 4.
    EXPECT_EQ(other.Open(Path(), kRecordSize, 9), 2);
    EXPECT_TRUE(other.IsOpen());
    EXPECT_EQ(other.Last(), 4);
    EXPECT_EQ(Values(other), (std::vector<int32_t>{1, 2}));
    RingFile bad;
    // A single slot leaves no data slot after the header, so Open fails with -1 and the ring stays
    // closed.
    EXPECT_EQ(bad.Open(Path(), kRecordSize, 1), -1);
    EXPECT_FALSE(bad.IsOpen());
}

TEST_F(RingFileTest, MismatchedOrDamagedFilesAreRefusedAndLeftAlone) {
    // A header: size, last, head, tail, flags, padded to the record size, then the records.
    auto header = [](int16_t size, int16_t last, int16_t head, int16_t tail, int16_t flags,
                     std::size_t total) {
        std::string s(total, '\0');
        StoreInt16Le(&s[0], size);
        StoreInt16Le(&s[2], last);
        StoreInt16Le(&s[4], head);
        StoreInt16Le(&s[6], tail);
        StoreInt16Le(&s[8], flags);
        return s;
    };
    struct Case {
        const char* name;
        std::string contents;
        int want;
    };
    // 0 opens a sound file and 3 opens one flagged full but unclean; 1 refuses a different record
    // size and -1 refuses a damaged file.
    const Case kCases[] = {
        {"empty file", "", -1},
        {"truncated header", std::string(5, '\x10'), -1},
        {"other record size", header(24, 4, 1, 1, RingFile::kEmpty, 24 * 5), 1},
        {"record size below the minimum", header(4, 4, 1, 1, RingFile::kEmpty, 20), 1},
        {"head beyond the last slot", header(kRecordSize, 4, 7, 1, 0, kRecordSize * 5), -1},
        {"tail at the header", header(kRecordSize, 4, 1, 0, 0, kRecordSize * 5), -1},
        {"no data slot", header(kRecordSize, 0, 1, 1, RingFile::kEmpty, kRecordSize), -1},
        {"shorter than its header says", header(kRecordSize, 4, 1, 2, 0, kRecordSize * 3), -1},
        {"full and empty", header(kRecordSize, 4, 1, 1, 3, kRecordSize * 5), -1},
        {"full but unclean", header(kRecordSize, 4, 1, 2, RingFile::kFull, kRecordSize * 5), 3},
        {"sound", header(kRecordSize, 4, 2, 3, 0, kRecordSize * 5), 0},
    };
    for (const auto& c : kCases) {
        const auto file = m_data.Write("bad.d", c.contents);
        RingFile ring;
        // Each case asks for the same shape, so only the file's contents decide the result.
        EXPECT_EQ(ring.Open(file.string(), kRecordSize, 5), c.want) << c.name;
        EXPECT_EQ(ring.IsOpen(), c.want == 0 || c.want == 3) << c.name;
        if (ring.IsOpen()) continue;
        Record r(1);
        // A refused ring accepts no append, removal or read, and its file keeps exactly the bytes
        // written.
        EXPECT_EQ(ring.Append(r.bytes), 0) << c.name;
        EXPECT_EQ(ring.RemoveOldest(), 0) << c.name;
        auto* reader = new RingFileReader(ring);
        EXPECT_EQ(reader->ReadOldest(r.bytes), 0) << c.name;
        EXPECT_EQ(ReadFile(file), c.contents) << c.name;
    }
}

TEST_F(RingFileTest, RewriteCurrentThenReadOn) {
    RingFile ring;
    ASSERT_EQ(ring.Open(Path(), kRecordSize, 5), 0);
    AppendValues(ring, {1, 2, 3});
    auto* reader = new RingFileReader(ring);
    Record r;
    // A fresh reader has no current record, so there is nothing to rewrite.
    EXPECT_EQ(reader->RewriteCurrent(r.bytes), 0);
    ASSERT_EQ(reader->ReadAt(2, r.bytes), 2);
    // Only the value bytes change; the time read from slot 2 stays in the buffer that is written
    // back.
    StoreInt32Le(r.bytes + 8, 20);
    EXPECT_EQ(reader->RewriteCurrent(r.bytes), 1);
    // Rewriting leaves the reader on slot 2, so ReadNext moves on to slot 3.
    ASSERT_EQ(reader->ReadNext(r.bytes), 3);
    EXPECT_EQ(r.Value(), 3);
    EXPECT_EQ(Values(ring), (std::vector<int32_t>{1, 20, 3}));
    ASSERT_EQ(reader->ReadOldest(r.bytes), 1);
    ring.RemoveOldest();
    // The record under the reader, in slot 1, was just removed, so RewriteCurrent refuses with 0.
    EXPECT_EQ(reader->RewriteCurrent(r.bytes), 0);
}

TEST_F(RingFileTest, LookAheadReaderFollowsTheOldestMark) {
    RingFile target;
    ASSERT_EQ(target.Open(Path("target.d"), kRecordSize, 5), 0);
    // The marks ring follows target, so target must outlive it; reset below ends the marks ring
    // first.
    auto marks = std::make_unique<LookAheadRingFile>();
    ASSERT_EQ(marks->Open(target, Path("marks.d"), kRecordSize, 6), 0);
    LookAheadReader* reader = marks->Reader();
    ASSERT_NE(reader, nullptr);
    EXPECT_TRUE(reader->IsLost());

    Record mark;
    // Append fails while target is empty. Once target has a record, the mark receives the target's
    // newest slot in bytes 4 to 7.
    EXPECT_EQ(marks->Append(mark.bytes), 0);  // nothing to point at yet
    AppendValues(target, {1});
    EXPECT_EQ(marks->Append(mark.bytes), 1);
    EXPECT_EQ(LoadInt32Le(mark.bytes + 4), 1);
    AppendValues(target, {2});
    ASSERT_EQ(marks->Append(mark.bytes), 2);
    ASSERT_EQ(marks->Append(mark.bytes), 3);  // a second mark on slot 2
    // The reader follows the oldest mark, which points at target slot 1.
    EXPECT_EQ(reader->Current(), 1);
    EXPECT_FALSE(reader->IsLost());

    AppendValues(target, {3, 4});
    // The target is full: its next record overwrites slot 1, and the mark on it goes.
    AppendValues(target, {5});
    EXPECT_EQ(reader->Current(), 2);
    EXPECT_FALSE(reader->IsLost());
    // Removing the mark on target slot 1 makes mark slot 2 the oldest, so the reader moves to
    // target slot 2.
    EXPECT_EQ(marks->Head(), 2);
    // Overwriting slot 2 removes both marks on it; none is left.
    AppendValues(target, {6});
    EXPECT_EQ(reader->Current(), 0);
    EXPECT_TRUE(reader->IsLost());
    EXPECT_TRUE(marks->IsEmpty());

    // The emptied marks ring writes again at its last tail, slot 3, and the new mark takes the
    // target's newest slot, 2, which now holds value 6.
    ASSERT_EQ(marks->Append(mark.bytes), 3);
    EXPECT_EQ(reader->Current(), 2);
    marks.reset();  // the look-ahead ring goes first, taking its reader with it
    AppendValues(target, {7});
}

}  // namespace
