// The text geometry check finds each kind of fault it is there for, and none in a window laid
// out by Qt's layouts.
#include "TextGeometry.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {

// Puts each fault on its own line, so a failed expectation prints the whole list.
std::string Joined(const std::vector<std::string>& faults) {
    std::string s;
    for (const auto& f : faults) s += f + "\n";
    return s;
}

// Sets the label's geometry by hand and not through a layout, so a case can choose exactly the
// room a text gets. The label is returned so that a caller can change its alignment.
QLabel* Placed(QWidget* parent, const char* text, QRect r) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(r);
    return l;
}

// Each case builds its children into a fresh 300 x 200 widget and may add drawn texts. An empty
// fault means no fault at all may be found. Otherwise some fault must contain the fragment, and
// any other faults are allowed too.
TEST(TextGeometry, FindsEachFaultAndNoneInALaidOutWindow) {
    struct Case {
        const char* name;
        std::function<void(QWidget&, std::vector<DrawnTexts>&)> build;
        const char* fault;  // a part of a fault expected; empty: none at all
    };
    const Case cases[] = {
        {"laid out by a layout",
         [](QWidget& w, auto&) {
             // The form layout sizes each label and edit from its size hint, so this case expects
             // no fault.
             auto* form = new QFormLayout(&w);
             form->addRow("Latitude [-]ddmm.mm[N/S]", new QLineEdit("5951.00N"));
             form->addRow("Longitude [-]dddmm.mm[E/W]", new QLineEdit("02324.00E"));
             form->addRow(new QPushButton("Cancel"));
         },
         ""},
        {"label narrower than its text",
         [](QWidget& w, auto&) { Placed(&w, "Instrument System", QRect(10, 10, 40, 20)); },
         "label 'Instrument System'"},
        {"labels over each other",
         [](QWidget& w, auto&) {
             Placed(&w, "longitude[m]", QRect(10, 10, 120, 20));
             // The second label's box starts at x 60, inside the first's 10..130, so its text lies
             // over the characters of "longitude[m]".
             Placed(&w, "60.0", QRect(60, 10, 60, 20))->setAlignment(Qt::AlignLeft);
         },
         "overlaps"},
        {"button over a label",
         [](QWidget& w, auto&) {
             // The button spans 20..80 x 5..35, which covers the middle of the label's 10..110 x
             // 10..30.
             Placed(&w, "latitude", QRect(10, 10, 100, 20));
             (new QPushButton("New", &w))->setGeometry(20, 5, 60, 30);
         },
         "covered by QPushButton"},
        {"label past the window's edge",
         [](QWidget& w, auto&) { Placed(&w, "Temperature:", QRect(250, 10, 120, 20)); },
         "cut by the edge of the window"},
        {"edit narrower than its text",
         [](QWidget& w, auto&) { (new QLineEdit("0000.00N", &w))->setGeometry(10, 10, 30, 24); },
         "edit '0000.00N'"},
        {"a path scrolls in an edit narrower than it",
         [](QWidget& w, auto&) {
             auto* form = new QFormLayout(&w);
             // Both paths are far wider than the 60 px edits, but a path in an edit may scroll, so
             // the case expects no fault.
             for (const char* path : {"/home/a navigator with a long name/Veltrane/data/",
                                      "~/Veltrane/data/marks and routes of the season/"}) {
                 auto* edit = new QLineEdit(path);
                 edit->setFixedWidth(60);
                 form->addRow("File:", edit);
             }
         },
         ""},
        {"a label beside a path box still shows whole",
         [](QWidget& w, auto&) {
             // The allowance for a path box holds only for the edit itself. The 40 px label beside
             // it is still reported.
             Placed(&w, "Output file name", QRect(10, 10, 40, 20));
             (new QLineEdit("/home/navigator/", &w))->setGeometry(60, 10, 30, 24);
         },
         "label 'Output file name'"},
        {"drawn text wider than its cell",
         [](QWidget& w, auto& drawn) {
             // The ink is 50 px wide in a 40 px cell, and the message gives the cell's size as "40
             // x 18".
             drawn.push_back({&w, {{"455.87", QRect(10, 10, 50, 14), QRect(10, 8, 40, 18)}}});
         },
         "its cell is 40 x 18"},
        {"drawn texts over each other",
         [](QWidget& w, auto& drawn) {
             // The ink of "45" ends at x 30 and that of "5.87" starts at x 25, so the two overlap
             // by 5 px.
             drawn.push_back({&w,
                              {{"45", QRect(10, 10, 20, 14), QRect(0, 8, 40, 18)},
                               {"5.87", QRect(25, 10, 30, 14), QRect(20, 8, 40, 18)}}});
         },
         "overlaps"},
        {"a drawn row scrolled out of sight is not cut",
         [](QWidget& w, auto& drawn) {
             // The row lies at y 290, below the 200 px window. Being out of sight, it counts as
             // scrolled, not cut.
             drawn.push_back({&w, {{"Reach", QRect(10, 290, 40, 14), QRect(0, 288, 60, 18)}}});
         },
         ""},
    };
    for (const Case& c : cases) {
        QWidget w;
        w.resize(300, 200);
        std::vector<DrawnTexts> drawn;
        c.build(w, drawn);
        // Showing the widget and processing events lets the geometry settle before anything is
        // measured.
        w.show();
        QApplication::processEvents();
        const auto faults = TextGeometryFaults(w, drawn);
        if (*c.fault == '\0') {
            EXPECT_TRUE(faults.empty()) << c.name << ":\n" << Joined(faults);
            continue;
        }
        bool found = false;
        for (const auto& f : faults) found |= f.find(c.fault) != std::string::npos;
        EXPECT_TRUE(found) << c.name << ":\n" << Joined(faults);
    }
}

