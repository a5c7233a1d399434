// The unpacked grids, bit for bit, against fingerprints taken from the reader as it was before it
// was made faster: every fixture with both tools, and generated messages of every width from 0 to
// 32 bits in the scanning modes, with and without a bit map, with data that ends early.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <iomanip>
#include <sstream>

#include "GribMessage.h"
#include "GribTestUtil.h"

namespace {

// FNV-1a over the shape, the unpacked flag, every value's bits and every presence byte of each
// message of a file in reading order.
std::uint64_t Fingerprint(const GribMessageList& list) {
    std::uint64_t h = 1469598103934665603ull;
    auto add = [&h](const void* p, std::size_t n) {
        const auto* b = static_cast<const unsigned char*>(p);
        for (std::size_t k = 0; k < n; ++k) {
            h ^= b[k];
            h *= 1099511628211ull;
        }
    };
    for (const auto& m : list) {
        const int shape[3] = {m->IsUnpacked() ? 1 : 0, m->Rows(), m->Columns()};
        add(shape, sizeof shape);
        if (!m->IsUnpacked()) continue;
        add(m->Values().cells.data(), m->Values().cells.size() * sizeof(float));
        for (int r = 0; r < m->Rows(); ++r)
            for (int c = 0; c < m->Columns(); ++c) {
                const unsigned char present = m->Present(r, c) ? 1 : 0;
                add(&present, 1);
            }
    }
    return h;
}

std::string Hex(std::uint64_t h) {
    std::ostringstream s;
    s << "0x" << std::hex << std::setw(16) << std::setfill('0') << h;
    return s.str();
}

// Reads a file the tool's way without asking about data blocks that do not check.
GribMessageList ReadQuietly(const std::filesystem::path& file, GribTool tool) {
    GribFileWarnings warnings;
    warnings.askDataBlock = false;
    auto list = ReadGribFile(file, tool, &warnings);
    return list ? std::move(*list) : GribMessageList{};
}

// Packed values of a generated message: a fixed pseudo-random sequence cut to the width, with
// the widest and the smallest value in it.
std::vector<std::uint32_t> PackedValues(std::size_t n, int bits) {
    std::vector<std::uint32_t> v(n);
    std::uint64_t x = 88172645463325252ull;
    const std::uint64_t mask = bits == 0 ? 0 : (std::uint64_t{1} << bits) - 1;
    for (std::size_t k = 0; k < n; ++k) {
        x ^= x << 13;
        x ^= x >> 7;
        x ^= x << 17;
        v[k] = static_cast<std::uint32_t>(x & mask);
    }
    if (n > 2) {
        v[1] = static_cast<std::uint32_t>(mask);
        v[2] = 0;
    }
    return v;
}

}  // namespace

TEST(GribUnpack, FixturesUnpackAsBefore) {
    const struct {
        const char* file;
        GribTool tool;
        std::uint64_t fingerprint;
    } kCases[] = {
        {"bitmap.grb", GribTool::Trim, 0x2b4db5fe59d04881ull},
        {"bitmap.grb", GribTool::Viewer, 0x2b4db5fe59d04881ull},
        {"depth.grb", GribTool::Trim, 0xe668784f89b49177ull},
        {"depth.grb", GribTool::Viewer, 0x6e434c25d7b221c1ull},
        {"global.grb", GribTool::Trim, 0xef385260a2abfdf0ull},
        {"global.grb", GribTool::Viewer, 0xef385260a2abfdf0ull},
        {"scales.grb", GribTool::Trim, 0xdfeea229b3fd9ad0ull},
        {"scales.grb", GribTool::Viewer, 0xdfeea229b3fd9ad0ull},
        {"scan.grb", GribTool::Trim, 0xb116f46999ddea43ull},
        {"scan.grb", GribTool::Viewer, 0xb116f46999ddea43ull},
        {"wind.grb", GribTool::Trim, 0x65a4bf25d748ffd5ull},
        {"wind.grb", GribTool::Viewer, 0x65a4bf25d748ffd5ull},
    };
    for (const auto& c : kCases) {
        const auto list = ReadQuietly(Fixture(c.file), c.tool);
        ASSERT_FALSE(list.empty()) << c.file;
        EXPECT_EQ(Hex(c.fingerprint), Hex(Fingerprint(list)))
            << c.file << (c.tool == GribTool::Trim ? " gribtrim" : " grib");
    }
}

