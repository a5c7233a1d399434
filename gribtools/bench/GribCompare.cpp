// Our GRIB reader and cutter side by side with ecCodes and cdo, on the same file, in one run.
//
// The file: global 0.25 degree fields (1440 x 721 points, 16 bits a value, GRIB edition 1),
// 84 messages by default, made once with ecCodes' grib_filter from its regular lat/lon template
// and kept beside this program (never in the source tree).
//
// Two comparisons, each the best of several runs:
// - unpacking every message, in this process: ours (find, read and unpack each message into a
//   grid of floats, one message at a time) against ecCodes' C API (codes_handle_new_from_file
//   and codes_get_double_array on each message, into one reused array); also shown, ours
//   keeping every message as the two programs do (ReadGribFile);
// - cutting 30 W to 30 E, 30 N to 70 N out of every message into a new file, as whole
//   processes: this program started again as a small cutter (read, unpack, WriteCut each
//   message) against `cdo sellonlatbox,-30,30,30,70`.
// Ratios above 1 mean we are faster.
//
//   gribtools_compare [--messages N] [--runs N] [--file PATH]
//   gribtools_compare --cut IN OUT     (the cutter the second comparison times)

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#ifdef VELTRANE_HAVE_ECCODES
#include <eccodes.h>
#endif

#include "CNumbers.h"
#include "GribFile.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr int kNi = 1440;
constexpr int kNj = 721;
// The cut: west, north, east, south in degrees.
constexpr float kWest = -30, kNorth = 70, kEast = 30, kSouth = 30;

