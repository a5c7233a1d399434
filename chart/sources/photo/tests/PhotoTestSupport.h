#pragma once
// Helpers of the photo and sea chart layer tests: a ".geo" file writer of our own (an
// independent reading of the format), the chart window a warp talks to, and the current folder
// held for a test.
#include <cstdint>
#include <filesystem>
#include <vector>

#include <QObject>
#include <QPoint>

class QImage;

/// Writes a ".geo" file: the 68-byte header (type, sixteen zero words), then for each point its
/// world x, world y, latitude and longitude (1/360000 degree) and 24 zero bytes; little-endian.
struct GeoPointRecord {
    int32_t x, y, lat, lon;
};
void WriteGeoFile(const std::filesystem::path& path, int type, const GeoPointRecord* points,
                  int count);

/// The chart view as a warp sees it: it shows its picture when asked and records photochart's
/// notices (code and value).
class ChartWindow : public QObject {
public:
    explicit ChartWindow(QImage* picture) : m_picture(picture) {}
    bool event(QEvent* e) override;
    std::vector<int> codes;
    std::vector<float> values;

private:
    QImage* m_picture;
};

/// Makes a folder the current one until destroyed.
class CurrentFolder {
public:
    explicit CurrentFolder(const std::filesystem::path& folder);
    ~CurrentFolder();

private:
    std::filesystem::path m_old;
};

/// Clicks the warp's centre and the point to come straight below it in photochart's chooser
/// window.
void ChooseWarpPoints(QPoint centre, QPoint below);

/// Closes photochart's chooser windows left open by a test.
void CloseChooserWindows();
