/*
 * Serves open raster charts behind a handle-based interface. A KAP chart is read through GDAL's
 * BSB driver; a ".hdr" chart is read from its text header alone. Initialise must succeed before
 * OpenChart. OpenChart fills an OpenChart_ with header, border, palette, raster and a Fit, stores
 * it in the process-wide Library map, and returns the handle and a pointer to its header. Tile,
 * Palette and the conversions look the chart up by handle or by that header pointer, and failures
 * are recorded for LastError through Fail.
 */
#include "MtSdk.h"
#include "CNumbers.h"
#include "Mercator.h"
#include "TextUtil.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gdal_priv.h>
#include <ogr_spatialref.h>

namespace mtsdk {
namespace {

// pixel = a0 + a1 lon + a2 m, line = b0 + b1 lon + b2 m (m the Mercator ordinate).
struct Fit {
    double a[3] = {}, b[3] = {};
    // Least squares: accumulates the normal equations for pixel and line over all points, then
    // solves both at once, so three or more points are needed.
    bool Solve(const std::vector<GDAL_GCP>& gcps) {
        if (gcps.size() < 3) return false;
        double n[3][3] = {}, ra[3] = {}, rb[3] = {};
        for (const auto& g : gcps) {
            const double v[3] = {1.0, g.dfGCPX, MercatorOrdinate(g.dfGCPY)};
            for (int i = 0; i < 3; ++i) {
                for (int j = 0; j < 3; ++j) n[i][j] += v[i] * v[j];
                ra[i] += v[i] * g.dfGCPPixel;
                rb[i] += v[i] * g.dfGCPLine;
            }
        }
        // Gaussian elimination with partial pivoting on both right-hand sides.
        for (int c = 0; c < 3; ++c) {
            int p = c;
            for (int r = c + 1; r < 3; ++r)
                if (std::fabs(n[r][c]) > std::fabs(n[p][c])) p = r;
            // A near-zero pivot means the points give no unique fit, for example when all are
            // collinear.
            if (std::fabs(n[p][c]) < 1e-12) return false;
            std::swap(n[c], n[p]);
            std::swap(ra[c], ra[p]);
            std::swap(rb[c], rb[p]);
            // Every row other than the pivot row is eliminated, not just those below it, so after
            // the loop n is diagonal and each unknown is one division.
            for (int r = 0; r < 3; ++r) {
                if (r == c) continue;
                const double f = n[r][c] / n[c][c];
                for (int k = 0; k < 3; ++k) n[r][k] -= f * n[c][k];
                ra[r] -= f * ra[c];
                rb[r] -= f * rb[c];
            }
        }
        for (int i = 0; i < 3; ++i) {
            a[i] = ra[i] / n[i][i];
            b[i] = rb[i] / n[i][i];
        }
        // The lon/m part must be invertible, because PixelToLatLon divides by this same
        // determinant.
        return std::fabs(a[1] * b[2] - a[2] * b[1]) > 1e-12;
    }
};

// header.name and header.borderPoints point into name and border of the same object. It lives
// behind a unique_ptr, so its address stays fixed while it is open.
struct OpenChart_ {
    std::string path;
    std::string name;
    ChartHeader header;
    std::vector<BorderPoint> border;
    LogPalette palette;
    std::vector<uint8_t> pixels;  // whole raster, palette indices
    Fit fit;
};

// One shared state for the whole process: users counts successful Initialise calls, and handles
// index the open charts.
struct Library {
    int users = 0;
    bool initialised = false;
    int32_t nextHandle = 1;
    std::map<int32_t, std::unique_ptr<OpenChart_>> charts;
    int32_t errorCode = 0;
    std::string errorText;
};

Library& Lib() {
    static Library library;
    return library;
}

// Records the error for LastError and returns code, so callers can write return Fail(...).
int Fail(int code, const std::string& text) {
    Lib().errorCode = code;
    Lib().errorText = text;
    return code;
}

OpenChart_* Find(int32_t handle) {
    auto it = Lib().charts.find(handle);
    return it == Lib().charts.end() ? nullptr : it->second.get();
}

// Linear search by address: header must be the pointer OpenChart handed out for a chart that is
// still open.
OpenChart_* FindByHeader(const ChartHeader* header) {
    for (auto& [handle, chart] : Lib().charts)
        if (&chart->header == header) return chart.get();
    return nullptr;
}

// The text header up to the 0x1A that starts the raster (or the whole file of a ".hdr" chart):
// scale, name, border points, and for ".hdr" charts also the size, palette and reference points.
struct TextHeader {
    int width = 0, height = 0;
    bool outdated = false;
    std::vector<PaletteEntry> palette;
    std::vector<GDAL_GCP> refs;
};

// Field("BSB/NA=Harbour,NU=1", "NA") gives "Harbour". The value runs to the next comma or the line
// end, and a missing key gives "".
std::string Field(const std::string& line, const std::string& key) {
    const size_t at = line.find(key + "=");
    if (at == std::string::npos) return {};
    const size_t start = at + key.size() + 1;
    const size_t end = line.find(',', start);
    return line.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Reads byte by byte up to the end of the file or 0x1A. CRs are dropped, and a record ends at an
// LF not followed by a blank, so continuation lines are joined with their leading blanks.
void ReadTextHeader(const std::string& path, OpenChart_& chart, TextHeader& text) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    char ch;
    bool more = true;
    while (more) {
        // When input ends, the loop still runs once more, so the last record is handled.
        more = static_cast<bool>(in.get(ch)) && ch != 0x1A;
        if (more && ch == '\r') continue;
        if (more && ch != '\n') {
            if (line.size() < 4096) line += ch;  // no header record is longer; the rest is noise
            continue;
        }
        // Continuation lines of a record start with blanks.
        if (more && in.peek() == ' ') continue;
        // A missing or unreadable SC gives scale 0.
        if (line.rfind("KNP/", 0) == 0) chart.header.scale = std::atoi(Field(line, "SC").c_str());
        if (line.rfind("BSB/", 0) == 0) {
            chart.name = Field(line, "NA");
            const size_t ra = line.find("RA=");
            // The size follows RA= as "width,height".
            if (ra != std::string::npos) CSscanf(line.c_str() + ra + 3, "%d,%d", &text.width, &text.height);
        }
        if (line.rfind("UPD/OUTDATED", 0) == 0) text.outdated = true;
        if (line.rfind("PLY/", 0) == 0) {
            double lat = 0, lon = 0;
            int n = 0;
            if (CSscanf(line.c_str() + 4, "%d,%lf,%lf", &n, &lat, &lon) == 3)
                chart.border.push_back({lat, lon, 0, 0});
        }
        if (line.rfind("RGB/", 0) == 0) {
            int n = 0, r = 0, g = 0, b = 0;
            if (CSscanf(line.c_str() + 4, "%d,%d,%d,%d", &n, &r, &g, &b) == 4 && n >= 1 && n <= 255) {
                // RGB/n sets entry n-1 and grows the palette as needed; numbers that are skipped
                // leave zeroed entries.
                if (text.palette.size() < static_cast<size_t>(n)) text.palette.resize(static_cast<size_t>(n));
                text.palette[static_cast<size_t>(n - 1)] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g),
                                                            static_cast<uint8_t>(b), 0};
            }
        }
        if (line.rfind("REF/", 0) == 0) {
            int n = 0;
            double x = 0, y = 0, lat = 0, lon = 0;
            if (CSscanf(line.c_str() + 4, "%d,%lf,%lf,%lf,%lf", &n, &x, &y, &lat, &lon) == 5) {
                GDAL_GCP g{};
                g.dfGCPPixel = x;
                g.dfGCPLine = y;
                // X is longitude and Y latitude, as Fit::Solve expects.
                g.dfGCPX = lon;
                g.dfGCPY = lat;
                text.refs.push_back(g);
            }
        }
        line.clear();
    }
}

