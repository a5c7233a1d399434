#include "PlanFile.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "VPlnStpDoc.h"

namespace {
const char* kPlan =
    "2\n"
    "1240615 0930 30 12\n"
    "195 05 7\n"
    "\n"
    "2\n"
    "2300   12.0   350\n"
    "0100   20.5    10\n"
    "\n"
    "3 1\n"
    "1200    1.5   045\n"
    "windfile=/tmp/w.cgf\n"
    "routetofinish=1\n";
}  // namespace

TEST(PlanFileTest, ReadsEveryFieldAndWritesTheSameBytes) {
    const PlanFile p = ParsePlanFile(kPlan);
    EXPECT_EQ(2, p.legOffset);
    EXPECT_EQ("1240615", p.date);
    EXPECT_EQ("0930", p.time);
    EXPECT_EQ(30, p.step);
    EXPECT_EQ(12, p.steps);
    EXPECT_EQ(195.0f, p.firstHeading);
    EXPECT_EQ(7, p.headingCount);
    ASSERT_EQ(2u, p.wind.size());
    EXPECT_EQ("0100", p.wind[1].time);
    EXPECT_FLOAT_EQ(20.5f, p.wind[1].speed);
    ASSERT_EQ(3, p.currentMode.value_or(-1));
    ASSERT_EQ(1u, p.current.size());
    EXPECT_EQ("/tmp/w.cgf", p.windFile.value_or(""));
    EXPECT_EQ(1, p.routeToFinish.value_or(0));
    const std::string written = FormatPlanFile(p);
    EXPECT_EQ("2\n1240615 0930 30 12\n195 05 7\n\n2\n2300   12.0   350\n0100   20.5    10\n\n"
              "3 1\n1200    1.5    45\nwindfile=/tmp/w.cgf\nroutetofinish=1\n",
              written);
    EXPECT_EQ(written, FormatPlanFile(ParsePlanFile(written)));
}

TEST(PlanFileTest, OlderAndShortFiles) {
    const PlanFile noMode = ParsePlanFile("0\n1240615 1200 30 10\n200 05 5\n\n1\n1200 10 200\n");
    EXPECT_FALSE(noMode.currentMode);
    EXPECT_TRUE(noMode.current.empty());
    const PlanFile endsAtMode = ParsePlanFile("0\n1240615 1200 30 10\n200 05 5\n\n0\n\n1");
    EXPECT_EQ(1, endsAtMode.currentMode.value_or(-1));
    EXPECT_TRUE(endsAtMode.current.empty());
    // A key line right after the tables is still read, and lines of other shapes are not keys.
    const PlanFile keys = ParsePlanFile("0\n1240615 1200 30 10\n200 05 5\n\n0\n\n0 0\na=b=c\ncurrfile=c.cgf\n");
    EXPECT_EQ("c.cgf", keys.currentFile.value_or(""));
    const PlanFile empty = ParsePlanFile("");
    EXPECT_EQ(30, empty.step);
}

TEST(PlanFileTest, TimeTexts) {
    struct Case {
        const char* text;
        int minutes;
    } cases[] = {{"05", 5}, {"930", 570}, {"0930", 570}, {"10930", 1440 + 570},
                 {"020930", 2 * 1440 + 570}, {"7", 7}, {"1234567", 1}, {"", 0}};
    for (const auto& c : cases) EXPECT_EQ(c.minutes, ParseTimeText(c.text)) << c.text;
}

TEST(PlanSetupDocumentTest, DefaultsWhenMissingAndTheFileItWrites) {
    RecordingUi ui;
    TempDataFolder data;
    VPlnStpDoc doc;
    doc.Load();
    EXPECT_TRUE(doc.IsModified());
    ASSERT_EQ(1u, doc.windTable.size());
    EXPECT_EQ("1200", doc.windTable[0].time);
    doc.start = std::tm{};
    doc.start.tm_year = 124, doc.start.tm_mon = 5, doc.start.tm_mday = 15, doc.start.tm_hour = 9;
    doc.windFile = "w.cgf";
    doc.currentFile = "c.cgf";
    ASSERT_TRUE(doc.Save(1, VPlnStpDoc::kTable));
    EXPECT_EQ("0\n1240615 0900 30 10\n200 05 5\n\n1\n1200   10.0   200\n\n3 0\n", data.Read("plan3.d"));
    EXPECT_FALSE(doc.IsModified());
    data.Write("plan3.d", "x");
    EXPECT_TRUE(doc.Save(0, VPlnStpDoc::kGrid));  // not modified: nothing written
    EXPECT_EQ("x", data.Read("plan3.d"));
    doc.SetModified();
    ASSERT_TRUE(doc.Save(0, VPlnStpDoc::kGrid));
    EXPECT_NE(std::string::npos, data.Read("plan3.d").find("windfile=w.cgf\ncurrfile=c.cgf\n"));
}

TEST(PlanSetupDocumentTest, ModesTheProgramCannotServeFallBackToDiamonds) {
    RecordingUi ui;
    TempDataFolder data;
    for (const char* mode : {"1 0\n", "2 0\n"}) {
        data.Write("plan3.d", std::string("0\n1240615 1200 30 10\n200 05 5\n\n0\n\n") + mode);
        VPlnStpDoc doc;
        doc.Load();
        EXPECT_EQ(VPlnStpDoc::kDiamonds, doc.currentMode) << mode;
        EXPECT_FALSE(doc.IsModified());
    }
}

TEST(PlanSetupDocumentTest, CancelledTableEditRestoresTheEntriesInOrder) {
    RecordingUi ui;
    TempDataFolder data;
    VPlnStpDoc doc;
    doc.windTable = {{"0100", 1, 10}, {"0200", 2, 20}, {"0300", 3, 30}};
    doc.EditWindList();
    doc.BeginListEdit();
    doc.CutEntry(0);
    doc.InsertEntry(*doc.TakeCutEntry(), 2);
    doc.AddEntry({"0400", 4, 40});
    doc.CutEntry(1);
    EXPECT_TRUE(doc.ListModified());
    EXPECT_TRUE(doc.HasCutEntry());
    doc.CancelListEdit();
    EXPECT_FALSE(doc.HasCutEntry());
    ASSERT_EQ(3u, doc.windTable.size());
    EXPECT_EQ("0100", doc.windTable[0].time);
    EXPECT_EQ("0300", doc.windTable[2].time);
}
