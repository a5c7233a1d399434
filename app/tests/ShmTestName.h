#pragma once
// Gives each test a shared-memory segment of its own and removes it afterwards.

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "ShRvx2.h"

class ShmTestName {
public:
    ShmTestName() {
        static int counter = 0;
        const std::string name =
            "/veltrane-app-test-" + std::to_string(getpid()) + "-" + std::to_string(++counter);
        setenv("VELTRANE_SHRVX2_NAME", name.c_str(), 1);
        ShMem_Detach();
    }
    ~ShmTestName() {
        ShMem_Remove();
        ShMem_Detach();
        unsetenv("VELTRANE_SHRVX2_NAME");
    }
};
