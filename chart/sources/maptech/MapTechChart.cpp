/*
 * Shows a raster chart through a window. Open loads the chart, its palette and its tile grid.
 * ShowArea, ZoomFull, SetArea and Zoom1to1 set an area in chart pixels (x1..y2), and SetWindow
 * turns that area into a zoom (chart pixels per window pixel) and an origin. The conversion
 * methods go through the SDK's pixel and degree conversions. DrawTiles walks the tiles under the
 * window into a cached picture, and the two Draw methods fetch and flip the tiles.
 */
#include "MapTechChart.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>

#include <QPainter>

#include "MtSdk.h"
#include "Pcx.h"
#include "Position.h"
#include "TextUtil.h"
#include "UiServices.h"

namespace {

using geo::kUnitsPerDegreeReal;

// Toward zero; far-off values (a position nowhere near the chart) stop at +-1e9.
int32_t Trunc(double v) { return static_cast<int32_t>(std::clamp(v, -1e9, 1e9)); }

// Degrees to position units, truncated; the longitude folded by the position itself.
position PositionOf(double lat, double lon) {
    return position(Trunc(lat * kUnitsPerDegreeReal), Trunc(lon * kUnitsPerDegreeReal));
}

void ShowTileError(int column, int row) {
    Ui().MessageBox("Error getting tile " + std::to_string(column) + " " + std::to_string(row));
}

}  // namespace

// True only for a path ending in a dot and HDR in any case, e.g. "a.hdr" or "B.Hdr"; anything
// shorter than four characters is false.
bool IsHdrPath(const std::string& path) {
    if (path.size() < 4 || path[path.size() - 4] != '.') return false;
    for (size_t i = path.size() - 3; i < path.size(); ++i)
        if (AsciiUpper(static_cast<unsigned char>(path[i])) != "HDR"[i - (path.size() - 3)]) return false;
    return true;
}

// The column 1..26 becomes a letter and the row 1..99 two digits, in a folder named after the
// chart beside the chart's folder. E.g. "charts/sub/abc.hdr" with column 2, row 7 gives
// "charts/abc/abc.B07"; a bare "abc.hdr" gives "abc/abc.B07".
std::optional<std::string> PcxTilePath(const std::string& chartPath, int column, int row) {
    if (column < 1 || column > 26 || row < 1 || row > 99) return std::nullopt;
    const size_t slash = chartPath.find_last_of("/\\");
    const std::string folder = slash == std::string::npos ? std::string() : chartPath.substr(0, slash);
    const std::string file = slash == std::string::npos ? chartPath : chartPath.substr(slash + 1);
    const size_t dot = file.find_last_of('.');
    const std::string name = dot == std::string::npos ? file : file.substr(0, dot);
    const char separator = slash == std::string::npos ? '/' : chartPath[slash];
    const size_t up = folder.find_last_of("/\\");
    const std::string parent = up == std::string::npos ? std::string() : folder.substr(0, up + 1);
    std::string tile = parent + name;
    tile += separator;
    tile += name + "." + static_cast<char>('A' + column - 1) + static_cast<char>('0' + row / 10) +
            static_cast<char>('0' + row % 10);
    return tile;
}

MapTechChart::~MapTechChart() {
    if (handle != 0) mtsdk::CloseChart(handle);
}

