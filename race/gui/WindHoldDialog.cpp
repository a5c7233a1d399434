/*
 * Lets the user set a held true wind speed and direction, shown beside the latest values read from
 * the variable table, with a hold check box. The constructor builds the grid, reads the latest
 * values once and starts a one-second timer whose Refresh rewrites the latest labels. Editing a
 * held field or taking a value from a keypad checks the hold box through HoldOn, and checking the
 * box by hand copies the latest values into the held fields. accept() checks the held texts only
 * while the hold is on, and copies them into the public heldDirection and heldSpeed fields only
 * when every check passes.
 */
#include "WindHoldDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>
#include <cstdio>

#include "DialogButtons.h"
#include "TypedNumber.h"
#include "UiServices.h"
#include "VariableAccess.h"
#include "VariableDescriptor.h"

namespace {

// Period of the timer that calls Refresh, in milliseconds.
constexpr int kRefreshMs = 1000;
// Each held field takes at most six characters: 12.5 knots shows as "12.5  " and 5 degrees as
// "005° ", both within the limit.
constexpr int kTextLength = 6;

// A missing reading (kNoValue) or a non-finite one shows as 0, so the labels and the values
// OnHoldClicked copies are always printable numbers.
float LatestOrZero(int n) {
    const float v = VariableValue(n);
    return v == kNoValue || !std::isfinite(v) ? 0.0f : v;
}

// A held value as typed or shown, with a point or a comma before its decimals; a direction may
// keep the degree sign it is shown with.
std::optional<float> Number(const QString& text) {
    // The degree sign is passed as the one suffix the parser may skip, so a direction read back
    // from HeldDirectionText parses again.
    return ReadTypedFloat(text.toStdString(), "\xC2\xB0");
}

}  // namespace

QString HeldDirectionText(float degrees) {
    // Three digits with leading zeros, the degree sign and one trailing blank; 7.4 degrees gives
    // "007° ".
    return QString::fromStdString(FormatText("%03.0f\xC2\xB0 ", static_cast<double>(degrees)));
}

QString HeldSpeedText(float knots) {
    // Width 4 with one decimal and two trailing blanks; 7.04 knots gives " 7.0  ".
    return QString::fromStdString(FormatText("%4.1f  ", static_cast<double>(knots)));
}

WindHoldDialog::WindHoldDialog(float direction, float speed, bool holdOn, QWidget* parent)
    : QDialog(parent), heldDirection(direction), heldSpeed(speed), hold(holdOn) {
    // The dialog and its controls are named by their control numbers so they can be found with
    // findChild.
    setObjectName("1335");
    setWindowTitle("Hold Start Wind");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("held", this), 0, 1);
    grid->addWidget(new QLabel("latest", this), 0, 3);
    grid->addWidget(new QLabel("TWS", this), 1, 0);
    grid->addWidget(new QLabel("TWD", this), 2, 0);
    m_speed = new QLineEdit(HeldSpeedText(speed), this);
    m_speed->setObjectName(QString::number(kIdHeldSpeed));
    m_speed->setMaxLength(kTextLength);
    grid->addWidget(m_speed, 1, 1);
    m_direction = new QLineEdit(HeldDirectionText(direction), this);
    m_direction->setObjectName(QString::number(kIdHeldDirection));
    m_direction->setMaxLength(kTextLength);
    grid->addWidget(m_direction, 2, 1);
    auto* speedKeys = new QPushButton("&S", this);
    speedKeys->setObjectName(QString::number(kIdSpeedKeypad));
    // The keypad buttons are kept from being auto-default, so Enter in a held field goes to the
    // button box and not to a keypad.
    speedKeys->setAutoDefault(false);
    grid->addWidget(speedKeys, 1, 2);
    auto* directionKeys = new QPushButton("&D", this);
    directionKeys->setObjectName(QString::number(kIdDirectionKeypad));
    directionKeys->setAutoDefault(false);
    grid->addWidget(directionKeys, 2, 2);
    grid->addWidget(new QLabel("LWS", this), 1, 4);
    grid->addWidget(new QLabel("LWD", this), 2, 4);
    m_latestSpeed = new QLabel(this);
    m_latestSpeed->setObjectName(QString::number(kIdLatestSpeed));
    grid->addWidget(m_latestSpeed, 1, 3);
    m_latestDirection = new QLabel(this);
    m_latestDirection->setObjectName(QString::number(kIdLatestDirection));
    grid->addWidget(m_latestDirection, 2, 3);
    m_hold = new QCheckBox("&Hold On", this);
    m_hold->setObjectName(QString::number(kIdHold));
    m_hold->setChecked(hold);
    grid->addWidget(m_hold, 3, 0, 1, 2);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    buttons->button(QDialogButtonBox::Ok)->setText("&OK");
    buttons->button(QDialogButtonBox::Cancel)->setText("&Cancel");
    grid->addWidget(buttons, 4, 0, 1, 5);

    // Variables 9 and 7 are read once here so the labels are filled before the first timer tick a
    // second later.
    m_latestSpeedValue = LatestOrZero(9);
    m_latestDirectionValue = LatestOrZero(7);
    m_latestSpeed->setText(QString::fromStdString(FormatText("%4.1f", static_cast<double>(m_latestSpeedValue))));
    m_latestDirection->setText(QString::fromStdString(
        FormatText("%03.0f\xC2\xB0", static_cast<double>(m_latestDirectionValue))));

    // clicked fires only for the user's own toggle, not for setChecked in HoldOn, so OnHoldClicked
    // does not run again when an edit turns the hold on.
    connect(m_hold, &QCheckBox::clicked, this, [this] { OnHoldClicked(); });
    // textEdited fires only for typing, not for setText, so filling the fields from OnHoldClicked
    // or a keypad does not call HoldOn by itself.
    connect(m_speed, &QLineEdit::textEdited, this, [this] { HoldOn(); });
    connect(m_direction, &QLineEdit::textEdited, this, [this] { HoldOn(); });
    connect(speedKeys, &QPushButton::clicked, this, [this] { OnSpeedKeypad(); });
    connect(directionKeys, &QPushButton::clicked, this, [this] { OnDirectionKeypad(); });
    connect(&m_timer, &QTimer::timeout, this, [this] { Refresh(); });
    m_timer.start(kRefreshMs);
}