// Case-insensitive ".hdr" suffix: "chart.Hdr" matches, "hdr" alone does not.
bool IsHdr(const std::string& path) {
    if (path.size() < 4 || path[path.size() - 4] != '.') return false;
    std::string ext = path.substr(path.size() - 3);
    for (char& c : ext) c = static_cast<char>(AsciiUpper(static_cast<unsigned char>(c)));
    return ext == "HDR";
}

// A ".hdr" chart: everything comes from its text.
int OpenHdr(const std::string& path, OpenChart_& chart, TextHeader& text) {
    if (!std::ifstream(path)) return Fail(-1, "cannot read the chart header: " + path);
    ReadTextHeader(path, chart, text);
    if (text.width <= 0 || text.height <= 0) return Fail(-1, "not a raster chart: " + path);
    if (!chart.fit.Solve(text.refs)) return Fail(-2, "no usable reference points: " + path);
    chart.header.imageWidth = text.width;
    chart.header.imageHeight = text.height;
    chart.header.tileWidth = kHdrTileWidth;
    chart.header.tileHeight = kHdrTileHeight;
    chart.palette.count = static_cast<uint16_t>(text.palette.size());
    for (size_t i = 0; i < text.palette.size(); ++i) chart.palette.entries[i] = text.palette[i];
    return 0;
}

