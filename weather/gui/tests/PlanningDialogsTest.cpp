#include "PlanningDialogs.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "IsochroneRouter.h"
#include "PlanFile.h"
#include "RouterTestSupport.h"
#include "TestSupport.h"

namespace {

template <typename W>
W* Child(QWidget* d, int id) {
    return d->findChild<W*>(QString::number(id));
}

PlanFile WrittenPlan(const TempDataFolder& data) {
    return ParsePlanFile(ReadFile(data.Path() / "plan3.d"));
}

}  // namespace

TEST(PlanningSetupDialogTest, SourcesThatCannotBeUsedFallBackToTheTidalDatabase) {
    struct Case {
        const char* name;
        int mode;
        std::string keys;
        int expected;
    } cases[] = {
        {"server while none is loaded", 2, "", 0},
        {"current GRIB without a file", 1, "", 0},
        {"current GRIB with its file", 1, "currfile=/wx/current.cgf\n", 1},
        {"current table", 3, "", 3},
    };
    for (const auto& c : cases) {
        TempDataFolder data;
        RecordingUi ui;
        PrepareRouting(data, 0, 0, 0, 6000 * 10);
        data.Write("plan3.d", PlanText(10, 0, {"1200 10 0"}, c.mode, {}, c.keys));
        PlanningSetupDialog d;
        EXPECT_EQ(d.CurrentSource(), c.expected) << c.name;
        EXPECT_FALSE(Child<QRadioButton>(&d, PlanningSetupDialog::kServer)->isEnabled()) << c.name;
        EXPECT_EQ(Child<QWidget>(&d, PlanningSetupDialog::kPredictCurrent)->isEnabled(), c.expected == 3);
        EXPECT_EQ(Child<QWidget>(&d, PlanningSetupDialog::kCurrentFile)->isEnabled(), c.expected == 1);
        // Without a wind file the wind table is the source.
        EXPECT_EQ(d.WindSource(), 1);
        EXPECT_TRUE(Child<QWidget>(&d, PlanningSetupDialog::kPredictWind)->isEnabled());
    }
}

TEST(PlanningSetupDialogTest, OkWritesThePlanWithTheChosenSources) {
    TempDataFolder data;
    RecordingUi ui;
    PrepareRouting(data, 0, 0, 0, 6000 * 10);
    data.Write("plan3.d", PlanText(10, 0, {"1200 10 0"}, 3, {}));
    PlanningSetupDialog d;
    EXPECT_EQ(d.LegCount(), 1);  // the boat's leg only: the active mark ends the route
    d.m_chooseFile = [](const std::string&) { return std::optional<std::string>("/wx/wind.cgf"); };
    Child<QRadioButton>(&d, PlanningSetupDialog::kWindGrib)->click();
    Child<QPushButton>(&d, PlanningSetupDialog::kWindFile)->click();
    EXPECT_EQ(Child<QLabel>(&d, PlanningSetupDialog::kWindFileText)->text(), "/wx/wind.cgf");
    Child<QRadioButton>(&d, PlanningSetupDialog::kTidal)->click();
    d.OnCurrentSource(2);  // refused: no server (its button is greyed too)
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Local Knowledge current server not loaded"});
    EXPECT_EQ(d.CurrentSource(), 0);
    d.accept();
    const PlanFile plan = WrittenPlan(data);
    EXPECT_EQ(plan.windFile.value_or(""), "/wx/wind.cgf");
    EXPECT_EQ(plan.currentMode.value_or(-1), 0);
}

TEST(PlanningSetupDialogTest, CancelAsksBeforeDroppingChanges) {
    struct Case {
        int answer;
        bool written;
        bool closed;
    } cases[] = {{IDYES, true, true}, {IDNO, false, true}, {IDCANCEL, false, false}};
    for (const auto& c : cases) {
        TempDataFolder data;
        RecordingUi ui;
        PrepareRouting(data, 0, 0, 0, 6000 * 10);
        const std::string before = PlanText(10, 0, {"1200 10 0"}, 3, {});
        data.Write("plan3.d", before);
        PlanningSetupDialog d;
        d.show();
        Child<QRadioButton>(&d, PlanningSetupDialog::kTidal)->click();
        ui.ScriptAnswers({c.answer});
        d.reject();
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Save changes to new plan?"});
        EXPECT_EQ(WrittenPlan(data).currentMode.value_or(-1), c.written ? 0 : 3) << c.answer;
        EXPECT_EQ(d.isVisible(), !c.closed) << c.answer;
    }
}

