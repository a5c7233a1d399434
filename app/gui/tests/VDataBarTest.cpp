/*
 * Tests the data bar widget against a layout file, databar2.d, in a temporary data folder. The bar
 * reads the file for its cell count, variables and damping factors, lays the cells out in rows
 * across the width it is given, and refreshes their texts from fake variables on a manual clock.
 * It writes the file back when a cell is chosen anew or dropped onto another. The fixture installs
 * the manual clock before each test and removes it and any variable chooser afterwards, so a
 * replaced chooser does not leak into the next test.
 */
#include "VDataBar.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QMimeData>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "AtomicFile.h"
#include "Clock.h"
#include "FakeVariables.h"
#include "TestSupport.h"

namespace {

class DataBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&m_clock);
    }
    void TearDown() override {
        VDataBar::SetVariableChooser(nullptr);
        SetClock(nullptr);
    }
    // A bar with the given layout file text, laid out for six columns.
    std::unique_ptr<VDataBar> Bar(const char* layout) {
        if (layout != nullptr) m_data.Write("databar2.d", layout);
        auto bar = std::make_unique<VDataBar>();
        bar->SetLayoutFile("\\databar2.d");
        bar->resize(6 * bar->Geometry().slotWidth, 40);
        bar->Layout(bar->width());
        return bar;
    }
    std::vector<int> Variables(const VDataBar& bar) {
        std::vector<int> v;
        for (int i = 0; i < bar.CellCount(); ++i) v.push_back(bar.Cell(i)->GetSetting().variable);
        return v;
    }
    TempDataFolder m_data;
    FakeVariables m_vars{20};
    ManualClock m_clock;
};

TEST_F(DataBarTest, CellsAreWideEnoughForTheirNames) {
    // Names as the sample variable table has them: bold, proportional, up to ten letters.
    struct NamedVariables : FakeVariables {
        NamedVariables() : FakeVariables(4) {}
        // The names come back only for indices the fake holds, so each cell's width is measured
        // against a real string. The fourth cell, with factor 0.5, is measured with
        // NameFont(true).
        std::string Name(int i) const override {
            static const char* const kNames[] = {"BoatSpeed", "AWA", "TimeToMark", "WWWWWWWW"};
            return Holds(i) ? kNames[i] : "";
        }
    } names;
    auto bar = Bar("4\n 0 1.0\n 1 1.0\n 2 1.0\n 3 0.5\n");
    ASSERT_GE(bar->CellCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const QFontMetrics fm(bar->NameFont(i == 3));
        const QString name = QString::fromStdString(names.Name(i));
        // Each cell must be at least 2 px wider than its name; for example, a 60 px name needs a
        // 62 px cell.
        EXPECT_GE(bar->Cell(i)->GetRect().width(), fm.horizontalAdvance(name) + 2)
            << name.toStdString() << " is not clipped";
    }
}

TEST_F(DataBarTest, RowsFollowTheLayoutFile) {
    // A count of 5 with no entries still gives one row. Six entries on six columns give two rows
    // of twelve cells, with the height equal to rows times rowHeight.
    EXPECT_EQ(Bar(nullptr)->Geometry().rows, 1) << "no file: one row of empty cells";
    EXPECT_EQ(Bar("5\n")->Geometry().rows, 1);
    auto bar = Bar("6\n 1 1.0\n 2 1.0\n 3 1.0\n 4 1.0\n 5 1.0\n 6 1.0\n");
    EXPECT_EQ(bar->Geometry().columns, 6);
    EXPECT_EQ(bar->Geometry().rows, 2);
    EXPECT_EQ(bar->CellCount(), 12);
    EXPECT_EQ(bar->height(), 2 * bar->Geometry().rowHeight);
}

