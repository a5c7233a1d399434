// Fuzz target: the ".geo" georeference file beside an image: its type, points and grid record
// read directly, then the image loaded through the display (which picks its mode from the file),
// its points converted both ways, zoomed and drawn.

#include <QApplication>
#include <QImage>
#include <QPainter>

#include "FuzzSupport.h"
#include "GeoFile.h"
#include "IF_Display.h"

namespace {

std::string g_image;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzPrepareOffscreen();
    // Never destroyed: drawing leaves Qt's thread pool running, and an application torn down by
    // the exit handlers under those threads crashes inside Qt after the last run.
    static QApplication* app = new QApplication(*argc, *argv);
    (void)app;
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(QColor(10, 120, 200));
    g_image = (FuzzDataFolder() / "bay.png").string();
    image.save(QString::fromStdString(g_image));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string geo = FuzzFile("bay.geo", data, size).string();
    geofile::FindType(geo);
    GeoRefPoint points[3];
    geofile::ReadPoints(geo, 3, points);
    GridOptions grid;
    geofile::ReadGrid(geo, grid);

    IF_Display d;
    if (d.IF_LoadFile(g_image) != 1) return 0;
    position p;
    int x = 0, y = 0;
    for (const POINT& w : {POINT{0, 0}, POINT{32, 16}, POINT{63, 31}, POINT{-5000, 9000}}) {
        d.IF_win_to_pos(&p, w.x, w.y);
        d.IF_pos_to_win(p, &x, &y);
    }
    d.IF_pos_to_win(position(21540000, 8420000), &x, &y);
    const CRect window(0, 0, 80, 40);
    position bottomLeft, topRight;
    float scale = 0;
    d.IF_zoom_full(window, &bottomLeft, &topRight, &scale);
    d.IF_zoom_1to1(window, &bottomLeft, &topRight, &scale);
    QImage out(80, 40, QImage::Format_RGB32);
    QPainter painter(&out);
    d.IF_Show(&painter);
    return 0;
}
