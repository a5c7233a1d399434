/*
 * Tests CutArea's reading of typed centres and ranges and its wrapping at 180, then GribCutModel:
 * reading a file into one area per valid time, edits that carry from the selected time onward,
 * resolution steps, course projection and saving. Box builds an area from its four edges. Model
 * tests read wind.grb, which gives 12 messages at 4 times, and drive the model as a window would:
 * SelectTime, then an edit. RecordingUi collects the texts the model reports, so tests can check
 * that refused input gives exactly one message.
 */
#include "GribCutModel.h"

#include <cerrno>
#include <cmath>
#include <cstring>

#include <gtest/gtest.h>

#include "GribTestUtil.h"
#include "Position.h"
#include "TestSupport.h"

namespace {

// Arguments go north, west, south, east in degrees, unlike the left, top, right, bottom order of
// the cut tests' Area.
CutArea Box(float north, float west, float south, float east)
{
    CutArea a;
    a.north = north;
    a.west = west;
    a.south = south;
    a.east = east;
    return a;
}

} // namespace

// A centre is typed as shown (decimal degrees), or in degrees and minutes (and seconds); each
// form gives the centre it means and keeps the area's size.
TEST(CutArea, TypedCentresAreTakenAsMeant)
{
    // 49.2 minutes is 0.82 degree, so the same centre appears as decimal degrees and as degrees
    // and minutes.
    const double k5949 = 59 + 49.2 / 60; // 59.82
    const struct {
        const char* text;
        bool isLongitude;
        double centre;
    } kCases[] = {
        // The form shown, and decimal degrees with or without letter, sign or degree sign.
        {" 59.820N", false, k5949},
        {"59.82", false, k5949},
        {"59.82n", false, k5949},
        {"N 59.82", false, k5949},
        {"59.82S", false, -k5949},
        {"-59.82", false, -k5949},
        {"59.82\xC2\xB0N", false, k5949},
        {"10S", false, -10},
        {"10s", false, -10},
        {"-10", false, -10},
        {"10N", false, 10},
        {" 10.5", false, 10.5},
        {"36 s", false, -36},
        {"  0.000S", false, 0},
        {"90N", false, 90},
        {" 90.000S", false, -90},
        {"  23.450E", true, 23.45},
        {"23.45w", true, -23.45},
        {"-23.45", true, -23.45},
        {"10E", true, 10},
        {" 180.000W", true, -180},
        {"180E", true, -180}, // the same meridian, shown west
        // Degrees and minutes, and seconds.
        {"59 49.2N", false, k5949},
        {"59\xC2\xB0" "49.2'N", false, k5949},
        {"S 59 49.2", false, -k5949},
        {"59 49 12N", false, k5949},
        {"59\xC2\xB0" "49'12\"S", false, -k5949},
        {"59 49n", false, 59 + 49.0 / 60},
        {"23 27E", true, 23.45},
        {"W 151 12.5", true, -(151 + 12.5 / 60)},
        // A decimal comma for the point, as a European desktop types it.
        {"59,82S", false, -k5949},
        {"23,45E", true, 23.45},
        {"59 49,2N", false, k5949},
    };
    for (const auto& c : kCases) {
        // Each case starts from a fresh 10 by 20 degree area, so one parse's effect is checked
        // alone, and the area's size must not change.
        CutArea a = Box(50, -10, 40, 10);
        EXPECT_TRUE(c.isLongitude ? a.SetCentreLon(c.text) : a.SetCentreLat(c.text)) << c.text;
        EXPECT_NEAR(c.centre, c.isLongitude ? a.CentreLon() : a.CentreLat(), 1e-4) << c.text;
        EXPECT_NEAR(10, a.north - a.south, 1e-4) << c.text;
        // Width is measured through EastUnwrapped, so an area moved across 180 still measures 20.
        EXPECT_NEAR(20, a.EastUnwrapped() - a.west, 1e-4) << c.text;
    }
}

