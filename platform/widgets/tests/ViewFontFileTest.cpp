/*
 * Checks the fixed binary font records: writing and reading whole files, encoding and decoding
 * single records, and byte offsets read straight from the written file. ViewFontSet loads a
 * window's fonts from such a file and writes copies of a painter's font when the file is absent.
 * It saves a changed font at once and reports a save that fails. Damaged, short and missing files
 * are covered, and the format code is checked to stay free of Qt includes.
 */
#include "ViewFontFile.h"
#include "ViewFontSet.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include "AtomicFile.h"
#include "TestSupport.h"

namespace {

// A bold (weight 700), italic record with the given height, face and colour; pitchAndFamily 2 only
// fills that field.
FontFileRecord SampleRecord(int height, const char* face, std::uint32_t colour) {
    FontFileRecord r;
    r.logFont.height = height;
    r.logFont.weight = 700;
    r.logFont.italic = 1;
    r.logFont.pitchAndFamily = 2;
    r.logFont.SetFaceName(face);
    r.colour = colour;
    return r;
}

// Reads a little-endian 32-bit integer starting at byte at, low byte first: the bytes 0x88 0x13 0
// 0 give 5000.
std::int32_t Int32At(const std::string& bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return static_cast<std::int32_t>(v);
}

}  // namespace

TEST(ViewFontFile, RecordsRoundTripWithTheFixedLayout) {
    TempDataFolder data;
    const auto file = data.Path() / "laserfnt.d";
    const std::vector<FontFileRecord> records = {SampleRecord(-24, "DejaVu Sans", 0x000000FF),
                                                 SampleRecord(13, "Courier", 0x00123456)};
    ASSERT_TRUE(WriteFontFile(file, records));

    const std::string bytes = ReadFile(file);
    // The file is the records back to back, with nothing before or between them.
    ASSERT_EQ(bytes.size(), 2 * kFontRecordBytes);
    // Second record: height at 4, weight at 20, italic at 24, face at 32, colour at 64.
    const std::size_t second = kFontRecordBytes;
    // Offsets 0 and 68 hold zero for these records.
    EXPECT_EQ(Int32At(bytes, second + 0), 0);
    EXPECT_EQ(Int32At(bytes, second + 4), 13);
    EXPECT_EQ(Int32At(bytes, second + 20), 700);
    EXPECT_EQ(bytes[second + 24], 1);
    EXPECT_EQ(std::string(bytes.c_str() + second + 32), "Courier");
    EXPECT_EQ(Int32At(bytes, second + 64), 0x00123456);
    EXPECT_EQ(Int32At(bytes, second + 68), 0);

    const FontFileContents back = ReadFontFile(file, 2);
    ASSERT_TRUE(back.opened);
    ASSERT_EQ(back.records.size(), 2u);
    // Records come back as optionals; each one that decoded must equal the record that was
    // written.
    EXPECT_EQ(*back.records[0], records[0]);
    EXPECT_EQ(*back.records[1], records[1]);
}

TEST(ViewFontFile, DamagedRecordsAreRefused) {
    struct Case {
        const char* name;
        void (*damage)(std::uint8_t* rec);
    };
    const Case cases[] = {
        {"face name without its terminator",
         [](std::uint8_t* rec) { std::memset(rec + 32, 'A', 32); }},
        {"weight above 1000", [](std::uint8_t* rec) { rec[20] = 0xE9; rec[21] = 0x03; }},
        {"negative weight", [](std::uint8_t* rec) { std::memset(rec + 20, 0xFF, 4); }},
        {"height of 5000 pixels", [](std::uint8_t* rec) { rec[4] = 0x88; rec[5] = 0x13; }},
    };
    const auto good = EncodeFontRecord(SampleRecord(-20, "Sans", 0));
    ASSERT_TRUE(DecodeFontRecord(good.data()).has_value());
    for (const Case& c : cases) {
        // Each case damages a fresh copy of a record that decodes.
        auto bytes = good;
        c.damage(bytes.data());
        EXPECT_FALSE(DecodeFontRecord(bytes.data()).has_value()) << c.name;
    }
}

TEST(ViewFontFile, ShortAndMissingFiles) {
    TempDataFolder data;
    const auto rec = EncodeFontRecord(SampleRecord(-20, "Sans", 7));
    // One whole record and half of the next: only the whole one is read.
    std::string bytes(reinterpret_cast<const char*>(rec.data()), rec.size());
    // Thirty-six bytes is half of a 72-byte record; the partial tail is dropped, and the file is
    // still read.
    bytes += bytes.substr(0, 36);
    const auto file = data.Write("twobtfnt.d", bytes);
    const FontFileContents contents = ReadFontFile(file, 2);
    EXPECT_TRUE(contents.opened);
    ASSERT_EQ(contents.records.size(), 1u);
    EXPECT_EQ(contents.records[0]->colour, 7u);

    const FontFileContents missing = ReadFontFile(data.Path() / "none.d", 2);
    // A missing file reports that it was not opened and gives no records.
    EXPECT_FALSE(missing.opened);
    EXPECT_TRUE(missing.records.empty());
}

