/*
 * Tests ReadTypedAngle, which turns typed latitude or longitude text into a signed count of units,
 * with north and east positive. Tables pair accepted texts with their expected units and refused
 * texts with a reason. They cover hemisphere letters, signs, degree, minute and second marks, the
 * decimal comma and the range limits. Round-trip cases feed the program's shown texts both to
 * ReadTypedAngle and to the position text setters. AskTypedPosition is driven through
 * RecordingUi's scripted answers to check its prompts, refusals and cancels.
 */
#include "TypedPosition.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "TestSupport.h"

namespace {

// A minute is 6000 units and a second 100; kDeg comes from the header.
constexpr int32_t kMinuteUnits = 6000;
constexpr int32_t kSecondUnits = 100;

struct Accepted {
    const char* text;
    bool isLongitude;
    int32_t want;
};

TEST(TypedPosition, EachAcceptedFormGivesItsPosition) {
    // 49.25 minutes are 49 whole minutes of 6000 units plus a quarter minute of 1500 units.
    const int32_t k5949 = 59 * kDeg + 49 * kMinuteUnits + 1500;  // 59 degrees 49.25 minutes
    // Packed forms read the last two digits before the point as minutes, so 930.5 is 9 degrees
    // 30.5 minutes. Worked values: 3350.12 gives 0.12 x 6000 = 720 units, and 59.8208 degrees
    // gives 0.8208 x 60 = 49.248 minutes, that is 49 minutes and 1488 units. 8959.9999 lies 0.6
    // unit below 90 degrees and is expected one unit below.
    const Accepted kCases[] = {
        // The form the program shows, with or without its hemisphere letter.
        {"5949.2500N", false, k5949},
        {"5949.25N", false, k5949},
        {"5949.25", false, k5949},
        {"5949.25S", false, -k5949},
        {"5949.25s", false, -k5949},
        {"-5949.25", false, -k5949},
        {" 5949.25 N ", false, k5949},
        {"5949", false, 59 * kDeg + 49 * kMinuteUnits},
        {"930.5N", false, 9 * kDeg + 30 * kMinuteUnits + 3000},  // three digits: one degree digit
        {"000.5S", false, -3000},
        {"3350.12S", false, -(33 * kDeg + 50 * kMinuteUnits + 720)},
        {"15112.5W", true, -(151 * kDeg + 12 * kMinuteUnits + 3000)},
        {"00130.0000E", true, 1 * kDeg + 30 * kMinuteUnits},
        {"0130e", true, 1 * kDeg + 30 * kMinuteUnits},
        {"130.5", true, 1 * kDeg + 30 * kMinuteUnits + 3000},
        // Degrees and minutes apart.
        {"59 49.25N", false, k5949},
        {"59 49.250N", false, k5949},
        {"59\xC2\xB0" "49.25'N", false, k5949},
        {"59\xC2\xB0 49.25' N", false, k5949},
        {"N 59 49.250", false, k5949},
        {"n59 49.25", false, k5949},
        {"59 49n", false, 59 * kDeg + 49 * kMinuteUnits},
        {"-59 49.25", false, -k5949},
        {"S 33 50.12", false, -(33 * kDeg + 50 * kMinuteUnits + 720)},
        {"151 12.5 w", true, -(151 * kDeg + 12 * kMinuteUnits + 3000)},
        {"E 1 30", true, 1 * kDeg + 30 * kMinuteUnits},
        {"59\xC2\xB0N", false, 59 * kDeg},
        // Seconds, and decimal degrees with their sign.
        {"59 49 15N", false, 59 * kDeg + 49 * kMinuteUnits + 15 * kSecondUnits},
        {"59\xC2\xB0" "49'15\"N", false, 59 * kDeg + 49 * kMinuteUnits + 15 * kSecondUnits},
        // The primes as minute and second signs.
        {"59\xC2\xB0" "49\xE2\x80\xB2" "15\xE2\x80\xB3N", false,
         59 * kDeg + 49 * kMinuteUnits + 15 * kSecondUnits},
        {"59 49.25\xE2\x80\xB2S", false, -k5949},
        {"59.8208\xC2\xB0N", false, 59 * kDeg + 49 * kMinuteUnits + 1488},
        // A decimal comma for the point.
        {"5949,25N", false, k5949},
        {"59 49,25N", false, k5949},
        {"59 05,5N", false, 59 * kDeg + 5 * kMinuteUnits + 3000},
        {"15112,5W", true, -(151 * kDeg + 12 * kMinuteUnits + 3000)},
        {"59,8208\xC2\xB0N", false, 59 * kDeg + 49 * kMinuteUnits + 1488},
        {"151.5\xC2\xB0W", true, -(151 * kDeg + 30 * kMinuteUnits)},
        // The boundaries themselves.
        {"9000.0000N", false, 90 * kDeg},
        {"9000.0000S", false, -90 * kDeg},
        {"90 00S", false, -90 * kDeg},
        {"18000.0000W", true, -180 * kDeg},
        {"18000.0000E", true, 180 * kDeg},
        {"180 0 W", true, -180 * kDeg},
        {"8959.9999N", false, 90 * kDeg - 1},
    };
    // Every text must parse, and its units must match exactly, not within a tolerance.
    for (const auto& c : kCases) {
        const auto got = ReadTypedAngle(c.text, c.isLongitude);
        ASSERT_TRUE(got.has_value()) << c.text;
        EXPECT_EQ(*got, c.want) << c.text;
    }
}

struct Refused {
    const char* text;
    bool isLongitude;
    const char* why;
};

TEST(TypedPosition, EachRefusedFormIsRefused) {
    // Refusals cover packed forms with fewer than three digits before the point, minutes or
    // seconds of 60, values beyond 90 or 180 degrees, and the wrong letter for the axis. They also
    // cover a letter with a minus, a plus sign, mixed or repeated decimal marks, and marks on the
    // wrong number.
    const Refused kCases[] = {
        {"59.82", false, "fewer than 3 digits before the point"},
        {"59", false, "fewer than 3 digits"},
        {"0.5", true, "fewer than 3 digits"},
        {".5", false, "no digit before the point"},
        {"5960.00", false, "minutes of 60"},
        {"59 60", false, "minutes of 60"},
        {"59 49 60N", false, "seconds of 60"},
        {"59 49.5 15N", false, "seconds after decimal minutes"},
        {"9100.00", false, "beyond 90 degrees"},
        {"9000.0001N", false, "beyond 90 degrees"},
        {"91 00N", false, "beyond 90 degrees"},
        {"90.5\xC2\xB0S", false, "beyond 90 degrees"},
        {"18000.0001W", true, "beyond 180 degrees"},
        {"181 00.0E", true, "beyond 180 degrees"},
        {"12345.6", false, "more digits before the point than a latitude has"},
        {"123456.0E", true, "more digits before the point than a longitude has"},
        {"5949.25E", false, "E is no latitude's letter"},
        {"5949.25W", false, "W is no latitude's letter"},
        {"15112.5N", true, "N is no longitude's letter"},
        {"5949.25X", false, "not a hemisphere"},
        {"N5949.25S", false, "two letters"},
        {"N 59 49.25 N", false, "two letters"},
        {"-5949.25S", false, "a letter with '-'"},
        {"N -59 49.25", false, "a letter with '-'"},
        {"--5949.25", false, "two minus signs"},
        {"+5949.25", false, "a plus sign"},
        {"59N49.25", false, "a letter inside"},
        {"5949.25'", false, "a minute sign on degrees and minutes"},
        {"59'49.25", false, "minute sign on the degrees"},
        {"59\xE2\x80\xB2" "49.25", false, "prime on the degrees"},
        {"59 49.25\xE2\x80\xB3N", false, "second sign on the minutes"},
        {"59.5 30", false, "decimal degrees then minutes"},
        {"59 49 15 10", false, "four numbers"},
        {"59,49.25N", false, "a comma"},
        {"5949.25.1", false, "two points"},
        {"5949,25.1", false, "a comma and a point"},
        {"5949,25,1", false, "two commas"},
        {"59 49,5 15N", false, "seconds after decimal minutes"},
        {"N", false, "a letter alone"},
        {"-", false, "a sign alone"},
        {".", false, "a point alone"},
        {"59\xC2\xB0\xC2\xB0", false, "two degree signs"},
    };
    // Each refused text must give an empty optional; the reason is printed only on failure.
    for (const auto& c : kCases)
        EXPECT_EQ(ReadTypedAngle(c.text, c.isLongitude), std::nullopt) << c.text << ": " << c.why;
}

// What the program shows reads back as the position it shows, in the typed reading and in the
// files' reading alike (j_way01.d and start.d hold these texts).
TEST(TypedPosition, ShownFormsReadBackInBothReadings) {
    for (int32_t lat : {0, 1, -1, 18183000, -32399999, 90 * kDeg, -90 * kDeg}) {
        for (int32_t lon : {0, 5999, -64799999, 64799999, -180 * kDeg, -1234567}) {
            position p;
            p.SetLat(lat);
            p.SetLon(lon);
            const std::string latText = p.LatitudeText(), lonText = p.LongitudeText();
            position fromFile;
            fromFile.SetLatitudeText(latText.c_str());
            fromFile.SetLongitudeText(lonText.c_str());
            // The shown text can lose a fraction of a unit, so both readings are compared within
            // one unit.
            const auto typedLat = ReadTypedAngle(latText, false);
            const auto typedLon = ReadTypedAngle(lonText, true);
            ASSERT_TRUE(typedLat && typedLon) << latText << " " << lonText;
            EXPECT_NEAR(*typedLat, p.Lat(), 1) << latText;
            EXPECT_NEAR(*typedLon, p.Lon(), 1) << lonText;
            EXPECT_NEAR(fromFile.Lat(), p.Lat(), 1) << latText;
            EXPECT_NEAR(fromFile.Lon(), p.Lon(), 1) << lonText;
        }
    }
}

TEST(TypedPosition, RefusalShowsTheTextAndTheForm) {
    // A refusal quotes the text, names the axis and gives both the packed and the spaced form as
    // examples.
    EXPECT_EQ(TypedAngleRefusal("59.82", false),
              "\"59.82\" is not a latitude: type ddmm.mm N/S, as 5949.25N or 59 49.25N");
    EXPECT_EQ(TypedAngleRefusal("181 00.0E", true),
              "\"181 00.0E\" is not a longitude: type dddmm.mm E/W, as 15112.5W or 151 12.5W");
}

TEST(TypedPosition, AskedPositionIsTakenOrRefusedWithOneMessage) {
    RecordingUi ui;
    // Scripted answers are used one per prompt, and each recorded prompt is the label followed by
    // the text passed in.
    ui.ScriptNumbers({"59 49.25N", "15112.5W"});
    const auto p = AskTypedPosition("lat: 0000.0000N", "lng: 00000.0000E");
    ASSERT_TRUE(p.has_value());
    EXPECT_EQ(*p, position(59 * kDeg + 49 * kMinuteUnits + 1500,
                           -(151 * kDeg + 12 * kMinuteUnits + 3000)));
    EXPECT_EQ(ui.CoordinatePrompts(), (std::vector<std::string>{"lat lat: 0000.0000N",
                                                                 "lng lng: 00000.0000E"}));

    // A refused latitude is said once, and the longitude is not asked.
    ui.ScriptNumbers({"59.82"});
    EXPECT_EQ(AskTypedPosition("lat", "lng"), std::nullopt);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{TypedAngleRefusal("59.82", false)});
    // Prompts pile up across calls: two from the first call and only the latitude prompt from this
    // one.
    EXPECT_EQ(ui.CoordinatePrompts().size(), 3u);
    ui.ScriptNumbers({"5949.25N", "05949.25N"});
    EXPECT_EQ(AskTypedPosition("lat", "lng"), std::nullopt);
    // The north letter passes for the latitude but fails the longitude, so the one message is the
    // longitude refusal.
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{TypedAngleRefusal("05949.25N", true)});

    // An empty answer or a cancel changes nothing and says nothing.
    ui.ScriptNumbers({"5949.25N", "  ", std::nullopt});
    // The first call gets a valid latitude and then a blank longitude, and the second gets a
    // cancel at its first prompt.
    EXPECT_EQ(AskTypedPosition("lat", "lng"), std::nullopt);
    EXPECT_EQ(AskTypedPosition("lat", "lng"), std::nullopt);
    EXPECT_TRUE(ui.TakeTexts().empty());

    // 180 degrees east is the date line, shown west.
    ui.ScriptNumbers({"0000.0000N", "18000.0000E"});
    const auto dateLine = AskTypedPosition("lat", "lng");
    ASSERT_TRUE(dateLine.has_value());
    EXPECT_EQ(dateLine->Lon(), -180 * kDeg);
}

}  // namespace
