/*
 * Tests load polar and adjustment tables from temporary files, checking which file shapes are
 * refused with one error text and which load. They also check the rows built from value/angle
 * pairs: where the knots go, how smooth the Hermite curve is, the flat slopes of adjustment rows,
 * and the stationary made-good speed at the optima. Table lookups interpolate linearly between
 * wind-speed rows and clamp outside them. A reader thread checks that a lookup made during reloads
 * returns one file's value or the other's, never a blend. The global tables are reached by type
 * number and cleared by ResetSplineTables.
 */
#include "SplineTable.h"

#include "AngleAdjustTable.h"
#include "PolarTable.h"
#include "SpeedAdjustTable.h"
#include "SplineTables.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

namespace {

// Two wind-speed rows of three value/angle pairs each; the first line is only a header. The keys
// 10 and 20 make a lookup at 15 knots land exactly halfway between the rows.
const char kPolar[] =
    "POLAR\n"
    "s1 a1  s2 a2  s3 a3\n"
    "10   5.2 40  6.0 90  5.5 170\n"
    "20   6.5 38  7.5 100 7.0 165\n";

// A row of one polar with the given tokens (key first).
std::unique_ptr<SplineRow> PolarRowOf(std::vector<std::string> tokens) {
    // ParseRow takes an argv-like array: token pointers followed by a null entry. The pointers
    // point into tokens, which this function owns by value, so they stay valid for the whole
    // ParseRow call.
    std::vector<char*> table;
    for (auto& t : tokens) table.push_back(t.data());
    table.push_back(nullptr);
    return PolarTable().ParseRow(static_cast<int>(tokens.size()), table.data());
}

// The second derivative of the cubic Hermite segment i at its start and at its end, from the
// knots' values and slopes.
float StartCurvature(const SplineRow& r, int i) {
    // With d the secant slope, the start curvature is 2(3d - 2m0 - m1)/h; where the curve is twice
    // continuously differentiable it equals EndCurvature of the segment before.
    const float h = r.KnotAngle(i + 1) - r.KnotAngle(i);
    const float d = (r.KnotValue(i + 1) - r.KnotValue(i)) / h;
    return 2.0f * (3.0f * d - 2.0f * r.KnotSlope(i) - r.KnotSlope(i + 1)) / h;
}
// The end curvature is 2(2m1 + m0 - 3d)/h. Example: h = 10, values 0 and 10, slopes 1 and 1 give d
// = 1, and the curvature is 0 at both ends.
float EndCurvature(const SplineRow& r, int i) {
    const float h = r.KnotAngle(i + 1) - r.KnotAngle(i);
    const float d = (r.KnotValue(i + 1) - r.KnotValue(i)) / h;
    return 2.0f * (2.0f * r.KnotSlope(i + 1) + r.KnotSlope(i) - 3.0f * d) / h;
}

TEST(SplineTable, FileChecks) {
    // polar picks a PolarTable, otherwise a SpeedAdjustTable, which accepts rows of fewer pairs; a
    // null message means the file must load one row and show nothing.
    struct Case {
        const char* name;
        const char* contents;  // nullptr: no file
        bool polar;
        const char* message;  // nullptr: loads
    };
    // Each row is one key plus as many tokens as the header, so a 6-name header wants 7-token rows
    // and an odd header count is refused. Other refusals: bad or non-finite numbers, keys that do
    // not strictly rise, and polars under three pairs.
    const Case kCases[] = {
        {"missing file", nullptr, true, "cannot find"},
        {"empty file", "", true, "ERROR: bad file format"},
        {"only titles", "my boat\n", true, "ERROR: bad file format"},
        {"header without rows", "a b c d e f\n", true, "ERROR: bad file format"},
        {"header of 7 tokens", "a b c d e f g\n10 1 2 3 4 5 6\n", false, "ERROR: bad file format"},
        {"header of 8 tokens, rows of 9", "a b c d e f g h\n10 1 40 2 90 3 120 4 170\n", true,
         nullptr},
        {"row of the wrong count", "a b c d e f\n10 5 40 6 90 5\n", true,
         "ERROR: bad file format"},
        {"truncated last row", "a b c d e f\n10 5 40 6 90 5 170\n20 6 40 7", true,
         "ERROR: bad file format"},
        {"non-numeric token", "a b c d e f\n10 5 40 six 90 5 170\n", true,
         "ERROR: bad file format"},
        {"number with trailing text", "a b c d e f\n10 5 40 6kn 90 5 170\n", true,
         "ERROR: bad file format"},
        {"not a finite number", "a b c d e f\n10 5 40 nan 90 5 170\n", true,
         "ERROR: bad file format"},
        {"bad row in a later block", "a b c d e f\n10 5 40 6 90 5 170\n=\na b c d e f\n8 1 2\n",
         true, "ERROR: bad file format"},
        {"good later block", "a b c d e f\n10 5 40 6 90 5 170\n==\nx y\n8 1 2\n", false, nullptr},
        {"wind speeds not ascending", "a b c d e f\n10 5 40 6 90 5 170\n8 5 40 6 90 5 170\n",
         true, "ERROR: bad file format"},
        {"equal wind speeds", "a b c d e f\n10 5 40 6 90 5 170\n10 5 40 6 90 5 170\n", true,
         "ERROR: bad file format"},
        {"polar row of 2 pairs", "a b c d\n10 5 40 5 170\n", true, "ERROR: bad file format"},
        {"adjustment row of 1 pair", "a b\n10 2 40\n", false, nullptr},
        {"CRLF lines and blank lines", "\r\na b c d e f\r\n\r\n10 5 40 6 90 5 170\r\n", true,
         nullptr},
    };
    // Each case gets a fresh recorder, folder and pair of tables, so no messages or rows carry
    // over between cases.
    for (const auto& c : kCases) {
        RecordingUi ui;
        TempDataFolder tmp;
        const auto file = tmp.Path() / "t.d";
        if (c.contents != nullptr) tmp.Write("t.d", c.contents);
        PolarTable polar;
        SpeedAdjustTable adjust;
        // Both kinds are used through the SplineTable base, so Load and Count are checked in their
        // shared form.
        SplineTable& table = c.polar ? static_cast<SplineTable&>(polar) : adjust;
        const int loaded = table.Load(file.string());
        const auto texts = ui.TakeTexts();
        if (c.message == nullptr) {
            EXPECT_EQ(loaded, 1) << c.name;
            EXPECT_TRUE(texts.empty()) << c.name;
            EXPECT_EQ(table.Count(), 1) << c.name;
        } else {
            EXPECT_EQ(loaded, 0) << c.name;
            ASSERT_EQ(texts.size(), 1u) << c.name;
            // rfind at position 0 returns 0 only when the text starts with the message, so this is
            // a prefix check; the missing-file text goes on with the path.
            EXPECT_EQ(texts[0].rfind(c.message, 0), 0u) << c.name << ": " << texts[0];
            EXPECT_EQ(table.Count(), 0) << c.name;
        }
    }
}

TEST(SplineTable, MissingFileNamesTheFile) {
    RecordingUi ui;
    TempDataFolder tmp;
    const auto file = (tmp.Path() / "nopolar.d").string();
    PolarTable t;
    EXPECT_EQ(t.Load(file), 0);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"cannot find " + file});
}