TEST_F(DataBarTest, UndampedCellsFollowEveryRefreshDampedOnlyOnANewSecond) {
    // Cell 0, with factor 1.0, follows every refresh. Cell 1, with factor 0.5, steps only once the
    // manual clock reaches a new second, so a second refresh within the same second leaves its
    // text unchanged.
    auto bar = Bar("2\n 3 1.0\n 4 0.5\n");
    m_vars.Set(3, 10);
    m_vars.Set(4, 10);
    bar->Refresh();
    EXPECT_EQ(bar->Cell(0)->ValueText(), " 10.0");
    m_vars.Set(3, 12);
    m_vars.Set(4, 20);
    bar->Refresh();  // same second
    EXPECT_EQ(bar->Cell(0)->ValueText(), " 12.0");
    m_clock.Advance(std::chrono::seconds(1));
    bar->Refresh();
    // The first damped step takes the reading as the smoothing state.
    EXPECT_NE(bar->Cell(1)->ValueText(), "");
    const std::string first = bar->Cell(1)->ValueText();
    bar->Refresh();  // same second: no step
    EXPECT_EQ(bar->Cell(1)->ValueText(), first);
}

TEST_F(DataBarTest, DampedCellsStartOnTheFirstReadingNotOnZero) {
    m_vars.MakeBearing(7);
    m_vars.Set(19, -999.0f);  // no value yet
    auto bar = Bar("2\n 7 0.1\n 19 0.1\n");  // cells made before any instrument spoke
    const auto step = [&] {
        m_clock.Advance(std::chrono::seconds(1));
        bar->Refresh();
    };
    step();
    EXPECT_EQ(bar->Cell(0)->ValueText(), "  0.0");
    EXPECT_EQ(bar->Cell(1)->ValueText(), "-999.");
    m_vars.Set(7, 203.0f);
    m_vars.Set(19, 7.44f);
    step();
    // The first real reading seeds the state, so 203 shows as 203.0. Then 213 at factor 0.1 gives
    // 203 + 0.1 × 10 = 204.0, and 0 after 7.44 gives 7.44 × 0.9 = 6.696, shown as "  6.7".
    EXPECT_EQ(bar->Cell(0)->ValueText(), "203.0") << "not 0 moving the long way round to 351";
    EXPECT_EQ(bar->Cell(1)->ValueText(), "  7.4");
    m_vars.Set(7, 213.0f);
    m_vars.Set(19, 0.0f);
    step();
    EXPECT_EQ(bar->Cell(0)->ValueText(), "204.0") << "then it smooths by its factor";
    EXPECT_EQ(bar->Cell(1)->ValueText(), "  6.7") << "a later 0 is a reading like any other";
}

TEST_F(DataBarTest, ConfiguringTheLastCellOfARowLaysTheBarOutAgain) {
    auto bar = Bar("5\n 1 1.0\n 2 1.0\n 3 1.0\n 4 1.0\n 5 1.0\n");
    ASSERT_EQ(bar->Geometry().rows, 1);
    // Five entries on six columns leave cell 5 empty. The chooser opens it with -1 and returns
    // variable 9 with factor 1/120, written as 0.00833333.
    VDataBar::SetVariableChooser([](int variable, float) {
        EXPECT_EQ(variable, -1) << "the empty cell opens on <none>";
        return DataBarSetting{9, 1.0f / 120};
    });
    ASSERT_TRUE(bar->BeginPress(bar->Cell(5)->GetRect().center()));
    ASSERT_EQ(bar->Hovered(), 5);
    // Moving 3 px each way gives 9 + 9 = 18 squared px, which still counts as a click and opens
    // the chooser.
    bar->FinishPress(bar->Cell(5)->GetRect().center() + QPoint(3, 3));  // moved 18 px^2: a click
    EXPECT_EQ(m_data.Read("databar2.d"),
              "6\n   1   1.00000000\n   2   1.00000000\n   3   1.00000000\n   4   1.00000000\n"
              "   5   1.00000000\n   9   0.00833333\n");
    // Writing a count of 6 lays the bar out again with two rows and clears the hovered cell to -1.
    EXPECT_EQ(bar->Geometry().rows, 2) << "count 6 on six columns adds a row";
    EXPECT_EQ(bar->Hovered(), -1);

    // Emptying every cell deletes the file; the next layout has one row.
    VDataBar::SetVariableChooser([](int, float) { return DataBarSetting{-1, 1.0f}; });
    // Each of the six cells is set to -1. With no variable left, the file is deleted, and a fresh
    // layout falls back to one row.
    for (int i = 0; i < 6; ++i) {
        ASSERT_TRUE(bar->BeginPress(bar->Cell(i)->GetRect().center()));
        bar->FinishPress(bar->Cell(i)->GetRect().center() + QPoint(10, 0));  // 10 px: still a click
    }
    EXPECT_FALSE(std::filesystem::exists(m_data.Path() / "databar2.d"));
    bar->Layout(bar->width());
    EXPECT_EQ(bar->Geometry().rows, 1);
}