TEST(ViewFontSet, FirstRunWritesFiveCopiesOfThePaintersFont) {
    TempDataFolder data;
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter dc(&image);
    QFont font = dc.font();
    font.setPixelSize(17);
    font.setItalic(true);
    dc.setFont(font);

    ViewFontSet set;
    const auto file = data.Path() / "strtfont.d";
    // strtfont.d does not exist yet, so Load writes one record per font, five in this case.
    ASSERT_TRUE(set.Load(dc, 5, file));
    const std::string bytes = ReadFile(file);
    // Five records of 72 bytes each, all copies of the first.
    ASSERT_EQ(bytes.size(), 360u);
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(bytes.substr(72 * i, 72), bytes.substr(0, 72)) << "record " << i;
    EXPECT_EQ(set[0].LogFont().italic, 1);
    // The painter's 17-pixel italic font is stored with a positive height.
    EXPECT_GT(set[0].LogFont().height, 0);
    EXPECT_EQ(set[0].ColourRef(), 0u);

    // A font change is saved at once and read back by the next window.
    LogFontRecord chosen = set[3].LogFont();
    chosen.height = -30;
    chosen.SetFaceName("Serif");
    // ApplyChoice returns 1, and a height of -30 gives a pixel size of 30.
    EXPECT_EQ(set[3].ApplyChoice(chosen, 0x0000FF00), 1);
    EXPECT_EQ(set[3].Font().pixelSize(), 30);

    ViewFontSet again;
    ASSERT_TRUE(again.Load(dc, 5, file));
    EXPECT_EQ(again[3].LogFont(), chosen);
    // Colours keep red in the low byte: 0x0000FF00 reads back as green, and 0x00FF0000 in the next
    // test reads back as blue.
    EXPECT_EQ(again[3].Colour(), QColor(0, 255, 0));
    // Fonts that were not changed read back as they were.
    EXPECT_EQ(again[2].LogFont(), set[2].LogFont());
}

TEST(ViewFontSet, DamagedOrMissingRecordsTakeThePaintersFont) {
    TempDataFolder data;
    auto first = EncodeFontRecord(SampleRecord(-22, "Serif", 0x00FF0000));
    auto second = first;
    std::memset(second.data() + 32, 'x', 32);  // face name runs past its field
    std::string bytes(reinterpret_cast<const char*>(first.data()), first.size());
    bytes.append(reinterpret_cast<const char*>(second.data()), second.size());
    const auto file = data.Write("laserfnt.d", bytes);

    QImage image(10, 10, QImage::Format_RGB32);
    QPainter dc(&image);
    ViewFontSet set;
    // Three fonts are asked of a file with two records: the first decodes, the second is refused
    // and the third is missing.
    ASSERT_TRUE(set.Load(dc, 3, file));
    EXPECT_EQ(set[0].LogFont().FaceName(), "Serif");
    EXPECT_EQ(set[0].Colour(), QColor(0, 0, 255));
    for (int i : {1, 2}) {
        // Each refused or missing font takes the painter's family and colour 0.
        EXPECT_EQ(set[i].LogFont().FaceName(), dc.font().family().toStdString()) << i;
        EXPECT_EQ(set[i].ColourRef(), 0u) << i;
    }
    // A file that was there is left as it was until a font is changed.
    EXPECT_EQ(ReadFile(file), bytes);
}

// A display font chosen in a window's font dialog was kept for that window only, without a word,
// when its font file could not be written.
TEST(ViewFontSet, AFontChoiceThatCannotBeSavedIsToldAndStillUsed) {
    TempDataFolder data;
    RecordingUi ui;
    QImage image(10, 10, QImage::Format_RGB32);
    QPainter dc(&image);
    ViewFontSet set;
    const auto file = data.Path() / "tbfont.d";
    ASSERT_TRUE(set.Load(dc, 2, file));
    // Replacing the file with a directory that holds a file makes the next write fail with EISDIR.
    std::filesystem::remove(file);
    data.Write("tbfont.d/kept", "kept");
    LogFontRecord chosen = set[1].LogFont();
    chosen.height = -25;
    EXPECT_EQ(set[1].ApplyChoice(chosen, 0x000000FF), 1);
    // Exactly one message is shown, naming the file and the system's text for EISDIR.
    EXPECT_EQ(ui.TakeTexts(),
              std::vector<std::string>{CannotWriteMessage(file, std::strerror(EISDIR))});
    EXPECT_EQ(set[1].Font().pixelSize(), 25) << "used in this window all the same";
    // The failed save leaves the directory's contents as they were.
    EXPECT_EQ(data.Read("tbfont.d/kept"), "kept");
}

TEST(ViewFontFile, FileFormatCodeHasNoQt) {
    for (const char* name : {"ViewFontFile.h", "ViewFontFile.cpp"}) {
        // SourceDir points into the source tree, so the test reads the format code's own text.
        const std::string text = ReadFile(SourceDir() / "platform" / "widgets" / name);
        ASSERT_FALSE(text.empty()) << name;
        EXPECT_EQ(text.find("#include <Q"), std::string::npos) << name;
    }
}
