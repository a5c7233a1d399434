/*
 * Tests the number-based accessors over the global variable table, which is loaded from a
 * three-row file before each test and cleared after it. Stored values pass through each variable's
 * value object, so they are folded according to the variable's type. A number outside the table
 * reads as no value or the caller's default, and storing to it does nothing.
 */
#include "VariableAccess.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Three variables: a relative angle, a plain number and a bearing.
const char kVariables[] =
    "[variables]\n"
    "0 AWA AWA 0 1 1\n"
    "1 BoatSpeed BSP 2 1 0\n"
    "2 Heading HDG 0 0 2\n";

// SetUp clears the globals, writes the file into the temporary folder and loads it; TearDown
// clears them again, so no test sees another's values.
class VariableAccessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetVariableGlobals();
        g_variables.Load(m_data.Write("j_vars06.d", kVariables));
        ASSERT_EQ(VariableCount(), 3);
    }
    void TearDown() override { ResetVariableGlobals(); }

    RecordingUi m_ui;
    TempDataFolder m_data;
};

TEST_F(VariableAccessTest, StoresThroughTheValueObject) {
    struct Case {
        const char* name;
        int n;
        float x;
        float want;
    };
    const Case kCases[] = {
        {"relative angle folds into -180..180", 0, 190.0f, -170.0f},
        {"plain number as given", 1, 6.25f, 6.25f},
        {"bearing folds into 0..360", 2, -10.0f, 350.0f},
        {"no value kept as no value", 1, kNoValue, kNoValue},
    };
    // 190 folds to -170 for the relative angle and -10 to 350 for the bearing; all four readers
    // and the value object must agree.
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(SetVariableValue(c.n, c.x));
        EXPECT_FLOAT_EQ(VariableValue(c.n), c.want);
        EXPECT_FLOAT_EQ(VariableValueOr(c.n, 123.0f), c.want);
        ASSERT_TRUE(FindVariableValue(c.n).has_value());
        EXPECT_FLOAT_EQ(*FindVariableValue(c.n), c.want);
        ASSERT_NE(VariableObject(c.n), nullptr);
        EXPECT_FLOAT_EQ(VariableObject(c.n)->Value(), c.want);
    }
}

TEST_F(VariableAccessTest, NumberOutsideTheTableReadsNoValueAndStoresNothing) {
    for (int n = 0; n < 3; ++n) SetVariableValue(n, 1.0f);
    // -1, one past the last number and a far number all miss the table.
    for (const int n : {-1, 3, 1000}) {
        SCOPED_TRACE(n);
        EXPECT_FALSE(SetVariableValue(n, 5.0f));
        EXPECT_FALSE(FindVariableValue(n).has_value());
        EXPECT_FLOAT_EQ(VariableValue(n), kNoValue);
        EXPECT_FLOAT_EQ(VariableValueOr(n, 7.5f), 7.5f);
        EXPECT_EQ(VariableObject(n), nullptr);
        EXPECT_EQ(VariableName(n), "");
        EXPECT_EQ(FormatVariableValue(n, 5.0f, 4), "");
    }
    // The failed stores must not have touched the three real variables.
    for (int n = 0; n < 3; ++n) EXPECT_FLOAT_EQ(VariableValue(n), 1.0f) << "variable " << n;
}

TEST_F(VariableAccessTest, NamesAndFormatsByNumber) {
    EXPECT_EQ(VariableName(0), "AWA");
    EXPECT_EQ(VariableName(2), "Heading");
    // Two decimals in a width of 6 give a padded 7.46, and the bearing shows three zero-padded
    // digits in a width of 4.
    EXPECT_EQ(FormatVariableValue(1, 7.456f, 6), "  7.46");
    EXPECT_EQ(FormatVariableValue(2, 7.0f, 4), " 007");
}

}  // namespace
