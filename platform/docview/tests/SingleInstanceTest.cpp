#include "SingleInstance.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <QApplication>
#include <QElapsedTimer>
#include <atomic>
#include <filesystem>
#include <optional>
#include <thread>

#include "TestSupport.h"

namespace fs = std::filesystem;

namespace {

std::string ClassName() {
    return "VeltraneTestClass" + std::to_string(QCoreApplication::applicationPid());
}

// A later copy asks the registered first one to come forward, from a thread of its own while the
// first one serves its events; true when it was answered and the first one came forward once.
bool LaterCopyReaches(SingleInstance& first, SingleInstance& second) {
    int activations = 0;
    if (!first.Register([&] { ++activations; })) return false;
    std::atomic<int> answer{-1};
    std::thread later([&] { answer = second.ActivatePrevious(20000) ? 1 : 0; });
    QElapsedTimer t;
    t.start();
    while (answer < 0 && t.elapsed() < 20000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    later.join();
    return answer == 1 && activations == 1;
}

// A folder of this test in /tmp (short whatever TMPDIR is), removed at the end.
class ShortFolder {
public:
    ShortFolder() {
        std::string tmpl = "/tmp/vsi-XXXXXX";
        if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        m_path = fs::canonical(tmpl);
    }
    ~ShortFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    ShortFolder(const ShortFolder&) = delete;
    ShortFolder& operator=(const ShortFolder&) = delete;
    const fs::path& Path() const { return m_path; }
    /// A folder made inside with these permissions.
    std::string Make(const std::string& name, fs::perms perms) const {
        const fs::path p = m_path / name;
        fs::create_directories(p);
        fs::permissions(p, perms);
        return p.string();
    }

private:
    fs::path m_path;
};

TEST(SingleInstance, LaterCopyReachesTheFirstAndFindsNoneAfterItEnds) {
    const std::string name = ClassName();
    SingleInstance first(name);
    SingleInstance second(name);
    EXPECT_FALSE(second.ActivatePrevious(200)) << "nobody runs yet";

    EXPECT_TRUE(LaterCopyReaches(first, second));

    first.Unregister();
    EXPECT_FALSE(second.ActivatePrevious(200));
    EXPECT_TRUE(second.Register([] {})) << "the name is free again";
}

// The socket lies in the user's own runtime folder, else in the temporary folder; a folder too
// long for a socket's address (a home folder with a long name holding TMPDIR) is passed over, so
// the program still starts and a later copy still finds it. The socket is its user's alone.
TEST(SingleInstance, SocketTakesAFolderWhoseNameLeavesItRoom) {
    ShortFolder folder;
    const fs::perms kOwner = fs::perms::owner_all;
    const fs::perms kOpen = kOwner | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec;
    const std::string shortTmp = folder.Make("tmp", kOpen);
    const std::string longTmp =
        folder.Make("a home with blanks " + std::string(70, 'x') + "/tmp", kOpen);
    const std::string runtime = folder.Make("run", kOwner);
    const std::string openRuntime = folder.Make("open run", kOpen);
    const std::string longRuntime = folder.Make(std::string(90, 'r'), kOwner);
    ASSERT_GT(longTmp.size(), 100u);

    struct Case {
        const char* name;
        std::optional<std::string> runtime;
        std::optional<std::string> tmp;
        std::string socketFolder;
    };
    const Case kCases[] = {
        {"the temporary folder", std::nullopt, shortTmp, shortTmp},
        {"a temporary folder too long", std::nullopt, longTmp, "/tmp"},
        {"no temporary folder named", std::nullopt, std::nullopt, "/tmp"},
        {"the runtime folder", runtime, longTmp, runtime},
        {"a runtime folder open to others", openRuntime, shortTmp, shortTmp},
        {"a runtime folder too long", longRuntime, shortTmp, shortTmp},
        {"a runtime folder that is not there", (folder.Path() / "gone").string(), shortTmp,
         shortTmp},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        ScopedEnv runtimeEnv("XDG_RUNTIME_DIR", c.runtime);
        ScopedEnv tmpEnv("TMPDIR", c.tmp);
        SingleInstance first(ClassName());
        SingleInstance second(ClassName());
        EXPECT_EQ(fs::path(first.ServerName()).parent_path(), fs::canonical(c.socketFolder));
        EXPECT_LE(first.ServerName().size(), 106u) << first.ServerName();

        EXPECT_TRUE(LaterCopyReaches(first, second));
        struct stat st {};
        ASSERT_EQ(::stat(first.ServerName().c_str(), &st), 0) << first.ServerName();
        EXPECT_TRUE(S_ISSOCK(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u) << "its user's alone";
        first.Unregister();
        EXPECT_FALSE(fs::exists(first.ServerName())) << "removed when the copy ends";
    }
}

}  // namespace
