/*
 * The countdown dialog shows the StartModel's countdown length and time to go. A 250 ms timer
 * calls Tick, which refreshes the time to go, sets the Reset / Continue button from
 * CountdownState, and posts a keep-alive to the start-timer worker. Each button handler changes
 * the model and then calls Tick at once, so the display does not wait for the next timer tick.
 */
#include "CountdownDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cstdio>

#include "CNumbers.h"
#include "CommsChannel.h"
#include "DialogButtons.h"
#include "InstrumentSystem.h"
#include "StartModel.h"
#include "StartTimerWorker.h"
#include "UiServices.h"
#include "VariableDescriptor.h"

namespace {
// 250 ms gives four ticks a second.
constexpr int kTickMs = 250;
}  // namespace

QString MinutesSecondsText(int seconds) {
    // Negative times show as " 0:00". Minutes are capped at 99 while seconds are not: 75 gives "
    // 1:15", and 6030 gives "99:30".
    const int s = std::max(seconds, 0);
    return QString::fromStdString(FormatText("%2d:%02d", std::min(s / 60, 99), s % 60));
}

CountdownDialog::CountdownDialog(StartModel& model, QWidget* parent) : QDialog(parent), m_model(model) {
    setObjectName("201");
    setWindowTitle("Start Countdown");
    auto* grid = new QGridLayout(this);
    grid->addWidget(new QLabel("Countdown time", this), 0, 0);
    m_length = new QPushButton(MinutesSecondsText(m_model.countdownLength), this);
    m_length->setObjectName(QString::number(kIdLength));
    m_length->setAutoDefault(false);
    grid->addWidget(m_length, 0, 1);
    m_remaining = new QLabel(MinutesSecondsText(m_model.remaining), this);
    m_remaining->setObjectName(QString::number(kIdRemaining));
    grid->addWidget(m_remaining, 1, 1);
    auto* sync = new QPushButton("&Sync timer", this);
    sync->setObjectName(QString::number(kIdSync));
    sync->setAutoDefault(false);
    grid->addWidget(sync, 2, 0);
    m_continue = new QPushButton("Continue", this);
    m_continue->setObjectName(QString::number(kIdContinue));
    m_continue->setAutoDefault(false);
    grid->addWidget(m_continue, 2, 1);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    // Only the label changes. The caller starts the countdown when the dialog ends with OK.
    buttons->button(QDialogButtonBox::Ok)->setText("START");
    grid->addWidget(buttons, 3, 0, 1, 2);

    connect(m_length, &QPushButton::clicked, this, [this] { OnLength(); });
    connect(sync, &QPushButton::clicked, this, [this] { OnSync(); });
    connect(m_continue, &QPushButton::clicked, this, [this] { OnContinue(); });
    connect(&m_timer, &QTimer::timeout, this, [this] { Tick(); });
    m_timer.start(kTickMs);
    // An immediate Tick shows the state before the first timer tick.
    Tick();
}

void CountdownDialog::Tick() {
    m_remaining->setText(MinutesSecondsText(m_model.remaining));
    // State 1 labels the button "Reset" and state 2 labels it "Continue". Both call
    // ResetCountdown, and any other state disables the button.
    switch (m_model.CountdownState()) {
        case 1:
            m_continue->setEnabled(true);
            m_continue->setText("&Reset");
            break;
        case 2:
            m_continue->setEnabled(true);
            m_continue->setText("&Continue");
            break;
        default: m_continue->setEnabled(false); break;
    }
    // The keep-alive is a write to the network: the start-timer thread makes it.
    g_startTimerWorker.Post([](InstrumentSystem* system) {
        // A keep-alive is posted on every tick, and nothing is sent while the worker has no
        // instrument system.
        if (system != nullptr)
            if (CommsChannel* port = system->InstrumentPort()) port->KeepAlive();
    });
}

void CountdownDialog::OnLength() {
    const int length = m_model.countdownLength;
    const auto typed =
        Ui().AskNumber(FormatText("count down mmss %2d%02d", std::min(length / 60, 99), length % 60));
    if (!typed) return;
    int n = 0;
    // Text that is not a number leaves the length unchanged.
    if (CSscanf(typed->c_str(), "%d", &n) != 1) return;
    const int seconds = StartModel::CountdownLengthFromTyped(n);
    // The label and the model both take the converted value rather than the typed number.
    m_length->setText(MinutesSecondsText(seconds));
    m_model.SetCountdownLength(seconds);
    Tick();
}

void CountdownDialog::OnSync() {
    m_model.SyncCountdown();
    Tick();
}

void CountdownDialog::OnContinue() {
    m_model.ResetCountdown();
    Tick();
}
