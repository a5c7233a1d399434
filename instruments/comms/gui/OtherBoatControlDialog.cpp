/*
 * Shows a two-boat link's on/off state as a radio pair and offers a Reset that acts only while the
 * link is on. The constructor reads the link once to set the radios and enable or disable Reset.
 * After that, each click goes through SetOn or Reset, which act on the link and then read it
 * again, so the controls follow the link rather than the click.
 */
#include "OtherBoatControlDialog.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "TwoBoatLink.h"

OtherBoatControlDialog::OtherBoatControlDialog(TwoBoatLink& link, QWidget* parent)
    : QDialog(parent), m_link(link) {
    setWindowTitle("Other Boat Control");
    auto* group = new QGroupBox("Communicating", this);
    m_off = new QRadioButton("OFF", group);
    m_off->setObjectName(QString::number(kIdOff));
    m_on = new QRadioButton("ON", group);
    m_on->setObjectName(QString::number(kIdOn));
    auto* radios = new QHBoxLayout(group);
    radios->addWidget(m_off);
    radios->addWidget(m_on);
    m_reset = new QPushButton("Reset", this);
    m_reset->setObjectName(QString::number(kIdReset));

    const bool on = m_link.IsOn();
    (on ? m_on : m_off)->setChecked(true);
    m_reset->setEnabled(on);

    // A click on the button already chosen changes nothing.
    connect(m_on, &QRadioButton::clicked, this, [this] { SetOn(true); });
    connect(m_off, &QRadioButton::clicked, this, [this] { SetOn(false); });
    connect(m_reset, &QPushButton::clicked, this, [this] { Reset(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_reset);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

void OtherBoatControlDialog::SetOn(bool on) {
    // Toggle flips the state, so it is called only when the link differs from the wanted state;
    // the button and radios are then set from the link itself, not from the requested value.
    if (m_link.IsOn() != on) m_link.Toggle();
    m_reset->setEnabled(m_link.IsOn());
    (m_link.IsOn() ? m_on : m_off)->setChecked(true);
}

void OtherBoatControlDialog::Reset() {
    if (!m_link.IsOn()) return;
    m_link.RequestReset();
    m_link.NotifyView();
}
