/*
 * Exercises the exchange in the test process and in forked children, each test under a segment
 * name of its own set through VELTRANE_SHRVX2_NAME. SetUp detaches first so that the next call
 * attaches under the new name, and TearDown removes the segment and detaches. InChild forks a
 * child that drops its inherited mapping and joins the segment by name, going through the joining
 * path of the attach. The child's exit code is its count of failed checks.
 */
#include "ShRvx2.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "TestSupport.h"

namespace {

// Every test gets a segment name of its own and removes it afterwards.
class ShRvx2Test : public ::testing::Test {
protected:
    void SetUp() override {
        static int counter = 0;
        // The pid and a counter keep names apart across test runs and across tests in one run.
        m_name = "/veltrane-shrvx2-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        m_env.emplace("VELTRANE_SHRVX2_NAME", m_name);
        // Drops any mapping made under an earlier name.
        ShMem_Detach();
    }
    void TearDown() override {
        // Both calls run while m_env still gives this test's name.
        ShMem_Remove();
        ShMem_Detach();
        m_env.reset();  // the test program's own name again
    }
    void Lock() {
        int32_t status = -1;
        ShMem_Lock(&status);
        ASSERT_EQ(status, 0);
    }
    void UnLock() {
        int32_t status = -1;
        ShMem_UnLock(&status);
        ASSERT_EQ(status, 0);
    }
    // Runs body in a child process that first maps the segment afresh; the child's exit code
    // is the number of failed checks.
    template <class F>
    int InChild(F body) {
        pid_t pid = fork();
        if (pid == 0) {
            ShMem_Detach();
            // _exit skips the test framework's teardown and exit handlers in the child.
            _exit(body());
        }
        int st = 0;
        waitpid(pid, &st, 0);
        // 100 marks a child that did not exit normally; the bodies return 50 when they could not
        // take the lock.
        return WIFEXITED(st) ? WEXITSTATUS(st) : 100;
    }
    std::optional<ScopedEnv> m_env;
    std::string m_name;
};

TEST_F(ShRvx2Test, SegmentIsCreatedOwnerOnly) {
    Lock();
    UnLock();
    struct stat st {};
    // On Linux, POSIX shared-memory names appear under /dev/shm.
    ASSERT_EQ(stat(("/dev/shm" + m_name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(st.st_uid, getuid());
}

TEST_F(ShRvx2Test, SegmentOpenToOthersIsRefused) {
    // This segment is open to others and of the wrong size, and either fault makes the attach
    // refuse it.
    int fd = shm_open(m_name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(fchmod(fd, 0666), 0);
    ASSERT_EQ(ftruncate(fd, 4096), 0);
    close(fd);
    int32_t status = 0;
    ShMem_Lock(&status);
    // A refused segment leaves Seg null, so the lock reports -1.
    EXPECT_NE(status, 0);
}

TEST_F(ShRvx2Test, SecondProcessReadsPublishedValuesAndPositions) {
    Lock();
    Rvx_SetWaypoint(50.5f, -1.25f);
    Rvx_SetPosition(85.0f, 2.0f);
    Rvx_SetOBPos(-33.0f, 151.0f);
    const float values[] = {7.5f, -999.0f, 180.0f};
    for (int i = 0; i < 3; ++i) Rvx_Write(i, &values[i]);
    UnLock();

    const int failures = InChild([] {
        int bad = 0;
        int32_t status = -1;
        ShMem_Lock(&status);
        if (status != 0) return 50;
        float lat = 0, lon = 0, v = 0;
        Rvx_GetWaypoint(&status, &lat, &lon);
        // Each failed check adds one to bad.
        bad += !(status != 0 && lat == 50.5f && lon == -1.25f);
        Rvx_GetPosition(&status, &lat, &lon);
        bad += !(status != 0 && lat == 85.0f && lon == 2.0f);
        Rvx_GetOBPos(&status, &lat, &lon);
        bad += !(status != 0 && lat == -33.0f && lon == 151.0f);
        Rvx_Read(&status, 1, &v);
        bad += !(status != 0 && v == -999.0f);
        Rvx_Read(&status, 2, &v);
        bad += !(status != 0 && v == 180.0f);
        Rvx_Read(&status, 3, &v);  // never written
        bad += status != 0;
        ShMem_UnLock(&status);
        return bad;
    });
    EXPECT_EQ(failures, 0);
}

TEST_F(ShRvx2Test, ItemsLeftByAnotherProcessComeOnceInOrderAndCutToTheirFields) {
    const int childFailures = InChild([] {
        int32_t status = -1;
        ShMem_Lock(&status);
        if (status != 0) return 50;
        int bad = 0;
        Rvx_PutISName(&status, 1, "BSP");
        bad += status == 0;
        // Queued cut to 31 characters plus its terminator.
        Rvx_PutISName(&status, 2, "a name much longer than thirty-one characters");
        bad += status == 0;
        Rvx_PutISName(&status, 3, "TWS");
        bad += status == 0;
        Rvx_PutISData(&status, 4, "12.3");
        bad += status == 0;
        Rvx_PutFile(&status, 0, "/tmp/some/polar.d");
        bad += status == 0;
        ShMem_UnLock(&status);
        return bad;
    });
    ASSERT_EQ(childFailures, 0);

    Lock();
    struct Expected {
        int32_t channel;
        const char* name;
    } expected[] = {{1, "BSP"}, {2, "a name much longer than thirty-"}, {3, "TWS"}};
    for (const auto& e : expected) {
        int32_t status = 0, channel = -1;
        char name[kRvxNameSize];
        Rvx_GetISName(&status, &channel, name);
        ASSERT_NE(status, 0) << e.name;
        EXPECT_EQ(channel, e.channel);
        EXPECT_STREQ(name, e.name);
    }
    int32_t status = 1, channel = 0, kind = -1;
    char text[kRvxNameSize];
    // The three names were taken, so the queue is now empty.
    Rvx_GetISName(&status, &channel, text);
    EXPECT_EQ(status, 0) << "each name is handed over once";
    Rvx_GetISData(&status, &channel, text);
    EXPECT_NE(status, 0);
    EXPECT_EQ(channel, 4);
    EXPECT_STREQ(text, "12.3");
    char path[kRvxPathSize];
    Rvx_GetFile(&status, &kind, path);
    ASSERT_NE(status, 0);
    EXPECT_EQ(kind, 0);
    EXPECT_STREQ(path, "/tmp/some/polar.d");
    Rvx_GetFile(&status, &kind, path);
    EXPECT_NE(status, 0) << "the offer stays until withdrawn";
    UnLock();
    // Rvx_ClrFile takes the lock itself, so the test's own lock is released first.
    Rvx_ClrFile();
    Lock();
    Rvx_GetFile(&status, &kind, path);
    EXPECT_EQ(status, 0);
    UnLock();
}

TEST_F(ShRvx2Test, FullQueueRefusesFurtherItems) {
    Lock();
    int32_t status = 0;
    // Fills every one of the kRvxQueueLength slots.
    for (int i = 0; i < kRvxQueueLength; ++i) {
        Rvx_PutISName(&status, i, "x");
        ASSERT_NE(status, 0) << i;
    }
    // The item after a full queue is refused with status 0.
    Rvx_PutISName(&status, 99, "y");
    EXPECT_EQ(status, 0);
    UnLock();
}

TEST_F(ShRvx2Test, LockOfAProcessThatDiedIsRecovered) {
    const int rc = InChild([] {
        int32_t status = -1;
        ShMem_Lock(&status);
        // The child exits holding the lock. The next locker then gets EOWNERDEAD, which ShMem_Lock
        // turns into status 0.
        return status == 0 ? 0 : 1;  // ends holding the lock
    });
    ASSERT_EQ(rc, 0);
    // Succeeds within the one-second wait because the dead holder's lock is recovered.
    Lock();
    UnLock();
}

}  // namespace