TEST(VectorTableDialogTest, CancelWithNoRestoresTheTableExactly) {
    TempDataFolder data;
    RecordingUi ui;
    PrepareRouting(data, 0, 0, 0, 6000 * 10);
    data.Write("plan3.d", PlanText(10, 0, {"1200 10 0", "1800 15 90"}, 3, {}));
    VPlnStpDoc doc;
    doc.Load();
    doc.EditWindList();
    const auto before = doc.windTable;
    VectorTableDialog d(doc, "time", "TWS", "TWD", "wind");
    ASSERT_EQ(d.Table()->rowCount(), 3);  // two entries and the row to add to
    d.Table()->item(0, 1)->setText("22");
    EXPECT_FLOAT_EQ(doc.windTable[0].speed, 22.0f);
    d.Table()->setCurrentCell(1, 0);
    d.OnCut();
    EXPECT_EQ(doc.windTable.size(), 1u);
    ui.ScriptAnswers({IDNO});
    d.reject();
    EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{"Save changes to new data?"});
    ASSERT_EQ(doc.windTable.size(), before.size());
    for (std::size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(doc.windTable[i].time, before[i].time);
        EXPECT_EQ(doc.windTable[i].speed, before[i].speed);
        EXPECT_EQ(doc.windTable[i].direction, before[i].direction);
    }
    EXPECT_FALSE(doc.IsModified());
}

TEST(VectorTableDialogTest, OkKeepsEditsAndPasteNeedsACutEntry) {
    TempDataFolder data;
    RecordingUi ui;
    PrepareRouting(data, 0, 0, 0, 6000 * 10);
    data.Write("plan3.d", PlanText(10, 0, {"1200 10 0", "1800 15 90"}, 3, {}));
    VPlnStpDoc doc;
    doc.Load();
    doc.EditWindList();
    VectorTableDialog d(doc, "time", "TWS", "TWD", "wind");
    d.Table()->setCurrentCell(0, 0);
    EXPECT_FALSE(Child<QWidget>(&d, VectorTableDialog::kPaste)->isEnabled());
    d.OnCut();  // 1800 moves up to row 0
    ASSERT_EQ(doc.windTable.size(), 1u);
    EXPECT_EQ(doc.windTable[0].time, "1800");
    d.Table()->setCurrentCell(1, 0);
    EXPECT_TRUE(Child<QWidget>(&d, VectorTableDialog::kPaste)->isEnabled());
    d.OnPaste();  // pasted on the row past the entries: back at the head
    d.Table()->item(2, 0)->setText("2400");  // the empty row adds an entry
    d.accept();
    ASSERT_EQ(doc.windTable.size(), 3u);
    EXPECT_EQ(doc.windTable[0].time, "1200");
    EXPECT_EQ(doc.windTable[1].time, "1800");
    EXPECT_EQ(doc.windTable[2].time, "2400");
    EXPECT_TRUE(doc.IsModified());
}

class GribViewPropertiesDialogTest : public ::testing::Test {
protected:
    void Open() {
        d = std::make_unique<GribViewPropertiesDialog>();
        d->m_record = GribViewSettings{};
        d->show();
    }
    void Type(int id, const char* text) { Child<QLineEdit>(d.get(), id)->setText(text); }
    TempDataFolder data;
    RecordingUi ui;
    std::unique_ptr<GribViewPropertiesDialog> d;
};

TEST_F(GribViewPropertiesDialogTest, OutOfRangeValuesKeepTheDialogOpen) {
    struct Case {
        int id;
        const char* text;
        const char* message;
    } cases[] = {
        {GribViewPropertiesDialog::kThickness, "6", "Please enter an integer between 1 and 5."},
        {GribViewPropertiesDialog::kPressureSpacing, "501", "Please enter an integer between 0 and 500."},
        {GribViewPropertiesDialog::kWindSpacing, "x", "Please enter an integer between 0 and 50."},
        {GribViewPropertiesDialog::kCurrentSpacing, "100.5", "Please enter a number between 0 and 100."},
    };
    for (const auto& c : cases) {
        Open();
        Type(c.id, c.text);
        d->accept();
        EXPECT_TRUE(d->isVisible()) << c.text;
        EXPECT_EQ(ui.TakeTexts(), std::vector<std::string>{c.message});
        EXPECT_EQ(d->m_record.thickness, GribViewSettings{}.thickness);
    }
}

