// Every GUI test executable gets one QApplication for all its tests (offscreen in ctest), on the
// tests' own desktop look whatever the machine's desktop sets (DesktopLook.h).
#include <gtest/gtest.h>

#include <QApplication>

#include "DesktopLook.h"

namespace {

int g_argc = 1;
char g_arg0[] = "veltrane_gui_tests";
char* g_argv[] = {g_arg0, nullptr};

class QtApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (QApplication::instance() == nullptr) new QApplication(g_argc, g_argv);
        UseTestDesktop();
    }
};

[[maybe_unused]] auto* const g_env =
    ::testing::AddGlobalTestEnvironment(new QtApplicationEnvironment);

}  // namespace
