/*
 * Sets up a windward/leeward course from three numbers and a reference point on the start line,
 * all held in public fields. The caller sets the fields before showing the dialog. On the first
 * show, Fill writes them into the value buttons, relabels the texts when the bearing is taken from
 * the windward mark, and checks the matching radio button. Clicking a value button asks for a
 * number on the keypad and, when one is read, stores it and relabels that button. accept copies
 * the checked radio back into reference. Every widget is found by its numeric object name.
 */
#include "WindwardLeewardDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <cstdio>
#include <optional>

#include "DialogButtons.h"
#include "TypedNumber.h"
#include "UiServices.h"
#include "VariableDescriptor.h"

namespace {

// Character 176 is shown as the degree sign because the text goes through fromLatin1.
constexpr char kDegree = static_cast<char>(176);

// Each byte becomes one Latin-1 character, with the length taken from the string, not a
// terminator.
QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<int>(s.size())); }

// Exactly one number, with a point or a comma before its decimals; nullopt for a cancelled or
// refused answer.
std::optional<float> AskValue(const std::string& prompt) {
    // A cancelled prompt gives no text and returns nullopt; ReadTypedFloat decides whether the
    // typed text is a number.
    const auto text = Ui().AskNumber(prompt);
    if (!text) return std::nullopt;
    return ReadTypedFloat(*text);
}

// "%03.0f" pads bearings to three digits, e.g. 5 gives "005" and 270 gives "270". "%5.3f" gives
// 0.175 as "0.175" and 3 as "3.000".
std::string BearingText(float b) { return FormatText("%03.0f%c", static_cast<double>(b), kDegree); }
std::string DistanceText(float d) { return FormatText("%5.3f", static_cast<double>(d)); }

}  // namespace

WindwardLeewardDialog::WindwardLeewardDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Set up a windward/leeward course"));
    auto* grid = new QGridLayout(this);
    auto* bearingText = new QLabel(QStringLiteral("Bearing from leeward mark to windward mark"), this);
    bearingText->setObjectName(QString::number(kIdBearingText));
    grid->addWidget(bearingText, 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Distance from start line to leeward mark"), this), 1, 0);
    grid->addWidget(new QLabel(QStringLiteral("Distance from leeward mark to windward mark"), this), 2, 0);
    // The ids are in row order, so button i sits beside the label in row i.
    const int ids[] = {kIdBearing, kIdLineToLeeward, kIdLeewardToWindward};
    for (int i = 0; i < 3; ++i) {
        auto* b = new QPushButton(this);
        b->setObjectName(QString::number(ids[i]));
        // With auto-default off, focusing a value button does not make it the one that Return
        // presses.
        b->setAutoDefault(false);
        grid->addWidget(b, i, 1);
    }
    auto* group = new QGroupBox(QStringLiteral("The bearing is taken from"), this);
    group->setObjectName(QString::number(kIdGroup));
    auto* radios = new QHBoxLayout(group);
    const char* texts[] = {"port/pin", "mid point", "stbd/cb"};
    for (int i = 0; i < 3; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(texts[i]), group);
        // The radio ids run from kIdPin, so a radio's position equals the reference value it
        // stands for.
        r->setObjectName(QString::number(kIdPin + i));
        radios->addWidget(r);
    }
    grid->addWidget(group, 3, 0);
    // The OK and Cancel buttons span the three value rows in column 2.
    grid->addWidget(OkCancelButtons(this), 0, 2, 3, 1);
    connect(findChild<QPushButton*>(QString::number(kIdBearing)), &QPushButton::clicked, this,
            [this] { OnBearing(); });
    connect(findChild<QPushButton*>(QString::number(kIdLineToLeeward)), &QPushButton::clicked, this,
            [this] { OnLineToLeeward(); });
    connect(findChild<QPushButton*>(QString::number(kIdLeewardToWindward)), &QPushButton::clicked,
            this, [this] { OnLeewardToWindward(); });
}

void WindwardLeewardDialog::showEvent(QShowEvent* e) {
    // The fields are written into the widgets only once, on the first show, so values set by the
    // caller before showing are the ones displayed.
    if (!m_filled) Fill();
    QDialog::showEvent(e);
}

void WindwardLeewardDialog::Fill() {
    m_filled = true;
    findChild<QPushButton*>(QString::number(kIdBearing))->setText(Latin1(BearingText(bearing)));
    findChild<QPushButton*>(QString::number(kIdLineToLeeward))
        ->setText(Latin1(DistanceText(lineToLeeward)));
    findChild<QPushButton*>(QString::number(kIdLeewardToWindward))
        ->setText(Latin1(DistanceText(leewardToWindward)));
    // Only a true value changes the texts; false keeps the "from leeward" wording set in the
    // constructor.
    if (fromWindward) {
        findChild<QLabel*>(QString::number(kIdBearingText))
            ->setText(QStringLiteral("Bearing from windward mark to leeward mark"));
        findChild<QGroupBox*>(QString::number(kIdGroup))
            ->setTitle(QStringLiteral("The bearing is taken to"));
    }
    // A reference outside 0 to 2 leaves every radio unchecked.
    if (reference >= 0 && reference <= 2)
        findChild<QRadioButton*>(QString::number(kIdPin + reference))->setChecked(true);
}

void WindwardLeewardDialog::OnBearing() {
    // The prompt shows the current value, e.g. "bearing 270" followed by the degree sign.
    const std::string prompt =
        FormatText("%s %3.0f%c", "bearing", static_cast<double>(bearing), kDegree);
    // A cancelled or refused answer leaves both the field and the button text as they were.
    if (const auto v = AskValue(prompt)) {
        bearing = *v;
        findChild<QPushButton*>(QString::number(kIdBearing))->setText(Latin1(BearingText(bearing)));
    }
}

void WindwardLeewardDialog::OnLineToLeeward() {
    if (const auto v = AskValue(FormatText("%s %5.3f", "line to leeward",
                                           static_cast<double>(lineToLeeward)))) {
        lineToLeeward = *v;
        findChild<QPushButton*>(QString::number(kIdLineToLeeward))
            ->setText(Latin1(DistanceText(lineToLeeward)));
    }
}

void WindwardLeewardDialog::OnLeewardToWindward() {
    if (const auto v = AskValue(FormatText("%s %5.3f", "leeward to windward",
                                           static_cast<double>(leewardToWindward)))) {
        leewardToWindward = *v;
        findChild<QPushButton*>(QString::number(kIdLeewardToWindward))
            ->setText(Latin1(DistanceText(leewardToWindward)));
    }
}

void WindwardLeewardDialog::accept() {
    // The checked radio's index becomes the reference; if none is checked, reference keeps its old
    // value.
    for (int i = 0; i < 3; ++i)
        if (findChild<QRadioButton*>(QString::number(kIdPin + i))->isChecked()) reference = i;
    QDialog::accept();
}
