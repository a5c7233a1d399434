#include "LineEndDialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "DialogButtons.h"
#include "VariableDescriptor.h"

namespace {
constexpr double kFeetPerMetre = 3.28084;
}  // namespace

// Listens for the dialog while it is open. Shots come on the laser thread under the input's
// lock; each is copied into a queued call on the dialog, so the laser thread never waits for
// the user-interface thread (which may itself be waiting for the lock to detach).
class LineEndDialog::Listener : public LaserListener {
public:
    explicit Listener(LineEndDialog* dialog) : LaserListener(kExclusive), m_dialog(dialog) {}
    void OnShot(const LaserShot& s) override {
        LineEndDialog* dialog = m_dialog;
        QMetaObject::invokeMethod(dialog, [dialog, s] { dialog->OnLaserShot(s); },
                                  Qt::QueuedConnection);
    }

private:
    LineEndDialog* m_dialog;
};

LineEndDialog::LineEndDialog(QWidget* parent, LaserInput& input) : QDialog(parent), m_input(input) {
    setObjectName("168");
    setWindowTitle("Set Line End");
    auto* layout = new QVBoxLayout(this);
    m_values = new QWidget(this);
    auto* grid = new QGridLayout(m_values);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(new QLabel("Range (m)", m_values), 0, 0);
    m_range = new QLabel("0.0", m_values);
    m_range->setObjectName(QString::number(kIdRange));
    grid->addWidget(m_range, 0, 1);
    grid->addWidget(new QLabel("Bearing", m_values), 1, 0);
    m_bearing = new QLabel("000", m_values);
    m_bearing->setObjectName(QString::number(kIdBearing));
    grid->addWidget(m_bearing, 1, 1);
    layout->addWidget(m_values);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    buttons->button(QDialogButtonBox::Ok)->setText("SET");
    layout->addWidget(buttons);
}

LineEndDialog::~LineEndDialog() { StopListening(); }

void LineEndDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    if (m_opened) return;
    m_opened = true;
    if (!prompt.empty()) setWindowTitle(QString::fromStdString(prompt));
    m_values->setVisible(laserMode);
    if (!laserMode) {
        adjustSize();
        return;
    }
    m_listener = std::make_unique<Listener>(this);
    m_listener->Attach(m_input);
    LaserShot last;
    if (m_input.GetLastShot(last)) OnLaserShot(last);
}

void LineEndDialog::OnLaserShot(const LaserShot& s) {
    if (!m_listener) return;  // a shot queued before the dialog closed
    shot = s;
    shotReceived = true;
    m_range->setText(QString::fromStdString(FormatText("%6.0f", s.distance / kFeetPerMetre)));
    m_bearing->setText(QString::fromStdString(FormatText("%03.0f", static_cast<double>(s.bearing))));
}

void LineEndDialog::StopListening() {
    if (!m_listener) return;
    m_listener->Detach();  // after this no shot is being handed to it
    m_listener.reset();
}

void LineEndDialog::done(int result) {
    StopListening();
    QDialog::done(result);
}