// Text that does not say one centre is refused and leaves the area as it was: no part of it is
// read as some other centre.
TEST(CutArea, RefusedCentresLeaveTheArea)
{
    const struct {
        const char* text;
        bool isLongitude;
        const char* why;
    } kCases[] = {
        {"95N", false, "beyond 90 degrees"},
        {"90.001S", false, "beyond 90 degrees"},
        {"5949.2N", false, "the chart's degrees-and-minutes form: 5949 degrees"},
        {"181E", true, "beyond 180 degrees"},
        {"-180.5", true, "beyond 180 degrees"},
        {"59.8E", false, "E is no latitude's letter"},
        {"10W", false, "W is no latitude's letter"},
        {"23.4N", true, "N is no longitude's letter"},
        {"10S", true, "S is no longitude's letter"},
        {"59.5NS", false, "two letters"},
        {"N 59.5 N", false, "two letters"},
        {"-10N", false, "a letter with '-'"},
        {"W -10", true, "a letter with '-'"},
        {"59 60N", false, "minutes of 60"},
        {"59 49 60N", false, "seconds of 60"},
        {"59.5 30", false, "decimal degrees then minutes"},
        {"abc", false, "no number"},
        {"north", false, "no number"},
        {"59,8.1N", false, "a comma and a point"},
        {"59,8,1N", false, "two commas"},
        {"59.8.1", false, "two points"},
        {"1e1", false, "an exponent"},
        {"+59.8", false, "a plus sign"},
        {"inf", true, "no number"},
        {"", false, "blank"},
        {"   ", true, "blank"},
    };
    // Each refused text must leave all four edges exactly as Box set them.
    for (const auto& c : kCases) {
        CutArea a = Box(50, -10, 40, 10);
        EXPECT_FALSE(c.isLongitude ? a.SetCentreLon(c.text) : a.SetCentreLat(c.text))
            << c.text << ": " << c.why;
        EXPECT_EQ(50, a.north) << c.text;
        EXPECT_EQ(40, a.south) << c.text;
        EXPECT_EQ(-10, a.west) << c.text;
        EXPECT_EQ(10, a.east) << c.text;
    }
    CutArea a = Box(50, -10, 40, 10);
    // A blank range is refused like a blank centre, and north and south stay.
    EXPECT_FALSE(a.SetLatRange(""));
    EXPECT_FLOAT_EQ(50, a.north);
    EXPECT_FLOAT_EQ(40, a.south);
}

TEST(CutArea, TextsAndEditsAcrossLongitude180)
{
    // 170 E to 170 W: 20 degrees wide, centred on 180 (written as 180 W).
    CutArea a = Box(-30, 170, -40, -170);
    EXPECT_FLOAT_EQ(190, a.EastUnwrapped());
    EXPECT_EQ(" 35.000S", a.CentreLatText());
    EXPECT_EQ(" 180.000W", a.CentreLonText());
    EXPECT_EQ(" 10.000", a.LatRangeText());
    EXPECT_EQ(" 20.000", a.LonRangeText());
    // "-30" gives a width of 30 about centre 180: 180 - 15 = 165, and 180 + 15 = 195 is shown as
    // -165.
    ASSERT_TRUE(a.SetLonRange("-30"));
    EXPECT_FLOAT_EQ(165, a.west);
    EXPECT_FLOAT_EQ(-165, a.east);
    // Centre 175 with width 30 gives 160 and 190, shown as -170.
    ASSERT_TRUE(a.SetCentreLon("175E"));
    EXPECT_FLOAT_EQ(160, a.west);
    EXPECT_FLOAT_EQ(-170, a.east);
    // A latitude range of 4 about centre -35 gives -33 and -37.
    ASSERT_TRUE(a.SetLatRange("4"));
    EXPECT_FLOAT_EQ(-33, a.north);
    EXPECT_FLOAT_EQ(-37, a.south);
    // MoveCentre keeps both sizes: 10 ± 2 gives 12 and 8; -179 - 15 = -194 wraps to 166, and -179
    // + 15 = -164.
    a.MoveCentre(10, -179);
    EXPECT_FLOAT_EQ(12, a.north);
    EXPECT_FLOAT_EQ(8, a.south);
    EXPECT_FLOAT_EQ(166, a.west);
    EXPECT_FLOAT_EQ(-164, a.east);
    EXPECT_EQ(" 10.000N", a.CentreLatText());
    // 180 normalises to -180, so the meridian has one value.
    EXPECT_EQ(-180.0f, NormaliseCutLongitude(180.0f));
}

