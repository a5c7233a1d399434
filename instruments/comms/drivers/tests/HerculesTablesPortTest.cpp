// The Hercules tables against a scripted Hercules on a pseudo-terminal, through the manager's
// instrument port.
#include "HerculesTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "DriverFixture.h"
#include "InstrumentCommands.h"
#include "InstrumentLinePorts.h"
#include "PolarSheet.h"
#include "PolarTable.h"
#include "ScriptedHercules.h"
#include "ScriptedPeer.h"

namespace {

// Drives the Hercules true wind table and the polar transfer against a scripted Hercules that
// answers from HerculesMemory. Each exchange runs through a ChannelLinePort opened in its own
// block, so the port is gone before the lock, the heard lines or the user texts are checked. The
// peer's record of heard lines then shows which requests the program sent and how often. Wait
// divides every requested wait by five, so answer windows pass quickly while the peer still
// answers in time.
class HerculesTablesPortTest : public DriverFixture {
protected:
    /// The exchange's waits, shortened (the peer answers within a few milliseconds, a few tens
    /// on a loaded machine or in a sanitizer build: the answer windows stay above 100 ms, so that
    /// no request is sent twice).
    static void Wait(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms / 5 + 1)); }
    // Full path of a file in the fixture's data folder, in the form the sheet and table loaders
    // take.
    std::string Path(const char* name) const { return (m_data.Path() / name).string(); }
    // Counts heard lines that start with prefix: rfind from position 0 can only match at the start
    // of a line.
    static int Count(const std::vector<std::string>& heard, const std::string& prefix) {
        return static_cast<int>(std::count_if(heard.begin(), heard.end(),
                                              [&](const std::string& h) { return h.rfind(prefix, 0) == 0; }));
    }
    // Shared with the peer's thread, which calls Answer on it; Set and Value take its mutex, so
    // the test may use them while the peer runs.
    HerculesMemory m_herc;
};

// A header line and two data rows; Load of this text is expected to return 1, and the same file
// also feeds a PolarSheet.
constexpr const char* kPolar =
    " Vb Ab V70 A70 V90 A90 V120 A120 Vr Ar V180 A180\n"
    "  6 5.10 44 6.20 70 6.50 90 6.30 120 5.40 150 5.00 180\n"
    " 10 6.40 41 7.40 70 7.80 90 7.60 120 6.90 155 6.50 180\n";

TEST_F(HerculesTablesPortTest, TrueWindTableComesUpAndAValueGoesDown) {
    InstrumentSystem system(kHercules);
    ScriptedPeer peer(m_line, [&](const std::string& line) { return m_herc.Answer(line); });
    TrueWindCorrectionTable table;
    {
        // The port is destroyed at the end of this block, before LockIsFree is checked.
        ChannelLinePort port(system, Wait);
        ASSERT_TRUE(table.Read(port));
    }
    EXPECT_FLOAT_EQ(table.Value(0, 0), 1.0f);
    EXPECT_FLOAT_EQ(table.Value(3, 5), 4.5f);
    EXPECT_TRUE(LockIsFree(system));
    // Looked for only after the port has closed; the first line the peer heard must be "#OS,0".
    ASSERT_TRUE(peer.WaitFor("#OS,1"));

    // Through the manager's command sender, as the program installs it.
    ManagerCommands commands(system);
    // Goes out through the ManagerCommands just installed: cell (0,0) reaches the peer as
    // "#TI,1,25,-003.5", with a sign and three integer digits.
    table.SetValue(0, 0, -3.5f);
    EXPECT_FLOAT_EQ(table.Value(0, 0), -3.5f);
    EXPECT_TRUE(peer.WaitFor("#TI,1,25,-003.5"));
    peer.Stop();
    const auto heard = peer.Heard();
    EXPECT_EQ(heard.front(), "#OS,0");
    // Exactly 24 "#TO," requests, although every answer arrives after an extra "U7,25,9.9" line
    // that the read must skip without asking again.
    EXPECT_EQ(Count(heard, "#TO,"), 24);
    EXPECT_EQ(m_ui.TakeTexts(), std::vector<std::string>{});
}

