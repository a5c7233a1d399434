/*
 * Builds a throwaway setting for the comms benchmarks. A temporary folder becomes the profile
 * file's home and the data path, and the sample variables file is copied there with the driver
 * section appended, then loaded. A raw, non-blocking pseudo-terminal is opened, and its slave name
 * is registered as COM2 at 4800 baud. The destructor closes the master end, deletes the folder and
 * resets the profile again.
 */
#include "BenchLine.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "Profile.h"
#include "VariableTable.h"

std::filesystem::path BenchSourceTree() {
    if (const char* dir = std::getenv("VELTRANE_SOURCE_DIR"); dir && *dir) return dir;
    // Without the environment variable, four parent_path steps go from this file to the bench
    // folder, then comms, then instruments, then the tree root.
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
}

BenchLine::BenchLine(const std::string& section) {
    std::string tmpl =
        (std::filesystem::temp_directory_path() / "veltrane-comms-bench-XXXXXX").string();
    root = ::mkdtemp(tmpl.data());
    ::setenv("VELTRANE_INI", (root / "bench.ini").c_str(), 1);
    ResetAppProfile();
    WriteProfileString("data files", "path", root.string());
    std::ifstream in(BenchSourceTree() / "resources/data/j_vars06.d");
    const std::string vars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::ofstream(root / "j_vars06.d") << vars << (section.empty() ? "" : "\n") << section;
    ResetVariableGlobals();
    g_variables.Load(root / "j_vars06.d");
    termios raw{};
    ::cfmakeraw(&raw);
    int slave = -1;
    char name[128] = {};
    ::openpty(&master, &slave, name, &raw, nullptr);
    ::close(slave);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    WriteProfileString("serial devices", "COM2", name);
    WriteProfileString("comms", "port", "2,4800,N,8,1");
}

BenchLine::~BenchLine() {
    ::close(master);
    std::filesystem::remove_all(root);
    ResetAppProfile();
}

void BenchLine::Send(const std::string& s) const {
    std::size_t done = 0;
    while (done < s.size()) {
        const ssize_t n = ::write(master, s.data() + done, s.size() - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else {
            pollfd p{master, POLLOUT, 0};
            ::poll(&p, 1, 5);
        }
    }
}

void BenchLine::Drain() const {
    char buf[4096];
    while (::read(master, buf, sizeof buf) > 0) {
    }
}
