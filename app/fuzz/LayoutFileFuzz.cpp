// Fuzz target: the window-layout store ("navig1.wsp") and the time-series layout file read from
// the same input, and every placement found applied to a real (offscreen) frame.

#include <QApplication>
#include <QWidget>

#include "FramePlacement.h"
#include "FuzzSupport.h"
#include "TimeSeriesLayout.h"
#include "WindowLayout.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzPrepareOffscreen();
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static QWidget* frame = new QWidget;
    const auto file = FuzzFile("navig1.wsp", data, size);
    const WindowLayout layout(file);
    for (int key : {0, 1, 2, 3, 7, 100, 1000, -1}) {
        if (const auto placement = layout.LoadWindowPlacement(key))
            SetFramePlacement(frame, *placement);
        layout.WasWindowOpen(key);
    }
    for (const TimeSeriesRecord& record : ReadTimeSeriesLayout(file))
        SetFramePlacement(frame, record.placement);
    return 0;
}
