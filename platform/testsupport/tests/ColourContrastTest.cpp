// The contrast check: the WCAG figures, and each kind of unreadable mark it is there to find
// under a dark palette, with none where a window takes its colours from the palette.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

#include "ColourContrast.h"

namespace {

std::string FaultLines(const std::vector<std::string>& faults) {
    std::string s;
    for (const auto& f : faults) s += f + "\n";
    return s;
}

TEST(ColourContrast, RatiosAreTheWcagFigures) {
    struct Case {
        QColor a, b;
        double ratio;
    };
    // WCAG's own limits: black on white is 21:1, #767676 the lightest grey that reaches 4.5:1
    // on white and #777777 the darkest that does not; pure red on white is 4.0:1.
    const Case cases[] = {
        {Qt::black, Qt::white, 21.0},
        {Qt::white, Qt::black, 21.0},
        {QColor(0x76, 0x76, 0x76), Qt::white, 4.54},
        {QColor(0x77, 0x77, 0x77), Qt::white, 4.48},
        {QColor(255, 0, 0), Qt::white, 4.00},
        {QColor(0, 0, 255), Qt::white, 8.59},
        {QColor(0x22, 0x20, 0x20), Qt::black, 1.30},
        {QColor(128, 128, 128), QColor(128, 128, 128), 1.0},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(ContrastRatio(c.a, c.b), c.ratio, 0.01)
            << c.a.name().toStdString() << " on " << c.b.name().toStdString();
    EXPECT_DOUBLE_EQ(RelativeLuminance(Qt::white), 1.0);
    EXPECT_DOUBLE_EQ(RelativeLuminance(Qt::black), 0.0);
}

// A widget that paints "12.5" and a frame over the palette's window colour, in the palette's
// text colour or in a fixed ink.
class Painted : public QWidget {
public:
    explicit Painted(QColor ink = QColor(), bool frame = false) : m_ink(ink), m_frame(frame) {
        setFixedSize(120, 40);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), palette().window());
        const QColor ink = m_ink.isValid() ? m_ink : palette().windowText().color();
        p.setPen(QPen(ink, 2));
        if (m_frame) p.drawRect(rect().adjusted(4, 4, -5, -5));
        p.setPen(m_frame ? palette().windowText().color() : ink);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("12.5"));
    }

private:
    QColor m_ink;
    bool m_frame;
};

// A 16-pixel picture: a line and a question mark in ink, on a plate when one is given.
QPixmap Glyph(QColor ink, QColor plate = QColor()) {
    QPixmap pm(16, 16);
    pm.fill(plate.isValid() ? plate : QColor(Qt::transparent));
    QPainter p(&pm);
    p.setPen(QPen(ink, 2));
    p.drawLine(2, 13, 13, 2);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    return pm;
}

QColor DarkButton() { return DarkDesktopPalette().color(QPalette::Button); }

QToolButton* Button(const QPixmap& picture) {
    auto* b = new QToolButton;
    b->setIcon(picture);
    return b;
}

TEST(ColourContrast, FindsFixedColoursOverTheDarkPalettesOwnAndNothingElse) {
    struct Case {
        const char* name;
        // Builds the widget to show; own gets the widgets that paint themselves.
        std::function<QWidget*(std::vector<const QWidget*>& own)> build;
        const char* fault;  // part of the one fault expected; empty: none
    };
    const QColor light(0xee, 0xee, 0xec);
    const Case cases[] = {
        {"the palette's text and frame",
         [](auto& own) {
             auto* p = new Painted(QColor(), true);
             own.push_back(p);
             return p;
         },
         ""},
        {"black text over the palette's window", [](auto&) { return new Painted(Qt::black); },
         "text '12.5' #000000 on #222020: 1.3:1"},
        {"a black frame drawn by a widget that paints itself",
         [](auto& own) {
             auto* p = new Painted(Qt::black, true);
             own.push_back(p);
             return p;
         },
         "line #000000 on #222020: 1.3:1, needs 3.0:1"},
        {"a frame is no glyph of a widget not named as painting itself",
         [](auto&) { return new Painted(Qt::black, true); }, ""},
        {"a disabled widget's text",
         [](auto&) {
             auto* p = new Painted(Qt::black);
             p->setEnabled(false);
             return p;
         },
         ""},
        {"a text under a sibling that covers it",
         [](auto&) {
             auto* box = new QWidget;
             box->setFixedSize(120, 40);
             auto* under = new Painted(Qt::black);
             under->setParent(box);
             auto* cover = new QLabel(box);
             cover->setAutoFillBackground(true);
             cover->setGeometry(0, 0, 120, 40);
             return box;
         },
         ""},
        {"stock label and edit field",
         [](auto&) {
             auto* box = new QWidget;
             auto* l = new QVBoxLayout(box);
             l->addWidget(new QLabel("Variation"));
             l->addWidget(new QLineEdit("7.5"));
             return box;
         },
         ""},
        {"a black picture on a tool button", [](auto&) { return Button(Glyph(Qt::black)); },
         "picture 16x16 #000000 on #"},
        {"a light picture on a tool button", [light](auto&) { return Button(Glyph(light)); }, ""},
        {"a black picture on a light plate",
         [](auto&) { return Button(Glyph(Qt::black, QColor(246, 246, 242))); }, ""},
        // A desktop whose theme puts pictures on dialog buttons gives OK its own stock icon;
        // both pictures below are in the colour of the button they lie on.
        {"the desktop's stock icon on a dialog's OK button",
         [](auto&) {
             auto* box = new QDialogButtonBox(QDialogButtonBox::Ok);
             box->button(QDialogButtonBox::Ok)->setIcon(Glyph(DarkButton()));
             return box;
         },
         ""},
        {"a picture the program puts on a button of its own in the row",
         [](auto&) {
             auto* box = new QDialogButtonBox(QDialogButtonBox::Ok);
             box->addButton("Print", QDialogButtonBox::ActionRole)->setIcon(Glyph(DarkButton()));
             return box;
         },
         "QPushButton picture of 'Print'"},
    };
    ScopedDesktopPalette dark(ScopedDesktopPalette::kDark);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        std::vector<const QWidget*> own;
        layout->addWidget(c.build(own));
        window.show();
        QApplication::processEvents();
        const auto faults = ContrastFaults(window, own);
        if (std::string(c.fault).empty()) {
            EXPECT_TRUE(faults.empty()) << FaultLines(faults);
        } else {
            ASSERT_EQ(faults.size(), 1u) << FaultLines(faults);
            EXPECT_NE(faults[0].find(c.fault), std::string::npos) << faults[0];
        }
    }
}

TEST(ColourContrast, TheDesktopsStyleAndPaletteComeBack) {
    const QString style = QApplication::style()->name();
    const QPalette palette = QApplication::palette();
    {
        ScopedDesktopPalette dark(ScopedDesktopPalette::kDark);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), QColor(0x22, 0x20, 0x20));
        EXPECT_GE(ContrastRatio(QApplication::palette().color(QPalette::Text),
                                QApplication::palette().color(QPalette::Base)),
                  7.0);
    }
    EXPECT_EQ(QApplication::style()->name(), style);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), palette.color(QPalette::Window));
}

}  // namespace
