/*
 * Edits the start display's fonts and four boat measurements on a copy and stores the measurements
 * only when OK is pressed. The constructor fills values from the globals and the start model, and
 * AskDimension reads keypad answers into values and marks each one changed. On OK, accept writes
 * every changed value back, saves the boat dimensions and calls the navigation-state hook. Font
 * buttons go through the replaceable s_chooseFont and ask the model for a new layout when a font
 * was chosen.
 */
#include "StartOptionsDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <cmath>
#include <cstdio>

#include "NavPositions.h"
#include "RaceGlobals.h"
#include "StartModel.h"
#include "TypedNumber.h"
#include "UiServices.h"
#include "VariableDescriptor.h"
#include "ViewFontSet.h"

std::function<void()> StartOptionsDialog::s_saveNavigationState;
// By default, opens the chooser of the font at this index in the set.
std::function<int(ViewFontSet&, int, QWidget*)> StartOptionsDialog::s_chooseFont =
    [](ViewFontSet& fonts, int index, QWidget* parent) { return fonts[index].ChooseFont(parent); };

namespace {

constexpr const char* kFontLabels[5] = {"Distance font", "Times font", "Countdown font",
                                        "Label font", "Bias font"};
constexpr const char* kValueLabels[4] = {"Boatlength (ft)", "Multihull Beam (ft)", "GPS to CL (ft)",
                                         "Laser to bow (ft)"};
constexpr const char* kPrompts[4] = {"boatlength (ft)", "beam (ft)", "GPS to CL (ft)",
                                     "laser to bow (ft)"};
constexpr std::size_t kPromptTextLength = 64;

QString ValueText(float v) { return QString::fromStdString(FormatText("%.1f", static_cast<double>(v))); }

}  // namespace

StartOptionsDialog::StartOptionsDialog(ViewFontSet& fonts, StartModel& model, QWidget* parent)
    : QDialog(parent), m_fonts(fonts), m_model(model) {
    setObjectName("169");
    setWindowTitle("Start Options");
    // The order matches the Value enum: boat length, beam, GPS to centreline, laser to bow.
    values = {g_boatLength.load(), model.beam, model.gpsToCentreline, g_laserToBow.load()};
    auto* grid = new QGridLayout(this);
    for (int i = 0; i < 5; ++i) {
        auto* b = new QPushButton("Set ...", this);
        b->setObjectName(QString::number(kIdFirstFont + i));
        b->setAutoDefault(false);
        grid->addWidget(b, i, 0);
        grid->addWidget(new QLabel(kFontLabels[i], this), i, 1);
        // The font buttons take ids counting up from kIdFirstFont, and indexes 0 to 4 into the
        // font set.
        connect(b, &QPushButton::clicked, this, [this, i] { OnFont(i); });
    }
    for (int i = 0; i < 4; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        m_buttons[k] = new QPushButton(ValueText(values[k]), this);
        m_buttons[k]->setObjectName(QString::number(kIdBoatLength + i));
        m_buttons[k]->setAutoDefault(false);
        grid->addWidget(m_buttons[k], i, 2);
        grid->addWidget(new QLabel(kValueLabels[i], this), i, 3);
        connect(m_buttons[k], &QPushButton::clicked, this, [this, i] { AskDimension(i); });
    }
    auto* box = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    box->button(QDialogButtonBox::Ok)->setObjectName("1");
    grid->addWidget(box, 5, 0, 1, 4);
    connect(box, &QDialogButtonBox::accepted, this, &QDialog::accept);
}

void StartOptionsDialog::OnFont(int index) {
    // A missing chooser or a return of 0 leaves the layout as it was.
    if (s_chooseFont && s_chooseFont(m_fonts, index, this) != 0) m_model.RequestLayout();
}

void StartOptionsDialog::AskDimension(int value) {
    const std::size_t k = static_cast<std::size_t>(value);
    std::string label = kPrompts[k];
    // The label is cut to at most 64 characters before the present value is added to it.
    label.resize(std::min(label.size(), kPromptTextLength));
    const auto typed = Ui().AskNumber(label + FormatText(": %.1f", static_cast<double>(values[k])));
    const std::optional<float> v = typed ? ReadTypedFloat(*typed) : std::nullopt;
    // A cancelled or unreadable answer clears the changed flag even if an earlier answer set it,
    // so OK leaves that value as it was stored.
    if (!v) {
        changed[k] = false;
        return;
    }
    // The beam is kept as a positive distance: typing -12.5 stores 12.5.
    values[k] = value == kBeam ? std::fabs(*v) : *v;
    m_buttons[k]->setText(ValueText(values[k]));
    changed[k] = true;
}

void StartOptionsDialog::accept() {
    // Only values changed here are written back; the rest keep their stored settings.
    if (changed[kBoatLength]) {
        g_boatLength = values[kBoatLength];
        // The plan's boat follows the new length at once.
        m_model.boatTemplate.Build(values[kBoatLength]);
    }
    if (changed[kBeam]) m_model.beam = values[kBeam];
    if (changed[kGpsToCentreline]) m_model.gpsToCentreline = values[kGpsToCentreline];
    if (changed[kLaserToBow]) g_laserToBow = values[kLaserToBow];
    // The boat dimensions and the navigation state are written on every OK, whether or not
    // anything changed.
    m_model.SaveBoatDimensions();
    if (s_saveNavigationState) s_saveNavigationState();
    QDialog::accept();
}
