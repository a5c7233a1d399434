#include "CKeyNum.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "TextGeometry.h"

namespace {

void Press(CKeyNum& keypad, int id) {
    auto* key = keypad.findChild<QPushButton*>(QString::number(id));
    ASSERT_NE(key, nullptr) << id;
    QTest::mouseClick(key, Qt::LeftButton);
}

// Control numbers of the keys by their captions.
int KeyId(char c) {
    switch (c) {
        case '0': return CKeyNum::kIdDigit0;
        case '.': return CKeyNum::kIdPoint;
        case '-': return CKeyNum::kIdMinus;
        case 'B': return CKeyNum::kIdDelete;
        default: return CKeyNum::kIdDigit1 + (c - '1');
    }
}

// Runs f as soon as the modal keypad is up.
void WhenKeypadShows(std::function<void(CKeyNum&)> f) {
    QTimer::singleShot(0, [f] {
        auto* keypad = dynamic_cast<CKeyNum*>(QApplication::activeModalWidget());
        ASSERT_NE(keypad, nullptr);
        f(*keypad);
    });
}

}  // namespace

TEST(Keypad, KeySequencesGiveTheText) {
    struct Case {
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {"12B3", "13"},     {"--", ""},       {"-", "-"},     {"5-", "-5"},
        {"-5-", "5"},       {".25", ".25"},   {"B", ""},      {"90", "90"},
        {"1-B", "-"},       {"0.5--", "0.5"},
    };
    for (const Case& c : cases) {
        CKeyNum keypad("test");
        for (const char* k = c.keys; *k != '\0'; ++k) Press(keypad, KeyId(*k));
        EXPECT_EQ(keypad.Text(), c.text) << c.keys;
    }
}

TEST(Keypad, TheEightiethCharacterIsNotTaken) {
    CKeyNum keypad("long");
    for (int i = 0; i < 79; ++i) Press(keypad, CKeyNum::kIdDigit1);
    Press(keypad, CKeyNum::kIdDigit0);
    EXPECT_EQ(keypad.Text(), std::string(79, '1'));
    Press(keypad, CKeyNum::kIdMinus);  // no room for the sign either
    EXPECT_EQ(keypad.Text(), std::string(79, '1'));
    Press(keypad, CKeyNum::kIdDelete);
    Press(keypad, CKeyNum::kIdMinus);
    EXPECT_EQ(keypad.Text(), "-" + std::string(78, '1'));
}

TEST(Keypad, KeyboardKeysPressTheKeys) {
    CKeyNum keypad("keyboard");
    keypad.show();
    QTest::keyClicks(&keypad, "12.5-");
    QTest::keyClick(&keypad, Qt::Key_Backspace);
    QTest::keyClicks(&keypad, "x7");  // keys without a key on the pad are not typed
    EXPECT_EQ(keypad.Text(), "-12.7");
}

TEST(Keypad, ShowKeypadReturnsTheTypedTextOnlyOnAccept) {
    struct Case {
        const char* name;
        const char* keys;
        int finish;  // the key that ends the keypad
        std::optional<std::string> result;
    };
    const std::vector<Case> cases = {
        {"accepted", "45", CKeyNum::kIdOk, std::string("45")},
        {"cancelled", "45", CKeyNum::kIdCancel, std::nullopt},
        {"accepted empty", "3B", CKeyNum::kIdOk, std::nullopt},
    };
    for (const Case& c : cases) {
        WhenKeypadShows([c](CKeyNum& keypad) {
            EXPECT_EQ(keypad.Prompt(), "update interval 5");
            for (const char* k = c.keys; *k != '\0'; ++k) Press(keypad, KeyId(*k));
            Press(keypad, c.finish);
        });
        EXPECT_EQ(ShowKeypad(nullptr, "update interval 5"), c.result) << c.name;
    }
}

TEST(Keypad, StartsFromTheGivenText) {
    WhenKeypadShows([](CKeyNum& keypad) {
        EXPECT_EQ(keypad.Text(), "12");
        Press(keypad, KeyId('B'));
        Press(keypad, KeyId('7'));
        Press(keypad, CKeyNum::kIdOk);
    });
    EXPECT_EQ(ShowKeypad(nullptr, "bound", "12"), std::optional<std::string>("17"));

    WhenKeypadShows([](CKeyNum& keypad) {
        EXPECT_EQ(keypad.Text(), "");
        QTest::keyClick(&keypad, Qt::Key_Escape);
    });
    EXPECT_EQ(AskNumber("closed"), std::nullopt);
}

// A prompt wider than the keys was once cut at the edge of its box ("twd time (mins - 0 no
// ave): ..."). Every prompt shows whole: a short one on one line, a longer one wrapped onto more
// lines with the keys moved down below it.
TEST(Keypad, EveryPromptShowsWhole) {
    CKeyNum one("update interval 5");
    one.show();
    QApplication::processEvents();
    const int oneLine = one.height();
    const struct {
        const char* prompt;
        bool wraps;
    } cases[] = {
        {"update interval 5", false},
        {"Rating: 1.2500", false},
        {"time (hhmmss): 120000", false},
        {"twd time (mins - 0 no ave): 10", true},
        {"a prompt of many words that needs three or more lines in the box above the keys: 12.5",
         true},
    };
    for (const auto& [prompt, wraps] : cases) {
        CKeyNum keypad(prompt);
        keypad.show();
        QApplication::processEvents();
        std::string faults;
        for (const auto& f : TextGeometryFaults(keypad)) faults += f + "\n";
        EXPECT_EQ(faults, "") << prompt;
        bool shown = false;
        for (const QLabel* l : keypad.findChildren<QLabel*>()) shown |= l->text() == prompt;
        EXPECT_TRUE(shown) << prompt;
        EXPECT_EQ(keypad.height() > oneLine, wraps) << prompt;
    }
}
