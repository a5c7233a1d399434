/*
 * Dialog that moves a polar between a sheet and a B&G Hercules through HerculesPolarTransfer.
 * Start acquires the instrument port and runs the transfer on a worker thread. Progress fields and
 * the final result are posted back to the dialog's thread: ShowFields fills the read-only fields,
 * and Finish joins the worker and releases the port. While the worker exists, Cancel and close are
 * refused. A kNoControl result re-enables the buttons for another try; any other result closes the
 * dialog as accepted.
 */
#include "HerculesPolarDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "CommsChannel.h"
#include "InstrumentSystem.h"
#include "QtUiServices.h"

namespace {

// The object name carries the control number, so each field can be found by its id.
QLineEdit* Field(int id, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(QString::number(id));
    field->setReadOnly(true);
    field->setMaximumWidth(90);
    return field;
}

}  // namespace

HerculesPolarDialog::HerculesPolarDialog(InstrumentSystem* system, PolarSheet& sheet, const SplineTable* table,
                                         int mode, QWidget* parent)
    : QDialog(parent), m_system(system), m_transfer(sheet, table, mode) {
    const bool upload = mode == HerculesPolarTransfer::kUpload;
    setWindowTitle(upload ? "Upload polar from B&G Hercules" : "Dowload polar to B&G Hercules");

    auto* grid = new QGridLayout;
    m_row = Field(kIdRow, this);
    m_column = Field(kIdColumn, this);
    m_value = Field(kIdValue, this);
    m_verification = Field(kIdVerification, this);
    auto* verificationLabel = new QLabel("verification", this);
    verificationLabel->setObjectName(QString::number(kIdVerificationLabel));
    grid->addWidget(new QLabel("row", this), 0, 0);
    grid->addWidget(new QLabel("column", this), 0, 1);
    grid->addWidget(new QLabel("value", this), 0, 2);
    grid->addWidget(verificationLabel, 0, 3);
    grid->addWidget(m_row, 1, 0);
    grid->addWidget(m_column, 1, 1);
    grid->addWidget(m_value, 1, 2);
    grid->addWidget(m_verification, 1, 3);
    // An upload has nothing to verify, so the verification field and its label are hidden.
    if (upload) {
        verificationLabel->hide();
        m_verification->hide();
    }

    auto* note = new QLabel(upload ? "Note: that the Hercules polar fills the first 10 rows of the table"
                                   : "Note: that the first 10 rows of the polar table are sent to the Hercules",
                            this);
    note->setObjectName(QString::number(kIdNote));
    note->setWordWrap(true);

    m_start = new QPushButton("Start", this);
    m_start->setObjectName(QString::number(kIdStart));
    m_start->setDefault(true);
    m_cancel = new QPushButton("Cancel", this);
    m_cancel->setObjectName(QString::number(kIdCancel));
    connect(m_start, &QPushButton::clicked, this, [this] { Start(); });
    connect(m_cancel, &QPushButton::clicked, this, [this] { reject(); });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(note);
    layout->addLayout(buttons);

    // The transfer reports from the worker: the fields are copied to the user-interface thread.
    m_transfer.OnShow([this](const HerculesPolarTransfer::Fields& fields) {
        // The fields are captured by value, so the worker's copy does not have to outlive the
        // posted call.
        PostCall(this, [this, fields] { ShowFields(fields); });
    });
}

HerculesPolarDialog::~HerculesPolarDialog() {
    // Waits for a worker still running, then releases the port only if Start attached it and
    // Finish did not already release it.
    if (m_worker.joinable()) m_worker.join();
    if (m_attached && m_system != nullptr)
        if (CommsChannel* port = m_system->InstrumentPort()) port->Release(0);
}

void HerculesPolarDialog::Start() {
    if (Running() || m_system == nullptr) return;
    CommsChannel* port = m_system->InstrumentPort();
    // A port that is not ours to use says why itself.
    if (port == nullptr || port->Acquire(0, 0) == 0) return;
    m_attached = true;
    m_start->setEnabled(false);
    // Both buttons stay disabled until Finish, so there is no second Start and no Cancel
    // mid-transfer.
    m_cancel->setEnabled(false);
    // The wait function is copied into the thread, so a later SetWait does not affect a transfer
    // already running.
    m_worker = std::thread([this, wait = m_wait] {
        HerculesPolarTransfer::Result result;
        {
            // Waits for the instrument lock as long as it takes, and holds it to the end.
            ChannelLinePort line(*m_system, wait);
            result = m_transfer.Run(line);
        }
        PostCall(this, [this, result] { Finish(result); });
    });
}

void HerculesPolarDialog::Finish(HerculesPolarTransfer::Result result) {
    // The worker has posted its last call, so this join only waits for the thread to exit.
    if (m_worker.joinable()) m_worker.join();
    if (m_attached) {
        if (CommsChannel* port = m_system->InstrumentPort()) port->Release(0);
        m_attached = false;
    }
    if (result == HerculesPolarTransfer::Result::kNoControl) {
        // Someone else has the instruments: another try, or Cancel.
        m_start->setEnabled(true);
        m_cancel->setEnabled(true);
        return;
    }
    accept();
}

void HerculesPolarDialog::reject() {
    // A transfer under way is not cut short: the Hercules would stay silent.
    if (Running()) return;
    QDialog::reject();
}

void HerculesPolarDialog::ShowFields(const HerculesPolarTransfer::Fields& fields) {
    m_row->setText(QString::number(fields.row));
    m_column->setText(QString::number(fields.code));
    m_value->setText(QString::fromStdString(fields.value));
    m_verification->setText(QString::fromStdString(fields.verification));
}