TEST(SplineTable, OverLongLineIsRefused) {
    RecordingUi ui;
    TempDataFolder tmp;
    std::string row = "10 5 40 6 90 5 170";
    // The padding makes the line longer than kMaxLineLength even though its tokens are valid, so
    // the refusal can come only from the length.
    row.append(SplineTable::kMaxLineLength, ' ');
    const auto file = tmp.Write("t.d", "a b c d e f\n" + row + "\n");
    PolarTable t;
    EXPECT_EQ(t.Load(file.string()), 0);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"ERROR: bad file format"});
}

TEST(SplineTable, TooManyPairsAreRefused) {
    RecordingUi ui;
    TempDataFolder tmp;
    std::string header;
    std::string row = "10";
    // This gives kMaxPairs + 1 pairs with angles 0, 7, 14 and so on. The header has two names per
    // pair, so the counts agree and only the pair limit can refuse the file.
    for (int p = 0; p < SplineTable::kMaxPairs + 1; ++p) {
        header += " v a";
        row += " 1 " + std::to_string(p * 7);
    }
    const auto file = tmp.Write("t.d", header + "\n" + row + "\n");
    SpeedAdjustTable t;
    EXPECT_EQ(t.Load(file.string()), 0);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"ERROR: bad file format"});
}

TEST(SplineTable, BadFileKeepsTheLoadedRowsUnderTheNewName) {
    RecordingUi ui;
    TempDataFolder tmp;
    const auto good = tmp.Write("good.d", kPolar);
    const auto bad = tmp.Write("bad.d", "a b c d e f\n10 5 40 6 90\n");
    PolarTable t;
    ASSERT_EQ(t.Load(good.string()), 1);
    // before is read at 60 degrees and 12 knots, between the two loaded rows, so it depends on
    // both.
    const float before = t.ValueAt(60.0f, 12.0f);
    EXPECT_EQ(t.Load(bad.string()), 0);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"ERROR: bad file format"});
    // After the failed load the two good rows and the same lookup value remain, but GetFileName
    // already reports the bad file.
    EXPECT_EQ(t.Count(), 2);
    EXPECT_FLOAT_EQ(t.ValueAt(60.0f, 12.0f), before);
    EXPECT_EQ(t.GetFileName(), bad.string());
    // The good file must still hold exactly what was written, so loading never rewrites it.
    EXPECT_EQ(ReadFile(good), kPolar);
    // A short name keeps the file name; the reload takes the file again.
    EXPECT_EQ(t.Load("ab"), 0);
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"ERROR: bad file format"});
    EXPECT_EQ(t.GetFileName(), bad.string());
}