TEST_F(HerculesTablesPortTest, PolarGoesDownAndComesBack) {
    m_data.Write("p.d", kPolar);
    PolarSheet sheet(Path("p.d"), 2, 12, 2);
    PolarTable table;
    ASSERT_EQ(table.Load(Path("p.d")), 1);
    InstrumentSystem system(kHercules);
    ScriptedPeer peer(m_line, [&](const std::string& line) { return m_herc.Answer(line); });
    {
        ChannelLinePort port(system, Wait);
        HerculesPolarTransfer down(sheet, &table, HerculesPolarTransfer::kDownload);
        // Writes the sheet to the peer, which stores each "#PI" value as "%.2f" text.
        ASSERT_EQ(down.Run(port), HerculesPolarTransfer::Result::kDone);
    }
    EXPECT_TRUE(LockIsFree(system));
    PolarSheet copy(Path("p.d"), 2, 12, 2);
    {
        ChannelLinePort port(system, Wait);
        // Reads the stored polar back into a fresh sheet; no table is given for this direction.
        HerculesPolarTransfer up(copy, nullptr, HerculesPolarTransfer::kUpload);
        ASSERT_EQ(up.Run(port), HerculesPolarTransfer::Result::kDone);
    }
    // The transfer's closing line may still be on its way to the peer.
    for (int i = 0; i < 600 && Count(peer.Heard(), "#OS,1") < 2; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    peer.Stop();
    const auto heard = peer.Heard();
    // Forty-two "#PI," lines over both transfers, and one closing "#OS,1" per transfer.
    EXPECT_EQ(Count(heard, "#PI,"), 42);
    EXPECT_EQ(Count(heard, "#OS,1"), 2);
    for (int r = 0; r < 2; ++r) {
        EXPECT_FLOAT_EQ(copy.KeyAt(r), sheet.KeyAt(r));
        // Values are stored with two decimals and no drift, so columns 0 and 8 return within 0.02;
        // columns 1 and 9 are held only to 0.5.
        EXPECT_NEAR(copy.At(r, 0), sheet.At(r, 0), 0.02) << r;
        EXPECT_NEAR(copy.At(r, 1), sheet.At(r, 1), 0.5) << r;
        EXPECT_NEAR(copy.At(r, 9), sheet.At(r, 9), 0.5) << r;
        EXPECT_NEAR(copy.At(r, 8), sheet.At(r, 8), 0.02) << r;
    }
    EXPECT_TRUE(m_ui.TakeTexts().empty());
}

TEST_F(HerculesTablesPortTest, ReadBackCatchesAChangedValueAndASilentPeerEndsTheTransfer) {
    m_data.Write("p.d", kPolar);
    PolarSheet sheet(Path("p.d"), 2, 12, 2);
    PolarTable table;
    ASSERT_EQ(table.Load(Path("p.d")), 1);
    InstrumentSystem system(kHercules);
    ScriptedPeer peer(m_line, [&](const std::string& line) { return m_herc.Answer(line); });
    // Every stored value now gains 0.01, so 5.10 is kept as "5.11" and the read back after writing
    // differs, which fails the download.
    m_herc.Set(0.01, false);
    {
        ChannelLinePort port(system, Wait);
        HerculesPolarTransfer down(sheet, &table, HerculesPolarTransfer::kDownload);
        EXPECT_EQ(down.Run(port), HerculesPolarTransfer::Result::kFailed);
    }
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{"ERROR: failure in writing polar\nCheck connections and protocol"});
    ASSERT_TRUE(peer.WaitFor("#OS,1"));
    // The failing cell is sent five times in all before the download reports kFailed.
    EXPECT_EQ(Count(peer.Heard(), "#PI,0,02,"), 5);

    // Silent makes Answer return nothing, so each "#PO" request goes unanswered.
    m_herc.Set(0.01, true);
    {
        ChannelLinePort port(system, Wait);
        HerculesPolarTransfer up(sheet, nullptr, HerculesPolarTransfer::kUpload);
        EXPECT_EQ(up.Run(port), HerculesPolarTransfer::Result::kFailed);
        EXPECT_EQ(up.Mode(), HerculesPolarTransfer::kUpload);
    }
    EXPECT_EQ(m_ui.TakeTexts(),
              std::vector<std::string>{"ERROR: failure in reading polar\nCheck connections and protocol"});
    peer.Stop();
    // Five "#PO,0,19" requests for the unanswered value before the upload gives up, and the lock
    // is released afterwards.
    EXPECT_EQ(Count(peer.Heard(), "#PO,0,19"), 5);
    EXPECT_TRUE(LockIsFree(system));
}

}  // namespace
