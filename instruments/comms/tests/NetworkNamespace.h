#pragma once
// Network tests that use multicast run in a child process inside a network namespace of its own
// (root makes one; a user makes one inside a user namespace of the child's own), with only the
// loopback interface (up, multicast on): nothing they send leaves it, and nothing outside
// disturbs them. The body returns 0 for success or a code naming the check that failed
// (CHILD_CHECK prints which); gtest assertions do not cross the process boundary.

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "CNumbers.h"
#include "TestSupport.h"

/// Returned when no private namespace can be made here: not root, and the system lets no user
/// make a user namespace (or has no namespaces at all).
inline constexpr int kNoPrivateNetwork = 77;

/// Runs body in the child; its exit code (100 + signal number when it died).
int InPrivateNetwork(const std::function<int()>& body);
/// Brings the namespace's loopback interface up (with multicast) or down.
bool SetLoopbackUp(bool up);

/// Runs the test testName ("Suite.Name") of this test program again, in a new process inside a
/// private namespace as above: for a test that needs a fresh process (a whole program with its
/// threads), where forking this one will not do. The new process's exit code: 0 when the test
/// passed, kNoPrivateNetwork when no namespace could be made.
int RerunInPrivateNetwork(const std::string& testName);
/// True in the process RerunInPrivateNetwork started.
bool InPrivateNetworkRerun();

#define CHILD_CHECK(cond, code)                                                               \
    do {                                                                                      \
        if (!(cond)) {                                                                        \
            CFprintf(stderr, "%s:%d: %s failed\n", __FILE__, __LINE__, #cond);            \
            return code;                                                                      \
        }                                                                                     \
    } while (0)

/// A test whose sockets bind to 127.0.0.1 (no address detection) and whose network bodies run
/// in a private namespace; skipped with the reason where none can be made.
class PrivateNetworkTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    void Run(const std::function<int()>& body);

    TempDataFolder tmp;
    RecordingUi ui;
};

