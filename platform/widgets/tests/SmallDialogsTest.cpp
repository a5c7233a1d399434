#include "ChartNoticeDialog.h"
#include "ProgressWindow.h"
#include "SplashWindow.h"
#include "VariableDampingDialog.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <cmath>

#include "TestSupport.h"
#include "VariableTable.h"

namespace {

// The empty third name still takes a row, so the rows after it keep their variable numbers.
const std::vector<std::string> kNames = {"boat speed", "heading", "", "depth"};

}  // namespace

TEST(VariableDamping, ItemForFactor) {
    struct Case {
        float factor;
        int item;
    };
    // Factors below the smallest tested step land on the last item: 1/4000 and 0 both give 11. A
    // factor above 1/60, such as 0.5, gives item 0.
    const Case cases[] = {
        {1.0f, 0},          {1.0f / 60, 1},    {1.0f / 120, 2},  {1.0f / 600, 6},
        {1.0f / 3600, 11},  {1.0f / 4000, 11}, {0.0f, 11},       {0.5f, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(DampingItemForFactor(c.factor), c.item) << c.factor;
    // Every item's factor maps back to that same item.
    for (int item = 0; item < kDampingItemCount; ++item)
        EXPECT_EQ(DampingItemForFactor(DampingFactorForItem(item)), item) << item;
    EXPECT_FLOAT_EQ(DampingFactorForItem(2), 1.0f / 120);
    // An item index of -1 gives a factor of 1.
    EXPECT_FLOAT_EQ(DampingFactorForItem(-1), 1.0f);
}

TEST(VariableDamping, ListsTheProgramsVariableTable) {
    TempDataFolder data;
    data.Write("vars.d",
               "[variables]\n"
               "0 BoatSpeed BSP 2 0 0\n"
               "1 Heading HDG 0 0 0\n"
               "2 Depth DEP 1 0 0\n");
    g_variables.Load(data.Path() / "vars.d");
    ASSERT_EQ(g_variables.Count(), 3);
    VariableDampingDialog dlg;
    dlg.show();
    auto* list = dlg.findChild<QListWidget*>("1059");
    ASSERT_EQ(list->count(), 3);
    // With m_names left empty, the list comes from g_variables, one row per variable.
    EXPECT_EQ(list->item(1)->text(), g_variables.GetName(1));
    ResetVariableGlobals();
}

TEST(VariableDamping, WithNoneAndDamping) {
    VariableDampingDialog dlg;
    dlg.m_names = kNames;
    dlg.m_listNone = 1;
    dlg.m_showDamping = 1;
    dlg.m_selection = 2;  // variable 1, after "<none>"
    dlg.m_dampingFactor = 1.0f / 120;
    dlg.show();
    auto* list = dlg.findChild<QListWidget*>("1059");
    auto* combo = dlg.findChild<QComboBox*>("1171");
    ASSERT_NE(list, nullptr);
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(list->count(), 5);
    EXPECT_EQ(list->item(0)->text(), "<none>");
    EXPECT_EQ(list->item(3)->text(), "");  // empty slots keep numbers aligned
    // The given m_selection is used as the row itself, so 2 lands on "heading", the second name.
    EXPECT_EQ(list->currentRow(), 2);
    // The combo shows damping item 2 for the factor 1/120.
    EXPECT_EQ(combo->currentText(), "2");
    EXPECT_TRUE(combo->isVisible());

    list->setCurrentRow(4);
    combo->setCurrentIndex(7);  // 15 minutes
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_selection, 3);
    EXPECT_FLOAT_EQ(dlg.m_dampingFactor, 1.0f / 900);
}

TEST(VariableDamping, ChoosingNoneGivesMinusOne) {
    VariableDampingDialog dlg;
    dlg.m_names = kNames;
    dlg.m_listNone = 1;
    dlg.m_showDamping = 1;
    dlg.m_selection = 1;
    dlg.m_dampingFactor = 1.0f / 300;
    dlg.show();
    dlg.findChild<QListWidget*>("1059")->setCurrentRow(0);
    dlg.accept();
    // Row 0 reads back as -1, and the combo, left untouched, keeps the factor that was given.
    EXPECT_EQ(dlg.m_selection, -1);
    EXPECT_FLOAT_EQ(dlg.m_dampingFactor, 1.0f / 300);
}

TEST(VariableDamping, PlainListAndDoubleClick) {
    VariableDampingDialog dlg;
    dlg.m_names = kNames;
    dlg.m_selection = 3;
    dlg.show();
    auto* list = dlg.findChild<QListWidget*>("1059");
    // Without m_showDamping, the combo and the widget named 1172 stay hidden.
    EXPECT_FALSE(dlg.findChild<QComboBox*>("1171")->isVisible());
    EXPECT_FALSE(dlg.findChild<QWidget*>("1172")->isVisible());
    EXPECT_EQ(list->currentRow(), -1);  // no pre-selection without the damping choice
    const QRect row = list->visualItemRect(list->item(1));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.m_selection, 1);
    EXPECT_FLOAT_EQ(dlg.m_dampingFactor, 1.0f);
}

