#include "CKeyNum.h"

#include <QApplication>
#include <QFontDatabase>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <algorithm>

#include "TypedPosition.h"

namespace {

// Layout in pixels: the echo and prompt boxes on top, then a grid of square keys.
constexpr int kMargin = 4;
constexpr int kKeyW = 48;
constexpr int kKeyH = 40;
constexpr int kColumns = 4;
constexpr int kRows = 4;
constexpr int kEchoH = 34;
constexpr int kPromptH = 18;  ///< one line; a longer prompt wraps and the keys move down

QFont SystemFontOfPoints(int points, int dpiY) {
    QFont f = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    f.setPixelSize(std::max(1, (points * dpiY + 36) / 72));
    return f;
}

// Every hemisphere letter: a letter typed at the end of a position takes the place of any of
// them there.
constexpr QStringView kHemisphereLetters = u"NSEW";
// The keys besides digits, point and letters that belong to a typed position: blank, minus,
// and the degree, minute and second signs (the apostrophe and quote or the primes).
constexpr QStringView kPositionMarks = u" -\u00B0'\"\u2032\u2033";

// The character a key types at the keypad, null when none. Either comma is the point: the main
// keyboard's, and the numeric pad's decimal key, which gives a comma on Finnish, Swedish,
// German and many other layouts.
QChar TypedChar(const QKeyEvent& event) {
    const QString t = event.text();
    const int key = event.key();
    const bool numericPad = event.modifiers().testFlag(Qt::KeypadModifier);
    if ((numericPad || t.isEmpty()) && (key == Qt::Key_Comma || key == Qt::Key_Period))
        return QLatin1Char('.');
    if (t.size() != 1) return {};
    if (t.front() == QLatin1Char(',')) return QLatin1Char('.');
    return t.front();
}

}  // namespace

CKeyNum::CKeyNum(const std::string& prompt, QWidget* parent, const std::string& initial,
                 KeypadKind kind)
    : QDialog(parent), m_prompt(prompt), m_kind(kind),
      m_text(QString::fromStdString(initial).left(kMaxChars)) {
    setWindowTitle(QString());
    // A position prompt has a fifth column for the hemisphere keys.
    const int columns = IsPosition() ? kColumns + 1 : kColumns;
    const int boxW = columns * kKeyW;
    m_echoBox = QRect(kMargin, kMargin, boxW, kEchoH);
    m_textFont = SystemFontOfPoints(24, logicalDpiY());

    // The prompt in its box under the echo, on as many lines as it takes; a position prompt
    // shows the form that is read under it.
    QString promptText = QString::fromStdString(prompt);
    if (IsPosition()) {
        const bool longitude = kind == KeypadKind::Longitude;
        m_hemispheres = longitude ? QStringLiteral("EW") : QStringLiteral("NS");
        promptText += QStringLiteral("\n") + QString::fromLatin1(TypedAngleForm(longitude));
    }
    m_promptLabel = new QLabel(promptText, this);
    m_promptLabel->setFont(SystemFontOfPoints(10, logicalDpiY()));
    m_promptLabel->setTextFormat(Qt::PlainText);
    m_promptLabel->setWordWrap(true);
    m_promptLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_promptLabel->setContentsMargins(8, 1, 2, 1);
    const int promptH = std::max(kPromptH, m_promptLabel->heightForWidth(boxW));
    m_promptLabel->setGeometry(kMargin, kMargin + kEchoH + 4, boxW, promptH);
    const int keysTop = kMargin + kEchoH + 4 + promptH + 8;

    auto* group = new QGroupBox(this);
    group->setObjectName(QString::number(kIdGroup));
    group->setGeometry(kMargin - 2, keysTop - 6, boxW + 4, kRows * kKeyH + 10);
    group->lower();

    static constexpr const char* kDigits = "789456123";
    for (int i = 0; i < 9; ++i) {
        const QChar digit = QLatin1Char(kDigits[i]);
        const int id = kIdDigit1 + (digit.digitValue() - 1);
        QPushButton* key = AddKey(id, QStringLiteral("&") + digit, i % 3, i / 3, keysTop);
        connect(key, &QPushButton::clicked, this, [this, digit] { AppendChar(digit); });
    }
    connect(AddKey(kIdDigit0, QStringLiteral("&0"), 0, 3, keysTop), &QPushButton::clicked, this,
            [this] { AppendChar(QLatin1Char('0')); });
    connect(AddKey(kIdPoint, QStringLiteral("&."), 1, 3, keysTop), &QPushButton::clicked, this,
            [this] { AppendChar(QLatin1Char('.')); });
    connect(AddKey(kIdMinus, QStringLiteral("&-"), 2, 3, keysTop), &QPushButton::clicked, this,
            [this] { ToggleMinus(); });
    connect(AddKey(kIdDelete, QStringLiteral("B"), 3, 0, keysTop), &QPushButton::clicked, this,
            [this] { DeleteLast(); });
    // At a position prompt "E" is a hemisphere key: cancel says what it is.
    const QString cancel = IsPosition() ? QStringLiteral("Esc") : QStringLiteral("E");
    connect(AddKey(kIdCancel, cancel, 3, 1, keysTop), &QPushButton::clicked, this,
            &QDialog::reject);
    m_ok = AddKey(kIdOk, QString(QChar(0x21B5)), 3, 2, keysTop, 2);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    if (IsPosition()) {
        const int ids[] = {kIdNorthEast, kIdSouthWest};
        for (int i = 0; i < 2; ++i) {
            const QChar letter = m_hemispheres[i];
            connect(AddKey(ids[i], QStringLiteral("&") + letter, 4, i, keysTop),
                    &QPushButton::clicked, this, [this, letter] { SetHemisphere(letter); });
        }
        // The keyboard's keys come to the keypad, never to a focused key: a blank would
        // press it.
        for (QPushButton* key : findChildren<QPushButton*>()) key->setFocusPolicy(Qt::NoFocus);
        setFocusPolicy(Qt::StrongFocus);
    }

    setFixedSize(boxW + 2 * kMargin, keysTop + kRows * kKeyH + kMargin + 4);
    if (IsPosition())
        setFocus();
    else
        m_ok->setFocus();
}

