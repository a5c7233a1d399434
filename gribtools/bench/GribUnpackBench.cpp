// Reading and unpacking a 0.25 degree global field (1440 x 721 points, 16 bits per value), the
// size of a global wind forecast. Set GRIB_BENCH_FILE to keep the message in a file, to time
// other GRIB readers on the same data.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <benchmark/benchmark.h>

#include "GribMessage.h"

namespace {

constexpr int kNi = 1440;
constexpr int kNj = 721;

// Writes v big-endian into the n octets starting at at, filling from the last octet back; bits
// beyond n octets are dropped.
void Put(std::vector<std::uint8_t>& o, std::size_t at, int n, std::uint32_t v)
{
    for (int k = n - 1; k >= 0; --k, v >>= 8)
        o[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v & 0xFF);
}

// A smooth pressure-like field, D = 1, E = 0, R = 95000 (IBM float 45 17 31 80).
std::vector<std::uint8_t> MakeMessage(int scanningMode)
{
    const std::size_t points = std::size_t{kNi} * kNj;
    std::vector<std::uint8_t> pds(28, 0), gds(32, 0);
    Put(pds, 0, 3, 28);
    pds[3] = 2;
    pds[4] = 7;
    pds[7] = 0x80;
    pds[8] = 2;
    pds[9] = 1;
    pds[12] = 24;
    pds[13] = 3;
    pds[14] = 15;
    pds[15] = 12;
    pds[17] = 1;
    pds[24] = 21;
    Put(pds, 26, 2, 1);
    Put(gds, 0, 3, 32);
    gds[4] = 255;
    Put(gds, 6, 2, kNi);
    Put(gds, 8, 2, kNj);
    const bool southFirst = (scanningMode & 0x40) != 0;
    // Latitudes are 24-bit sign and magnitude with 0x800000 as the sign bit: with scanning bit
    // 0x40 set, rows run south to north, so the first row is at 90 S and the last at 90 N.
    Put(gds, 10, 3, southFirst ? (0x800000u | 90000u) : 90000u);
    gds[16] = 0x80;
    Put(gds, 17, 3, southFirst ? 90000u : (0x800000u | 90000u));
    // 1440 columns at 250 millidegrees end at 359750, one step short of a full turn, so the seam
    // is not repeated.
    Put(gds, 20, 3, 359750);
    Put(gds, 23, 2, 250);
    Put(gds, 25, 2, 250);
    gds[27] = static_cast<std::uint8_t>(scanningMode);
    // 1440 * 721 * 2 = 2073600 octets is even, so 11 + that is odd and one zero octet pads the
    // section to even length; octet 3 then records those 8 unused bits.
    const std::size_t dataBytes = points * 2; // 16 bits a value; 11 + even count is odd
    std::vector<std::uint8_t> bds(11 + dataBytes + 1, 0);
    Put(bds, 0, 3, static_cast<std::uint32_t>(bds.size()));
    bds[3] = 8; // the padding octet
    bds[6] = 0x45;
    bds[7] = 0x17;
    bds[8] = 0x31;
    bds[9] = 0x80;
    bds[10] = 16;
    for (std::size_t k = 0; k < points; ++k) {
        const double x = static_cast<double>(k % kNi) / kNi * 6.2832;
        const double y = static_cast<double>(k / kNi) / kNj * 3.1416;
        // Values run from about 10000 to 50000, so every one fits the 16 bits a value.
        const auto v = static_cast<std::uint32_t>(30000 + 20000 * std::sin(3 * x) * std::sin(y));
        bds[11 + 2 * k] = static_cast<std::uint8_t>(v >> 8);
        bds[12 + 2 * k] = static_cast<std::uint8_t>(v);
    }
    std::vector<std::uint8_t> out = {'G', 'R', 'I', 'B', 0, 0, 0, 1};
    out.insert(out.end(), pds.begin(), pds.end());
    out.insert(out.end(), gds.begin(), gds.end());
    out.insert(out.end(), bds.begin(), bds.end());
    out.insert(out.end(), {'7', '7', '7', '7'});
    // The total length is filled in last, once every section has been appended and out.size() is
    // known.
    Put(out, 4, 3, static_cast<std::uint32_t>(out.size()));
    return out;
}

void ReadAndUnpack(benchmark::State& state, int scanningMode)
{
    std::vector<std::uint8_t> message = MakeMessage(scanningMode);
    // Only the north-to-south message is written to the file, so the file holds a single message.
    if (const char* keep = std::getenv("GRIB_BENCH_FILE"); keep && scanningMode == 0) {
        if (std::FILE* f = std::fopen(keep, "wb")) {
            std::fwrite(message.data(), 1, message.size(), f);
            std::fclose(f);
        }
    }
    for (auto _ : state) {
        // The message is reopened on each iteration so that FindNext starts again at its first
        // octet, and each iteration times finding, reading and unpacking together.
        std::FILE* f = fmemopen(message.data(), message.size(), "rb");
        GribMessage m(GribTool::Trim);
        if (!GribMessage::FindNext(f, GribTool::Trim) || m.Read(f) != kGribOk ||
            m.Unpack() != kGribOk) {
            state.SkipWithError("message not read");
            std::fclose(f);
            break;
        }
        benchmark::DoNotOptimize(m.Values().cells.data());
        std::fclose(f);
    }
    // Each iteration unpacks 1440 * 721 = 1038240 points, reported as items per second.
    state.SetItemsProcessed(state.iterations() * kNi * kNj);
}

void BM_UnpackGlobalQuarterDegree(benchmark::State& state) { ReadAndUnpack(state, 0); }
void BM_UnpackGlobalQuarterDegreeSouthToNorth(benchmark::State& state)
{
    ReadAndUnpack(state, 0x40);
}

} // namespace

BENCHMARK(BM_UnpackGlobalQuarterDegree)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UnpackGlobalQuarterDegreeSouthToNorth)->Unit(benchmark::kMillisecond);