TEST(VariableDamping, NothingSelectedKeepsTheCallersVariable) {
    struct Case {
        int listNone, given, expected;
    };
    // With "<none>" listed the caller gives variable + 1; it gets its variable back.
    const Case cases[] = {{0, -1, -1}, {0, 7, 7}, {1, -1, -1}, {1, 0, -1}, {1, 10, 9}};
    for (const Case& c : cases) {
        VariableDampingDialog dlg;
        dlg.m_names = kNames;
        dlg.m_listNone = c.listNone;
        dlg.m_showDamping = 1;
        dlg.m_selection = c.given;
        dlg.show();
        // Only given values between 0 and 3 can name a row, so only they get a selection to clear.
        if (c.given >= 0 && c.given < 4) dlg.findChild<QListWidget*>("1059")->clearSelection();
        dlg.accept();
        EXPECT_EQ(dlg.m_selection, c.expected) << c.listNone << " " << c.given;
    }
}

TEST(ProgressWindow, BarInsetAndSteps) {
    ProgressWindowCalls calls;
    calls.Begin("Sending table", 40);
    ProgressDialog* dlg = calls.Window()->Dialog();
    ASSERT_NE(dlg, nullptr);
    EXPECT_TRUE(dlg->isVisible());
    QProgressBar* bar = dlg->findChild<QProgressBar*>("1");
    ASSERT_NE(bar, nullptr);
    // The bar is inset on every side by a third of the dialog's height, using integer division.
    const int inset = dlg->rect().height() / 3;
    EXPECT_EQ(bar->geometry(), dlg->rect().adjusted(inset, inset, -inset, -inset));
    calls.Set(25);
    EXPECT_EQ(bar->maximum(), 40);
    EXPECT_EQ(bar->value(), 25);

    QPointer<ProgressDialog> watch(dlg);
    calls.End();
    // End destroys the dialog, so the QPointer turns null.
    EXPECT_TRUE(watch.isNull());
    calls.Set(3);  // after the end: nothing to step

    ProgressWindow big;
    // A range and position above 65535 must reach the bar unchanged.
    big.SetRange(0, 70000);  // beyond 16 bits
    big.SetPos(65000);
    EXPECT_EQ(big.Dialog()->Bar()->value(), 65000);
}

TEST(Splash, TakesThePicturesSizeAndCentres) {
    SplashWindow splash;
    EXPECT_TRUE(splash.Loaded());
    EXPECT_EQ(splash.size(), QSize(597, 403));
    // Placement centres the picture, cutting halves toward zero: (1024 - 597) / 2 = 213.5 gives
    // 213, and (400 - 597) / 2 = -98.5 gives -98. A picture larger than the screen therefore gets
    // a negative corner.
    EXPECT_EQ(SplashWindow::Placement(1024, 768, 597, 403), QPoint(213, 182));
    EXPECT_EQ(SplashWindow::Placement(400, 300, 597, 403), QPoint(-98, -51));
}

TEST(ChartNotice, VariantsAndPictures) {
    // Only 0 gives no notice. 3 picks the cmap variant, and the other tested values (1 and 5) give
    // the other-sources variant.
    EXPECT_EQ(ChartNoticeFor(0), std::nullopt);
    EXPECT_EQ(ChartNoticeFor(3), ChartNoticeVariant::kCmap);
    EXPECT_EQ(ChartNoticeFor(1), ChartNoticeVariant::kOtherSources);
    EXPECT_EQ(ChartNoticeFor(5), ChartNoticeVariant::kOtherSources);

    ChartNoticeDialog other(ChartNoticeVariant::kOtherSources);
    EXPECT_EQ(other.windowTitle(), "Chart Notice and Acknowledgements");
    EXPECT_TRUE(other.FirstLoaded());
    EXPECT_TRUE(other.SecondLoaded());
    // Places are given for a dialog 560 pixels wide and differ between the two variants.
    EXPECT_EQ(other.FirstPlace(560), QPoint(10, 15));
    EXPECT_EQ(other.SecondPlace(560), QPoint(290, 60));
    ChartNoticeDialog cmap(ChartNoticeVariant::kCmap);
    EXPECT_EQ(cmap.FirstPlace(560), QPoint(25, 48));
    EXPECT_EQ(cmap.SecondPlace(560), QPoint(280, 60));

    // Button "1" accepts and button "2" rejects.
    for (auto [id, result] : {std::pair{"1", QDialog::Accepted}, {"2", QDialog::Rejected}}) {
        ChartNoticeDialog dlg(ChartNoticeVariant::kOtherSources);
        dlg.show();
        QTest::mouseClick(dlg.findChild<QPushButton*>(id), Qt::LeftButton);
        EXPECT_EQ(dlg.result(), result) << id;
    }
}