QPushButton* CKeyNum::AddKey(int id, const QString& caption, int col, int row, int top,
                             int rows) {
    auto* key = new QPushButton(caption, this);
    key->setObjectName(QString::number(id));
    key->setAutoDefault(false);
    key->setGeometry(kMargin + col * kKeyW, top + row * kKeyH, kKeyW - 2, rows * kKeyH - 2);
    QFont f = key->font();
    f.setPixelSize(18);
    key->setFont(f);
    return key;
}

void CKeyNum::AppendChar(QChar c) {
    if (m_text.size() < kMaxChars) m_text.append(c);
    KeyDone();
}

void CKeyNum::ToggleMinus() {
    if (m_text.startsWith(QLatin1Char('-')))
        m_text.remove(0, 1);
    else if (m_text.size() < kMaxChars)
        m_text.prepend(QLatin1Char('-'));
    KeyDone();
}

void CKeyNum::DeleteLast() {
    if (!m_text.isEmpty()) m_text.chop(1);
    KeyDone();
}

void CKeyNum::SetHemisphere(QChar letter) {
    if (!m_text.isEmpty() && kHemisphereLetters.contains(m_text.back())) m_text.chop(1);
    if (m_text.size() < kMaxChars) m_text.append(letter);
    KeyDone();
}

void CKeyNum::KeyDone() {
    update(m_echoBox.adjusted(-2, -2, 2, 2));
    if (IsPosition())
        setFocus();
    else if (m_ok != nullptr)
        m_ok->setFocus();
}

void CKeyNum::PositionKey(const QKeyEvent* event, QChar c) {
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        m_ok->click();
        return;
    }
    if (key == Qt::Key_Escape) {
        reject();
        return;
    }
    const QChar upper = c.toUpper();
    if (kHemisphereLetters.contains(upper)) {
        // The other field's letters are typed too, so that the reading sees them and refuses
        // them rather than taking the field's own hemisphere.
        SetHemisphere(upper);
    } else if (kPositionMarks.contains(c)) {
        AppendChar(c);
    }
    // Any other key is no part of a position: it neither types nor accepts.
}

void CKeyNum::paintEvent(QPaintEvent*) {
    // The echo, its frame and the prompt's frame in the palette's text colour over its window
    // colour: readable under a dark desktop palette as under the light one.
    const QColor ink = palette().color(QPalette::WindowText);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(ink, 3));
    p.setBrush(palette().window());
    p.drawRoundedRect(m_echoBox, 5, 5);
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawRect(m_promptLabel->geometry().adjusted(0, 0, -1, -1));
    p.setFont(m_textFont);
    p.drawText(m_echoBox.adjusted(8, 2, -4, -2), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void CKeyNum::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_Backspace) {
        DeleteLast();
        return;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QDialog::keyPressEvent(event);
        return;
    }
    const QChar c = TypedChar(*event);
    if (c.isDigit() && c.unicode() < 128) {
        const int id = c == QLatin1Char('0') ? kIdDigit0 : kIdDigit1 + c.digitValue() - 1;
        if (auto* b = findChild<QPushButton*>(QString::number(id))) b->click();
        return;
    }
    if (c == QLatin1Char('.')) {
        if (auto* b = findChild<QPushButton*>(QString::number(kIdPoint))) b->click();
        return;
    }
    if (IsPosition()) {
        PositionKey(event, c);
        return;
    }
    if (c == QLatin1Char('-')) {
        if (auto* b = findChild<QPushButton*>(QString::number(kIdMinus))) b->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

std::optional<std::string> ShowKeypad(QWidget* parent, const std::string& prompt,
                                      const std::string& initial, KeypadKind kind) {
    CKeyNum keypad(prompt, parent != nullptr ? parent : QApplication::activeWindow(), initial,
                   kind);
    if (keypad.exec() != QDialog::Accepted) return std::nullopt;
    std::string text = keypad.Text();
    if (text.empty()) return std::nullopt;
    return text;
}

std::optional<std::string> AskNumber(const std::string& prompt) {
    return ShowKeypad(nullptr, prompt);
}
