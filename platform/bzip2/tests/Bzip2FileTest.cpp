/*
 * Google Test checks of DecompressBzip2File. Each test writes bzip2 data made by CompressBzip2
 * into a per-test temporary folder. The tests cover a round trip across many blocks, concatenated
 * streams, removal of the output on bad input, and an output left alone when the input is missing.
 */
#include "Bzip2File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "Bzip2TestData.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

void WriteBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// Not very compressible, and longer than several 4,096-byte blocks on both sides.
std::string Sample(std::size_t n) {
    std::string s(n, '\0');
    uint32_t x = 12345;
    for (auto& c : s) {
        // A fixed-seed linear congruential step makes the same sample on every run, using only the
        // 17 letters 'a' to 'q'.
        x = x * 1103515245u + 12345u;
        c = static_cast<char>((x >> 16) % 17 + 'a');
    }
    return s;
}

// Each test gets its own TempDataFolder, and In and Out name the input and output files inside it.
class Bzip2FileTest : public ::testing::Test {
protected:
    TempDataFolder m_data;
    fs::path In() const { return m_data.Path() / "in.bz2"; }
    fs::path Out() const { return m_data.Path() / "out.grb"; }
};

TEST_F(Bzip2FileTest, DecompressesWholeFileAcrossBlocks) {
    const std::string plain = Sample(50'000);
    WriteBytes(In(), CompressBzip2(plain));
    std::string error;
    ASSERT_TRUE(DecompressBzip2File(In(), Out(), &error)) << error;
    EXPECT_EQ(plain, ReadFile(Out()));
}

TEST_F(Bzip2FileTest, TakesConcatenatedStreams) {
    const std::string a = Sample(9000), b = "second part\n";
    WriteBytes(In(), CompressBzip2(a) + CompressBzip2(b));
    ASSERT_TRUE(DecompressBzip2File(In(), Out()));
    EXPECT_EQ(a + b, ReadFile(Out()));
}

// A damaged or cut file gives no output file at all: nothing half-written is left to deliver.
TEST_F(Bzip2FileTest, FailureRemovesOutput) {
    const std::string good = CompressBzip2(Sample(20'000));
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"cut short", good.substr(0, good.size() / 2)},
        {"not bzip2", "GRIB this is plain data"},
        {"empty", ""},
        {"damaged body", good.substr(0, 200) + std::string(500, 'x') + good.substr(700)},
    };
    for (const auto& c : cases) {
        WriteBytes(In(), c.bytes);
        // The output already exists before each case, so the test shows an existing file being
        // removed rather than just never created.
        WriteBytes(Out(), "old contents");
        std::string error;
        EXPECT_FALSE(DecompressBzip2File(In(), Out(), &error)) << c.name;
        EXPECT_FALSE(error.empty()) << c.name;
        EXPECT_FALSE(fs::exists(Out())) << c.name;
    }
}

TEST_F(Bzip2FileTest, MissingInputLeavesOutputAlone) {
    WriteBytes(Out(), "kept");
    std::string error;
    EXPECT_FALSE(DecompressBzip2File(m_data.Path() / "none.bz2", Out(), &error));
    // The message must name the input file that could not be opened.
    EXPECT_NE(std::string::npos, error.find("none.bz2"));
    EXPECT_EQ("kept", ReadFile(Out()));
}

}  // namespace
