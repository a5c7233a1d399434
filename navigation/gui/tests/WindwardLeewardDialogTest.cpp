/*
 * Drives the windward/leeward dialog through its widgets, found by numeric object names. The
 * bearing button shows three figures and a degree sign, and the distance buttons show three
 * decimals. Scripted keypad answers change only the field whose button was pressed, while
 * cancelled or unreadable answers leave it as it was. Setting fromWindward before showing the
 * dialog changes the wording of one label and one group title.
 */
#include "WindwardLeewardDialog.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "TestSupport.h"

namespace {

// Appends U+00B0, the degree sign, so Degrees("005") matches the button's "005°".
QString Degrees(const char* digits) { return QString::fromLatin1(digits) + QChar(0xb0); }

TEST(WindwardLeewardDialog, KeypadAnswersChangeOnlyWhatTheyRead) {
    RecordingUi ui;
    WindwardLeewardDialog dlg;
    dlg.bearing = 5;
    dlg.lineToLeeward = 0.25f;
    dlg.leewardToWindward = 3.0f;
    dlg.show();
    auto* bearing = dlg.findChild<QPushButton*>("1501");
    auto* line = dlg.findChild<QPushButton*>("1502");
    auto* leg = dlg.findChild<QPushButton*>("1503");
    EXPECT_EQ(bearing->text(), Degrees("005"));
    EXPECT_EQ(line->text(), "0.250");
    EXPECT_EQ(leg->text(), "3.000");
    EXPECT_TRUE(dlg.findChild<QRadioButton*>("1500")->isChecked());

    // A nullopt answer is a cancelled keypad and "abc" an unreadable one; both leave the 400 from
    // the first case in place.
    struct Case {
        QPushButton* button;
        std::optional<std::string> typed;
        QString shown;
    } cases[] = {
        {bearing, std::string("400"), Degrees("400")},  // kept as entered
        {bearing, std::nullopt, Degrees("400")},
        {bearing, std::string("abc"), Degrees("400")},
        {line, std::string("-0.5"), "-0.500"},  // negative distances are taken
        {leg, std::string("2.25"), "2.250"},
    };
    for (const auto& c : cases) {
        ui.ScriptNumbers({c.typed});
        QTest::mouseClick(c.button, Qt::LeftButton);
        EXPECT_EQ(c.button->text(), c.shown);
    }
    // Prompt 0 comes from the first bearing click and shows the starting 5 padded to three places
    // with byte 176 after it; prompt 3 is the first line click, which still shows 0.250.
    EXPECT_EQ(ui.Prompts()[0], std::string("bearing   5") + static_cast<char>(176));
    EXPECT_EQ(ui.Prompts()[3], "line to leeward 0.250");
    EXPECT_FLOAT_EQ(dlg.bearing, 400.0f);
    EXPECT_FLOAT_EQ(dlg.lineToLeeward, -0.5f);
    EXPECT_FLOAT_EQ(dlg.leewardToWindward, 2.25f);

    // The other radio button, then the button named "1", leaves reference at 1, where "1500" was
    // checked on opening.
    QTest::mouseClick(dlg.findChild<QRadioButton*>("1499"), Qt::LeftButton);
    QTest::mouseClick(dlg.findChild<QPushButton*>("1"), Qt::LeftButton);
    EXPECT_EQ(dlg.reference, 1);
}

TEST(WindwardLeewardDialog, FromWindwardWording) {
    WindwardLeewardDialog dlg;
    dlg.fromWindward = true;
    dlg.show();
    EXPECT_EQ(dlg.findChild<QLabel*>("1504")->text(), "Bearing from windward mark to leeward mark");
    EXPECT_EQ(dlg.findChild<QGroupBox*>("1505")->title(), "The bearing is taken to");
}

}  // namespace
