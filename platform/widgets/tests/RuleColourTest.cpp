// The rules between a table's rows keep the classic grey where it shows, and stand out from any
// other ground by 3:1, halfway to the text's colour or nearer it.
#include <gtest/gtest.h>

#include "ColourContrast.h"
#include "RuleColour.h"

namespace {

TEST(RuleColour, ClassicGreyWhereItShowsElseHalfwayToTheInkOrNearer) {
    struct Case {
        const char* name;
        QColor ground, ink, rule;
    };
    const Case cases[] = {
        {"white base", Qt::white, Qt::black, QColor(128, 128, 128)},
        {"light button face", QColor(0xef, 0xef, 0xef), Qt::black, QColor(128, 128, 128)},
        {"dark base", QColor(0x2b, 0x2b, 0x2b), QColor(0xee, 0xee, 0xec), QColor(128, 128, 128)},
        {"dark button face", QColor(0x42, 0x42, 0x42), QColor(0xee, 0xee, 0xec),
         QColor(0x98, 0x98, 0x97)},
        {"mid grey face", QColor(0x90, 0x90, 0x90), Qt::black, QColor()},
        {"ink too close for 3:1", QColor(0x60, 0x60, 0x60), QColor(0x20, 0x20, 0x20),
         QColor(0x20, 0x20, 0x20)},
    };
    for (const auto& c : cases) {
        const QColor rule = RuleColour(c.ground, c.ink);
        if (c.rule.isValid()) {
            EXPECT_EQ(rule, c.rule) << c.name;
            continue;
        }
        // 3:1 from the ground, and still told apart from the text.
        EXPECT_GE(ContrastRatio(rule, c.ground), 3.0) << c.name;
        EXPECT_GE(ContrastRatio(rule, c.ink), 1.5) << c.name;
    }
}

}  // namespace
