#include "FileChooserProbe.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QFileDialog>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QTimer>

std::string FolderOfFileChooser(const std::function<void()>& open) {
    QString folder = "-";
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            folder = d->directory().absolutePath();
            d->reject();
        }
    });
    poll.start(10);
    open();
    return folder.toStdString();
}

void ChooseFile(QWidget* fileDialog, const std::string& path) {
    auto* dialog = qobject_cast<QFileDialog*>(fileDialog);
    auto* name = dialog != nullptr ? dialog->findChild<QLineEdit*>("fileNameEdit") : nullptr;
    if (name == nullptr) {
        ADD_FAILURE() << "not a file dialog with a name box: "
                      << (fileDialog != nullptr ? fileDialog->metaObject()->className() : "none");
        if (fileDialog != nullptr) fileDialog->close();
        return;
    }
    // A file picked in the folder view wins over the typed name, and the dialog may pick one
    // there once it has read the folder: nothing stays picked. The name is typed into its box,
    // since QFileDialog::selectFile leaves the box alone while it has the keyboard focus, and
    // whether it has it yet depends on timing.
    for (QAbstractItemView* view : dialog->findChildren<QAbstractItemView*>())
        if (view->selectionModel() != nullptr) view->selectionModel()->clear();
    name->setText(QString::fromStdString(path));
    QMetaObject::invokeMethod(dialog, "accept");
}