TEST(GribCutModel, ReadsAFileIntoOneAreaPerValidTime)
{
    GribCutModel model;
    // A missing file and a file without GRIB data both fail; CheckSave then reports NoMessages,
    // since nothing was read.
    EXPECT_FALSE(model.ReadFile("/nonexistent.grb"));
    EXPECT_FALSE(model.ReadFile(Fixture("wind.rules"))); // no GRIB data
    EXPECT_EQ(SaveCheck::NoMessages, model.CheckSave());
    ASSERT_TRUE(model.ReadFile(Fixture("wind.grb")));
    EXPECT_EQ(12u, model.Messages().size());
    // The 12 messages fall into 4 valid times with one area each; each area starts on the grid's
    // bounds and marked to save.
    ASSERT_EQ(4u, model.Areas().size());
    EXPECT_EQ((std::vector<std::string>{"15/03/24 12:00    1    0    0",
                                        "15/03/24 12:00    1    6    0",
                                        "15/03/24 12:00    1   12    0",
                                        "15/03/24 12:00    1   18    0"}),
              model.TimeTexts());
    EXPECT_EQ(0, model.TimeIndex());
    const CutArea& a = model.Areas()[1];
    EXPECT_EQ(1710504000 + 6 * 3600, a.validTime);
    EXPECT_EQ(6 * 3600, a.forecastOffset);
    EXPECT_FLOAT_EQ(170, a.west);
    EXPECT_FLOAT_EQ(-175, a.east);
    EXPECT_FLOAT_EQ(-30, a.north);
    EXPECT_FLOAT_EQ(-40, a.south);
    EXPECT_TRUE(a.save);
    EXPECT_EQ(SaveCheck::Ok, model.CheckSave());
}

TEST(GribCutModel, AreaEditsCarryToLaterTimesOnly)
{
    GribCutModel model;
    ASSERT_TRUE(model.ReadFile(Fixture("wind.grb")));
    model.SelectTime(2);
    // The returned text is the field's new value as the area now shows it.
    EXPECT_EQ("  6.000", model.ApplyAreaText(AreaField::LatRange, "6"));
    EXPECT_FLOAT_EQ(10, model.Areas()[0].north - model.Areas()[0].south);
    EXPECT_FLOAT_EQ(10, model.Areas()[1].north - model.Areas()[1].south);
    EXPECT_FLOAT_EQ(6, model.Areas()[2].north - model.Areas()[2].south);
    EXPECT_FLOAT_EQ(6, model.Areas()[3].north - model.Areas()[3].south);
    // From time 2 on the centre moves to 36S, and with the range of 6 just set, time 3's north is
    // -36 + 3 = -33; time 1 keeps its north of -30.
    EXPECT_EQ(" 36.000S", model.ApplyAreaText(AreaField::CentreLat, "36 s"));
    EXPECT_FLOAT_EQ(-33, model.Areas()[3].north);
    EXPECT_FLOAT_EQ(-30, model.Areas()[1].north);
    // A text without a number changes nothing and shows the area's text again.
    RecordingUi ui;
    EXPECT_EQ(" 36.000S", model.ApplyAreaText(AreaField::CentreLat, "abc"));
    EXPECT_EQ(" 36.000S", model.AreaText(AreaField::CentreLat));
    EXPECT_EQ(ui.TakeTexts().size(), 1u) << "a centre that is no number is refused";
}