TEST(PolarRow, KnotsFromPairs) {
    struct Case {
        const char* name;
        std::vector<std::string> tokens;
        std::vector<float> angles;
        std::vector<float> values;
    };
    // A row gains a zero knot at angle 0 and ends at 180 with the last pair's value. The beat knot
    // is expected between 5 and 85 (3 becomes 5, 88 becomes 85), and a middle knot at 90 is
    // expected at 95. A beat at 45, half a degree below the next knot at 45.5, is expected at
    // 44.5.
    const Case kCases[] = {
        {"run knot held at 95, last angle 180",
         {"10", "5.2", "40", "6.0", "90", "5.5", "170"},
         {0, 40, 95, 180},
         {0, 5.2f, 6.0f, 5.5f}},
        {"beat knot held at 5", {"10", "4", "3", "6", "90", "5", "150"}, {0, 5, 95, 180},
         {0, 4, 6, 5}},
        {"beat knot held at 85", {"10", "4", "88", "6", "120", "5", "150"}, {0, 85, 120, 180},
         {0, 4, 6, 5}},
        {"crowded beat knot moves down",
         {"10", "5", "45", "5.5", "45.5", "6", "90", "5", "150"},
         {0, 44.5f, 45.5f, 95, 180},
         {0, 5.5f, 5.5f, 6, 5}},
    };
    for (const auto& c : kCases) {
        const auto row = PolarRowOf(c.tokens);
        ASSERT_EQ(row->Count(), static_cast<int>(c.angles.size())) << c.name;
        for (int k = 0; k < row->Count(); ++k) {
            EXPECT_FLOAT_EQ(row->KnotAngle(k), c.angles[k]) << c.name << " knot " << k;
            EXPECT_FLOAT_EQ(row->KnotValue(k), c.values[k]) << c.name << " knot " << k;
        }
    }
}

