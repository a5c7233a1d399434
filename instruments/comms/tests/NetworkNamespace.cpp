#include "NetworkNamespace.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "LocalAddress.h"
#include "Profile.h"

bool SetLoopbackUp(bool up) {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    if (fd < 0) return false;
    ifreq request{};
    std::strcpy(request.ifr_name, "lo");
    bool ok = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (up) request.ifr_flags |= IFF_UP | IFF_MULTICAST;
    else request.ifr_flags &= ~IFF_UP;
    ok = ok && ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    close(fd);
    return ok;
}

namespace {

// What a process needs to make a network namespace of its own without root: a user namespace in
// which it keeps its own user and group, made ready before the fork (after it, a child of a
// process with threads makes only plain system calls).
struct UserNamespaceMaps {
    std::string uidMap = std::to_string(getuid()) + " " + std::to_string(getuid()) + " 1";
    std::string gidMap = std::to_string(getgid()) + " " + std::to_string(getgid()) + " 1";
};

bool WriteProcFile(const char* path, const std::string& text) {
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    close(fd);
    return ok;
}

// Moves the calling process into a network namespace of its own, with its loopback interface up:
// as root directly; otherwise inside a user namespace of its own, where the system lets a user
// make one (Debian's default), with the same user and group. The process must have one thread.
bool EnterPrivateNetwork(const UserNamespaceMaps& maps) {
    if (unshare(CLONE_NEWNET) != 0) {
        if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return false;
        if (!WriteProcFile("/proc/self/setgroups", "deny") ||
            !WriteProcFile("/proc/self/uid_map", maps.uidMap) ||
            !WriteProcFile("/proc/self/gid_map", maps.gidMap))
            return false;
    }
    return SetLoopbackUp(true);
}

}  // namespace

int InPrivateNetwork(const std::function<int()>& body) {
    const UserNamespaceMaps maps;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return kNoPrivateNetwork;
    if (child == 0) {
        if (!EnterPrivateNetwork(maps)) _exit(kNoPrivateNetwork);
        const int rc = body();
        std::fflush(nullptr);
        _exit(rc);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

namespace {
constexpr char kRerunVariable[] = "VELTRANE_PRIVATE_NETWORK_RERUN";
}

int RerunInPrivateNetwork(const std::string& testName) {
    // Everything the child needs is made before the fork: between the fork and the exec of a
    // process with threads only plain system calls are safe.
    std::vector<std::string> arguments = {"/proc/self/exe", "--gtest_filter=" + testName};
    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e)
        if (std::strncmp(*e, kRerunVariable, sizeof kRerunVariable - 1) != 0)
            environment.emplace_back(*e);
    environment.push_back(std::string(kRerunVariable) + "=1");
    std::vector<char*> argv, envp;
    for (auto& a : arguments) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : environment) envp.push_back(e.data());
    envp.push_back(nullptr);
    const UserNamespaceMaps maps;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return kNoPrivateNetwork;
    if (child == 0) {
        if (!EnterPrivateNetwork(maps)) _exit(kNoPrivateNetwork);
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

bool InPrivateNetworkRerun() { return std::getenv(kRerunVariable) != nullptr; }

void PrivateNetworkTest::SetUp() {
    ResetLocalAddress();
    WriteProfileInt("comms", "DetectLocalIP", 0);
    WriteProfileString("network", "LastLocalIP", "127.0.0.1");
}

void PrivateNetworkTest::TearDown() { ResetLocalAddress(); }

void PrivateNetworkTest::Run(const std::function<int()>& body) {
    const int rc = InPrivateNetwork(body);
    if (rc == kNoPrivateNetwork)
        GTEST_SKIP() << "no private network namespace here (neither root nor a user namespace)";
    EXPECT_EQ(rc, 0);
}