// A KAP chart: size, palette and raster through GDAL, the fit from its reference points.
int ReadRaster(GDALDataset& ds, OpenChart_& chart) {
    chart.header.imageWidth = ds.GetRasterXSize();
    chart.header.imageHeight = ds.GetRasterYSize();
    std::vector<GDAL_GCP> gcps(ds.GetGCPs(), ds.GetGCPs() + ds.GetGCPCount());
    // Reference points come in the chart's projection; the fit wants degrees.
    if (const OGRSpatialReference* srs = ds.GetGCPSpatialRef(); srs && srs->IsProjected()) {
        OGRSpatialReference wgs84;
        wgs84.SetWellKnownGeogCS("WGS84");
        // Traditional GIS order keeps X as longitude after the transform, whatever the axis order
        // of WGS84.
        wgs84.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
        std::unique_ptr<OGRCoordinateTransformation> ct(OGRCreateCoordinateTransformation(srs, &wgs84));
        if (!ct) return Fail(-2, std::string("reference points in an unknown projection: ") + chart.path);
        for (auto& g : gcps)
            if (!ct->Transform(1, &g.dfGCPX, &g.dfGCPY))
                return Fail(-2, std::string("reference points in an unknown projection: ") + chart.path);
    }
    if (!chart.fit.Solve(gcps)) return Fail(-2, std::string("no usable reference points: ") + chart.path);
    GDALRasterBand* band = ds.GetRasterBand(1);
    if (const GDALColorTable* table = band->GetColorTable()) {
        // At most 256 entries are taken; a band without a colour table leaves the palette as it
        // was.
        const int count = std::min(table->GetColorEntryCount(), 256);
        chart.palette.count = static_cast<uint16_t>(count);
        for (int i = 0; i < count; ++i) {
            const GDALColorEntry* e = table->GetColorEntry(i);
            chart.palette.entries[i] = {static_cast<uint8_t>(e->c1), static_cast<uint8_t>(e->c2),
                                         static_cast<uint8_t>(e->c3), 0};
        }
    }
    // The whole raster is held in memory as one byte per pixel, row by row.
    chart.pixels.resize(static_cast<size_t>(chart.header.imageWidth) * chart.header.imageHeight);
    if (band->RasterIO(GF_Read, 0, 0, chart.header.imageWidth, chart.header.imageHeight,
                       chart.pixels.data(), chart.header.imageWidth, chart.header.imageHeight,
                       GDT_Byte, 0, 0) != CE_None)
        return Fail(-1, std::string("cannot read the chart raster: ") + chart.path);
    return 0;
}

}  // namespace

