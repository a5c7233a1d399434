#include "FileChooserProbe.h"

#include <QApplication>
#include <QFileDialog>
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
