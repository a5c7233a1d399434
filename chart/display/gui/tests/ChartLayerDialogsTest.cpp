/*
 * Drives the three chart dialogs through their object-named controls with QTest clicks, checking
 * what each one shows and what OK or Cancel writes back. A helper turns a list's selection into
 * booleans so whole selections compare at once. The hydrographic tests hand the dialog a plain
 * state array and inspect it afterwards. The Nordlyx tests use a fake engine and read back its
 * layer states and its recorded set calls. In every test the button named "1" is clicked as OK and
 * "2" as Cancel.
 */
#include "ChartLayerDialogs.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "../../tests/FakeChartEngine.h"
#include "TestSupport.h"

namespace {

// One entry per row, in row order, true where that row is selected.
std::vector<bool> Selection(QListWidget* list) {
    std::vector<bool> out;
    for (int i = 0; i < list->count(); ++i) out.push_back(list->item(i)->isSelected());
    return out;
}

TEST(ChartLayerDialogsTest, ColourDialogShowsTheRadioAndReturnsTheChosenOne) {
    SelectColourDialog dlg;
    EXPECT_EQ(-1, dlg.m_radio);
    // Set before show(), because the show event checks the radio for m_radio: index 2 is the radio
    // named 1019, which is 1017 + 2.
    dlg.m_radio = 2;
    dlg.show();
    auto* grey = dlg.findChild<QRadioButton*>("1019");
    ASSERT_NE(nullptr, grey);
    EXPECT_TRUE(grey->isChecked());
    EXPECT_EQ("grey with sea tints", grey->text());
    ASSERT_NE(nullptr, dlg.findChild<QWidget*>("1022"));
    // Radio 1018 is index 1, and OK reads the checked radio back into m_radio.
    dlg.findChild<QRadioButton*>("1018")->click();
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(1, dlg.m_radio);
    EXPECT_EQ(QDialog::Accepted, dlg.result());
}

TEST(ChartLayerDialogsTest, HydrographicDialogShowsAndSetsTheTenStates) {
    // A state of 2 is shown as selected, like 1, even though OK only ever writes 0 or 1.
    int32_t states[kHydroGroupCount] = {1, 0, 2, 0, 0, 0, 0, 0, 0, 1};
    HydrographicLayersDialog dlg(states);
    dlg.show();
    auto* list = dlg.findChild<QListWidget*>("1024");
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(10, dlg.Count());
    ASSERT_EQ(10, list->count());
    EXPECT_EQ("grid", list->item(0)->text());
    EXPECT_EQ("topography", list->item(9)->text());
    EXPECT_EQ((std::vector<bool>{1, 0, 1, 0, 0, 0, 0, 0, 0, 1}), Selection(list));

    // Deselect All, then row 0 alone: OK writes 1 for the first group and 0 for every other, the
    // former 2 included.
    QTest::mouseClick(dlg.findChild<QPushButton*>("1052"), Qt::LeftButton);
    list->item(0)->setSelected(true);
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    const int32_t gridOnly[kHydroGroupCount] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(std::equal(std::begin(states), std::end(states), std::begin(gridOnly)));
}

TEST(ChartLayerDialogsTest, HydrographicDialogCancelKeepsTheStates) {
    int32_t states[kHydroGroupCount] = {};
    HydrographicLayersDialog dlg(states);
    dlg.show();
    // Select All changes only the list, and Cancel leaves the array as it was.
    QTest::mouseClick(dlg.findChild<QPushButton*>("1050"), Qt::LeftButton);
    EXPECT_EQ(std::vector<bool>(10, true), Selection(dlg.findChild<QListWidget*>("1024")));
    QTest::mouseClick(dlg.findChild<QPushButton*>("2"), Qt::LeftButton);
    for (int32_t s : states) EXPECT_EQ(0, s);
}

TEST(ChartLayerDialogsTest, NordlyxDialogListsNamedLayersAndSetsThemOnOk) {
    FakeChartEngine engine;
    // The nameless layer gets no row, so three rows remain; states 1 and 2 both show as selected.
    engine.layers = {{"coast", 0, 1}, {"", 0, 2}, {"lights", 0, 0}, {"depths", 0, 2}};
    NordlyxLayersDialog dlg(&engine);
    dlg.show();
    auto* list = dlg.findChild<QListWidget*>("1023");
    ASSERT_EQ(3, list->count());
    EXPECT_EQ("lights", list->item(1)->text());
    EXPECT_EQ((std::vector<bool>{1, 0, 1}), Selection(list));
    QTest::mouseClick(dlg.findChild<QPushButton*>("1049"), Qt::LeftButton);
    list->item(2)->setSelected(false);
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    // The unlisted layer keeps its 2, and the listed ones get 1 or 0 from the selection.
    EXPECT_EQ((std::vector<int>{1, 2, 1, 0}),
              (std::vector<int>{engine.layers[0].state, engine.layers[1].state,
                                engine.layers[2].state, engine.layers[3].state}));
}

TEST(ChartLayerDialogsTest, NordlyxDialogWithoutAChartIsEmptyAndOkChangesNothing) {
    FakeChartEngine engine;
    // With no chart open nothing is listed, even though the engine holds a layer, and OK after
    // Select All makes no set call.
    engine.open = false;
    engine.layers = {{"coast", 0, 1}};
    NordlyxLayersDialog dlg(&engine);
    dlg.show();
    EXPECT_EQ(0, dlg.Count());
    EXPECT_EQ(0, dlg.findChild<QListWidget*>("1023")->count());
    QTest::mouseClick(dlg.findChild<QPushButton*>("1049"), Qt::LeftButton);
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_TRUE(engine.setCalls.empty());
}

}  // namespace