int MapTechChart::Open(const std::string& chartPath) {
    path = chartPath;
    if (handle != 0) mtsdk::CloseChart(handle);
    handle = 0;
    header = nullptr;
    cachedImage = QImage();
    int32_t opened = 0;
    mtsdk::ChartHeader* h = nullptr;
    // 1 is a chart whose update information is out of date: it can be shown all the same.
    const int result = mtsdk::OpenChart(path.c_str(), &opened, &h, 1);
    if ((result != 0 && result != 1) || h == nullptr) {
        if (opened != 0) mtsdk::CloseChart(opened);
        Ui().MessageBox("Cannot open chart header");
        return 0;
    }
    const mtsdk::LogPalette* palette = mtsdk::Palette(opened, 0, 1);
    if (palette == nullptr) {
        Ui().MessageBox("Cannot get palette");
        mtsdk::CloseChart(opened);
        return 0;
    }
    handle = opened;
    header = h;
    // Unused palette slots stay opaque black; each entry becomes 0xAARRGGBB with full alpha.
    colours.assign(256, 0xff000000u);
    for (int i = 0; i < palette->count && i < 256; ++i)
        colours[static_cast<size_t>(i)] = 0xff000000u | (uint32_t(palette->entries[i].red) << 16) |
                                          (uint32_t(palette->entries[i].green) << 8) | palette->entries[i].blue;
    // Tile counts round up, and a tile size below 1 counts as 1 so the division is defined. E.g. a
    // width of 1000 with 256-wide tiles gives 999 / 256 + 1 = 4 columns.
    const int tw = std::max<int>(header->tileWidth, 1), th = std::max<int>(header->tileHeight, 1);
    tileColumns = (header->imageWidth - 1) / tw + 1;
    tileRows = (header->imageHeight - 1) / th + 1;
    return 1;
}

void MapTechChart::SetWindow(int w, int h) {
    cachedImage = QImage();
    if (w <= 0 || h <= 0) {
        // No finite zoom fits an empty window: the chart shows nothing until it has a size.
        windowLeft = windowTop = windowRight = windowBottom = 0;
        return;
    }
    windowLeft = windowTop = 0;
    windowRight = w;
    windowBottom = h;
    // aw and ah are the area in chart pixels, from x1..x2 and y1..y2.
    const double aw = x2 - x1, ah = y2 - y1;
    // The other axis is centred on the area's middle over the window's length at that zoom.
    auto centre = [](int32_t lo, int32_t hi, double length, int32_t& origin, int32_t& end) {
        const double half = length / 2;
        // The origin never goes below chart pixel 0, but the end is the origin plus the full
        // length, so the view may reach past the area.
        origin = std::max(0, Trunc((int64_t(lo) + hi) / 2 - half));
        end = origin + Trunc(2 * half);
    };
    // Compares aspect ratios without dividing: true when the area is relatively taller than the
    // window, so its height sets the zoom. E.g. window 160x120, area 800x400: 96000 < 64000 is
    // false, so zoom = 5, and y centres over 600 pixels, origin max(0, 200 - 300) = 0, end 600.
    if (double(h) * aw < double(w) * ah) {
        zoom = ah / h;
        fitByWidth = 0;
        originY = y1;
        endY = y2;
        centre(x1, x2, w * zoom, originX, endX);
    } else {
        zoom = aw / w;
        fitByWidth = 1;
        originX = x1;
        endX = x2;
        centre(y1, y2, h * zoom, originY, endY);
    }
    // A zoom that is not above zero, including a negative one, also falls back here.
    if (!(zoom > 0)) {
        // An area of no size (a point): one chart pixel per window pixel about it.
        zoom = 1.0;
        fitByWidth = 1;
        originX = std::max(0, x1 - w / 2);
        originY = std::max(0, y1 - h / 2);
        endX = originX + w;
        endY = originY + h;
    }
}

// Returns false and leaves lat and lon untouched when there is no chart or the SDK conversion
// fails.
bool MapTechChart::ChartToDegrees(double x, double y, double& lat, double& lon) const {
    if (header == nullptr) return false;
    mtsdk::Conversion c;
    c.x = x;
    c.y = y;
    if (!mtsdk::PixelToLatLon(&c, header, 1)) return false;
    lat = c.lat;
    lon = c.lon;
    return true;
}

void MapTechChart::ComputeCorners() {
    ChartToDegrees(originX, originY, north, west);
    ChartToDegrees(endX, endY, south, east);
}

// Takes position units and keeps them as the corner degrees. Each of x1,y1 and x2,y2 moves only
// where the SDK converts that corner, and then the zoom is refitted to the window's size.
void MapTechChart::ShowArea(const ChartRect& window, int32_t w, int32_t n, int32_t e, int32_t s) {
    west = w / kUnitsPerDegreeReal;
    north = n / kUnitsPerDegreeReal;
    east = e / kUnitsPerDegreeReal;
    south = s / kUnitsPerDegreeReal;
    if (header != nullptr) {
        mtsdk::Conversion c;
        c.lat = north;
        c.lon = west;
        if (mtsdk::LatLonToPixel(&c, header, 1)) {
            x1 = Trunc(c.x);
            y1 = Trunc(c.y);
        }
        c.lat = south;
        c.lon = east;
        if (mtsdk::LatLonToPixel(&c, header, 1)) {
            x2 = Trunc(c.x);
            y2 = Trunc(c.y);
        }
    }
    SetWindow(window.Width(), window.Height());
}

