/*
 * Four small modal dialogs for the mesh editor, and MakeMeshDialogs, which wraps each one in a
 * hook of MeshDialogs. Each hook builds its dialog on the stack, runs exec and copies the results
 * out through the dialog's accessors. Line edits are found by their numeric object names through
 * Box; the accept overrides check the entries with ReadRangedNumber and stay open on bad input.
 * The hooks hold the parent through a QPointer, so a parent destroyed after the hooks were made
 * gives a null parent instead of a dangling one.
 */
#include "MeshDialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "DataFolder.h"
#include "DialogButtons.h"
#include "DialogControls.h"
#include "RangeCheck.h"
#include "UiServices.h"

namespace {

// Null when the widget has no line edit with that id as its name.
QLineEdit* Box(QWidget* d, int id) { return d->findChild<QLineEdit*>(QString::number(id)); }

}  // namespace

NewMeshDialog::NewMeshDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("New Mesh...");
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox("Select Grid Type...");
    auto* inner = new QVBoxLayout(group);
    auto* wind = Named(new QRadioButton("Wind"), kWind);
    // Wind is the preset choice.
    wind->setChecked(true);
    inner->addWidget(wind);
    inner->addWidget(Named(new QRadioButton("Current"), kCurrent));
    layout->addWidget(group);
    // Only an OK button; closing the window still ends exec, and GridType reads the radios either
    // way.
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // Named "1" like the OK of the other dialogs, which look it up by that name.
    ok->button(QDialogButtonBox::Ok)->setObjectName("1");
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(ok);
}

int NewMeshDialog::GridType() const {
    // A current grid gives 1; anything else, including a closed window, gives 0.
    return findChild<QRadioButton*>(QString::number(kCurrent))->isChecked() ? 1 : 0;
}

EditNodeDialog::EditNodeDialog(float speed, float direction, QWidget* parent)
    : QDialog(parent), m_speed(speed), m_direction(direction) {
    setWindowTitle("Edit GRIB Node");
    auto* form = new QFormLayout(this);
    // The edits start from the values passed in, which the accessors return unchanged unless
    // accept succeeds.
    form->addRow("Speed", Named(new QLineEdit(QString::number(speed)), kSpeed));
    form->addRow("Direction", Named(new QLineEdit(QString::number(direction)), kDirection));
    auto* buttons = OkCancelButtons(this);
    auto* remove = Named(buttons->addButton("Delete", QDialogButtonBox::ActionRole), kDelete);
    // Delete closes the dialog as Cancel, with the node marked to go.
    connect(remove, &QPushButton::clicked, this, [this] {
        m_delete = true;
        // The dialog ends Rejected, so the editNode hook returns false with its remove flag true.
        QDialog::reject();
    });
    form->addRow(buttons);
}

void EditNodeDialog::accept() {
    // A value out of range or not readable keeps the dialog open and leaves both stored values as
    // they were.
    const auto speed = ReadRangedNumber(Box(this, kSpeed), 0, 100, false);
    if (!speed) return;
    const auto direction = ReadRangedNumber(Box(this, kDirection), 0, 359.9, false);
    if (!direction) return;
    // Both are stored only after both have passed.
    m_speed = static_cast<float>(*speed);
    m_direction = static_cast<float>(*direction);
    QDialog::accept();
}

GroupChangeDialog::GroupChangeDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle("Group Change");
    auto* form = new QFormLayout(this);
    form->addRow("scale", Named(new QLineEdit("1"), kScale));
    form->addRow("rotate", Named(new QLineEdit("0"), kRotate));
    auto* buttons = OkCancelButtons(this);
    auto* remove = Named(buttons->addButton("Delete group", QDialogButtonBox::ActionRole), kDeleteGroup);
    // "Delete group" ends the dialog as OK, through the same checks.
    connect(remove, &QPushButton::clicked, this, [this] {
        m_delete = true;
        // When a check fails the dialog stays open and is not Accepted, so the flag is cleared and
        // a later Cancel does not delete the group.
        accept();
        if (result() != QDialog::Accepted) m_delete = false;
    });
    form->addRow(buttons);
}

void GroupChangeDialog::accept() {
    const auto scale = ReadRangedNumber(Box(this, kScale), 0.1, 20, false);
    if (!scale) return;
    const auto rotate = ReadRangedNumber(Box(this, kRotate), -181, 181, false);
    if (!rotate) return;
    m_scale = static_cast<float>(*scale);
    m_rotate = static_cast<float>(*rotate);
    QDialog::accept();
}

