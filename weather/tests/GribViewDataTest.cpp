#include "GribViewData.h"

#include <gtest/gtest.h>

#include <cmath>

#include "GribDecoder.h"
#include "GribFixtures.h"
#include "TestSupport.h"

namespace {

CgfFile UniformField(uint8_t kind, float value, int records = 2) {
    CgfFile f;
    f.kind = kind;
    for (int k = 0; k < records; ++k) {
        CgfRecord r;
        r.validTime = 3600 * k;
        r.rows = 3;
        r.columns = 3;
        r.west = 0, r.north = 2 * kDeg, r.east = 2 * kDeg, r.south = 0;
        r.cells.assign(9, vec(value, IsVectorKind(kind) ? 270.0f : 0.0f));
        f.records.push_back(r);
    }
    return f;
}

}  // namespace

TEST(GribViewSettingsTest, MissingFileIsWrittenWithTheExactDefaults) {
    TempDataFolder data;
    const GribViewSettings s = LoadGribViewSettings();
    EXPECT_EQ(1, s.thickness);
    const std::string bytes = data.Read("GribView.d");
    const unsigned char expected[40] = {1, 0, 0, 0, 5, 0, 0, 0, 200, 0, 0, 0, 5, 0, 0, 0,
                                        0x9a, 0x99, 0x99, 0x3e,  // 0.3f
                                        230, 0, 230, 0, 230, 0, 0, 0, 0, 0, 230, 0, 0, 30, 255, 0,
                                        0, 0, 0, 0};
    ASSERT_EQ(40u, bytes.size());
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(expected), 40), bytes);
}

TEST(GribViewSettingsTest, ShortFileReplacesOnlyTheFieldsItHolds) {
    TempDataFolder data;
    GribViewSettings mine;
    mine.thickness = 3;
    mine.pressureSpacing = 400;
    mine.currentSpacing = 0.25f;
    mine.windColour = Rgb(1, 2, 3);
    data.Write("GribView.d", FormatGribViewSettings(mine).substr(0, 20));
    const GribViewSettings s = LoadGribViewSettings();
    EXPECT_EQ(3, s.thickness);
    EXPECT_EQ(400, s.pressureSpacing);
    EXPECT_EQ(0.25f, s.currentSpacing);
    EXPECT_EQ(Rgb(230, 0, 230), s.windColour);
}

TEST(GribViewDataTest, CutFilesLoadWhatIsThere) {
    RecordingUi ui;
    TempDataFolder data;
    const auto base = data.Path() / "forecast";
    ASSERT_TRUE(WriteCgf(CutFileName(base, 'w'), UniformField(0, 10)));
    ASSERT_TRUE(WriteCgf(CutFileName(base, 'p'), UniformField(2, 101325, 1)));
    GribViewData v;
    EXPECT_FALSE(v.HasData());
    v.LoadCutFiles(base);
    EXPECT_TRUE(v.HasData());
    EXPECT_EQ(5, v.LoadedBits());
    EXPECT_EQ((std::array<int32_t, 6>{1, 0, 1, 0, 0, 0}), *v.FieldFlags());
    EXPECT_EQ(2u, v.TimeList().size());
    v.SetTimeIndex(0);
    const auto texts = v.FormatValuesAt(position(kDeg, kDeg));
    EXPECT_EQ("270\xC2\xB0 10.0", texts[0].value_or("none"));
    EXPECT_FALSE(texts[1]);
    EXPECT_EQ("1013", texts[2].value_or("none"));
    EXPECT_FALSE(texts[3]);
    // Record 1 exists in the wind grid only: the pressure grid reads nothing there.
    v.SetTimeIndex(1);
    EXPECT_FALSE(v.FormatValuesAt(position(kDeg, kDeg))[2]);
    EXPECT_FALSE(v.FormatValuesAt(position(3 * kDeg, kDeg))[0]);
}