void MapTechChart::SetArea(const ChartRect& r) {
    // Window pixel to chart pixel, the inverse of PosToPixel: (window - windowLeft) * zoom +
    // origin. The view is not refitted here.
    x1 = Trunc((r.left - windowLeft) * zoom + originX);
    y1 = Trunc((r.top - windowTop) * zoom + originY);
    x2 = Trunc((r.right - windowLeft) * zoom + originX);
    y2 = Trunc((r.bottom - windowTop) * zoom + originY);
    ChartToDegrees(x1, y1, north, west);
    ChartToDegrees(x2, y2, south, east);
}

int MapTechChart::Zoom1to1() {
    cachedImage = QImage();
    // Centres one chart pixel per window pixel on the area's middle, keeping the origin at 0 or
    // more. E.g. area x 0..800 and a window 160 wide give originX 320 and endX 480.
    const double cx = (x1 + x2) / 2.0, cy = (y1 + y2) / 2.0;
    const int w = windowRight - windowLeft, h = windowBottom - windowTop;
    originX = std::max(0, Trunc(cx - w / 2.0));
    originY = std::max(0, Trunc(cy - h / 2.0));
    endX = originX + w;
    endY = originY + h;
    zoom = 1.0;
    fitByWidth = 0;
    ComputeCorners();
    return 1;
}

int MapTechChart::ZoomFull() {
    cachedImage = QImage();
    if (header == nullptr) return 0;
    x1 = 0;
    y1 = 0;
    // The area is the whole tile grid, which may reach past the image's right and bottom edges.
    x2 = tileColumns * header->tileWidth;
    y2 = tileRows * header->tileHeight;
    SetWindow(windowRight - windowLeft, windowBottom - windowTop);
    ChartToDegrees(x1, y1, north, west);
    ChartToDegrees(x2, y2, south, east);
    return 1;
}

int MapTechChart::GetCorners(position* first, position* second) {
    if (second) *second = PositionOf(north, west);
    if (first) *first = PositionOf(south, east);
    return 1;
}

float MapTechChart::Scale() {
    const position p = PositionOf(north, west);
    // Along the fitted axis: window pixels divided by the Range of the difference between two
    // corners, or 0 when that range is not above zero.
    const position q = fitByWidth ? PositionOf(north, east) : PositionOf(south, west);
    const double d = fitByWidth ? windowRight - windowLeft : windowBottom - windowTop;
    const double range = (q - p).Range();
    return range > 0 ? float(d / range) : 0.0f;
}

int MapTechChart::PosToPixel(position p, int* x, int* y) {
    if (header == nullptr || !(zoom > 0)) return 0;
    mtsdk::Conversion c;
    c.lat = p.Lat() / kUnitsPerDegreeReal;
    c.lon = p.Lon() / kUnitsPerDegreeReal;
    if (!mtsdk::LatLonToPixel(&c, header, 1)) return 0;
    // (chart - origin) / zoom. E.g. zoom 5, originX 0 and chart x 400 give 80 pixels right of
    // windowLeft.
    const double wx = (c.x - originX) / zoom, wy = (c.y - originY) / zoom;
    if (!(std::fabs(wx) < 1e9 && std::fabs(wy) < 1e9)) return 0;  // far off any window
    if (x) *x = Trunc(wx) + windowLeft;
    if (y) *y = Trunc(wy) + windowTop;
    return 1;
}

int MapTechChart::PixelToPos(position* p, int x, int y) {
    double lat = 0, lon = 0;
    // The window pixel becomes the chart pixel originX + (x - windowLeft) * zoom before the SDK
    // turns it into degrees.
    if (!ChartToDegrees(originX + (x - windowLeft) * zoom, originY + (y - windowTop) * zoom, lat, lon))
        return 0;
    if (p) *p = PositionOf(lat, lon);
    return 1;
}