TEST(GribUnpack, EveryWidthAndScanningModeUnpacksAsBefore) {
    // 37 x 5 points: rows of an odd length, so that rows start inside an octet.
    constexpr int kNi = 37;
    constexpr int kNj = 5;
    constexpr std::size_t kPoints = kNi * kNj;
    const struct {
        int bits;
        int scan;
        bool bitmap;
        int missing;  // values left out at the end of the data
        std::uint64_t fingerprint;
    } kCases[] = {
        {0, 0x00, false, 0, 0xa8e283af8fe55ac3ull},  {1, 0x00, false, 0, 0xf27ea74eb723f0b7ull},
        {5, 0x00, false, 0, 0x51e9edc95c8a555aull},  {8, 0x00, false, 0, 0x0e94f516385c3988ull},
        {11, 0x00, false, 0, 0xbd72ad8730dfde9bull}, {12, 0x00, false, 0, 0x8b59d7c2f298cd48ull},
        {13, 0x00, false, 0, 0xe24d84cca1284b09ull}, {16, 0x00, false, 0, 0x73a0abb3bc2ba394ull},
        {17, 0x00, false, 0, 0xb7130501c8485fe1ull}, {23, 0x00, false, 0, 0xac8719db2a7fd275ull},
        {24, 0x00, false, 0, 0x9aec58e890247bdbull}, {25, 0x00, false, 0, 0xa8bfb1570dec7971ull},
        {31, 0x00, false, 0, 0x4f5d683653ccca4eull}, {32, 0x00, false, 0, 0x10afc6a37a97917full},
        {8, 0x40, false, 0, 0xd32c6de1134f0518ull},  {12, 0x40, false, 0, 0xabe55d5a469a760cull},
        {16, 0x40, false, 0, 0x1e2ec455044819d4ull}, {24, 0x40, false, 0, 0x34cab1a12debc6bbull},
        {13, 0x40, false, 0, 0xd24cb9860aa03511ull}, {16, 0x80, false, 0, 0xa9217eec161c5778ull},
        {12, 0xC0, false, 0, 0xfafde8f2d38cccd0ull}, {16, 0x20, false, 0, 0xf5cdcdb9121ca71cull},
        {11, 0x60, false, 0, 0x342ca8cee2b09677ull}, {16, 0x00, true, 0, 0x49431cacc87af9c7ull},
        {12, 0x40, true, 0, 0xbefb8400b5f8a460ull},  {7, 0xE0, true, 0, 0xe3e575e9f58b2338ull},
        {16, 0x00, false, 3, 0x0306833f032a8532ull}, {12, 0x40, false, 40, 0x5064161d80748365ull},
        {24, 0x00, true, 5, 0x7a81430a3418b736ull},  {16, 0x00, false, 185, 0xa8e283af8fe55ac3ull},
    };
    for (const auto& c : kCases) {
        MessageLayout layout;
        layout.ni = kNi;
        layout.nj = kNj;
        layout.lo2 = (kNi - 1) * 1000;
        layout.la1 = (kNj - 1) * 1000;
        layout.scanningMode = c.scan;
        layout.d = 2;
        layout.e = -3;
        layout.r = -12.5;
        layout.bits = c.bits;
        std::size_t present = kPoints;
        if (c.bitmap) {
            layout.bitmap.resize(kPoints);
            present = 0;
            for (std::size_t k = 0; k < kPoints; ++k) {
                layout.bitmap[k] = k % 7 != 3 && k % 11 != 0;
                present += layout.bitmap[k] ? 1 : 0;
            }
        }
        layout.packed = PackedValues(present - static_cast<std::size_t>(c.missing), c.bits);
        const auto file = TempFile(BuildMessage(layout));
        const auto list = ReadQuietly(file, GribTool::Viewer);
        ASSERT_EQ(1u, list.size());
        EXPECT_TRUE(list[0]->IsUnpacked());
        EXPECT_EQ(Hex(c.fingerprint), Hex(Fingerprint(list)))
            << c.bits << " bits, scan " << c.scan << (c.bitmap ? ", bit map" : "") << ", "
            << c.missing << " missing";
    }
}

TEST(GribUnpack, PackedValuesOfEveryWidthReadBackBitForBit) {
    for (int bits : {1, 3, 8, 11, 12, 16, 17, 24, 25, 31, 32}) {
        const auto values = PackedValues(101, bits);
        const std::size_t bytes = (values.size() * static_cast<std::size_t>(bits) + 7) / 8;
        // All at once, and one value at a time through the cursor: the same octets.
        std::vector<std::uint8_t> whole(bytes, 0), single(bytes, 0);
        EXPECT_EQ(values.size() * static_cast<std::size_t>(bits),
                  PackValues(values.data(), values.size(), bits, whole.data(), bytes));
        PackedBits writer;
        writer.StartWriting(bytes, bits, single.data());
        for (std::uint32_t v : values) writer.Write(v);
        EXPECT_EQ(whole, single) << bits << " bits";
        PackedBits reader;
        reader.Start(bytes, bits, whole.data());
        for (std::size_t k = 0; k < values.size(); ++k)
            ASSERT_EQ(values[k], reader.Read()) << bits << " bits, value " << k;
        EXPECT_EQ(static_cast<std::int64_t>(bytes * 8 - values.size() * bits), reader.Remaining());
        // A value that would run past the buffer is dropped whole.
        std::vector<std::uint8_t> shortBuffer(bytes - 1, 0);
        EXPECT_LT(PackValues(values.data(), values.size(), bits, shortBuffer.data(), bytes - 1),
                  values.size() * static_cast<std::size_t>(bits));
    }
}