TEST(GribViewDataTest, SingleFileGoesToTheSlotOfItsKind) {
    RecordingUi ui;
    TempDataFolder data;
    struct Case {
        uint8_t kind;
        int bits;
        std::size_t times;
    } cases[] = {{0, 1, 2}, {255, 2, 2}, {2, 4, 0}, {11, 8, 0}, {7, 0, 0}};
    for (const auto& c : cases) {
        const auto path = data.Path() / "one.cgf";
        ASSERT_TRUE(WriteCgf(path, UniformField(c.kind, 290)));
        GribViewData v;
        v.LoadFile(path);
        EXPECT_EQ(c.bits, v.LoadedBits()) << int(c.kind);
        EXPECT_EQ(c.times, v.TimeList().size()) << int(c.kind);
        if (c.kind == 11) {
            v.SetTimeIndex(0);
            EXPECT_EQ("17.0", v.FormatValuesAt(position(kDeg, kDeg))[3].value_or(""));
        }
    }
}

TEST(GribViewDataTest, ContourBlockIsTheNodesInViewWithARingAround) {
    RecordingUi ui;
    TempDataFolder data;
    CgfFile f = UniformField(2, 0, 1);
    CgfRecord& r = f.records[0];
    r.rows = 6, r.columns = 6;
    r.north = 5 * kDeg, r.east = 5 * kDeg;
    r.cells.assign(36, vec(100000, 0));
    const auto path = data.Path() / "p.cgf";
    ASSERT_TRUE(WriteCgf(path, f));
    GribViewData v;
    v.LoadFile(path);
    v.SetTimeIndex(0);
    // A view of degrees 1 to 3 both ways: nodes 1 to 3, 20 pixels a degree.
    const auto project = [](const position& p, ContourPoint* w) {
        const double lon = p.Lon() / double(kDeg), lat = p.Lat() / double(kDeg);
        if (lon < 1 || lon > 3 || lat < 1 || lat > 3) return false;
        *w = {static_cast<int32_t>(lon * 20), static_cast<int32_t>((5 - lat) * 20)};
        return true;
    };
    const auto block = v.PrepareContours(GribViewData::kPressure, project);
    ASSERT_TRUE(block);
    EXPECT_EQ(4, block->cellRows);     // rows 1 to 5 of the grid (latitude 4 to 0)
    EXPECT_EQ(4, block->cellColumns);  // columns 0 to 4
    EXPECT_EQ(5, block->points.Rows());
    EXPECT_EQ(6, block->points.Columns());
    EXPECT_EQ(0, block->points.Item(0, 0).x);   // extrapolated west of the view
    EXPECT_EQ(20, block->points.Item(0, 0).y);  // and north of it
    EXPECT_EQ(1000.0f, block->values.Item(2, 2));
    // Fewer than two columns in view: no block.
    const auto narrow = [](const position& p, ContourPoint* w) {
        *w = {0, 0};
        return p.Lon() == kDeg;
    };
    EXPECT_FALSE(v.PrepareContours(GribViewData::kPressure, narrow));
}

// The readout used to print -9999 as a value (a 9999-knot wind, a pressure of -100 hPa): a point
// without data now reads out as a dash, while the cells around it read from their neighbours.
TEST(GribViewDataTest, ReadoutShowsADashWhereAFieldHasNoData) {
    RecordingUi ui;
    TempDataFolder data;
    const auto base = data.Path() / "holed";
    CgfFile wind = UniformField(0, 10), pressure = UniformField(2, 101325, 1);
    wind.records[0].cells[4] = vec(-9999, -9999);
    pressure.records[0].cells[4] = vec(-9999, 0);
    ASSERT_TRUE(WriteCgf(CutFileName(base, 'w'), wind));
    ASSERT_TRUE(WriteCgf(CutFileName(base, 'p'), pressure));
    GribViewData v;
    v.LoadCutFiles(base);
    v.SetTimeIndex(0);
    struct Case {
        double lonDeg, latDeg;
        std::optional<std::string> wind, pressure;
    } cases[] = {
        {1, 1, "-", "-"},                                 // the point without data
        {0.5, 1, "270\xC2\xB0 10.0", "1013"},              // between it and a neighbour
        {0, 0, "270\xC2\xB0 10.0", "1013"},
        {3, 1, std::nullopt, std::nullopt},               // outside both grids
    };
    for (const auto& c : cases) {
        const auto texts = v.FormatValuesAt(position(static_cast<int32_t>(c.latDeg * kDeg),
                                                     static_cast<int32_t>(c.lonDeg * kDeg)));
        EXPECT_EQ(c.wind, texts[0]) << c.lonDeg << "," << c.latDeg;
        EXPECT_EQ(c.pressure, texts[2]) << c.lonDeg << "," << c.latDeg;
    }
    // The contours take the point as no number.
    const auto block = v.PrepareContours(GribViewData::kPressure, [](const position& p, ContourPoint* w) {
        *w = {p.Lon() / 3600, -p.Lat() / 3600};
        return true;
    });
    ASSERT_TRUE(block);
    EXPECT_TRUE(std::isnan(block->values.Item(1, 1)));
    EXPECT_EQ(1013.25f, block->values.Item(0, 1));
}

