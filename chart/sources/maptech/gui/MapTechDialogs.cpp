/*
 * Builds and runs the raster charts' two dialogs. The folio dialog reads the folder list from the
 * data folder into two copies: a loaded copy kept as the baseline and an edited copy. Add and
 * Delete keep the edited copy and the list widget row for row. On Update, both copies go to
 * UpdateFolios, and the dialog shows each scanned path while it works. The options dialog copies
 * its two integer flags into check boxes whenever it is shown, and copies them back only on OK;
 * InstallMapTechDialogs registers the folio runner that the layers call.
 */
#include "MapTechDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "DataFolder.h"
#include "DialogButtons.h"
#include "MapTechLayer.h"
#include "UiServices.h"

// An empty dataFolder falls back to DataFolder(), so RunFolioDialog, which passes {}, works on the
// profile's folder.
FolioDialog::FolioDialog(const std::filesystem::path& dataFolder, QWidget* parent)
    : QDialog(parent), m_dataFolder(dataFolder.empty() ? DataFolder() : dataFolder) {
    setObjectName("197");
    setWindowTitle("Update MapTech Folios");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("MapTech Directories", this));
    m_list = new QListWidget(this);
    m_list->setObjectName(QString::number(kIdList));
    layout->addWidget(m_list);
    auto* row = new QHBoxLayout;
    auto* add = new QPushButton("Add ...", this);
    add->setObjectName(QString::number(kIdAdd));
    auto* del = new QPushButton("Delete", this);
    del->setObjectName(QString::number(kIdDelete));
    row->addWidget(add);
    row->addWidget(del);
    row->addStretch();
    layout->addLayout(row);
    m_scanning = new QLabel(this);
    m_scanning->setObjectName(QString::number(kIdScanning));
    layout->addWidget(m_scanning);
    QDialogButtonBox* buttons = OkCancelButtons(this);
    m_update = buttons->button(QDialogButtonBox::Ok);
    m_update->setText("Update");
    layout->addWidget(buttons);
    connect(add, &QPushButton::clicked, this, [this] { Add(); });
    connect(del, &QPushButton::clicked, this, [this] { Delete(); });

    // Add reads browse only when clicked, so a test can swap it after construction to avoid the
    // real directory picker.
    browse = [this] {
        return QFileDialog::getExistingDirectory(this, "Find the charts directory", QString(),
                                                 QFileDialog::ShowDirsOnly);
    };
    // m_loaded stays as read, so UpdateFolios can compare it with the edits; m_edited is filled in
    // list order, because Delete uses the list row as its index.
    m_loaded = ReadFolioList(m_dataFolder);
    for (const FolioEntry& entry : m_loaded) {
        m_list->addItem(QString::fromStdString(entry.folder));
        m_edited.push_back(entry);
    }
}

void FolioDialog::Add() {
    const QString picked = browse ? browse() : QString();
    if (picked.isEmpty()) return;
    const std::string folder = picked.toStdString();
    for (const FolioEntry& entry : m_edited)
        if (entry.folder == folder) {
            Ui().MessageBox("New path already on list");
            return;
        }
    // A new entry has only its folder set and an empty first member. The duplicate check above
    // compares exact strings, so the same folder spelled differently is still added.
    m_edited.push_back({std::string(), folder});
    m_list->addItem(picked);
    m_update->setFocus();
}

void FolioDialog::Delete() {
    const int row = m_list->currentRow();
    // currentRow can stay at a row when nothing is selected, so both the row and the selection are
    // checked before removing anything.
    if (row < 0 || m_list->selectedItems().isEmpty()) {
        Ui().MessageBox("No path selected");
        return;
    }
    delete m_list->takeItem(row);
    // Erasing by the same row is valid only because m_edited and the list widget are kept in the
    // same order.
    m_edited.erase(m_edited.begin() + row);
    m_update->setFocus();
}

void FolioDialog::accept() {
    const FolioUpdate result =
        UpdateFolios(m_dataFolder, m_loaded, m_edited, [this](const std::string& path) {
            m_scanning->setText(QString::fromStdString(path));
            QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        });
    // Folios that could not be written leave the dialog open with its list, to try again or
    // cancel; the old folios stay in use.
    if (result == FolioUpdate::kCannotWrite) return;
    // Any result other than kUpdated and kCannotWrite ends as a rejection, so RunFolioDialog
    // answers 0 for it.
    if (result == FolioUpdate::kUpdated)
        QDialog::accept();
    else
        QDialog::reject();
}

MapTechOptionsDialog::MapTechOptionsDialog(QWidget* parent) : QDialog(parent) {
    setObjectName("202");
    setWindowTitle("MapTech Options");
    auto* layout = new QVBoxLayout(this);
    m_outlinesBox = new QCheckBox("Show MapTech chart outlines", this);
    m_outlinesBox->setObjectName(QString::number(kIdOutlines));
    m_useBox = new QCheckBox("Use MapTech charts in preference to others", this);
    m_useBox->setObjectName(QString::number(kIdUse));
    layout->addWidget(m_outlinesBox);
    layout->addWidget(m_useBox);
    layout->addWidget(OkCancelButtons(this));
}

// The check boxes are set from the fields on every show, so values written after construction, as
// RunMapTechOptionsDialog does, appear in the dialog.
void MapTechOptionsDialog::showEvent(QShowEvent* event) {
    m_outlinesBox->setChecked(m_outlines != 0);
    m_useBox->setChecked(m_use != 0);
    QDialog::showEvent(event);
}

void MapTechOptionsDialog::accept() {
    m_outlines = m_outlinesBox->isChecked() ? 1 : 0;
    m_use = m_useBox->isChecked() ? 1 : 0;
    QDialog::accept();
}

int RunFolioDialog(QWidget* parent) {
    FolioDialog dialog({}, parent ? parent : QApplication::activeWindow());
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

bool RunMapTechOptionsDialog(int32_t* outlines, int32_t* use, QWidget* parent) {
    MapTechOptionsDialog dialog(parent ? parent : QApplication::activeWindow());
    // A null pointer counts as 0 on the way in and is never written on the way out; on Cancel
    // neither value changes.
    dialog.m_outlines = outlines ? *outlines : 0;
    dialog.m_use = use ? *use : 0;
    if (dialog.exec() != QDialog::Accepted) return false;
    if (outlines) *outlines = dialog.m_outlines;
    if (use) *use = dialog.m_use;
    return true;
}

void InstallMapTechDialogs() {
    SetMapTechFolioDialogRunner([] { return RunFolioDialog(); });
}