// A list of eight columns in a window that shows two: the columns out of sight are cut, while
// the rows below the list's foot only scroll.
TEST(TextGeometry, TableColumnsOutOfSightAreCutRowsBelowScroll) {
    QDialog d;
    auto* layout = new QVBoxLayout(&d);
    auto* table = new QTableWidget(40, 8);
    const char* headings[] = {"", "Time", "Set", "Log", "GPS", "Del Time", "Cse", "Speed"};
    for (int c = 0; c < 8; ++c) {
        table->setHorizontalHeaderItem(c, new QTableWidgetItem(headings[c]));
        for (int r = 0; r < 40; ++r) table->setItem(r, c, new QTableWidgetItem("12:34"));
    }
    layout->addWidget(table);
    d.resize(260, 200);
    d.show();
    QApplication::processEvents();
    const auto faults = TextGeometryFaults(d);
    // Only some of the eight columns fit in 260 px. Every fault must be a cut column, so the 40
    // rows below the foot give none.
    ASSERT_FALSE(faults.empty());
    for (const auto& f : faults) EXPECT_NE(f.find("cut by the edge"), std::string::npos) << f;
    bool speedCut = false;
    for (const auto& f : faults) speedCut |= f.find("'Speed'") != std::string::npos;
    EXPECT_TRUE(speedCut) << Joined(faults);

    table->resizeColumnsToContents();
    // The new width is the columns' total plus the row header plus 60 px of slack, which makes
    // every column visible.
    d.resize(table->horizontalHeader()->length() + table->verticalHeader()->width() + 60, 200);
    QApplication::processEvents();
    EXPECT_TRUE(TextGeometryFaults(d).empty()) << Joined(TextGeometryFaults(d));
}

// A list cell with a check box has room for its text only beside the box: a column as wide as
// the text alone cuts it.
TEST(TextGeometry, ACheckBoxInACellTakesRoomFromItsText) {
    QDialog d;
    auto* layout = new QVBoxLayout(&d);
    auto* list = new QTreeWidget;
    list->setRootIsDecorated(false);
    list->setHeaderLabels({"Download", "Product"});
    auto* row = new QTreeWidgetItem(list, QStringList{"Download", "GFS 1 degree"});
    row->setCheckState(0, Qt::Checked);
    layout->addWidget(list);
    d.resize(400, 200);
    d.show();
    QApplication::processEvents();
    // The column has room for "Download" and its margins only, not for the check box beside it.
    // That leaves exactly one fault, for that cell.
    const int text = list->fontMetrics().horizontalAdvance("Download") + 20;  // and its margins
    list->setColumnWidth(0, text);
    QApplication::processEvents();
    const auto faults = TextGeometryFaults(d);
    ASSERT_EQ(faults.size(), 1u) << Joined(faults);
    EXPECT_NE(faults[0].find("cell 'Download'"), std::string::npos) << faults[0];

    // Resizing to contents counts the check box, so the fault goes away.
    list->resizeColumnToContents(0);
    QApplication::processEvents();
    EXPECT_TRUE(TextGeometryFaults(d).empty()) << Joined(TextGeometryFaults(d));
}

// Six actions cannot fit in a 120 px bar. The check reports this as a single "do not all fit"
// fault, not one fault per button.
TEST(TextGeometry, AToolBarWhoseButtonsDoNotFitIsAFault) {
    QWidget w;
    auto* bar = new QToolBar(&w);
    for (const char* t : {"output", "damping", "calibrate", "bounds", "reset bounds", "wake up"})
        bar->addAction(t);
    bar->setGeometry(0, 0, 120, 30);
    w.resize(120, 60);
    w.show();
    QApplication::processEvents();
    const auto faults = TextGeometryFaults(w);
    ASSERT_EQ(faults.size(), 1u) << Joined(faults);
    EXPECT_NE(faults[0].find("do not all fit"), std::string::npos);
}

}  // namespace
