/*
 * Helpers for the GRIB tests: they locate fixtures, run ecCodes' command-line tools through a
 * shell pipe and parse their text output, and build GRIB edition 1 or 0 messages octet by octet
 * from a MessageLayout. Before a tool runs, the requested message is copied alone into a temporary
 * file. All temporary files share one per-program folder and one counter, so each call gets a new,
 * uniquely numbered name. The folder is removed when the program exits.
 */
#include "GribTestUtil.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <unistd.h>

#include "CNumbers.h"
#include "TestSupport.h"

std::filesystem::path Fixture(const std::string& name)
{
    return std::filesystem::path(GRIBTOOLS_TEST_DATA) / name;
}

namespace {

std::string Run(const std::string& command)
{
    std::string out;
    // If popen fails, the result is an empty string, so callers see no points or keys rather than
    // an error. The tool's exit status from pclose is ignored.
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return out;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

std::string Quoted(const std::filesystem::path& p) { return "'" + p.string() + "'"; }

// One message of a file, copied alone so the tools see just that message.
std::filesystem::path NthMessage(const std::filesystem::path& file, int n)
{
    const std::vector<std::uint8_t> all = ReadOctets(file);
    int seen = 0;
    // Stopping at k + 8 keeps octets k+4 to k+6 inside the buffer when the length is read.
    for (std::size_t k = 0; k + 8 <= all.size(); ++k) {
        if (all[k] == 'G' && all[k + 1] == 'R' && all[k + 2] == 'I' && all[k + 3] == 'B') {
            if (++seen == n) {
                // Octets 5 to 7 of the indicator hold the total length, big-endian; for example,
                // 00 01 2C gives 300 octets.
                const std::size_t len = (std::size_t{all[k + 4]} << 16) |
                                        (std::size_t{all[k + 5]} << 8) | all[k + 6];
                return TempFile(std::vector<std::uint8_t>(all.begin() + static_cast<long>(k),
                                                          all.begin() + static_cast<long>(k + len)),
                                "one.grb");
            }
        }
    }
    // When the file has fewer than n messages, the whole file is returned and the tool sees every
    // message.
    return file;
}

} // namespace

bool HaveEccodes() { return std::system("grib_get_data -V >/dev/null 2>&1") == 0; }

std::vector<EccodesPoint> EccodesPoints(const std::filesystem::path& file, int n)
{
    // The -m X option prints absent points as X, and -F prints values with ten decimals so they
    // compare closely.
    const std::string text =
        Run("grib_get_data -m X -F '%.10e' " + Quoted(NthMessage(file, n)) + " 2>/dev/null");
    std::istringstream in(text);
    std::string line;
    std::vector<EccodesPoint> points;
    std::getline(in, line); // heading
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        EccodesPoint p;
        std::string value;
        // Lines with fewer than three fields are skipped.
        if (!(fields >> p.lat >> p.lon >> value))
            continue;
        // A point printed as X keeps value as nullopt.
        if (value != "X")
            p.value = CStrToD(value.c_str(), nullptr);
        points.push_back(p);
    }
    return points;
}

std::vector<std::string> EccodesKeys(const std::filesystem::path& file, int n,
                                     const std::string& keys)
{
    const std::string text =
        Run("grib_get -p " + keys + " " + Quoted(NthMessage(file, n)) + " 2>/dev/null");
    std::istringstream in(text);
    std::vector<std::string> fields;
    std::string f;
    while (in >> f)
        fields.push_back(f);
    return fields;
}

std::vector<std::uint8_t> IbmOctets(double x)
{
    std::vector<std::uint8_t> o(4, 0);
    // Zero is encoded as four zero octets.
    if (x == 0)
        return o;
    const bool negative = x < 0;
    double m = std::fabs(x);
    // The exponent is base 16 with a bias of 64. The two loops bring m into [1/16, 1); for
    // example, 12.5 becomes 0.78125 with e = 65.
    int e = 64;
    while (m >= 1.0) {
        m /= 16.0;
        ++e;
    }
    while (m < 1.0 / 16.0) {
        m *= 16.0;
        --e;
    }
    auto mantissa = static_cast<std::uint32_t>(std::llround(m * 16777216.0));
    // Rounding a fraction just below 1 can reach 2^24, so it is shifted down one hex digit and the
    // exponent is raised. Worked example: -12.5 gives mantissa 0xC80000 and octets C1 C8 00 00.
    if (mantissa >= 16777216u) {
        mantissa >>= 4;
        ++e;
    }
    o[0] = static_cast<std::uint8_t>((negative ? 0x80 : 0) | (e & 0x7F));
    o[1] = static_cast<std::uint8_t>(mantissa >> 16);
    o[2] = static_cast<std::uint8_t>(mantissa >> 8);
    o[3] = static_cast<std::uint8_t>(mantissa);
    return o;
}

