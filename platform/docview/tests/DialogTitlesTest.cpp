// Dialogs are widened to show their whole title.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>

#include "DialogTitles.h"

namespace {

TEST(DialogTitles, NarrowDialogsAreWidenedForTheirTitle) {
    KeepDialogTitlesWhole();
    struct Case {
        const char* title;
        bool fixedSize;
    };
    for (const auto& c : {Case{"Change Simulated Heading", false}, Case{"Choose Instrument System", true},
                          Case{"Select Local IP Address...", false}}) {
        QDialog dlg;
        auto* layout = new QVBoxLayout(&dlg);
        layout->addWidget(new QLabel("12"));
        if (c.fixedSize) layout->setSizeConstraint(QLayout::SetFixedSize);
        dlg.setWindowTitle(c.title);
        dlg.show();
        QApplication::processEvents();
        EXPECT_GE(dlg.width(), TitleBarWidthFor(&dlg)) << c.title;
        EXPECT_GT(TitleBarWidthFor(&dlg), QFontMetrics(dlg.font()).horizontalAdvance(c.title))
            << c.title;
        // A longer title set while it is shown widens it again.
        dlg.setWindowTitle(QString(c.title) + " and a good deal more");
        QApplication::processEvents();
        EXPECT_GE(dlg.width(), TitleBarWidthFor(&dlg)) << c.title;
    }
}

TEST(DialogTitles, WideDialogsKeepTheirSize) {
    KeepDialogTitlesWhole();
    QDialog dlg;
    dlg.setWindowTitle("OK");
    dlg.resize(600, 300);
    dlg.show();
    QApplication::processEvents();
    EXPECT_EQ(dlg.size(), QSize(600, 300));
}

}  // namespace