TEST(PolarRow, CurveIsSmoothThroughItsKnotsWithStationaryVmgAtTheOptima) {
    // Five pairs give six knots: the zero knot, the four pair angles from 42 to 120, and 180
    // carrying the 6.4 of the last pair.
    const auto row =
        PolarRowOf({"12", "5.8", "42", "6.6", "60", "7.0", "90", "7.2", "120", "6.4", "150"});
    ASSERT_EQ(row->Count(), 6);
    // Each knot must be reproduced exactly, within 1e-4.
    for (int k = 0; k < row->Count(); ++k)
        EXPECT_NEAR(row->ValueAt(row->KnotAngle(k)), row->KnotValue(k), 1e-4) << "knot " << k;
    // Between the given slopes of the beat and run knots the second derivative is continuous.
    for (int k = 2; k < row->Count() - 2; ++k)
        EXPECT_NEAR(EndCurvature(*row, k - 1), StartCurvature(*row, k), 1e-4) << "knot " << k;
    // Made-good speed is speed times the cosine of the angle, at 57.29578 degrees per radian. A
    // central difference over plus and minus 0.01 degree must vanish at the beat knot 1 and the
    // run knot Count - 2.
    const auto vmg = [&](float a) { return row->ValueAt(a) * std::cos(a / 57.29578f); };
    for (const int k : {1, row->Count() - 2}) {
        const float a = row->KnotAngle(k);
        EXPECT_NEAR((vmg(a + 0.01f) - vmg(a - 0.01f)) / 0.02f, 0.0f, 1e-3) << "knot " << k;
    }
    // Past 180 the curve holds its 180 value, and below 0 it gives 0.
    EXPECT_FLOAT_EQ(row->ValueAt(200.0f), row->ValueAt(180.0f));
    EXPECT_FLOAT_EQ(row->ValueAt(-5.0f), 0.0f);
    float angle = 0.0f;
    float value = 0.0f;
    // Optimum 1 gives the beat pair (42, 5.8) and Optimum 2 the run pair (120, 7.2), the pair
    // before the one moved to 180.
    row->Optimum(1, &angle, &value);
    EXPECT_FLOAT_EQ(angle, 42.0f);
    EXPECT_FLOAT_EQ(value, 5.8f);
    row->Optimum(2, &angle, &value);
    EXPECT_FLOAT_EQ(angle, 120.0f);
    EXPECT_FLOAT_EQ(value, 7.2f);
}

TEST(PolarRow, SixPairsMakeADoubleKnotWithASlopeJump) {
    const auto row = PolarRowOf(
        {"12", "5.8", "42", "6.6", "60", "7.0", "80", "7.3", "110", "7.0", "140", "6.2", "160"});
    // Six pairs plus the zero knot would make seven knots. The eighth comes from the 80-degree
    // pair appearing twice, as knots 3 and 4 with different slopes.
    ASSERT_EQ(row->Count(), 8);
    EXPECT_FLOAT_EQ(row->KnotAngle(3), 80.0f);
    EXPECT_FLOAT_EQ(row->KnotAngle(4), 80.0f);
    EXPECT_GT(std::fabs(row->KnotSlope(3) - row->KnotSlope(4)), 1e-3);
    // The curve stays continuous across the jump.
    EXPECT_NEAR(row->ValueAt(79.999f), 7.0f, 1e-3);
    EXPECT_NEAR(row->ValueAt(80.001f), 7.0f, 1e-3);
    // Evaluating exactly at every knot, the doubled one included, must give a finite number.
    for (int k = 0; k < row->Count(); ++k)
        EXPECT_TRUE(std::isfinite(row->ValueAt(row->KnotAngle(k)))) << k;
}