// A refused centre is said once, with what was typed and the form taken, and no area moves; a
// blank one says nothing. A centre in degrees and minutes goes on to the later times.
TEST(GribCutModel, ATypedCentreIsTakenAsMeantOrRefusedWithOneMessage)
{
    // Made before the model, so every message the model reports is caught.
    RecordingUi ui;
    GribCutModel model;
    ASSERT_TRUE(model.ReadFile(Fixture("wind.grb")));
    model.SelectTime(1);
    // A copy of every area, compared after each refused text to show no area moved.
    const std::vector<CutArea> before = model.Areas();
    auto unchanged = [&] {
        for (std::size_t k = 0; k < before.size(); ++k) {
            EXPECT_EQ(before[k].north, model.Areas()[k].north) << k;
            EXPECT_EQ(before[k].south, model.Areas()[k].south) << k;
            EXPECT_EQ(before[k].west, model.Areas()[k].west) << k;
            EXPECT_EQ(before[k].east, model.Areas()[k].east) << k;
        }
    };
    const struct {
        AreaField field;
        const char* text;
        const char* message;
    } kRefused[] = {
        {AreaField::CentreLat, "95N",
         "\"95N\" is not a latitude: type dd.ddd N/S, as 59.820N or 59 49.2N"},
        {AreaField::CentreLat, "59.5NS",
         "\"59.5NS\" is not a latitude: type dd.ddd N/S, as 59.820N or 59 49.2N"},
        {AreaField::CentreLon, "177.5N",
         "\"177.5N\" is not a longitude: type ddd.ddd E/W, as 151.208W or 151 12.5W"},
    };
    for (const auto& c : kRefused) {
        // After a refusal the field shows the selected time's current value again.
        const std::string shown = c.field == AreaField::CentreLat ? before[1].CentreLatText()
                                                                  : before[1].CentreLonText();
        EXPECT_EQ(shown, model.ApplyAreaText(c.field, c.text)) << "the text shown again";
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{c.message});
        unchanged();
    }
    // A blank centre reports nothing and shows time 1's centre again: -35, midway between -30 and
    // -40.
    EXPECT_EQ(" 35.000S", model.ApplyAreaText(AreaField::CentreLat, " "));
    EXPECT_TRUE(ui.TakeTexts().empty());
    unchanged();

    // Degrees and minutes are taken and shown as decimal degrees; times 1 to 3 move to -59.82, and
    // time 0 keeps -35.
    EXPECT_EQ(" 59.820S", model.ApplyAreaText(AreaField::CentreLat, "59 49.2S"));
    EXPECT_TRUE(ui.TakeTexts().empty());
    for (std::size_t k = 0; k < before.size(); ++k)
        EXPECT_NEAR(k == 0 ? -35.0 : -59.82, model.Areas()[k].CentreLat(), 1e-4) << k;
}

TEST(GribCutModel, SameResolutionSetsEveryTime)
{
    GribCutModel model;
    ASSERT_TRUE(model.ReadFile(Fixture("wind.grb")));
    model.SelectTime(1);
    // With the same resolution on, a step set at time 1 goes to every time, earlier ones included.
    model.SetLatStep(2);
    for (const CutArea& a : model.Areas())
        EXPECT_EQ(2, a.latStep);
    // With it off, step edits change the selected time alone.
    model.SetSameResolution(false);
    model.SetLonStep(3);
    model.SetLatStep(1);
    model.SetLatStep(7); // not a list index: ignored
    // So time 1 ends with lon step 3 and lat step 1, and the others keep lat step 2 and lon step
    // 0.
    for (std::size_t k = 0; k < model.Areas().size(); ++k) {
        EXPECT_EQ(k == 1 ? 3 : 0, model.Areas()[k].lonStep);
        EXPECT_EQ(k == 1 ? 1 : 2, model.Areas()[k].latStep);
    }
}

