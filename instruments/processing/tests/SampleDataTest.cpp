// The sample data folder's user variables, calibrations and filters load and run.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <typeinfo>

#include "CalibrationFunction.h"
#include "DampingFilter.h"
#include "DataFolder.h"
#include "TestSupport.h"
#include "UserVariables.h"
#include "VariableTable.h"

namespace {

class SampleDataTest : public ::testing::Test {
protected:
    // An overwrite flag of 0 keeps a value already set in the environment and otherwise fills in
    // the build's source directory.
    static void SetUpTestSuite() { setenv("VELTRANE_SOURCE_DIR", VELTRANE_TEST_SOURCE_DIR, 0); }
};

TEST_F(SampleDataTest, UserVariablesOfTheSampleFolderRun) {
    TempDataFolder data;
    data.CopySample("j_vars06.d");
    data.CopySample("Calibs");
    data.CopySample("Filters");
    // The variables load from the temporary copy, which sits beside its Calibs and Filters
    // folders.
    g_variables.Load(data.Path() / "j_vars06.d");
    {
        UserVariables uv;
        ASSERT_TRUE(uv.HasAny());
        // With variable 0 at 10, one update gives 11.5 in variable 62.
        g_variables.GetVariable(0)->SetValue(10.0f);
        ASSERT_TRUE(uv.Update());
        EXPECT_FLOAT_EQ(g_variables.GetVariable(62)->Value(), 11.5f);  // heel with its 1.5 degree offset
        uv.LoadList(2);
        uv.LoadList(1);
        ASSERT_EQ(uv.ListCount(), 2);
        std::string text;
        ASSERT_TRUE(uv.ListText(0, text));
        EXPECT_EQ(text, " 1.5");
        ASSERT_TRUE(uv.ListText(1, text));
        EXPECT_EQ(text, " 1.0");
    }
    // uv is destroyed at the end of the block above before the shared variable table is cleared
    // for the next test.
    ResetVariableGlobals();
}

TEST_F(SampleDataTest, EverySampleCalibrationAndFilterHasAKnownKind) {
    // The two index files are skipped, and every other sample calibration must give one
    // coefficient from GetValue, just as every sample filter must give one parameter from
    // GetParameter.
    for (const auto& e : std::filesystem::directory_iterator(SampleDataDir() / "Calibs")) {
        if (e.path().filename() == "svcals.txt") continue;
        CalibrationFunction f(e.path(), 1);
        float v = 0;
        EXPECT_EQ(f.GetValue(&v, 1, 0), 1) << e.path();  // a known kind has a gain
    }
    for (const auto& e : std::filesystem::directory_iterator(SampleDataDir() / "Filters")) {
        if (e.path().filename() == "damping.txt") continue;
        DampingFilter f(e.path(), 1);
        float v = 0;
        EXPECT_EQ(f.GetParameter(&v), 1) << e.path();
    }
}

}  // namespace