TEST(AdjustRows, EndValuesAndFlatPairs) {
    // The same tokens feed both adjustment kinds: key 10, value 2 at 40 and value -1 at 120. Each
    // row gets end knots at 0 and 180 and a flat slope at both pair knots.
    std::string t[] = {"10", "2", "40", "-1", "120"};
    char* tokens[] = {t[0].data(), t[1].data(), t[2].data(), t[3].data(), t[4].data(), nullptr};
    const auto speed = SpeedAdjustTable().ParseRow(5, tokens);
    const auto angle = AngleAdjustTable().ParseRow(5, tokens);
    ASSERT_EQ(speed->Count(), 4);
    ASSERT_EQ(angle->Count(), 4);
    for (const auto* row : {speed.get(), angle.get()}) {
        EXPECT_FLOAT_EQ(row->KnotAngle(0), 0.0f);
        EXPECT_FLOAT_EQ(row->KnotAngle(3), 180.0f);
        EXPECT_NEAR(row->ValueAt(40.0f), 2.0f, 1e-5);
        EXPECT_NEAR(row->ValueAt(120.0f), -1.0f, 1e-5);
        EXPECT_FLOAT_EQ(row->KnotSlope(1), 0.0f);
        EXPECT_FLOAT_EQ(row->KnotSlope(2), 0.0f);
    }
    // Speed adjustment holds the end pair values out to 0 and 180, while angle adjustment returns
    // to 0 at both ends.
    EXPECT_NEAR(speed->ValueAt(0.0f), 2.0f, 1e-5);
    EXPECT_NEAR(speed->ValueAt(20.0f), 2.0f, 1e-5);
    EXPECT_NEAR(speed->ValueAt(180.0f), -1.0f, 1e-5);
    EXPECT_NEAR(speed->ValueAt(160.0f), -1.0f, 1e-5);
    EXPECT_NEAR(angle->ValueAt(0.0f), 0.0f, 1e-5);
    EXPECT_NEAR(angle->ValueAt(180.0f), 0.0f, 1e-5);
    // Zero curvature at the first knot of an angle adjustment row.
    EXPECT_NEAR(StartCurvature(*angle, 0), 0.0f, 1e-5);
}

TEST(SplineTable, LookupBetweenAndBeyondTheWindSpeeds) {
    RecordingUi ui;
    TempDataFolder tmp;
    const auto file = tmp.Write("p.d", kPolar);
    PolarTable t;
    ASSERT_EQ(t.Load(file.string()), 1);
    ASSERT_EQ(t.Count(), 2);
    // Key is a row's wind speed and Pairs the count of pairs per row, 3 here.
    EXPECT_FLOAT_EQ(t.Key(0), 10.0f);
    EXPECT_EQ(t.Pairs(), 3);
    for (const float angle : {30.0f, 52.0f, 90.0f, 140.0f}) {
        const float v10 = t.Row(0).ValueAt(angle);
        const float v20 = t.Row(1).ValueAt(angle);
        // At 15 knots the value is the mean of the 10 and 20 knot rows. At 4 and at 10 knots it is
        // the 10 knot row, and at 30 the 20 knot row, so lookups clamp rather than extrapolate.
        EXPECT_FLOAT_EQ(t.ValueAt(angle, 15.0f), (v10 + v20) / 2.0f) << angle;
        EXPECT_FLOAT_EQ(t.ValueAt(angle, 4.0f), v10) << angle;
        EXPECT_FLOAT_EQ(t.ValueAt(angle, 10.0f), v10) << angle;
        EXPECT_FLOAT_EQ(t.ValueAt(angle, 30.0f), v20) << angle;
    }
    float angle = 0.0f;
    float value = 0.0f;
    // Index 1 at 15 knots averages the beat pairs (40, 5.2) and (38, 6.5) into (39, 5.85). Index 0
    // at 25 knots lies above the last key and returns the 20 knot pair (100, 7.5).
    t.OptimumAt(1, 15.0f, &angle, &value);
    EXPECT_FLOAT_EQ(angle, 39.0f);
    EXPECT_FLOAT_EQ(value, 5.85f);
    t.OptimumAt(0, 25.0f, &angle, &value);
    EXPECT_FLOAT_EQ(angle, 100.0f);
    EXPECT_FLOAT_EQ(value, 7.5f);
}

TEST(SplineTable, EmptyTableLookups) {
    PolarTable t;
    // With no rows every value is 0, and an optimum gives angle 90 and value 0, overwriting the 1
    // set before.
    EXPECT_FLOAT_EQ(t.ValueAt(45.0f, 10.0f), 0.0f);
    float angle = 0.0f;
    float value = 1.0f;
    t.OptimumAt(1, 10.0f, &angle, &value);
    EXPECT_FLOAT_EQ(angle, 90.0f);
    EXPECT_FLOAT_EQ(value, 0.0f);
}

