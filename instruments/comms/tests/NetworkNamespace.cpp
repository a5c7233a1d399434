#include "NetworkNamespace.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>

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

int InPrivateNetwork(const std::function<int()>& body) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return kNoPrivateNetwork;
    if (child == 0) {
        if (unshare(CLONE_NEWNET) != 0 || !SetLoopbackUp(true)) _exit(kNoPrivateNetwork);
        const int rc = body();
        std::fflush(nullptr);
        _exit(rc);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

void PrivateNetworkTest::SetUp() {
    ResetLocalAddress();
    WriteProfileInt("comms", "DetectLocalIP", 0);
    WriteProfileString("network", "LastLocalIP", "127.0.0.1");
}

void PrivateNetworkTest::TearDown() { ResetLocalAddress(); }

void PrivateNetworkTest::Run(const std::function<int()>& body) {
    const int rc = InPrivateNetwork(body);
    if (rc == kNoPrivateNetwork)
        GTEST_SKIP() << "no private network namespace here (needs root and unshare)";
    EXPECT_EQ(rc, 0);
}