// The options are copied into m_options, and the dialog edits only that copy.
SaveOptionsDialog::SaveOptionsDialog(const MeshSaveOptions& options, QWidget* parent)
    : QDialog(parent), m_options(options) {
    setWindowTitle("Save Options");
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    form->addRow("Grid Date (yymmdd)", Named(new QLineEdit(QString::fromStdString(options.date)), kDate));
    form->addRow("Grid Time (hhmm)", Named(new QLineEdit(QString::fromStdString(options.time)), kTime));
    layout->addLayout(form);
    auto* group = Named(new QGroupBox, kGroup);
    auto* radios = new QVBoxLayout(group);
    auto* overwrite = Named(new QRadioButton("Overwrite"), kOverwrite);
    auto* append = Named(new QRadioButton("Append"), kAppend);
    radios->addWidget(overwrite);
    radios->addWidget(append);
    layout->addWidget(group);
    auto* newFile = Named(new QLabel("New File"), kNewFile);
    layout->addWidget(newFile);
    layout->addWidget(OkCancelButtons(this));
    group->setVisible(false);  // hidden in the resource: the radios show on their own
    // Margins removed so the radios line up with the form above.
    radios->setContentsMargins(0, 0, 0, 0);
    // For an existing file the radios show in a flat, untitled group and "New File" hides; for a
    // new file only the label shows.
    if (options.fileExists) {
        newFile->setVisible(false);
        group->setVisible(true);
        group->setFlat(true);
        group->setTitle({});
        // A choice other than 0 or 1 checks neither radio, and UpdateOk then keeps OK disabled
        // until one is clicked.
        overwrite->setChecked(options.choice == 0);
        append->setChecked(options.choice == 1);
    }
    connect(overwrite, &QRadioButton::clicked, this, [this] { m_options.choice = 0; UpdateOk(); });
    connect(append, &QRadioButton::clicked, this, [this] { m_options.choice = 1; UpdateOk(); });
    UpdateOk();
}

void SaveOptionsDialog::UpdateOk() {
    // OK is disabled only for an existing file with no choice yet, e.g. fileExists with choice -1.
    findChild<QPushButton*>("1")->setEnabled(!(m_options.fileExists && m_options.choice < 0));
}

void SaveOptionsDialog::accept() {
    const std::string date = Box(this, kDate)->text().toStdString();
    const std::string time = Box(this, kTime)->text().toStdString();
    // Only the lengths are checked, not the digits.
    if (date.size() != 6 || time.size() != 4) {
        Ui().MessageBox("Please enter a valid date and time", MB_OK | MB_ICONWARNING);
        return;
    }
    m_options.date = date;
    m_options.time = time;
    QDialog::accept();
}

MeshDialogs MakeMeshDialogs(QWidget* parent) {
    QPointer<QWidget> owner(parent);
    MeshDialogs d;
    // The result of exec is not used: the hook returns the grid type however the dialog ended.
    d.newMesh = [owner] {
        NewMeshDialog dialog(owner.data());
        dialog.exec();
        return dialog.GridType();
    };
    d.editNode = [owner](float* speed, float* direction, bool* remove) {
        EditNodeDialog dialog(*speed, *direction, owner.data());
        // Values are copied out whether or not the dialog was accepted; after Cancel they are the
        // values passed in, or 1 and 0 for the group change.
        const bool ok = dialog.exec() == QDialog::Accepted;
        *speed = dialog.Speed();
        *direction = dialog.Direction();
        *remove = dialog.DeleteNode();
        return ok;
    };
    d.groupChange = [owner](float* scale, float* rotate, bool* remove) {
        GroupChangeDialog dialog(owner.data());
        const bool ok = dialog.exec() == QDialog::Accepted;
        *scale = dialog.Scale();
        *rotate = dialog.Rotate();
        *remove = dialog.DeleteGroup();
        return ok;
    };
    d.saveOptions = [owner](MeshSaveOptions& options) {
        SaveOptionsDialog dialog(options, owner.data());
        if (dialog.exec() != QDialog::Accepted) return false;
        // The caller's options change only on OK.
        options = dialog.Options();
        return true;
    };
    d.chooseGridFile = [owner]() -> std::optional<std::string> {
        QFileDialog dialog(owner.data(), {}, Q(DataFolder().string()), "CGF Files (*.cgf)");
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix("cgf");
        // The overwrite question is left to the Save Options dialog, so the file chooser does not
        // ask it too.
        dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the Save Options ask instead
        // A cancelled chooser or one with no selected file gives no path.
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
        return dialog.selectedFiles().front().toStdString();
    };
    return d;
}
