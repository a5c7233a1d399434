#pragma once
// Typing as a person at a keyboard does, for the tests of the keypad and of the commands that
// ask through it: each key with the key code, modifiers and text a keyboard sends, to the widget
// that has the keyboard focus, and an answer typed at each modal prompt as it comes up.
#include <QApplication>
#include <QPointer>
#include <QString>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

/// Which keys type the digits and the comma: the main keyboard's, or the numeric pad's, whose
/// decimal key gives a comma on a Finnish, Swedish or German layout. The pad's decimal key comes
/// as the point key or the comma key, as the layout maps it (KP_Decimal or KP_Separator).
enum class KeyboardKeys { Main, PadDecimal, PadSeparator };

inline const char* KeyboardKeysName(KeyboardKeys keys) {
    switch (keys) {
        case KeyboardKeys::Main: return "main keyboard";
        case KeyboardKeys::PadDecimal: return "numeric pad (decimal)";
        case KeyboardKeys::PadSeparator: return "numeric pad (separator)";
    }
    return "";
}

/// Where a keyboard's key goes: the widget of the window that has the keyboard focus.
inline QWidget* KeyboardTarget(QWidget& window) {
    QWidget* target = QApplication::focusWidget();
    if (target == nullptr || target->window() != &window) target = window.focusWidget();
    return target != nullptr ? target : &window;
}

/// A key as the keyboard sends it: its key code, modifiers and text.
inline void KeyboardKey(QWidget& window, Qt::Key key, const QString& text = {},
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::sendKeyEvent(QTest::Click, KeyboardTarget(window), key, text, modifiers);
}

/// Types the text (UTF-8) key by key, each with the key code a keyboard sends with it; an
/// upper-case letter comes with Shift. The primes, which have no key code, come as
/// Qt::Key_unknown with their text.
inline void KeyboardTypes(QWidget& window, const char* utf8,
                          KeyboardKeys keys = KeyboardKeys::Main) {
    const bool pad = keys != KeyboardKeys::Main;
    for (const QChar c : QString::fromUtf8(utf8)) {
        Qt::Key key = Qt::Key_unknown;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
        if (c.isDigit()) {
            key = static_cast<Qt::Key>(Qt::Key_0 + c.digitValue());
            if (pad) modifiers = Qt::KeypadModifier;
        } else if (c == QLatin1Char(',') && pad) {
            key = keys == KeyboardKeys::PadDecimal ? Qt::Key_Period : Qt::Key_Comma;
            modifiers = Qt::KeypadModifier;
        } else if (c.isLetter() && c.unicode() < 128) {
            key = static_cast<Qt::Key>(Qt::Key_A + (c.toUpper().unicode() - 'A'));
            if (c.isUpper()) modifiers = Qt::ShiftModifier;
        } else {
            switch (c.unicode()) {
                case ' ': key = Qt::Key_Space; break;
                case '.': key = Qt::Key_Period; break;
                case ',': key = Qt::Key_Comma; break;
                case '-': key = Qt::Key_Minus; break;
                case '+': key = Qt::Key_Plus; break;
                case '/': key = Qt::Key_Slash; break;
                case ';': key = Qt::Key_Semicolon; break;
                case '\'': key = Qt::Key_Apostrophe; break;
                case '"': key = Qt::Key_QuoteDbl; break;
                case 0xB0: key = Qt::Key_degree; break;
                default: break;
            }
        }
        KeyboardKey(window, key, QString(c), modifiers);
    }
}

/// Types each answer, then Return, at the modal prompts as they come up one after the other; a
/// prompt that comes up once the answers have run out is cancelled with Escape (and counted),
/// so that a test of a fault never waits for a person.
class ModalTypist {
public:
    using Answer = std::pair<std::string, KeyboardKeys>;
    explicit ModalTypist(std::vector<Answer> answers) : m_answers(std::move(answers)) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(5);
    }
    /// The answers not typed, no prompt having come up for them.
    std::size_t Left() const { return m_answers.size() - m_next; }
    /// The prompts that came up after the last answer.
    int Cancelled() const { return m_cancelled; }

private:
    void Poll() {
        QWidget* prompt = QApplication::activeModalWidget();
        if (prompt == nullptr || prompt == m_last) return;
        m_last = prompt;
        if (Left() == 0) {
            ++m_cancelled;
            KeyboardKey(*prompt, Qt::Key_Escape);
            return;
        }
        const auto& [text, keys] = m_answers[m_next++];
        KeyboardTypes(*prompt, text.c_str(), keys);
        KeyboardKey(*prompt, Qt::Key_Return);
    }

    std::vector<Answer> m_answers;
    std::size_t m_next = 0;
    int m_cancelled = 0;
    QPointer<QWidget> m_last;
    QTimer m_timer;
};
