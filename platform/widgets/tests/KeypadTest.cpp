#include "CKeyNum.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <QKeyEvent>

#include <functional>
#include <string>
#include <vector>

#include "TextGeometry.h"
#include "TypedPosition.h"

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

namespace {

// A key as the keyboard sends it: to the widget that has the keyboard focus in the keypad.
void KeyboardKey(CKeyNum& keypad, Qt::Key key, const QString& text = {}) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != &keypad) target = keypad.focusWidget();
    if (target == nullptr) target = &keypad;
    const Qt::KeyboardModifiers modifiers =
        text.size() == 1 && text.front().isUpper() ? Qt::ShiftModifier : Qt::NoModifier;
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &release);
}

void KeyboardTypes(CKeyNum& keypad, const char* keys) {
    for (const char* k = keys; *k != '\0'; ++k) {
        const QChar c = QLatin1Char(*k);
        Qt::Key key = Qt::Key_unknown;
        if (c == QLatin1Char(' ')) key = Qt::Key_Space;
        else if (c == QLatin1Char('.')) key = Qt::Key_Period;
        else if (c == QLatin1Char('-')) key = Qt::Key_Minus;
        else if (c.isDigit()) key = static_cast<Qt::Key>(Qt::Key_0 + c.digitValue());
        else if (c.isLetter())
            key = static_cast<Qt::Key>(Qt::Key_A + (c.toUpper().unicode() - 'A'));
        KeyboardKey(keypad, key, QString(c));
    }
}

}  // namespace

// At a position prompt the keyboard types the whole position, hemisphere letter and blanks
// included, and only Return takes it: a blank once pressed the accept key and took "59" of
// "59 49.250N", and the letters were dropped, so that a south latitude was stored north.
TEST(Keypad, PositionPromptTakesWhatTheKeyboardTypesUntilReturn) {
    const struct {
        KeypadKind kind;
        const char* keys;
        const char* text;
        std::optional<int32_t> want;  ///< nullopt: the text typed is refused
    } cases[] = {
        {KeypadKind::Latitude, "59 49.250N", "59 49.250N", 59 * 360000 + 49 * 6000 + 1500},
        {KeypadKind::Latitude, "3350.12S", "3350.12S", -(33 * 360000 + 50 * 6000 + 720)},
        {KeypadKind::Latitude, "n 33 50.12s", "N 33 50.12S", std::nullopt},  // two letters
        {KeypadKind::Longitude, "15112.5w", "15112.5W", -(151 * 360000 + 12 * 6000 + 3000)},
        {KeypadKind::Longitude, "15112.5WE", "15112.5E", 151 * 360000 + 12 * 6000 + 3000},
    };
    for (const auto& c : cases) {
        const bool longitude = c.kind == KeypadKind::Longitude;
        CKeyNum keypad(longitude ? "lng: 00000.0000E" : "lat: 0000.0000N", nullptr, {}, c.kind);
        keypad.show();
        QApplication::processEvents();
        KeyboardTypes(keypad, c.keys);
        EXPECT_EQ(keypad.result(), 0) << c.keys << ": accepted before Return";
        EXPECT_EQ(keypad.Text(), c.text) << c.keys;
        KeyboardKey(keypad, Qt::Key_Return);
        EXPECT_EQ(keypad.result(), QDialog::Accepted) << c.keys;
        EXPECT_EQ(ReadTypedAngle(keypad.Text(), longitude), c.want) << c.keys;
    }
}

TEST(Keypad, AtAPositionPromptNoOtherKeyAccepts) {
    CKeyNum keypad("lat: 0000.0000N", nullptr, {}, KeypadKind::Latitude);
    keypad.show();
    QApplication::processEvents();
    KeyboardTypes(keypad, " ");
    EXPECT_EQ(keypad.result(), 0) << "the space bar accepted";
    KeyboardTypes(keypad, "xEWq,");
    KeyboardKey(keypad, Qt::Key_Tab);
    KeyboardTypes(keypad, " ");
    EXPECT_EQ(keypad.result(), 0);
    EXPECT_TRUE(keypad.isVisible());
    EXPECT_EQ(keypad.Text(), "  ") << "only the blanks are typed";
    KeyboardKey(keypad, Qt::Key_Escape);
    EXPECT_EQ(keypad.result(), QDialog::Rejected);
    EXPECT_FALSE(keypad.isVisible());
}

// The position prompt shows the form it reads and has keys for the hemisphere letters; the
// other prompts keep their keypad (TheKeyboardKeysPressTheKeys, EveryPromptShowsWhole).
TEST(Keypad, PositionPromptShowsTheFormAndItsHemisphereKeys) {
    for (const bool longitude : {false, true}) {
        WhenKeypadShows([longitude](CKeyNum& keypad) {
            const std::string form = TypedAngleForm(longitude);
            bool shown = false;
            for (const QLabel* l : keypad.findChildren<QLabel*>())
                shown |= l->text().toStdString() == "prompt\n" + form;
            EXPECT_TRUE(shown) << form;
            std::string faults;
            for (const auto& f : TextGeometryFaults(keypad)) faults += f + "\n";
            EXPECT_EQ(faults, "") << form;
            for (char k : std::string("5930.5")) Press(keypad, KeyId(k));
            Press(keypad, CKeyNum::kIdSouthWest);
            Press(keypad, CKeyNum::kIdNorthEast);  // in place of the other letter
            EXPECT_EQ(keypad.findChild<QPushButton*>(QString::number(CKeyNum::kIdCancel))->text(),
                      "Esc");
            Press(keypad, CKeyNum::kIdOk);
        });
        const auto text = ShowKeypad(nullptr, "prompt", {},
                                     longitude ? KeypadKind::Longitude : KeypadKind::Latitude);
        EXPECT_EQ(text, std::optional<std::string>(longitude ? "5930.5E" : "5930.5N"));
    }
    CKeyNum number("update interval 5");
    EXPECT_EQ(number.findChild<QPushButton*>(QString::number(CKeyNum::kIdNorthEast)), nullptr);
}