TEST(GribCutModel, ProjectMovesLaterCentresAlongTheCourse)
{
    GribCutModel model;
    ASSERT_TRUE(model.ReadFile(Fixture("wind.grb")));
    const CutArea before = model.Areas()[0];
    model.SelectTime(1);
    model.Project(240, 45); // 240 NM a day: 60 NM every 6 hours
    // Times up to the selected one stay where they were.
    EXPECT_FLOAT_EQ(before.north, model.Areas()[0].north);
    EXPECT_FLOAT_EQ(before.north, model.Areas()[1].north);
    // Turns a centre into a position by scaling degrees by 360000 and rounding, so vec gives the
    // range and bearing between two centres.
    auto centre = [](const CutArea& a) {
        return position(static_cast<int32_t>(std::lround(a.CentreLat() * 360000.0)),
                        static_cast<int32_t>(std::lround(a.CentreLon() * 360000.0)));
    };
    for (std::size_t k = 2; k < 4; ++k) {
        const CutArea& a = model.Areas()[k];
        const vec moved = centre(a) - centre(model.Areas()[1]);
        // Time k is (k - 1) × 6 hours after time 1, so the centre moves 60 NM per step: 60 at time
        // 2 and 120 at time 3, within 0.5.
        EXPECT_NEAR(60.0 * (k - 1), moved.Range(), 0.5) << k;
        EXPECT_NEAR(45.0, moved.Bearing(), 0.5) << k;
        // Projection moves the centre and keeps the size: 10 by 15 degrees.
        EXPECT_NEAR(10.0, a.north - a.south, 1e-4);
        EXPECT_NEAR(15.0, a.EastUnwrapped() - a.west, 1e-4);
    }
}

TEST(GribCutModel, SavesTheChosenTimesAndFields)
{
    const struct {
        const char* name;
        CutFilter filter;
        std::vector<bool> save;
        std::vector<int> parameters;
    } kCases[] = {
        {"all", CutFilter::All, {true, true, true, true},
         {33, 34, 49, 50, 34, 2, 33, 33, 34, 49, 50, 33}},
        {"wind leaves out pressure", CutFilter::Wind, {false, true, false, false}, {34, 33}},
        {"press keeps only pressure", CutFilter::Press, {true, true, true, true}, {2}},
        {"nothing chosen", CutFilter::All, {false, false, false, false}, {}},
    };
    TempDataFolder folder;
    for (const auto& c : kCases) {
        GribCutModel model;
        ASSERT_TRUE(model.ReadFile(Fixture("wind.grb")));
        // Save flags are set one time at a time, since SetSaveFlag applies to the selected time.
        model.SetFilter(c.filter);
        for (int k = 0; k < 4; ++k) {
            model.SelectTime(k);
            model.SetSaveFlag(c.save[static_cast<std::size_t>(k)]);
        }
        model.SelectTime(0);
        // Set at time 0, so it carries to every later time: centre 177.5 ± 2.5 gives 175 to 180,
        // two 5-degree columns starting at 175.
        model.ApplyAreaText(AreaField::LonRange, "5"); // 175 to -180 at every time
        const auto path = folder.Path() / "cut.grb";
        int written = -1;
        ASSERT_TRUE(model.Save(path, &written)) << c.name;
        // The count is the number of messages written; when nothing is chosen it is 0 and Save
        // still succeeds.
        EXPECT_EQ(static_cast<int>(c.parameters.size()), written) << c.name;
        const auto back = ReadAll(path, GribTool::Trim);
        std::vector<int> parameters;
        for (const auto& m : back) {
            parameters.push_back(m->Parameter());
            EXPECT_EQ(2, m->Ni());
            EXPECT_EQ(175000, m->Lo1());
        }
        EXPECT_EQ(c.parameters, parameters) << c.name;
    }
    GribCutModel model;
    ASSERT_TRUE(model.ReadFile(Fixture("wind.grb")));
    int written = -1;
    std::string why;
    // A failed save gives the system's reason and leaves the count untouched.
    EXPECT_FALSE(model.Save(folder.Path() / "missing folder" / "cut.grb", &written, &why));
    EXPECT_EQ(why, std::strerror(ENOENT)) << "the system's reason";
    EXPECT_EQ(written, -1) << "no count for a file not written";
}
