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

// A dialog titled before its controls are laid out (the usual order in a constructor) still
// opens at its natural size: the widening waits for the dialog to be shown.
TEST(DialogTitles, DialogTitledBeforeItsLayoutOpensAtItsNaturalSize) {
    KeepDialogTitlesWhole();
    QWidget parent;
    QDialog dlg(&parent);
    dlg.setWindowTitle("Print");
    auto* layout = new QVBoxLayout(&dlg);
    auto* label = new QLabel("Location of the output file, and the printer to print on");
    layout->addWidget(label);
    dlg.show();
    QApplication::processEvents();
    EXPECT_GE(dlg.width(), dlg.sizeHint().width());
    EXPECT_GE(label->width(), label->sizeHint().width()) << "the text is not cut";
    EXPECT_GE(dlg.width(), TitleBarWidthFor(&dlg));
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
