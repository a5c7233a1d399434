/*
 * Tests the waypoint editor document (VEdWayDc) and the high-water editor document (VEdHWDoc). For
 * each, a file is read into areas of marks or into ports of tide entries, and the test checks the
 * layout written back and that the written file reads back the same. Setters take typed text, so
 * the tests check what they accept and what they refuse, and that a refusal leaves the field and
 * the modified flag as they were. Files live in a TempDataFolder. RecordingUi collects every
 * message meant for the navigator, and TakeTexts drains it between checks.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>

#include "HighWaterDoc.h"
#include "TestSupport.h"
#include "TypedPosition.h"
#include "WaypointEditDoc.h"

namespace {

TEST(WaypointEditDoc, ReadsAreasAndWritesTheFileLayout) {
    TempDataFolder tmp;
    // The heading line before "Start" is not kept, and the mark after the "=" line is never read.
    // The expected Text shows a blank line after each area's last mark and also after the third
    // mark of Solent.
    const auto file = tmp.Write("j_way01.d",
                                "heading text\n"
                                "Start\n"
                                " 1 Committee CB 5045.5000N 00118.2500W\n"
                                " 2 Pin PN 5045.6000N 00118.4000W\n"
                                "\n"
                                "Solent\n"
                                " 3 A a 5001.0000N 00101.0000E\n"
                                " 4 B b 5002.0000N 00102.0000E\n"
                                " 5 C c 5003.0000N 00103.0000E\n"
                                " 6 D d 5004.0000S 00104.0000W\n"
                                "=======\n"
                                " 7 After x 5005.0000N 00105.0000E\n");
    VEdWayDc doc;
    ASSERT_TRUE(doc.ReadWaypointFile(file));
    // There are two areas, Start and Solent; the "=" line closes reading, so it starts no third
    // area.
    ASSERT_EQ(doc.areas.size(), 2u);
    EXPECT_EQ(doc.areas[1]->items.size(), 4u);
    EXPECT_EQ(doc.Text(),
              "Start\n"
              "   1 Committee  CB   5045.5000N  00118.2500W\n"
              "   2 Pin        PN   5045.6000N  00118.4000W\n"
              "\n"
              "Solent\n"
              "   3 A          a    5001.0000N  00101.0000E\n"
              "   4 B          b    5002.0000N  00102.0000E\n"
              "   5 C          c    5003.0000N  00103.0000E\n"
              "\n"
              "   6 D          d    5004.0000S  00104.0000W\n"
              "\n"
              "=======\n"
              "IMPORTANT: do NOT REMOVE above line of ='s\n"
              "\n");
    // Marked modified by hand so the check below shows that a successful write clears the flag.
    doc.modified = true;
    ASSERT_TRUE(doc.WriteWaypointFile(file));
    EXPECT_FALSE(doc.modified);
    // The file on disk is exactly what Text produces, footer included.
    EXPECT_EQ(tmp.Read("j_way01.d"), doc.Text());
    VEdWayDc back;
    ASSERT_TRUE(back.ReadWaypointFile(file));
    // A round trip: reading the written layout gives the same text again.
    EXPECT_EQ(back.Text(), doc.Text());
}

TEST(WaypointEditDoc, ALineOfAnotherShapeEndsTheReading) {
    TempDataFolder tmp;
    const auto file = tmp.Write("j_way01.d",
                                "Start\n 1 A a 5001.0000N 00101.0000E\n 2 B 5002.0000N 00102.0000E\n"
                                " 3 C c 5003.0000N 00103.0000E\n");
    VEdWayDc doc;
    ASSERT_TRUE(doc.ReadWaypointFile(file));
    ASSERT_EQ(doc.areas.size(), 1u);
    EXPECT_EQ(doc.areas[0]->items.size(), 1u);
    VEdWayDc missing;
    // A file that does not exist makes the read fail and leaves no areas behind.
    EXPECT_FALSE(missing.ReadWaypointFile(tmp.Path() / "none.d"));
    EXPECT_TRUE(missing.areas.empty());
}

TEST(WaypointEditDoc, SettersKeepTheFileReadable) {
    RecordingUi ui;
    VEdWayDc doc;
    auto item = VEdWayDc::NewItem();
    EXPECT_EQ(item->name, "t");
    // Blanks become "_" and the name is cut to 12 characters: "North Head Buoy" gives
    // "North_Head_B".
    doc.SetName(*item, "North Head Buoy");
    EXPECT_EQ(item->name, "North_Head_B");
    doc.SetCode(*item, "N H");
    EXPECT_EQ(item->code, "N_H");
    EXPECT_TRUE(doc.SetLatitude(*item, "5030.5000S"));
    // One unit is a hundredth of a second of arc, 360000 to the degree and 6000 to the minute, so
    // 0.5' is 3000. South is negative.
    EXPECT_EQ(item->lat, -(50 * 360000 + 30 * 6000 + 3000));
    // The space makes this longitude refused, with the message below, and lon keeps its earlier 0.
    EXPECT_FALSE(doc.SetLongitude(*item, "001 30.0E"));
    EXPECT_EQ(item->lon, 0);
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{"ERROR: no spaces allowed in latitude or longitude"});
    // Set by the setters that were accepted; the refused longitude did not undo it.
    EXPECT_TRUE(doc.modified);
    // A text read otherwise than meant is refused with what was typed; the mark keeps its place.
    for (const char* refused : {"50.5S", "5060.0S", "5030.5E", "-5030.5S"}) {
        EXPECT_FALSE(doc.SetLatitude(*item, refused)) << refused;
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{TypedAngleRefusal(refused, false)});
    }
    EXPECT_EQ(item->lat, -(50 * 360000 + 30 * 6000 + 3000));
    EXPECT_TRUE(doc.SetLongitude(*item, "18000.0000W"));
    // 180° W is accepted at its full value, -64800000 units.
    EXPECT_EQ(item->lon, -180 * 360000) << "the date line itself";

    // New areas go after the existing ones, so "West side" (stored as "West_side") is areas[0].
    doc.NewArea("West side");
    doc.NewArea("East");
    EXPECT_EQ(doc.areas[0]->name, "West_side");
    doc.CutArea(0);
    ASSERT_TRUE(doc.areaClipboard);
    // The cut area goes onto areaClipboard. Pasting past the end appends it after "East".
    ASSERT_TRUE(doc.PasteArea(5));  // past the end: appended
    EXPECT_EQ(doc.areas[1]->name, "West_side");
    // A second paste is refused, so the clipboard yields its area for one paste only.
    EXPECT_FALSE(doc.PasteArea(0));
}

TEST(WaypointEditDoc, AnEmptyNameOrCodeIsRefused) {
    RecordingUi ui;
    VEdWayDc doc;
    auto item = VEdWayDc::NewItem();
    // Empty text is refused for both fields with one message each. Name, code and the modified
    // flag stay untouched.
    EXPECT_FALSE(doc.SetName(*item, ""));
    EXPECT_FALSE(doc.SetCode(*item, ""));
    EXPECT_EQ(item->name, "t");
    EXPECT_EQ(item->code, "t");
    EXPECT_FALSE(doc.modified);
    EXPECT_EQ(ui.TakeTexts(), (std::vector<std::string>{"ERROR: a mark needs a name",
                                                        "ERROR: a mark needs a code"}));
    // A blank is a character: it is kept, made "_".
    EXPECT_TRUE(doc.SetCode(*item, " "));
    EXPECT_EQ(item->code, "_");
}

// Three lines per port: header, times, heights. The second port uses CRLF endings, a three-digit
// time "930" and a last height "10" with no line end, so reading must tolerate all three.
constexpr const char* kTides =
    "  1 Dover  6.7  5.3 260105\n"
    " 2330 1145 0005\n"
    "  6.7  5.3  6.0\n"
    "\n"
    "  2 Saint-Peter-Port-Harbour  9.0  6.5 051231\r\n"
    " 930 2100\r\n"
    "  8.0  10";

TEST(HighWaterDoc, ReadsPortsWholeAndWritesTheFileLayout) {
    TempDataFolder tmp;
    const auto file = tmp.Write("tides.d", kTides);
    VEdHWDoc doc;
    ASSERT_TRUE(doc.Read(file));
    ASSERT_EQ(doc.ports.size(), 2u);
    EXPECT_EQ(doc.ports[1]->name, "Saint-Peter-Port-Harbour");
    EXPECT_EQ(doc.ports[1]->DateText(), "051231");
    ASSERT_EQ(doc.ports[1]->entries.size(), 2u);
    EXPECT_EQ(VEdHWDoc::TimeText(*doc.ports[1]->entries[0]), "0930");
    // Heights are shown with one decimal, so the integer "10" reads as 10.0.
    EXPECT_EQ(VEdHWDoc::HeightText(*doc.ports[1]->entries[1]), "10.0");  // last digit kept
    ASSERT_TRUE(doc.Write(file));
    // The write uses LF endings only, pads times to four digits and heights to width 4 with one
    // decimal. It adds a blank line, a row of "=" and a key to the three line types.
    EXPECT_EQ(tmp.Read("tides.d"),
              "  1 Dover  6.7  5.3 260105\n"
              " 2330 1145 0005\n"
              "  6.7  5.3  6.0\n"
              "\n"
              "  2 Saint-Peter-Port-Harbour  9.0  6.5 051231\n"
              " 0930 2100\n"
              "  8.0 10.0\n"
              "\n"
              "=================================================\n"
              "line 1:  port number, port name, MHWS, MHWN, startday as yymmdd\n"
              "line 2:  times of consecutive high tides\n"
              "line 3:  heights of consecutive high tides\n"
              "repeat lines 1-3\n"
              "\n");
}

// The waypoint and high-water editors' writes, with a folder where the file should go: the
// navigator is told the file and the system's reason, the folder stays, and the document stays
// modified (its dialog stays open to try again).
TEST(EditorDocWrites, AFileThatCannotBeWrittenIsToldAndTheDocumentStaysModified) {
    TempDataFolder tmp;
    RecordingUi ui;
    VEdWayDc marks;
    ASSERT_TRUE(marks.ReadWaypointFile(tmp.Write("j_way01.d", "Start\n 1 A a 5001.0000N 00101.0000E\n")));
    VEdHWDoc tides;
    ASSERT_TRUE(tides.Read(tmp.Write("tides.d", kTides)));
    // One table drives both documents' writes. Each case points at that document's modified flag
    // and wraps its write call.
    const struct Case {
        const char* file;
        bool* modified;
        std::function<bool(const std::filesystem::path&)> write;
    } cases[] = {
        {"j_way01.d", &marks.modified,
         [&](const std::filesystem::path& f) { return marks.WriteWaypointFile(f); }},
        {"tides.d", &tides.modified, [&](const std::filesystem::path& f) { return tides.Write(f); }},
    };
    for (const Case& c : cases) {
        const std::filesystem::path file = tmp.Path() / c.file;
        // A directory is put where the file should be, so opening it for writing fails with
        // EISDIR.
        std::filesystem::remove(file);
        std::filesystem::create_directory(file);
        *c.modified = true;
        EXPECT_FALSE(c.write(file)) << c.file;
        // Exactly one message names the full path and the system text for EISDIR.
        EXPECT_EQ(ui.TakeTexts(),
                  std::vector<std::string>{"cannot write " + file.string() + ": " +
                                           std::strerror(EISDIR)})
            << c.file;
        EXPECT_TRUE(*c.modified) << c.file;
        EXPECT_TRUE(std::filesystem::is_directory(file)) << c.file;
    }
}

TEST(HighWaterDoc, StartDayTakesOnlyValidDates) {
    // Each case gives typed text, whether it is taken, and the DateText expected afterwards.
    struct Case {
        const char* text;
        bool taken;
        const char* date;
    } cases[] = {
        {"270315", true, "270315"}, {"0720", true, "260720"}, {"09", true, "260109"},
        {"271315", false, "260105"}, {"2603", false, "260105"}, {"260100", false, "260105"},
        {"26a105", false, "260105"}, {"2601051", false, "260105"}, {"", false, "260105"},
        {"5", false, "260105"},      {"26010", false, "260105"},
    };
    for (const auto& c : cases) {
        VEdHWDoc doc;
        HighWaterPort port;
        port.year = 26;
        // The month is stored from zero: month 0 prints as "01", so the start date reads "260105".
        port.month = 0;
        port.day = 5;
        EXPECT_EQ(doc.SetDate(port, c.text), c.taken) << c.text;
        EXPECT_EQ(port.DateText(), c.date) << c.text;
        // Only an accepted date marks the document modified.
        EXPECT_EQ(doc.modified, c.taken) << c.text;
    }
}

TEST(HighWaterDoc, EntriesStayBetweenOneAndSixteen) {
    VEdHWDoc doc;
    HighWaterPort port;
    port.entries.push_back(std::make_unique<HighWaterEntry>());
    EXPECT_FALSE(doc.Cut(port, 0));  // the last entry stays
    // Fifteen inserts at the front bring the port to its limit of sixteen entries. A further
    // insert is then refused.
    for (int i = 1; i < 16; ++i) EXPECT_TRUE(doc.Insert(port, 0, std::make_unique<HighWaterEntry>()));
    EXPECT_FALSE(doc.Insert(port, 16, std::make_unique<HighWaterEntry>()));
    // Cutting takes the port to 15 entries and puts the cut entry on the clipboard.
    ASSERT_TRUE(doc.Cut(port, 3));
    doc.clipboard->time = 930;
    // Index 15 equals the size here, so the insert appends and fills the port again.
    EXPECT_TRUE(doc.Insert(port, 15, std::make_unique<HighWaterEntry>()));
    EXPECT_FALSE(doc.Paste(port, 16));  // full: the paste onto the trailing row is refused too
    ASSERT_TRUE(doc.clipboard);
    EXPECT_EQ(port.entries.size(), 16u);
    // This cut replaces the clipboard, so the paste below restores the entry from index 0, not the
    // one with time 930.
    EXPECT_TRUE(doc.Cut(port, 0));
    EXPECT_TRUE(doc.Paste(port, 15));  // the entry cut last
    EXPECT_EQ(port.entries.size(), 16u);

    HighWaterEntry e;
    // "930" is stored as 930 and printed with a leading zero. Invalid text leaves the stored time
    // as it was.
    EXPECT_TRUE(doc.SetTime(e, "930"));
    EXPECT_EQ(VEdHWDoc::TimeText(e), "0930");
    EXPECT_FALSE(doc.SetTime(e, "abc"));
    EXPECT_EQ(e.time, 930);
    EXPECT_TRUE(doc.SetHeight(e, "10"));
    EXPECT_EQ(VEdHWDoc::HeightText(e), "10.0");
    EXPECT_FALSE(doc.SetHeight(e, "x"));
}

}  // namespace
