#pragma once
// Gives each test a shared-memory segment of its own and removes it afterwards.

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "ShRvx2.h"
#include "TestSupport.h"

class ShmTestName {
public:
    ShmTestName() {
        static int counter = 0;
        const std::string name =
            "/veltrane-app-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        m_env.emplace("VELTRANE_SHRVX2_NAME", name);
        ShMem_Detach();
    }
    ~ShmTestName() {
        ShMem_Remove();
        ShMem_Detach();
        m_env.reset();  // the test program's own name again
    }

private:
    std::optional<ScopedEnv> m_env;
};