TEST_F(DataBarTest, CancelledChoiceChangesNothing) {
    auto bar = Bar("1\n 1 1.0\n");
    // A chooser that returns nullopt acts as a cancel: the cell keeps variable 1 and the file
    // keeps its exact text.
    VDataBar::SetVariableChooser([](int, float) { return std::nullopt; });
    ASSERT_TRUE(bar->BeginPress(bar->Cell(0)->GetRect().center()));
    bar->FinishPress(bar->Cell(0)->GetRect().center());
    EXPECT_EQ(bar->Cell(0)->GetSetting().variable, 1);
    EXPECT_EQ(m_data.Read("databar2.d"), "1\n 1 1.0\n");
}

// A layout the bar could not keep (a variable chosen for a cell, a cell dragged to another) went
// without a word, and the next start showed the old bar.
TEST_F(DataBarTest, ALayoutThatCannotBeWrittenIsToldWithTheReason) {
    RecordingUi ui;
    auto bar = Bar("2\n 1 1.0\n 2 1.0\n");
    const std::filesystem::path file = m_data.Path() / "databar2.d";
    // Putting a directory where the file should be makes the write fail with EISDIR. The expected
    // message is built from the same path and the same strerror text.
    std::filesystem::remove(file);
    m_data.Write("databar2.d/kept", "kept");
    const std::vector<std::string> told{CannotWriteMessage(file, std::strerror(EISDIR))};

    VDataBar::SetVariableChooser([](int, float) { return DataBarSetting{9, 1.0f}; });
    ASSERT_TRUE(bar->BeginPress(bar->Cell(0)->GetRect().center()));
    bar->FinishPress(bar->Cell(0)->GetRect().center());
    EXPECT_EQ(ui.TakeTexts(), told);
    // The cell keeps the chosen variable even though saving failed. The drop below reports the
    // same message and leaves the directory's file untouched.
    EXPECT_EQ(bar->Cell(0)->GetSetting().variable, 9) << "shown as chosen";

    bar->HoverAt(bar->Cell(1)->GetRect().center());
    bar->SetDragSource(1);
    std::unique_ptr<QMimeData> data(bar->MakeDragData());
    EXPECT_TRUE(bar->OnDrop(data.get(), 4));
    EXPECT_EQ(ui.TakeTexts(), told);
    EXPECT_EQ(m_data.Read("databar2.d/kept"), "kept");
}

TEST_F(DataBarTest, DroppingACellOnAnotherMovesItAndSavesTheLayout) {
    auto bar = Bar("6\n 10 1.0\n 11 1.0\n 12 1.0\n 13 1.0\n 14 1.0\n 15 0.5\n");
    bar->HoverAt(bar->Cell(5)->GetRect().center());
    bar->SetDragSource(5);
    std::unique_ptr<QMimeData> data(bar->MakeDragData());
    // The drag data holds 8 bytes under the bar's MIME type. Dropping cell 5 on slot 2 inserts it
    // there and shifts 12, 13 and 14 one place right, carrying its 0.5 factor, and the file is
    // written.
    ASSERT_EQ(data->data(kDataBarMimeType).size(), 8);
    EXPECT_TRUE(bar->OnDrop(data.get(), 2));
    const std::vector<int> expected = {10, 11, 15, 12, 13, 14, -1, -1, -1, -1, -1, -1};
    EXPECT_EQ(Variables(*bar), expected);
    EXPECT_FLOAT_EQ(bar->Cell(2)->GetSetting().factor, 0.5f);
    EXPECT_EQ(ReadDataBarLayout(m_data.Path() / "databar2.d", 12)[2].variable, 15);

    // A drag that did not start in this bar, or foreign data, drops nothing.
    bar->SetDragSource(-1);
    EXPECT_FALSE(bar->OnDrop(data.get(), 0));
    QMimeData text;
    text.setText("10");
    bar->SetDragSource(1);
    EXPECT_FALSE(bar->OnDrop(&text, 0));
    EXPECT_EQ(Variables(*bar), expected);
}

}  // namespace
