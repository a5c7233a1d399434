#include "TypedNumber.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "TestSupport.h"

namespace {

constexpr char kDegree[] = "\xC2\xB0";

struct Case {
    const char* text;
    const char* unit;
    std::optional<double> want;  // nullopt: refused
};

const Case kCases[] = {
    // A point or a comma before the decimals, as a desktop of either kind types them.
    {"7.5", "", 7.5},
    {"7,5", "", 7.5},
    {"1,025", "", 1.025},
    {"1.025", "", 1.025},
    {"0,75", "", 0.75},
    {",5", "", 0.5},
    {".5", "", 0.5},
    {"7,", "", 7.0},
    {"7.", "", 7.0},
    {"75", "", 75.0},
    {"045", "", 45.0},
    {"0", "", 0.0},
    // Signs and blanks around.
    {"-7,5", "", -7.5},
    {"-,5", "", -0.5},
    {"+3", "", 3.0},
    {"  7,5\t", "", 7.5},
    {"-0.2", "", -0.2},
    // The field's unit after the number; elsewhere it is text like any other.
    {"045\xC2\xB0", kDegree, 45.0},
    {"275\xC2\xB0 ", kDegree, 275.0},
    {"12,5 \xC2\xB0", kDegree, 12.5},
    {"12,5", kDegree, 12.5},
    {"12,5\xC2\xB0", "", std::nullopt},
    {"\xC2\xB0", kDegree, std::nullopt},
    {"\xC2\xB0" "12", kDegree, std::nullopt},
    // Refused: nothing said, or more than one number can say.
    {"", "", std::nullopt},
    {"   ", "", std::nullopt},
    {"-", "", std::nullopt},
    {",", "", std::nullopt},
    {".", "", std::nullopt},
    {"-,", "", std::nullopt},
    {"1,000.5", "", std::nullopt},
    {"1.000,5", "", std::nullopt},
    {"7.5.3", "", std::nullopt},
    {"1,000,000", "", std::nullopt},
    {"7,,5", "", std::nullopt},
    {"7 5", "", std::nullopt},
    {"7, 5", "", std::nullopt},
    {"- 7", "", std::nullopt},
    {"--7", "", std::nullopt},
    {"+-7", "", std::nullopt},
    {"1.5 2", "", std::nullopt},
    {"7,5 kn", "", std::nullopt},
    {"7.5x", "", std::nullopt},
    {"abc", "", std::nullopt},
    {"1e3", "", std::nullopt},
    {"0x1A", "", std::nullopt},
    {"inf", "", std::nullopt},
    {"nan", "", std::nullopt},
    {"\xEF\xBC\x97", "", std::nullopt},  // a full-width seven
};

TEST(TypedNumber, EachTypedTextIsReadAsMeantOrRefused) {
    for (const Case& c : kCases) {
        EXPECT_EQ(ReadTypedDecimal(c.text, c.unit), c.want) << '"' << c.text << '"';
        const auto f = ReadTypedFloat(c.text, c.unit);
        ASSERT_EQ(f.has_value(), c.want.has_value()) << '"' << c.text << '"';
        if (f) {
            EXPECT_EQ(*f, static_cast<float>(*c.want)) << '"' << c.text << '"';
        }
    }
}

// The digits say the value whatever locale the desktop has set for the C library.
TEST(TypedNumber, ReadsTheSameUnderADecimalCommaLocale) {
    ScopedLocale finnish;
    if (!finnish.Ok()) GTEST_SKIP() << finnish.Why();
    for (const Case& c : kCases)
        EXPECT_EQ(ReadTypedDecimal(c.text, c.unit), c.want) << '"' << c.text << '"';
}

TEST(TypedNumber, AFloatBeyondItsRangeIsRefusedAndADoubleKeepsIt) {
    const std::string big = "1" + std::string(39, '0');  // 1e39: past the float's 3.4e38
    EXPECT_EQ(ReadTypedDecimal(big), 1e39);
    EXPECT_EQ(ReadTypedFloat(big), std::nullopt);
    EXPECT_EQ(ReadTypedFloat("-" + big), std::nullopt);
    EXPECT_EQ(ReadTypedFloat("340000000000000000000000000000000000000"), 3.4e38f);
    EXPECT_EQ(ReadTypedDecimal("1" + std::string(400, '0')), std::nullopt) << "past a double's";
}

TEST(TypedNumber, WithDecimalPointWritesTheCommaAsAPoint) {
    EXPECT_EQ(WithDecimalPoint("7,5"), "7.5");
    EXPECT_EQ(WithDecimalPoint("-,5"), "-.5");
    EXPECT_EQ(WithDecimalPoint("12.5"), "12.5");
    EXPECT_EQ(WithDecimalPoint(""), "");
}

}  // namespace