// Registers GDAL drivers once per process. It returns 0, without counting a user, when no BSB
// driver is available, and otherwise 1.
int Initialise(int) {
    static std::once_flag once;
    std::call_once(once, [] { GDALAllRegister(); });
    if (GetGDALDriverManager()->GetDriverByName("BSB") == nullptr) return 0;
    ++Lib().users;
    Lib().initialised = true;
    return 1;
}

void Shutdown() {
    // Only the call that takes users to zero (or a call when it is already zero) closes every
    // chart and ends initialisation.
    if (Lib().users > 0 && --Lib().users > 0) return;
    Lib().charts.clear();
    Lib().initialised = false;
}

int OpenChartCount() { return static_cast<int>(Lib().charts.size()); }

// Returns 0 on success, 1 on success with the update information marked out of date, and a
// negative code on failure, with *handle left 0.
int OpenChart(const char* path, int32_t* handle, ChartHeader** header, int) {
    if (handle) *handle = 0;
    if (!Lib().initialised) return Fail(-3, "the chart library was not initialised");
    if (!path || !handle || !header) return Fail(-1, "no chart named");
    auto chart = std::make_unique<OpenChart_>();
    chart->path = path;
    TextHeader text;
    if (IsHdr(chart->path)) {
        if (const int r = OpenHdr(chart->path, *chart, text); r != 0) return r;
    } else {
        const char* drivers[] = {"BSB", nullptr};
        std::unique_ptr<GDALDataset> ds(GDALDataset::Open(path, GDAL_OF_RASTER | GDAL_OF_READONLY,
                                                          drivers, nullptr, nullptr));
        if (!ds || ds->GetRasterCount() < 1) return Fail(-1, std::string("not a raster chart: ") + path);
        if (const int r = ReadRaster(*ds, *chart); r != 0) return r;
        // The size and palette come from GDAL; the text header still supplies name, scale, border
        // and the outdated mark.
        ReadTextHeader(path, *chart, text);
    }
    // Clamped so the count fits the 16-bit field.
    chart->header.borderCount = static_cast<int16_t>(std::min<size_t>(chart->border.size(), 32767));
    chart->header.borderPoints = chart->border.data();
    chart->header.name = chart->name.c_str();
    *handle = Lib().nextHandle++;
    *header = &chart->header;
    // Handles start at 1 and only go up, so a closed handle is never handed out again.
    Lib().charts[*handle] = std::move(chart);
    return text.outdated ? 1 : 0;
}

void CloseChart(int32_t handle) { Lib().charts.erase(handle); }

// Copies at most size-1 characters and always ends text with NUL.
void LastError(int32_t* code, char* text, int size) {
    if (code) *code = Lib().errorCode;
    if (text && size > 0) {
        std::strncpy(text, Lib().errorText.c_str(), static_cast<size_t>(size - 1));
        text[size - 1] = '\0';
    }
}

LogPalette* Palette(int32_t handle, int, int) {
    OpenChart_* chart = Find(handle);
    return chart ? &chart->palette : nullptr;
}