TEST(SplineTable, LookupsDuringReloadsSeeOneTableOrTheOther) {
    RecordingUi ui;
    TempDataFolder tmp;
    const auto slow = tmp.Write("slow.d", "a b c d e f\n10 5 40 5 90 5 170\n");
    const auto fast = tmp.Write("fast.d", "a b c d e f\n10 8 40 8 90 8 170\n");
    PolarTable a;
    PolarTable b;
    ASSERT_EQ(a.Load(slow.string()), 1);
    ASSERT_EQ(b.Load(fast.string()), 1);
    const float va = a.ValueAt(60.0f, 10.0f);
    const float vb = b.ValueAt(60.0f, 10.0f);
    // The two files must differ at this point, or a blended read could not be told apart from a
    // whole one.
    ASSERT_NE(va, vb);
    PolarTable t;
    ASSERT_EQ(t.Load(slow.string()), 1);
    std::atomic<bool> stop{false};
    std::atomic<int> odd{0};
    // The reader loops until stop is set and counts every value that is neither file's value.
    std::thread reader([&] {
        while (!stop) {
            const float v = t.ValueAt(60.0f, 10.0f);
            if (v != va && v != vb) ++odd;
        }
    });
    // 200 reloads alternate fast, slow, fast and so on while the reader runs, and each one must
    // still succeed.
    for (int i = 0; i < 200; ++i) ASSERT_EQ(t.Load((i % 2 ? slow : fast).string()), 1);
    stop = true;
    reader.join();
    EXPECT_EQ(odd, 0);
}

TEST(SplineTables, SampleTablesLoad) {
    RecordingUi ui;
    // File names are indexed by table type 0 to 6; adjwa.d and adjvt.d each serve two types.
    const char* kFiles[] = {"navpol.d", "perfpol.d", "startpol.d", "adjwa.d", "adjvt.d",
                            "adjwa.d", "adjvt.d"};
    for (int type = 0; type < kTableTypes; ++type) {
        SplineTable* t = TableOfType(type);
        EXPECT_EQ(t->Load((SampleDataDir() / kFiles[type]).string()), 1) << kFiles[type];
        EXPECT_GE(t->Count(), 5) << kFiles[type];
    }
    // A 40-foot yacht beats at 6 to 8 knots and runs faster in a breeze than in light air.
    float angle = 0.0f;
    float speed = 0.0f;
    g_perfPolar.OptimumAt(1, 12.0f, &angle, &speed);
    EXPECT_GT(speed, 6.0f);
    EXPECT_LT(speed, 8.0f);
    EXPECT_GT(angle, 35.0f);
    EXPECT_LT(angle, 50.0f);
    EXPECT_GT(g_navPolar.ValueAt(150.0f, 20.0f), g_navPolar.ValueAt(150.0f, 8.0f));
    // ResetSplineTables must leave the tables empty and their file names cleared.
    ResetSplineTables();
    EXPECT_EQ(g_perfPolar.Count(), 0);
    EXPECT_EQ(g_perfPolar.GetFileName(), "");
}

TEST(SplineTables, SevenTablesByType) {
    // TableOfType maps 0 to 6 onto the seven globals and gives null outside that range; types 2, 4
    // and 5 are checked by dynamic type.
    EXPECT_EQ(TableOfType(0), &g_navPolar);
    EXPECT_EQ(TableOfType(3), &g_windAngleAdjust);
    EXPECT_EQ(TableOfType(6), &g_startWindSpeedAdjust);
    EXPECT_EQ(TableOfType(-1), nullptr);
    EXPECT_EQ(TableOfType(7), nullptr);
    EXPECT_NE(dynamic_cast<PolarTable*>(TableOfType(2)), nullptr);
    EXPECT_NE(dynamic_cast<SpeedAdjustTable*>(TableOfType(4)), nullptr);
    EXPECT_NE(dynamic_cast<AngleAdjustTable*>(TableOfType(5)), nullptr);
}

}  // namespace
