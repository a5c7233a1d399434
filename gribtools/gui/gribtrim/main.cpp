// gribtrim: cuts areas out of the forecast times of a GRIB edition 1 file.
#include <QApplication>

#include "CutDialog.h"
#include "QtUiServices.h"
#include "UiServices.h"

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    QApplication::setApplicationName("gribtrim");
    QtUiServices ui;
    ui.SetCaption("gribtrim");
    SetUi(&ui);
    {
        CutDialog dialog(argc > 1 ? argv[1] : "");
        dialog.exec();
    }
    SetUi(nullptr);
    return 0;
}
