/*
 * Offers nine radio buttons, one per instrument system type, in a button group whose ids equal the
 * type numbers. The first showEvent checks the button of m_selectedType, and accept reads the
 * checked id back into it. ChangeInstrumentSystem seeds the present type, runs the dialog, then
 * saves and applies a different type.
 */
#include "InstrumentSystemDialog.h"

#include <QApplication>
#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <string>

#include "DialogButtons.h"
#include "InstrumentSystem.h"
#include "UiServices.h"

InstrumentSystemDialog::InstrumentSystemDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Choose Instrument System"));
    // The index is the type number. "&&" shows a literal ampersand, and a single "&" marks the
    // keyboard mnemonic.
    static const char* const kTexts[9] = {"&Simulation", "&B&&G Hercules", "B&&G &Hydra/H1000",
                                          "&Ockam",      "Si&lva NMEA",     "N&KE NMEA",
                                          "&NMEA",       "Veltrane &KRX",   "Silva Ne&xus"};
    auto* layout = new QVBoxLayout(this);
    m_types = new QButtonGroup(this);
    for (int type = 0; type < 9; ++type) {
        auto* radio = new QRadioButton(tr(kTexts[type]), this);
        radio->setObjectName(QString::number(kTypeControls[type]));
        m_types->addButton(radio, type);
        layout->addWidget(radio);
    }
    // The hidden button can still be checked by Exchange when it is the present type, and then it
    // stays checked unless the user picks another.
    m_types->button(kSilvaNexus)->hide();
    auto* buttons = OkCancelButtons(this);
    layout->addWidget(buttons);
}

void InstrumentSystemDialog::showEvent(QShowEvent* event) {
    // m_filled makes this happen once, so showing the dialog again does not overwrite the user's
    // pick.
    if (!m_filled) Exchange(false);
    QDialog::showEvent(event);
}

void InstrumentSystemDialog::Exchange(bool save) {
    if (save) {
        // checkedId gives -1 when no button is checked.
        m_selectedType = m_types->checkedId();
        return;
    }
    m_filled = true;
    // button() returns null for -1 or an unknown id, so in that case no button is checked.
    if (QAbstractButton* b = m_types->button(m_selectedType)) b->setChecked(true);
}

void InstrumentSystemDialog::accept() {
    Exchange(true);
    QDialog::accept();
}

bool ChangeInstrumentSystem(QWidget* parent, InstrumentSystem& system) {
    InstrumentSystemDialog dlg(parent != nullptr ? parent : QApplication::activeWindow());
    dlg.m_selectedType = system.Type();
    if (dlg.exec() != QDialog::Accepted) return false;
    const int type = dlg.m_selectedType;
    // Cancel, no choice, or the same type leaves the file and the manager untouched.
    if (type < 0 || type == system.Type()) return false;
    std::string why;
    if (!WriteInstrumentSystemType(type, &why))
        Ui().MessageBox("Cannot write " + InstrumentSystemFile().string() + ": " + why +
                            ". The instrument system will be back to the old one at the next "
                            "start.",
                        MB_OK | MB_ICONWARNING);
    // The type is applied even after a failed write, as the warning tells the user.
    system.SetType(type);
    return true;
}