// staggered.grb: wind at 00, 06, 12 and 18 UTC, pressure at 00, 12 and 18, current at 06 and
// temperature at 12 and 18. Every grid used to show its record at the list's position, so under
// 06:00 the view read out the 12:00 pressure and the 18:00 temperature, under 12:00 the 18:00
// pressure, and the 06:00 current only under 00:00. Each field now reads out (and gives its
// contours) from its own record of the entry's time, as ecCodes reads the file, and nothing
// where it has none.
TEST(GribViewDataTest, EachFieldShowsItsOwnRecordOfTheChosenTime) {
    RecordingUi ui;
    TempDataFolder data;
    const auto grib = CopyGribFixture(data.Path(), "staggered.grb");
    ASSERT_EQ(kCutWind | kCutCurrent | kCutPressure | kCutTemperature, ProcessGRIB(grib, nullptr, 2));
    if (EccodesPoints(grib, 1).empty()) GTEST_SKIP() << "ecCodes' grib_get_data is not installed";
    GribViewData v;
    v.LoadCutFiles(CutFileBase(grib));
    ASSERT_EQ((std::vector<std::string>{" 1 24/06/15 00:00:00", " 2 24/06/15 06:00:00",
                                        " 3 24/06/15 12:00:00", " 4 24/06/15 18:00:00"}),
              v.TimeList());
    // The file's messages (from 1) that hold each field at each time of the list.
    const GribViewMessages cases[] = {{1, 0, 3, 0}, {4, 6, 0, 0}, {8, 0, 10, 11}, {12, 0, 14, 15}};
    const double nodes[][2] = {{60, 23}, {61, 21}, {58, 26}};
    for (int i = 0; i < 4; ++i) {
        const GribViewMessages& c = cases[i];
        v.SetTimeIndex(i);
        for (const auto& node : nodes) {
            SCOPED_TRACE("entry " + std::to_string(i + 1) + " at " + std::to_string(node[0]) + " N " +
                         std::to_string(node[1]) + " E");
            EXPECT_EQ(EccodesReadouts(grib, c, node[0], node[1]),
                      v.FormatValuesAt(position(static_cast<int32_t>(node[0] * kDeg),
                                                static_cast<int32_t>(node[1] * kDeg))));
        }
        // The contours of pressure and temperature: the values of their own record, or none.
        const auto everyNode = [](const position& p, ContourPoint* w) {
            *w = {p.Lon() / 3600, -p.Lat() / 3600};
            return true;
        };
        const struct {
            int slot, message;
            double scale;
        } fields[] = {{GribViewData::kPressure, c.pressure, 0.01},
                      {GribViewData::kTemperature, c.temperature, 1}};
        for (const auto& f : fields) {
            SCOPED_TRACE("entry " + std::to_string(i + 1) + ", slot " + std::to_string(f.slot));
            const auto block = v.PrepareContours(f.slot, everyNode);
            EXPECT_EQ(f.message != 0, block.has_value());
            if (!block || f.message == 0) continue;
            ASSERT_EQ(6, block->cellColumns);
            ASSERT_EQ(4, block->cellRows);
            // Column 3, row 2: 60 N 23 E.
            EXPECT_NEAR(*EccodesValue(grib, f.message, 60, 23) * f.scale, block->values.Item(3, 2), 0.01);
        }
    }
}