// Runs a program with its output thrown away; its exit status, or -1 when it cannot start.
int RunQuietly(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int started = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (started != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

bool OnPath(const std::string& program) {
    return RunQuietly({"sh", "-c", "command -v " + program}) == 0;
}

// Best wall-clock time in seconds of runs calls; nullopt when a call fails.
std::optional<double> Best(int runs, const std::function<bool()>& work) {
    double best = 1e300;
    for (int k = 0; k < runs; ++k) {
        const auto start = std::chrono::steady_clock::now();
        if (!work()) return std::nullopt;
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        best = std::min(best, took.count());
    }
    return best;
}

// ecCodes' regular lat/lon GRIB edition 1 template.
std::optional<fs::path> Template() {
    std::vector<fs::path> folders;
    if (std::FILE* p = popen("codes_info -s 2>/dev/null", "r")) {
        char line[4096] = {};
        if (std::fgets(line, sizeof line, p) != nullptr) {
            std::string folder = line;
            while (!folder.empty() && (folder.back() == '\n' || folder.back() == '\r'))
                folder.pop_back();
            folders.emplace_back(folder);
        }
        pclose(p);
    }
    folders.emplace_back("/usr/share/eccodes/samples");
    for (const auto& folder : folders) {
        const fs::path t = folder / "regular_ll_sfc_grib1.tmpl";
        std::error_code ec;
        if (fs::exists(t, ec)) return t;
    }
    return std::nullopt;
}

// Makes the test file with grib_filter: one smooth pressure-like field with some small-scale
// texture, written messages times at successive forecast hours.
bool MakeTestFile(const fs::path& file, int messages) {
    const auto tmpl = Template();
    if (!tmpl || !OnPath("grib_filter")) {
        CPrintf("ecCodes' grib_filter or its GRIB1 template is missing: no test file\n");
        return false;
    }
    const fs::path rules = file.string() + ".rules";
    {
        std::ofstream out(rules);
        out << "set Ni=" << kNi << "; set Nj=" << kNj << ";\n"
            << "set iDirectionIncrement=250; set jDirectionIncrement=250;\n"
            << "set latitudeOfFirstGridPoint=90000; set latitudeOfLastGridPoint=-90000;\n"
            << "set longitudeOfFirstGridPoint=0; set longitudeOfLastGridPoint=359750;\n"
            << "set indicatorOfUnitOfTimeRange=1;\n"
            << "set bitsPerValue=16;\nset values={";
        char number[32];
        for (int j = 0; j < kNj; ++j) {
            for (int i = 0; i < kNi; ++i) {
                const double v =
                    101000 +
                    1500 * std::sin(i * 6.2832 * 3 / kNi) * std::cos(j * 3.1416 * 2 / kNj) +
                    (i * 7 + j * 13) % 97;
                CSnprintf(number, sizeof number, "%s%.1f", (i | j) ? "," : "", v);
                out << number;
            }
        }
        out << "};\n";
        for (int m = 0; m < messages; ++m)
            out << "set P1=" << m * 3 << "; write \"" << file.string() << "\";\n";
    }
    std::error_code ec;
    fs::remove(file, ec);
    const bool made =
        RunQuietly({"grib_filter", rules.string(), tmpl->string()}) == 0 && fs::exists(file, ec);
    fs::remove(rules, ec);
    if (!made) CPrintf("grib_filter could not make %s\n", file.c_str());
    return made;
}

int CountMessages(const fs::path& file) {
    const auto list = ReadGribFile(file, GribTool::Trim);
    if (!list) return 0;
    int n = 0;
    for (const auto& m : *list)
        if (m->IsUnpacked() && m->Ni() == kNi && m->Nj() == kNj && m->BitsPerValue() == 16) ++n;
    return n;
}

// Finds, reads and unpacks each message of a file in turn and hands it to use, the way a
// streaming tool does (one message in memory at a time); the number of messages unpacked, or
// -1 when the file cannot be opened or a message is bad.
int ForEachMessage(const fs::path& file, const std::function<bool(const GribMessage&)>& use) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return -1;
    int count = 0;
    while (GribMessage::FindNext(f, GribTool::Trim)) {
        GribMessage m(GribTool::Trim);
        if (m.Read(f) != kGribOk || m.Unpack() != kGribOk || !use(m)) {
            count = -1;
            break;
        }
        ++count;
    }
    std::fclose(f);
    return count;
}

// The cutter the second comparison starts as a process.
int Cut(const char* in, const char* out) {
    std::FILE* f = std::fopen(out, "wb");
    if (f == nullptr) return 1;
    const int count = ForEachMessage(in, [f](const GribMessage& m) {
        return m.WriteCut(f, kWest, kNorth, kEast, kSouth, 0, 0);
    });
    return std::fclose(f) == 0 && count > 0 ? 0 : 1;
}

#ifdef VELTRANE_HAVE_ECCODES
bool EccodesDecodeAll(const fs::path& file, int expected) {
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (f == nullptr) return false;
    static std::vector<double> values;
    int count = 0;
    int err = 0;
    while (codes_handle* h = codes_handle_new_from_file(nullptr, f, PRODUCT_GRIB, &err)) {
        std::size_t n = 0;
        codes_get_size(h, "values", &n);
        if (values.size() < n) values.resize(n);
        if (codes_get_double_array(h, "values", values.data(), &n) == 0) ++count;
        codes_handle_delete(h);
    }
    std::fclose(f);
    return count == expected;
}
#endif

void PrintRatio(const char* what, const char* ours, std::optional<double> us,
                const char* theirsName, std::optional<double> them, double goal) {
    CPrintf("%s\n", what);
    if (us) CPrintf("  %-44s %8.3f s\n", ours, *us);
    if (them)
        CPrintf("  %-44s %8.3f s\n", theirsName, *them);
    else
        CPrintf("  %-44s not measured\n", theirsName);
    if (us && them)
        CPrintf("  ratio %.2f (goal %.1f: %s)\n", *them / *us, goal,
                *them / *us >= goal ? "met" : "NOT met");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--cut") == 0) return Cut(argv[2], argv[3]);

    int messages = 84;
    int runs = 5;
    const fs::path self = fs::read_symlink("/proc/self/exe");
    fs::path file;
    for (int k = 1; k + 1 < argc; k += 2) {
        if (std::strcmp(argv[k], "--messages") == 0)
            messages = std::max(1, std::atoi(argv[k + 1]));
        else if (std::strcmp(argv[k], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[k + 1]));
        else if (std::strcmp(argv[k], "--file") == 0)
            file = argv[k + 1];
    }
    if (file.empty())
        file = self.parent_path() / ("grib-compare-" + std::to_string(messages) + ".grb");

    if (CountMessages(file) != messages && !MakeTestFile(file, messages))
        return 0;  // nothing to compare without the file
    if (CountMessages(file) != messages) {
        CPrintf("%s does not hold %d readable messages\n", file.c_str(), messages);
        return 1;
    }
    CPrintf("%s: %d messages of %d x %d points, 16 bits a value; best of %d runs\n\n",
            file.c_str(), messages, kNi, kNj, runs);

    const auto oursUnpack = Best(runs, [&] {
        return ForEachMessage(file, [](const GribMessage&) { return true; }) == messages;
    });
    // What the two programs do: every message read, unpacked and kept.
    const auto oursKept = Best(runs, [&] {
        const auto list = ReadGribFile(file, GribTool::Trim);
        return list && static_cast<int>(list->size()) == messages;
    });
    std::optional<double> eccodesUnpack;
#ifdef VELTRANE_HAVE_ECCODES
    eccodesUnpack = Best(runs, [&] { return EccodesDecodeAll(file, messages); });
#endif
    PrintRatio("Unpacking every message (in this process)", "ours: FindNext, Read, Unpack",
               oursUnpack, "ecCodes: codes_get_double_array", eccodesUnpack, 1.5);
    if (oursKept)
        CPrintf("  (ours keeping every message, as the programs do: %.3f s)\n", *oursKept);

    const fs::path ourCut = file.string() + ".ours-cut.grb";
    const fs::path cdoCut = file.string() + ".cdo-cut.grb";
    const auto oursCut = Best(runs, [&] {
        return RunQuietly({self.string(), "--cut", file.string(), ourCut.string()}) == 0;
    });
    std::optional<double> cdoCutTime;
    if (OnPath("cdo")) {
        cdoCutTime = Best(runs, [&] {
            return RunQuietly({"cdo", "-s", "-O", "sellonlatbox,-30,30,30,70", file.string(),
                               cdoCut.string()}) == 0;
        });
    }
    CPrintf("\n");
    PrintRatio("Cutting 30W-30E 30N-70N out of every message (whole processes)",
               "ours: gribtools_compare --cut", oursCut, "cdo sellonlatbox,-30,30,30,70",
               cdoCutTime, 2.0);
    std::error_code ec;
    fs::remove(ourCut, ec);
    fs::remove(cdoCut, ec);
    return oursUnpack && oursCut ? 0 : 1;
}
