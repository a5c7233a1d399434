#pragma once
// The on-screen number keypad: large keys for the digits, the point, a minus sign toggle, delete
// ("B"), cancel ("E") and accept (the return arrow), with the prompt and the typed text above;
// a prompt longer than the keys are wide wraps onto further lines.
// The keyboard's digit, point, minus and Backspace keys press the same keys. The caller parses
// the text; the keypad only collects it.

#include <QDialog>
#include <QFont>
#include <QRect>
#include <QString>

#include <optional>
#include <string>

class QLabel;
class QPushButton;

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

    explicit CKeyNum(const std::string& prompt, QWidget* parent = nullptr,
                     const std::string& initial = {});

    /// The typed text so far.
    std::string Text() const { return m_text.toStdString(); }
    const std::string& Prompt() const { return m_prompt; }

    void AppendChar(QChar c);  ///< digit or point; ignored once kMaxChars are typed
    void ToggleMinus();        ///< removes a leading minus sign, else puts one in front
    void DeleteLast();         ///< removes the last character when there is one

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    /// A key in column col and row row of the grid of keys whose top is at top (pixels).
    QPushButton* AddKey(int id, const QString& caption, int col, int row, int top, int rows = 1);
    void KeyDone(); ///< repaints the echo and gives the focus back to the accept key

    std::string m_prompt;
    QString m_text;
    QFont m_textFont;
    QRect m_echoBox;
    QLabel* m_promptLabel = nullptr;
    QPushButton* m_ok = nullptr;
};

/// Shows the keypad modally over parent (the active window when null) with the prompt and a
/// starting text; the typed text on accept, nullopt when cancelled, closed or accepted empty.
std::optional<std::string> ShowKeypad(QWidget* parent, const std::string& prompt,
                                      const std::string& initial = {});

/// The keypad over the active window with an empty text: ShowKeypad(nullptr, prompt).
std::optional<std::string> AskNumber(const std::string& prompt);
