/*
 * Lets the user change the simulator's heading: a large button shows the heading as three digits,
 * and clicking it asks for a new value on the keypad. AskSimulatedHeading sets m_heading before
 * the dialog shows, the first show writes it onto the button, and AskHeading updates both. The
 * caller gets m_heading back only when the dialog is accepted.
 */
#include "SimHeadingDialog.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "CNumbers.h"
#include "QtUiServices.h"
#include "StringTable.h"
#include "UiServices.h"

namespace {

constexpr int kEnterNewHeading = 548;

// The heading is zero-padded to three digits, so 7 shows as "007" and 45 as "045".
QString HeadingText(int heading) {
    char text[16];
    CSnprintf(text, sizeof text, "%03d", heading);
    return QString::fromLatin1(text);
}

// Reads a whole number from the start of text as "%d" does (leading blanks, a sign, digits);
// nullopt when none is there or it does not fit an int.
std::optional<int> ReadWholeNumber(const std::string& text) {
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtol sets errno only on overflow, so errno is cleared first to tell a fresh ERANGE from a
    // leftover one.
    errno = 0;
    const long v = std::strtol(begin, &end, 10);
    // The int bounds matter where long is wider than int; for example, " 45 deg" reads as 45 and
    // "abc" reads as nothing.
    if (end == begin || errno == ERANGE || v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

}  // namespace

SimHeadingDialog::SimHeadingDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Change Simulated Heading"));
    m_button = new QPushButton(this);
    m_button->setObjectName(QString::number(kIdHeading));
    // Without auto-default the heading button would take Enter; Enter goes to OK instead, which is
    // the default button.
    m_button->setAutoDefault(false);
    QFont big = m_button->font();
    big.setPixelSize(28);
    m_button->setFont(big);
    m_button->setMinimumSize(120, 60);
    connect(m_button, &QPushButton::clicked, this, &SimHeadingDialog::AskHeading);
    auto* label = new QLabel(tr("Heading"), this);
    label->setObjectName(QString::number(kIdLabel));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setObjectName(QStringLiteral("1"));
    m_ok->setDefault(true);
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("2"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(m_button, 0, 1);
    grid->addWidget(buttons, 1, 0, 1, 2);
}

void SimHeadingDialog::showEvent(QShowEvent* event) {
    if (!m_filled) Exchange(false);
    QDialog::showEvent(event);
}

void SimHeadingDialog::Exchange(bool save) {
    if (save) return;  // the heading member is kept up to date by AskHeading
    m_filled = true;
    m_button->setText(HeadingText(m_heading));
}

void SimHeadingDialog::AskHeading() {
    std::string prompt = LoadString(kEnterNewHeading);
    if (prompt.empty()) prompt = "enter new heading";
    prompt += ": " + HeadingText(m_heading).toStdString();
    // Cancelling the keypad, or typing text with no leading number, leaves the heading and the
    // button as they were.
    if (const auto text = Ui().AskNumber(prompt)) {
        if (const auto heading = ReadWholeNumber(*text)) {
            m_heading = *heading;
            m_button->setText(HeadingText(m_heading));
        }
    }
    m_ok->setFocus();
}

std::optional<int> AskSimulatedHeading(int heading) {
    std::optional<int> result;
    CallOnUiThread([&] {
        SimHeadingDialog dlg(QApplication::activeWindow());
        dlg.m_heading = heading;
        if (dlg.exec() == QDialog::Accepted) result = dlg.m_heading;
    });
    return result;
}
