// Fuzz target: a view font file ("strtfont.d" and the like) read record by record and made into
// fonts on a painter.

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "FuzzSupport.h"
#include "ViewFontSet.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzPrepareOffscreen();
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto file = FuzzFile("strtfont.d", data, size);
    ReadFontFile(file, 8);
    QImage image(16, 16, QImage::Format_RGB32);
    QPainter dc(&image);
    ViewFontSet set;
    set.Load(dc, 5, file);
    return 0;
}
