#include "WrappingBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QToolBar>
#include <array>
#include <string>
#include <vector>

namespace {

// Three pieces of fixed sizes, in a bar in a tool bar along the bottom of a window, as the
// navigation window holds its bars.
struct Window {
    static constexpr std::array<QSize, 3> kPieces{QSize(100, 20), QSize(150, 30), QSize(80, 20)};
    static constexpr QMargins kMargins{4, 2, 4, 2};

    Window() {
        bar = new WrappingBar(kMargins);
        for (QSize size : kPieces) {
            auto* piece = new QWidget;
            piece->setFixedSize(size);
            bar->layout()->addWidget(piece);
            pieces.push_back(piece);
        }
        auto* holder = new QToolBar(QStringLiteral("bar"));
        holder->setMovable(false);
        holder->addWidget(bar);
        main.setCentralWidget(new QWidget);
        main.addToolBar(Qt::BottomToolBarArea, holder);
    }
    void ShowAt(int width) {
        main.resize(width, 300);
        main.show();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    }
    QMainWindow main;
    WrappingBar* bar = nullptr;
    std::vector<QWidget*> pieces;
};

}  // namespace

// The pieces run left to right and go on in a further row where the bar is too narrow for them;
// each keeps its size, lies inside the bar in sight, and the tool bar takes the rows' height.
TEST(WrappingBar, PiecesWrapOntoRowsAndTheToolBarTakesTheirHeight) {
    const int gap = Window().bar->layout()->spacing();
    ASSERT_GE(gap, 0);
    struct Case {
        const char* name;
        int barWidth;              // the room the tool bar gives the bar
        std::vector<int> rows;     // each piece's row
        int height;                // the rows' height with the margins
    };
    const int oneRow = 4 + 100 + gap + 150 + gap + 80 + 4;
    const Case cases[] = {
        {"all on one row", oneRow, {0, 0, 0}, 2 + 30 + 2},
        {"one pixel short: the last piece wraps", oneRow - 1, {0, 0, 1}, 2 + 30 + gap + 20 + 2},
        {"the first two only just", 4 + 100 + gap + 150 + 4, {0, 0, 1}, 2 + 30 + gap + 20 + 2},
        {"a piece a row", 4 + 150 + 4, {0, 1, 2}, 2 + 20 + gap + 30 + gap + 20 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Window w;
        // The window's width beyond the bar's (the tool bar's own frame and handle), where the
        // bar takes all the room it is given.
        w.ShowAt(300);
        const int around = w.main.width() - w.bar->width();
        w.ShowAt(c.barWidth + around);
        ASSERT_EQ(w.bar->width(), c.barWidth);
        EXPECT_EQ(w.bar->height(), c.height);
        std::vector<int> tops;
        for (QWidget* p : w.pieces) tops.push_back(p->y());
        for (std::size_t i = 0; i < w.pieces.size(); ++i) {
            const QWidget* p = w.pieces[i];
            EXPECT_EQ(p->size(), Window::kPieces[i]) << "piece " << i;
            EXPECT_TRUE(w.bar->rect().marginsRemoved(Window::kMargins).contains(p->geometry()))
                << "piece " << i;
            EXPECT_EQ(p->visibleRegion().boundingRect(), p->rect()) << "piece " << i << " in sight";
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_FALSE(p->geometry().intersects(w.pieces[j]->geometry())) << i << " on " << j;
                // Pieces keep their order: a later one right of an earlier one on its row, or
                // below it.
                const bool sameRow = c.rows[i] == c.rows[j];
                EXPECT_EQ(sameRow, p->geometry().center().y() < w.pieces[j]->geometry().bottom() &&
                                       p->geometry().center().y() > w.pieces[j]->geometry().top())
                    << i << " and " << j;
                if (sameRow)
                    EXPECT_GT(p->x(), w.pieces[j]->x()) << i << " after " << j;
                else
                    EXPECT_GT(p->y(), w.pieces[j]->geometry().bottom()) << i << " below " << j;
            }
        }
    }
}