namespace {

// Writes the low n octets of v big-endian starting at octet at.
void Put(std::vector<std::uint8_t>& o, std::size_t at, int n, std::uint32_t v)
{
    for (int k = n - 1; k >= 0; --k, v >>= 8)
        o[at + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(v & 0xFF);
}

// Sign and magnitude: for example, -3 with sign bit 0x8000 gives 0x8003.
std::uint32_t SignMag(int v, std::uint32_t signBit)
{
    return v < 0 ? (static_cast<std::uint32_t>(-v) | signBit) : static_cast<std::uint32_t>(v);
}

} // namespace

std::vector<std::uint8_t> BuildMessage(const MessageLayout& s)
{
    std::vector<std::uint8_t> pds(28, 0);
    Put(pds, 0, 3, 28);
    pds[3] = static_cast<std::uint8_t>(s.tableVersion);
    pds[4] = static_cast<std::uint8_t>(s.centre);
    pds[6] = 255;
    // 0x80 marks a grid description section present, and 0x40 marks a bit map section present.
    pds[7] = static_cast<std::uint8_t>(0x80 | (s.bitmap.empty() ? 0 : 0x40));
    pds[8] = static_cast<std::uint8_t>(s.parameter);
    pds[9] = static_cast<std::uint8_t>(s.levelType);
    Put(pds, 10, 2, static_cast<std::uint32_t>(s.level));
    pds[12] = static_cast<std::uint8_t>(s.yearOfCentury);
    pds[13] = static_cast<std::uint8_t>(s.month);
    pds[14] = static_cast<std::uint8_t>(s.day);
    pds[15] = static_cast<std::uint8_t>(s.hour);
    pds[16] = static_cast<std::uint8_t>(s.minute);
    pds[17] = static_cast<std::uint8_t>(s.timeUnit);
    pds[18] = static_cast<std::uint8_t>(s.p1);
    pds[19] = static_cast<std::uint8_t>(s.p2);
    pds[20] = static_cast<std::uint8_t>(s.timeRange);
    pds[24] = static_cast<std::uint8_t>(s.century);
    Put(pds, 26, 2, SignMag(s.d, 0x8000));

    std::vector<std::uint8_t> gds(32, 0);
    Put(gds, 0, 3, 32);
    gds[4] = 255;
    gds[5] = static_cast<std::uint8_t>(s.gridType);
    Put(gds, 6, 2, static_cast<std::uint32_t>(s.ni));
    Put(gds, 8, 2, static_cast<std::uint32_t>(s.nj));
    Put(gds, 10, 3, SignMag(s.la1, 0x800000));
    Put(gds, 13, 3, SignMag(s.lo1, 0x800000));
    gds[16] = static_cast<std::uint8_t>(s.resolutionFlags);
    Put(gds, 17, 3, SignMag(s.la2, 0x800000));
    Put(gds, 20, 3, SignMag(s.lo2, 0x800000));
    Put(gds, 23, 2, static_cast<std::uint32_t>(s.di));
    Put(gds, 25, 2, static_cast<std::uint32_t>(s.dj));
    gds[27] = static_cast<std::uint8_t>(s.scanningMode);

    std::vector<std::uint8_t> bms;
    if (!s.bitmap.empty()) {
        // The bit map is padded to an even number of octets. For example, 185 points give 24
        // octets, a section of 30 octets and 7 unused bits.
        std::size_t bytes = (s.bitmap.size() + 7) / 8;
        if (bytes % 2 != 0)
            ++bytes;
        bms.assign(6 + bytes, 0);
        Put(bms, 0, 3, static_cast<std::uint32_t>(bms.size()));
        bms[3] = static_cast<std::uint8_t>(bytes * 8 - s.bitmap.size());
        for (std::size_t k = 0; k < s.bitmap.size(); ++k)
            if (s.bitmap[k])
                bms[6 + k / 8] |= static_cast<std::uint8_t>(0x80 >> (k % 8));
    }

    const std::size_t dataBits = s.packed.size() * static_cast<std::size_t>(s.bits);
    std::size_t dataBytes = (dataBits + 7) / 8;
    // The data section's length is kept even. For example, 185 values of 16 bits fill 370 octets,
    // and 381 is odd, so 371 octets are used with 8 unused bits.
    if ((11 + dataBytes) % 2 != 0)
        ++dataBytes;
    std::vector<std::uint8_t> bds(11 + dataBytes, 0);
    Put(bds, 0, 3, static_cast<std::uint32_t>(bds.size()));
    // The unused-bit count goes into the low half of the flag octet.
    bds[3] = static_cast<std::uint8_t>(s.bdsFlags | static_cast<int>(dataBytes * 8 - dataBits));
    Put(bds, 4, 2, SignMag(s.e, 0x8000));
    const auto r = IbmOctets(s.r);
    std::copy(r.begin(), r.end(), bds.begin() + 6);
    bds[10] = static_cast<std::uint8_t>(s.bits);
    std::size_t bit = 0;
    for (std::uint32_t v : s.packed) {
        // Each value is written most significant bit first, running on across octet boundaries.
        for (int b = s.bits - 1; b >= 0; --b, ++bit)
            if ((std::uint64_t{v} >> b) & 1u)
                bds[11 + bit / 8] |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
    }

    std::vector<std::uint8_t> out = {'G', 'R', 'I', 'B', 0, 0, 0,
                                     static_cast<std::uint8_t>(s.edition)};
    // Edition 0 has a four-octet indicator without a length and a 24-octet product section, which
    // drops the century and the decimal scale factor.
    if (s.edition == 0) {
        out.resize(4);
        pds.resize(24);
        Put(pds, 0, 3, 24);
    }
    out.insert(out.end(), pds.begin(), pds.end());
    out.insert(out.end(), gds.begin(), gds.end());
    out.insert(out.end(), bms.begin(), bms.end());
    out.insert(out.end(), bds.begin(), bds.end());
    out.insert(out.end(), {'7', '7', '7', '7'});
    // Only editions above 0 store the total length in octets 5 to 7.
    if (s.edition != 0)
        Put(out, 4, 3, static_cast<std::uint32_t>(out.size()));
    return out;
}

namespace {

// A folder for the test program's files in the temporary folder (TMPDIR), removed when the
// program ends.
struct TempFolder {
    std::filesystem::path path;
    TempFolder()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "gribtest-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, so pattern becomes the folder's name.
        if (mkdtemp(pattern.data()) == nullptr)
            throw std::runtime_error("cannot make a temporary folder in " + pattern);
        path = pattern;
    }
    ~TempFolder()
    {
        std::error_code ec;
        // The error_code overload keeps the destructor from throwing.
        std::filesystem::remove_all(path, ec);
    }
};

} // namespace

std::filesystem::path TempFile(const std::vector<std::uint8_t>& octets, const std::string& name)
{
    // The folder is built on the first call and destroyed at program exit, which removes every
    // file written here.
    static TempFolder folder;
    static int counter = 0;
    // The counter prefix keeps files distinct when calls reuse the same name.
    const std::filesystem::path file = folder.path / (std::to_string(++counter) + "-" + name);
    // Write failures are not reported.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(octets.data()),
               static_cast<std::streamsize>(octets.size()));
    return file;
}

std::vector<std::uint8_t> ReadOctets(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
}

GribMessageList ReadAll(const std::filesystem::path& file, GribTool tool)
{
    GribFileWarnings warnings;
    auto list = ReadGribFile(file, tool, &warnings);
    // A failed read gives an empty list, and the warnings are discarded.
    return list ? std::move(*list) : GribMessageList{};
}