// The latest values are kept in members as well as shown, because OnHoldClicked copies these
// numbers rather than parsing the label texts.
void WindHoldDialog::Refresh() {
    m_latestSpeedValue = LatestOrZero(9);
    m_latestDirectionValue = LatestOrZero(7);
    m_latestSpeed->setText(HeldSpeedText(m_latestSpeedValue));
    m_latestDirection->setText(HeldDirectionText(m_latestDirectionValue));
}

// Keeps the flag and the check box in step; accept() rereads the box anyway.
void WindHoldDialog::HoldOn() {
    hold = true;
    m_hold->setChecked(true);
}

void WindHoldDialog::OnHoldClicked() {
    // Turning the hold on replaces whatever was typed with the latest wind; turning it off leaves
    // the held texts as they were.
    hold = m_hold->isChecked();
    if (hold) {
        m_direction->setText(HeldDirectionText(m_latestDirectionValue));
        m_speed->setText(HeldSpeedText(m_latestSpeedValue));
    }
    // Focus moves to OK so that Enter after toggling the hold closes the dialog.
    if (auto* box = findChild<QDialogButtonBox*>())
        if (QPushButton* ok = box->button(QDialogButtonBox::Ok)) ok->setFocus();
}

void WindHoldDialog::OnSpeedKeypad() {
    // The prompt shows the field's current text after "speed ", such as "speed 12.5  ".
    const auto typed = Ui().AskNumber(FormatText("speed %s", m_speed->text().toStdString().c_str()));
    // A cancelled prompt or text that does not read as a number leaves the field and the hold
    // unchanged.
    if (!typed || !Number(QString::fromStdString(*typed))) return;
    // The typed text goes through WithDecimalPoint and is cut to the field's six-character limit
    // before it is shown.
    m_speed->setText(QString::fromStdString(WithDecimalPoint(*typed)).left(kTextLength));
    // setText does not emit textEdited, so the hold is turned on here explicitly.
    HoldOn();
}

void WindHoldDialog::OnDirectionKeypad() {
    const auto typed =
        Ui().AskNumber(FormatText("direction %s", m_direction->text().toStdString().c_str()));
    // Same checks as the speed keypad: nothing changes on cancel or on unreadable text.
    if (!typed || !Number(QString::fromStdString(*typed))) return;
    m_direction->setText(QString::fromStdString(WithDecimalPoint(*typed)).left(kTextLength));
    HoldOn();
}

void WindHoldDialog::accept() {
    // The box is read again here, so the result follows the box even if the flag and the box
    // differ.
    hold = m_hold->isChecked();
    if (hold) {
        const std::optional<float> d = Number(m_direction->text());
        const std::optional<float> s = Number(m_speed->text());
        const char* refusal = nullptr;
        // Writing the test as !(x >= 0) also refuses a NaN, which fails every comparison; an
        // unreadable text is refused with the same message as a negative one.
        if (!d || !(*d >= 0))
            refusal = "twd < 0";
        else if (*d > 359)
            refusal = "twd > 359";
        else if (!s || !(*s >= 0))
            refusal = "tws < 0";
        else if (*s > 60)
            refusal = "tws > 60";
        // Only the first failing check is reported, and returning without QDialog::accept keeps
        // the dialog open with its texts as typed.
        if (refusal != nullptr) {
            Ui().MessageBox(refusal);
            return;
        }
        // With the hold off, heldDirection and heldSpeed keep the values given to the constructor
        // and whatever was typed is dropped.
        heldDirection = *d;
        heldSpeed = *s;
    }
    QDialog::accept();
}
