// The main of every module's test program: fills in the test environment that the runner does
// not give (offscreen Qt, the source and program folders, a profile of this process's own), then
// runs GoogleTest. A test program with a main of its own (one that needs a QApplication) calls
// PrepareTestEnvironment() itself.

#include <gtest/gtest.h>

#include "TestSupport.h"

int main(int argc, char** argv) {
    PrepareTestEnvironment();
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