TEST_F(GribViewPropertiesDialogTest, OkTakesTheValuesAndCancelKeepsTheRecord) {
    Open();
    d->m_chooseColour = [](ColourRef) { return std::optional<ColourRef>(Rgb(1, 2, 3)); };
    Child<QPushButton>(d.get(), GribViewPropertiesDialog::kWindColour)->click();
    d->reject();
    EXPECT_EQ(d->m_record.windColour, GribViewSettings{}.windColour);

    Open();
    d->m_chooseColour = [](ColourRef) { return std::optional<ColourRef>(Rgb(1, 2, 3)); };
    Child<QPushButton>(d.get(), GribViewPropertiesDialog::kPressureColour)->click();
    Type(GribViewPropertiesDialog::kCurrentSpacing, "0.25");
    Type(GribViewPropertiesDialog::kThickness, "3");
    Child<QComboBox>(d.get(), GribViewPropertiesDialog::kArrowType)->setCurrentIndex(2);
    d->accept();
    EXPECT_FALSE(d->isVisible());
    EXPECT_EQ(d->m_record.currentSpacing, 0.25f);
    EXPECT_EQ(d->m_record.thickness, 3);
    EXPECT_EQ(d->m_record.pressureColour, Rgb(1, 2, 3));
    EXPECT_EQ(d->m_record.windColour, GribViewSettings{}.windColour);
    EXPECT_EQ(d->m_record.arrowType, 2);
}

TEST_F(GribViewPropertiesDialogTest, ChosenSpeedColoursAreSavedEvenWhenTheDialogIsCancelled) {
    LoadVectorColours();
    Open();
    d->m_chooseVectorColours = [](VectorColourTable& t) {
        t[3] = Rgb(10, 20, 30);
        return true;
    };
    Child<QPushButton>(d.get(), GribViewPropertiesDialog::kChoose)->click();
    d->reject();
    const auto saved = ParseVectorColours(ReadFile(data.Path() / "veccolor.d"));
    ASSERT_TRUE(saved.has_value());
    EXPECT_EQ((*saved)[3], Rgb(10, 20, 30));
    EXPECT_EQ(g_vectorColours[3], Rgb(10, 20, 30));
    LoadVectorColours();
}

TEST(OptimumRouteDialogTest, ListsTheRouteAndSavesItsText) {
    TempDataFolder data;
    RecordingUi ui;
    MaskHost host;
    PrepareRouting(data, 0, 0, 0, 6000 * 10);
    data.Write("plan3.d", PlanText(12, 80, {"1200 10 0"}, 3, {}));
    IsochroneRouter empty(&host);
    OptimumRouteDialog none(empty);
    EXPECT_EQ(none.List()->count(), 0);  // before any computation
    IsochroneRouter r(&host);
    ASSERT_EQ(0, r.Setup());
    r.Compute();
    ASSERT_TRUE(r.RouteDrawn());
    OptimumRouteDialog d(r);
    ASSERT_EQ(d.List()->count(), static_cast<int>(r.RouteLines().size()));
    EXPECT_EQ(d.List()->item(0)->text().toStdString(), r.RouteLines()[0]);
    const auto path = data.Path() / "route.txt";
    d.m_chooseSavePath = [&] { return std::optional<std::string>(path.string()); };
    Child<QPushButton>(&d, OptimumRouteDialog::kSave)->click();
    EXPECT_EQ(ReadFile(path), r.RouteText());
}

TEST(SelectIsochroneLayersDialogTest, ShowsAndReadsBackTheThreeChoices) {
    bool choices[3] = {true, false, true};
    SelectIsochroneLayersDialog d(choices);
    EXPECT_TRUE(d.List()->item(0)->isSelected());
    EXPECT_FALSE(d.List()->item(1)->isSelected());
    d.List()->item(0)->setSelected(false);
    d.List()->item(1)->setSelected(true);
    d.accept();
    EXPECT_FALSE(choices[0]);
    EXPECT_TRUE(choices[1]);
    EXPECT_TRUE(choices[2]);
}