int MapTechChart::DrawTiles(QPainter* dc, bool clampRows, const TileDrawer& drawTile) {
    if (header == nullptr || dc == nullptr || !WindowUsable()) return 0;
    const int w = windowRight - windowLeft, h = windowBottom - windowTop;
    // The picture cached by the last full drawing is reused until Open, SetWindow, Zoom1to1 or
    // ZoomFull clears it.
    if (!cachedImage.isNull()) {
        dc->drawImage(QRect(0, 0, w, h), cachedImage);
        return 1;
    }
    const int tw = header->tileWidth, th = header->tileHeight;
    // Tile numbers start at 1. E.g. originY 300, endY 600 and tiles 256 high give rows 2 to 3,
    // starting 44 pixels into row 2 and ending 88 pixels into row 3.
    const int r0 = originY / th + 1, c0 = originX / tw + 1;
    int r1 = endY / th + 1, c1 = endX / tw + 1;
    const int topOffset = originY % th, leftOffset = originX % tw;
    int bottomLast = endY % th, rightLast = endX % tw;
    // Columns always stop at the grid's last; rows stop there only when clampRows is set. A
    // clamped last row or column is drawn whole.
    if (clampRows && r1 > tileRows) {
        r1 = tileRows;
        bottomLast = th;
    }
    if (c1 > tileColumns) {
        c1 = tileColumns;
        rightLast = tw;
    }
    const int count = std::max(0, (r1 - r0 + 1) * (c1 - c0 + 1));
    const bool progress = count > 10;
    if (progress) Ui().BeginProgress("", count);

    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);  // what no tile covers leaves the window as it was
    int done = 0, result = 1;
    {
        QPainter painter(&image);
        // Tiles reach past the chart's right and bottom edges; the window beyond stays as it was.
        painter.setClipRect(QRectF(windowLeft - originX / zoom, windowTop - originY / zoom,
                                   header->imageWidth / zoom, header->imageHeight / zoom));
        int top = windowTop;
        for (int r = r0; r <= r1 && result == 1; ++r) {
            const int srcTop = r == r0 ? topOffset : 0;
            const int srcBottom = r == r1 ? bottomLast : th;
            // Each edge comes from the tile's chart-pixel edge, and the next tile starts where
            // this one ended, so truncation leaves no gaps. E.g. zoom 2, originY 300, first row 2:
            // (256 + 256 - 300) / 2 = 106.
            const int bottom = windowTop + Trunc(((r - 1) * th + srcBottom - originY) / zoom);
            int left = windowLeft;
            for (int c = c0; c <= c1; ++c) {
                const int srcLeft = c == c0 ? leftOffset : 0;
                const int srcRight = c == c1 ? rightLast : tw;
                const int right = windowLeft + Trunc(((c - 1) * tw + srcRight - originX) / zoom);
                if (srcRight > srcLeft && srcBottom > srcTop) {
                    const int drawn = drawTile(c, r, QRect(srcLeft, srcTop, srcRight - srcLeft, srcBottom - srcTop),
                                               QRect(left, top, right - left, bottom - top), painter);
                    // A negative result stops all drawing; 0 skips the rest of this row, leaving
                    // it uncovered, and drawing goes on with the next row.
                    if (drawn < 0) {
                        result = 0;
                        break;
                    }
                    if (drawn == 0) break;
                }
                left = right;
                if (progress && ++done % 5 == 0) Ui().SetProgress(done);
            }
            top = bottom;
        }
    }
    if (progress) Ui().EndProgress();
    if (result == 0) return 0;  // a failed tile: nothing is cached, the next drawing starts again
    cachedImage = std::move(image);
    dc->drawImage(QRect(0, 0, w, h), cachedImage);
    return 1;
}