// Returns a calloc'd Windows DIB that the caller frees with FreeTile. It has a 40-byte header, 256
// palette slots and bottom-up 8-bit rows. column and row are 1-based.
void* Tile(int32_t handle, int16_t column, int16_t row, int) {
    OpenChart_* chart = Find(handle);
    if (!chart || chart->pixels.empty()) return nullptr;  // ".hdr" charts keep their tiles in files
    const ChartHeader& h = chart->header;
    // Tiles round up: width 1000 with 256-pixel tiles gives 4 columns.
    const int columns = (h.imageWidth - 1) / h.tileWidth + 1, rows = (h.imageHeight - 1) / h.tileHeight + 1;
    if (column < 1 || row < 1 || column > columns || row > rows) return nullptr;
    const int colours = 256;
    // Rows are padded to a multiple of 4 bytes: a 250-pixel tile has stride 252.
    const int stride = (h.tileWidth + 3) & ~3;
    const size_t size = 40 + 4 * colours + static_cast<size_t>(stride) * h.tileHeight;
    auto* dib = static_cast<uint8_t*>(std::calloc(size, 1));
    if (!dib) return nullptr;
    auto put32 = [&](size_t at, uint32_t v) { std::memcpy(dib + at, &v, 4); };
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(dib + at, &v, 2); };
    put32(0, 40);
    put32(4, static_cast<uint32_t>(h.tileWidth));
    put32(8, static_cast<uint32_t>(h.tileHeight));  // positive: bottom-up
    put16(12, 1);
    put16(14, 8);
    put32(20, static_cast<uint32_t>(stride * h.tileHeight));
    put32(32, colours);
    // Palette slots are blue, green, red, with the fourth byte left zero by calloc; slots past
    // count stay black.
    for (int i = 0; i < chart->palette.count; ++i) {
        uint8_t* q = dib + 40 + 4 * i;
        q[0] = chart->palette.entries[i].blue;
        q[1] = chart->palette.entries[i].green;
        q[2] = chart->palette.entries[i].red;
    }
    uint8_t* bits = dib + 40 + 4 * colours;
    const int x0 = (column - 1) * h.tileWidth, y0 = (row - 1) * h.tileHeight;
    // Edge tiles are clipped to the image, so the part outside it stays index 0.
    for (int ty = 0; ty < h.tileHeight && y0 + ty < h.imageHeight; ++ty) {
        // Tile row ty goes to the stored row tileHeight-1-ty, which makes the DIB bottom-up.
        uint8_t* out = bits + static_cast<size_t>(h.tileHeight - 1 - ty) * stride;
        const uint8_t* in = chart->pixels.data() + static_cast<size_t>(y0 + ty) * h.imageWidth + x0;
        const int n = std::min(h.tileWidth, h.imageWidth - x0);
        std::memcpy(out, in, static_cast<size_t>(n));
    }
    return dib;
}

void FreeTile(void* tile) { std::free(tile); }

// Inverts the fit by Cramer's rule; Solve only accepts fits whose det is not near zero. Returns 0
// for a null conversion or a header that is not open.
int PixelToLatLon(Conversion* c, const ChartHeader* header, int) {
    const OpenChart_* chart = FindByHeader(header);
    if (!c || !chart) return 0;
    const Fit& f = chart->fit;
    // Solve x = a0 + a1 lon + a2 m, y = b0 + b1 lon + b2 m for (lon, m).
    const double det = f.a[1] * f.b[2] - f.a[2] * f.b[1];
    const double dx = c->x - f.a[0], dy = c->y - f.b[0];
    const double lon = (dx * f.b[2] - dy * f.a[2]) / det;
    const double m = (f.a[1] * dy - f.b[1] * dx) / det;
    c->lon = lon;
    c->lat = LatitudeOfOrdinate(m);
    return 1;
}

int LatLonToPixel(Conversion* c, const ChartHeader* header, int) {
    const OpenChart_* chart = FindByHeader(header);
    // Latitudes of 89 degrees or more are refused, because the Mercator ordinate grows without
    // bound toward the poles.
    if (!c || !chart || std::fabs(c->lat) >= 89.0) return 0;
    const Fit& f = chart->fit;
    const double m = MercatorOrdinate(c->lat);
    c->x = f.a[0] + f.a[1] * c->lon + f.a[2] * m;
    c->y = f.b[0] + f.b[1] * c->lon + f.b[2] * m;
    return 1;
}

}  // namespace mtsdk
