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

#include "DesktopLook.h"
#include "KeyboardTyping.h"
#include "TestSupport.h"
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
    AtEachDesktopFontSize([&](int) {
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
    });
}

namespace {

// The keypad's UI services as the program installs them, recording the messages: every number
// and position is asked at the keypad itself.
class KeypadUi : public RecordingUi {
public:
    std::optional<std::string> AskNumber(const std::string& prompt,
                                         const std::string& initial) override {
        return ShowKeypad(nullptr, prompt, initial);
    }
    std::optional<std::string> AskCoordinate(const std::string& prompt, bool longitude) override {
        ++coordinatePrompts;
        return ShowKeypad(nullptr, prompt, {},
                          longitude ? KeypadKind::Longitude : KeypadKind::Latitude);
    }
    int coordinatePrompts = 0;
};

constexpr int32_t kMinute = 6000;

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
        // The degree, minute and second signs, as apostrophe and quote or as primes.
        {KeypadKind::Latitude, "59\u00B005'30\"N", "59\u00B005'30\"N",
         59 * kDeg + 5 * kMinute + 3000},
        {KeypadKind::Latitude, "59\u00B005\u203230\u2033n", "59\u00B005\u203230\u2033N",
         59 * kDeg + 5 * kMinute + 3000},
        // A minus sign stays where it is typed.
        {KeypadKind::Latitude, "-5949.25", "-5949.25", -(59 * kDeg + 49 * kMinute + 1500)},
        {KeypadKind::Latitude, "5949.25-", "5949.25-", std::nullopt},
        // The other field's letters are typed, and the reading refuses them.
        {KeypadKind::Latitude, "5949.25E", "5949.25E", std::nullopt},
        {KeypadKind::Latitude, "w5949.25", "W5949.25", std::nullopt},
        {KeypadKind::Longitude, "3350.12S", "3350.12S", std::nullopt},
        {KeypadKind::Latitude, "5949.25wn", "5949.25N", 59 * kDeg + 49 * kMinute + 1500},
        // A comma is the point; keys of no position type nothing.
        {KeypadKind::Latitude, "59 05,5N", "59 05.5N", 59 * kDeg + 5 * kMinute + 3000},
        {KeypadKind::Longitude, "15112.5x+/;W", "15112.5W", -(151 * kDeg + 12 * kMinute + 3000)},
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
    KeyboardTypes(keypad, "x+q/;");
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
    AtEachDesktopFontSize([&](int) {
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
    });
    CKeyNum number("update interval 5");
    EXPECT_EQ(number.findChild<QPushButton*>(QString::number(CKeyNum::kIdNorthEast)), nullptr);
}

// Either comma key is the point at every prompt: "7,5" once handed back "75" and "59 5,5N" was
// stored as 59 55N. The numeric pad's decimal key gives a comma on Finnish, Swedish and German
// layouts.
TEST(Keypad, ACommaFromEitherKeyboardIsThePointAtEveryPrompt) {
    constexpr int32_t k5905 = 59 * kDeg + 5 * kMinute + 3000;  // 59 degrees 05.5 minutes
    const struct {
        KeypadKind kind;
        KeyboardKeys keys;
        const char* typed;
        const char* handed;            ///< the text the keypad hands back
        std::optional<int32_t> angle;  ///< positions: the reading of it
    } cases[] = {
        {KeypadKind::Number, KeyboardKeys::Main, "7,5", "7.5", {}},
        {KeypadKind::Number, KeyboardKeys::PadDecimal, "7,5", "7.5", {}},
        {KeypadKind::Number, KeyboardKeys::PadSeparator, "1,025", "1.025", {}},
        {KeypadKind::Number, KeyboardKeys::Main, "-0,5", "-0.5", {}},
        {KeypadKind::Latitude, KeyboardKeys::Main, "59 05,5N", "59 05.5N", k5905},
        {KeypadKind::Latitude, KeyboardKeys::PadDecimal, "59 05,5N", "59 05.5N", k5905},
        {KeypadKind::Latitude, KeyboardKeys::PadSeparator, "59 05,5N", "59 05.5N", k5905},
        {KeypadKind::Latitude, KeyboardKeys::PadDecimal, "5905,5s", "5905.5S", -k5905},
        {KeypadKind::Longitude, KeyboardKeys::PadDecimal, "02318,5e", "02318.5E",
         23 * kDeg + 18 * kMinute + 3000},
    };
    KeypadUi ui;
    for (const auto& c : cases) {
        const std::string what = std::string(c.typed) + " on the " + KeyboardKeysName(c.keys);
        ModalTypist typist({{c.typed, c.keys}});
        const bool longitude = c.kind == KeypadKind::Longitude;
        const auto handed = c.kind == KeypadKind::Number
                                ? Ui().AskNumber("variation", {})
                                : Ui().AskCoordinate("position", longitude);
        EXPECT_EQ(typist.Left(), 0u) << what;
        EXPECT_EQ(handed, std::optional<std::string>(c.handed)) << what;
        if (c.kind != KeypadKind::Number) {
            EXPECT_EQ(ReadTypedAngle(handed.value_or(""), longitude), c.angle) << what;
        }
    }
}

// A position typed at the keypads of a latitude and a longitude, as a command that sets a mark
// by lat, long asks it: another hemisphere's letter is refused with a message that shows the
// text as it was typed, and no position is taken (the longitude is not asked after a refused
// latitude). "5949.25E" once became 59 49.25N without a word.
TEST(Keypad, AnotherHemispheresLetterIsRefusedShowingTheTypedText) {
    const struct {
        std::vector<ModalTypist::Answer> typed;
        std::vector<std::string> messages;
        std::optional<position> taken;
    } cases[] = {
        {{{"5949.25E", KeyboardKeys::Main}},
         {"\"5949.25E\" is not a latitude: type ddmm.mm N/S, as 5949.25N or 59 49.25N"},
         std::nullopt},
        {{{"3350.12S", KeyboardKeys::Main}, {"3350.12S", KeyboardKeys::Main}},
         {"\"3350.12S\" is not a longitude: type dddmm.mm E/W, as 15112.5W or 151 12.5W"},
         std::nullopt},
        {{{"59 05,5E", KeyboardKeys::PadDecimal}},
         {"\"59 05.5E\" is not a latitude: type ddmm.mm N/S, as 5949.25N or 59 49.25N"},
         std::nullopt},
        {{{"59 05,5N", KeyboardKeys::PadDecimal}, {"02318,5E", KeyboardKeys::PadSeparator}},
         {},
         position(59 * kDeg + 5 * kMinute + 3000, 23 * kDeg + 18 * kMinute + 3000)},
    };
    for (const auto& c : cases) {
        KeypadUi ui;
        ModalTypist typist(c.typed);
        const auto taken = AskTypedPosition("lat: 0000.0000N", "lng: 00000.0000E");
        const std::string what = c.typed.front().first;
        EXPECT_EQ(typist.Left(), 0u) << what;
        EXPECT_EQ(typist.Cancelled(), 0) << what << ": asked once more";
        EXPECT_EQ(ui.coordinatePrompts, static_cast<int>(c.typed.size())) << what;
        EXPECT_EQ(ui.TakeTexts(), c.messages) << what;
        EXPECT_EQ(taken, c.taken) << what;
    }
}