namespace {

// Draws the source rectangle (y down in the picture) of a bottom-up 8-bit tile into target.
void DrawBottomUp(QPainter& painter, const QImage& bottomUp, const QRect& source, const QRect& target) {
    const int th = bottomUp.height();
    // Picture rows count from the top and stored rows from the bottom. E.g. height 256 with source
    // top 0 and height 44 reads stored rows 212..255.
    const QRect flipped(source.left(), th - source.top() - source.height(), source.width(), source.height());
    // y maps to 2 * top + height - y. The save and restore keep this flip from reaching the next
    // tile.
    painter.save();
    // Turn the picture the right way up about the target's middle.
    painter.setTransform(QTransform(1, 0, 0, -1, 0, target.top() + target.top() + target.height()));
    painter.drawImage(target, bottomUp, flipped);
    painter.restore();
}

}  // namespace

int SdkTileChart::Draw(QPainter* dc) {
    // Every tile is drawn with the chart's palette from Open, not with colours stored in the tile.
    const QList<QRgb> table(colours.begin(), colours.end());
    return DrawTiles(dc, true, [&](int c, int r, const QRect& source, const QRect& target, QPainter& painter) {
        void* dib = mtsdk::Tile(handle, static_cast<int16_t>(c), static_cast<int16_t>(r), 1);
        if (dib == nullptr) {
            ShowTileError(c, r);
            return -1;
        }
        const auto* bytes = static_cast<const uchar*>(dib);
        int32_t width = 0, height = 0, used = 0;
        uint16_t bits = 0;
        // These are fields of a 40-byte bitmap info header: width, height, bits per pixel and
        // colours used. The 4-byte colour entries and then the pixels follow the header, and a
        // count of 0 means 256 entries.
        std::memcpy(&width, bytes + 4, 4);
        std::memcpy(&height, bytes + 8, 4);
        std::memcpy(&bits, bytes + 14, 2);
        std::memcpy(&used, bytes + 32, 4);
        if (bits != 8 || width <= 0 || height <= 0) {
            mtsdk::FreeTile(dib);
            ShowTileError(c, r);
            return -1;
        }
        const int colourCount = used != 0 ? used : 256;
        // Rows are padded to 4 bytes, e.g. width 101 gives 104. The QImage wraps the tile's bytes
        // without copying, so it is drawn before FreeTile.
        QImage tile(bytes + 40 + 4 * colourCount, width, height, (width + 3) & ~3, QImage::Format_Indexed8);
        tile.setColorTable(table);
        DrawBottomUp(painter, tile, source, target);
        mtsdk::FreeTile(dib);
        return 1;
    });
}

int PcxTileChart::Draw(QPainter* dc) {
    std::unique_ptr<uint8_t[]> pixels(new uint8_t[kPcxImageBytes]);
    QImage tile(kPcxWidth, kPcxHeight, QImage::Format_Indexed8);
    QList<QRgb> table(16, qRgb(0, 0, 0));
    // A 16-entry table, one entry for each 4-bit pixel value; slots past the chart's colours stay
    // black.
    for (size_t i = 0; i < 16 && i < colours.size(); ++i) table[qsizetype(i)] = colours[i];
    tile.setColorTable(table);
    return DrawTiles(dc, false, [&](int c, int r, const QRect& source, const QRect& target, QPainter& painter) {
        const std::optional<std::string> file = PcxTilePath(path, c, r);
        std::error_code ec;
        // With no tile path (column past 26, row past 99) or no file, this returns 0, so the rest
        // of the row stays as it was with no error.
        if (!file || !std::filesystem::exists(*file, ec)) return 0;
        if (PcxRead(*file, pixels.get()) == nullptr) {
            ShowTileError(c, r);
            return -1;
        }
        // Four bits a pixel, bottom-up, into the 8-bit picture (also bottom-up).
        for (int y = 0; y < kPcxHeight; ++y) {
            const uint8_t* in = pixels.get() + size_t(y) * kPcxRowBytes;
            uchar* out = tile.scanLine(y);
            for (int x = 0; x < kPcxRowBytes; ++x) {
                // High nibble first: byte 0x3A gives pixels 3 then 10.
                out[2 * x] = in[x] >> 4;
                out[2 * x + 1] = in[x] & 0x0f;
            }
        }
        DrawBottomUp(painter, tile, source, target);
        return 1;
    });
}
