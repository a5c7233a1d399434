/*
 * Drives CTchMenu pick lists through simulated clicks on row rectangles and on child push buttons
 * found by object name, then checks paging, pick orders and the result. Each item carries an
 * order: 0 when it is not picked, otherwise its place in the picking sequence. Result lists the
 * picked items by that order once OK is pressed, and stays empty on cancel.
 */
#include "CTchMenu.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <string>
#include <vector>

namespace {

void AddRows(CTchMenu& menu, int count) {
    for (int i = 0; i < count; ++i) menu.AddItem(i, 0, "row " + std::to_string(i));
}

// Clicks the centre of RowRect(row), a row's place on the current page, so after paging to
// FirstVisible 8, row 9 is item 17.
void ClickRow(CTchMenu& menu, int row) {
    QTest::mouseClick(&menu, Qt::LeftButton, Qt::NoModifier, menu.RowRect(row).center());
}

// Keys are found by an object name that is the number of their id; a missing key fails the test.
void ClickKey(CTchMenu& menu, int id) {
    auto* key = menu.findChild<QPushButton*>(QString::number(id));
    ASSERT_NE(key, nullptr) << id;
    QTest::mouseClick(key, Qt::LeftButton);
}

std::vector<int> Orders(const CTchMenu& menu) {
    std::vector<int> orders;
    for (const PickListItem& item : menu.Items()) orders.push_back(item.order);
    return orders;
}

std::vector<int> ResultValues(const CTchMenu& menu) {
    std::vector<int> values;
    for (const PickListItem& item : menu.Result()) values.push_back(item.value);
    return values;
}

}  // namespace

TEST(PickList, PagesOfTen) {
    CTchMenu menu("layers");
    AddRows(menu, 18);
    menu.show();
    EXPECT_FALSE(menu.findChild<QPushButton*>("1007")->isHidden());
    ClickKey(menu, CTchMenu::kIdDown);
    // Eighteen rows with a page of ten: paging down stops at 18 - 10 = 8, and a second press stays
    // there instead of showing a short page.
    EXPECT_EQ(menu.FirstVisible(), 8);  // the last page shows exactly ten rows
    ClickKey(menu, CTchMenu::kIdDown);
    EXPECT_EQ(menu.FirstVisible(), 8);
    ClickRow(menu, 9);
    EXPECT_EQ(menu.Items()[17].order, 1);
    ClickKey(menu, CTchMenu::kIdUp);
    // Paging up from 8 reaches 0 and stays clamped there on a second press.
    EXPECT_EQ(menu.FirstVisible(), 0);
    ClickKey(menu, CTchMenu::kIdUp);
    EXPECT_EQ(menu.FirstVisible(), 0);
}

TEST(PickList, ResultKeepsTheOrderOfPicking) {
    CTchMenu menu("select wind speeds");
    menu.m_multiple = 1;
    AddRows(menu, 6);
    menu.show();
    ClickRow(menu, 4);
    ClickRow(menu, 0);
    ClickRow(menu, 2);
    // Picking rows 4, 0 and 2 gives them orders 1, 2 and 3.
    EXPECT_EQ(Orders(menu), (std::vector<int>{2, 0, 3, 0, 1, 0}));
    ClickRow(menu, 0);  // un-pick the second pick: the later ones move up
    // Row 2 drops from order 3 to 2, while row 4 keeps order 1.
    EXPECT_EQ(Orders(menu), (std::vector<int>{0, 0, 2, 0, 1, 0}));
    EXPECT_EQ(menu.NumberPicked(), 2);
    ClickKey(menu, CTchMenu::kIdOk);
    EXPECT_EQ(menu.result(), QDialog::Accepted);
    // Result lists values by pick order, not by row, so row 4 (order 1) comes before row 2.
    EXPECT_EQ(ResultValues(menu), (std::vector<int>{4, 2}));
    EXPECT_EQ(menu.Result()[0].order, 1);
    EXPECT_EQ(menu.Result()[1].label, "row 2");
}

TEST(PickList, OnePickAtATime) {
    CTchMenu menu("one");
    AddRows(menu, 5);
    menu.show();
    ClickRow(menu, 0);
    // Without m_multiple set, picking row 1 clears row 0.
    ClickRow(menu, 1);
    EXPECT_EQ(Orders(menu), (std::vector<int>{0, 1, 0, 0, 0}));
    ClickRow(menu, 1);  // the same row again stays picked
    EXPECT_EQ(Orders(menu), (std::vector<int>{0, 1, 0, 0, 0}));
    ClickKey(menu, CTchMenu::kIdOk);
    EXPECT_EQ(ResultValues(menu), (std::vector<int>{1}));
}

TEST(PickList, PrePickedRowsKeepTheirOrders) {
    CTchMenu menu("layers");
    menu.m_multiple = 1;
    menu.AddItem(0, 0, "coast");
    menu.AddItem(1, 1, "depths");
    menu.AddItem(2, 0, "lights");
    menu.AddItem(3, 2, "tides");
    menu.show();
    EXPECT_EQ(menu.NumberPicked(), 2);
    ClickRow(menu, 2);
    // AddItem's second argument is a starting order, so rows 1 and 3 come in picked with orders 1
    // and 2, and the new pick takes order 3.
    EXPECT_EQ(Orders(menu), (std::vector<int>{0, 1, 3, 2}));
    ClickKey(menu, CTchMenu::kIdOk);
    EXPECT_EQ(ResultValues(menu), (std::vector<int>{1, 3, 2}));
}

TEST(PickList, ShortListHasNoPagingAndEmptyRowsDoNothing) {
    CTchMenu menu("four");
    menu.m_multiple = 1;
    AddRows(menu, 4);
    menu.show();
    EXPECT_TRUE(menu.findChild<QPushButton*>("1006")->isHidden());
    EXPECT_TRUE(menu.findChild<QPushButton*>("1007")->isHidden());
    // Rows 4 and 9 lie past the four items and pick nothing.
    ClickRow(menu, 4);
    ClickRow(menu, 9);
    EXPECT_EQ(menu.NumberPicked(), 0);
    ClickRow(menu, 3);
    // Cancel rejects, and Result stays empty even though row 3 was picked.
    ClickKey(menu, CTchMenu::kIdCancel);
    EXPECT_EQ(menu.result(), QDialog::Rejected);
    EXPECT_TRUE(menu.Result().empty());
}

TEST(PickList, LabelsAreCutToSixteen) {
    const PickListItem item(3, 0, "a label much longer than sixteen");
    // A label keeps only its first sixteen characters.
    EXPECT_EQ(item.label, "a label much lon");
}
