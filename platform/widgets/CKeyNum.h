#pragma once
// The on-screen number keypad: large keys for the digits, the point, a minus sign toggle, delete
// ("B"), cancel ("E") and accept (the return arrow), with the prompt and the typed text above;
// a prompt longer than the keys are wide wraps onto further lines.
// The keyboard's digit, point, minus and Backspace keys press the same keys. A comma is the
// point key, whichever key gives it: the main keyboard's comma, or the numeric pad's decimal
// key, which types a comma on Finnish, Swedish, German and many other layouts; the point is
// typed, so "7,5" hands back "7.5". The caller parses the text; the keypad only collects it.
//
// At a position prompt (a latitude or longitude) the keypad has two more keys, the field's
// hemisphere letters (its cancel key then reads "Esc"), and shows under the prompt the form the
// caller reads. There the keyboard types every key that can belong to a position, each where it
// is typed: the digits, the point (a comma types one), minus, blank, the degree sign, the minute
// and second signs (' and ", or the primes), and N, S, E and W in either case, upper-cased. (The
// keyboard's minus is typed where it stands, so that the reading judges "5949.25-" as typed;
// the keypad's own minus key still puts the sign in front or takes it away.) The other field's
// letters are typed too, so that the caller's reading sees "5949.25E" at a latitude prompt and
// refuses it, rather than a latitude without its letter; a letter typed at the end takes the
// place of a hemisphere letter already there. Keys that belong to no position type nothing.
// Only Return, Enter and the accept key accept, so that a blank or a stray key never takes a
// half-typed position; Escape cancels.

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>

#include <optional>
#include <string>

class QLabel;
class QPushButton;

/// What the keypad asks for: a number, or a latitude or longitude.
enum class KeypadKind { Number, Latitude, Longitude };

class CKeyNum : public QDialog {
public:
    static constexpr int kMaxChars = 79; ///< the typed text never grows past this

    // Control numbers (object names) of the keys.
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kIdDigit1 = 1006; ///< 1006 to 1014 are "1" to "9"
    static constexpr int kIdDigit0 = 1015;
    static constexpr int kIdPoint = 1016;
    static constexpr int kIdMinus = 1017;
    static constexpr int kIdGroup = 1018;
    static constexpr int kIdDelete = 1019;
    static constexpr int kIdNorthEast = 1020;  ///< position prompts: "N" or "E"
    static constexpr int kIdSouthWest = 1021;  ///< position prompts: "S" or "W"

    explicit CKeyNum(const std::string& prompt, QWidget* parent = nullptr,
                     const std::string& initial = {}, KeypadKind kind = KeypadKind::Number);

    /// The typed text so far.
    std::string Text() const { return m_text.toStdString(); }
    const std::string& Prompt() const { return m_prompt; }

    void AppendChar(QChar c);  ///< appends c; ignored once kMaxChars are typed
    void ToggleMinus();        ///< removes a leading minus sign, else puts one in front
    void DeleteLast();         ///< removes the last character when there is one
    /// Position prompts: ends the text with the hemisphere letter, in place of one already
    /// typed at its end.
    void SetHemisphere(QChar letter);
    KeypadKind Kind() const { return m_kind; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// A key in column col and row row of the grid of keys whose top is at top (pixels).
    QPushButton* AddKey(int id, const QString& caption, int col, int row, int top, int rows = 1);
    void KeyDone(); ///< repaints the echo and gives the focus back to the accept key

    bool IsPosition() const { return m_kind != KeypadKind::Number; }
    /// Position prompts: the keyboard's key, typing c, as the keypad takes it.
    void PositionKey(const QKeyEvent* event, QChar c);

    std::string m_prompt;
    KeypadKind m_kind = KeypadKind::Number;
    QString m_hemispheres;  ///< position prompts: the field's two letters, north or east first
    QString m_text;
    QFont m_textFont;
    QRect m_echoBox;
    QLabel* m_promptLabel = nullptr;
    QPushButton* m_ok = nullptr;
};

/// Shows the keypad modally over parent (the active window when null) with the prompt and a
/// starting text; the typed text on accept, nullopt when cancelled, closed or accepted empty.
std::optional<std::string> ShowKeypad(QWidget* parent, const std::string& prompt,
                                      const std::string& initial = {},
                                      KeypadKind kind = KeypadKind::Number);

/// The keypad over the active window with an empty text: ShowKeypad(nullptr, prompt).
std::optional<std::string> AskNumber(const std::string& prompt);
