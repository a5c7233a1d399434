#pragma once
// The mode objects behind an IF_Display: the unreferenced image, which collects georeference
// points and writes the ".geo" file, and the equidistant and Mercator projections made from
// those points.

#include <vector>

#include "Georef.h"
#include "IF_Display.h"

class GeoRefWindow;

class IF_UnreferencedDisplay : public IF_Display {
public:
    IF_UnreferencedDisplay();
    void IF_Show(CDC*) override {}
    void IF_pos_to_win(position, int*, int*) override {}
    int IF_win_to_pos(position*, int, int) override { return 0; }
    int AddGeoRef(POINT world, float latDeg, float lonDeg) override;
    void Show(CDC* dc) override;

    ~IF_UnreferencedDisplay() override;
    int32_t pointCount = 0;
    e_IF_Display_Type targetType = static_cast<e_IF_Display_Type>(0);
    /// The georeferencing window open on this display, or null.
    GeoRefWindow* window = nullptr;

protected:
    friend class GeoRefWindow;
    virtual void OpenGeoRefWindow();
    /// The grid record written after the points (the rotation-point chooser's), or null.
    virtual const GridOptions* GridRecord() const { return nullptr; }

private:
    void Init(QImage* img, const std::string& path, IF_Display* owner) override;
};

/// The chooser of a capture's warp centre and the point to come straight below it; its file
/// carries the grid options of the library's profile.
class IF_RotationPointDisplay : public IF_UnreferencedDisplay {
public:
    IF_RotationPointDisplay();
    void SetGridType(int gridType) { grid.gridType = gridType; }
    GridOptions* GetGridOptions() { return &grid; }
    GridOptions grid;

protected:
    const GridOptions* GridRecord() const override { return &grid; }
};

class IF_EquidistantDisplay : public IF_Display {
public:
    IF_EquidistantDisplay();
    void IF_Show(CDC* dc) override;
    void IF_pos_to_win(position pos, int* x, int* y) override;
    int IF_win_to_pos(position* out, int x, int y) override;
    int AddGeoRef(POINT, float, float) override { return 0; }
    void Show(CDC* dc) override { DrawImage(dc); }

    double L[3] = {}, M[3] = {};
    int32_t solved = 0;

private:
    void Init(QImage* img, const std::string& path) override;
    void Init(QImage* img, const std::string& path, IF_Display*) override { Init(img, path); }
};

class IF_MercatorDisplay : public IF_Display {
public:
    IF_MercatorDisplay();
    void IF_pos_to_win(position pos, int* x, int* y) override;
    int IF_win_to_pos(position* out, int x, int y) override;
    void Show(CDC* dc) override { DrawImage(dc); }
    void IF_Show(CDC* dc) override {
        if (georeferenced) DrawImage(dc);
    }

    georef::Mercator m;

private:
    void Init(QImage* img, const std::string& path) override;
    void Init(QImage* img, const std::string& path, IF_Display*) override { Init(img, path); }
};

/// The polar stereographic image: three points give the pole, the radius and a sideways stretch
/// of the image; a green graticule is drawn over it.
class IF_PolarDisplay : public IF_Display {
public:
    IF_PolarDisplay();
    ~IF_PolarDisplay() override;
    void IF_pos_to_win(position pos, int* x, int* y) override;
    int IF_win_to_pos(position* out, int x, int y) override;
    void Show(CDC* dc) override;
    void IF_Show(CDC* dc) override { Show(dc); }
    virtual void DrawGrid(CDC* dc);
    /// From points 0, 1 and 2; false (uncalibrated) when they leave the radius or the stretch
    /// undefined.
    virtual bool Calibrate();

protected:
    /// World pixel of a position, and the position of a world pixel, on the polar projection.
    void ProjectToWorld(const position& pos, int& wx, int& wy) const;
    position WorldToPosition(int wx, int wy) const;
public:

    double centralMeridian = 180.0;
    double radius = 256.0;
    int32_t poleY = 0, poleX = 0;
    QTransform* stretch = nullptr;
    GridOptions grid{1, 10.0f, 10.0f};
    position* waypoint = nullptr;

private:
    void Init(QImage* img, const std::string& path) override;
    void Init(QImage* img, const std::string& path, IF_Display*) override { Init(img, path); }
};

/// A capture of the host's chart redrawn in an oblique stereographic projection about a chosen
/// centre, with a second chosen point straight below it, through a mesh of 10-pixel cells.
class IF_WarpDisplay : public IF_PolarDisplay {
public:
    IF_WarpDisplay();
    int IF_DoPixelMap() override;
    void IF_pos_to_win(position pos, int* x, int* y) override;
    int IF_win_to_pos(position* out, int x, int y) override;
    void Show(CDC* dc) override;
    void IF_Show(CDC* dc) override { Show(dc); }
    /// The graticule over the visible area, about the pole, the host's active waypoint or the
    /// projection centre, as the grid type says.
    void DrawGrid(CDC* dc) override;
    bool Calibrate() override;
    void SetProjectionCentre(const position& p);

    float lonShift = 0.0f;
    float turn = 0.0f;
    double cosTilt = 1.0, sinTilt = 0.0;
    position centre, second;
    double meshScale = 1.0;
    int32_t originX = 0, originY = 0;
    void (*pixelToPosition)(void*) = nullptr;
    void (*positionToPixel)(void*) = nullptr;
    RECT hostRect{};
    struct MeshCell {
        int i, j;
        QPointF upperLeft, upperRight, lowerLeft;
    };
    std::vector<MeshCell> mesh;
    int32_t cellSize = 0;

protected:
    // Rows count up from the host's bottom edge; a point read from a file may lie on any row.
    void ClientToWorld(int&, int& y) override { y = georef::FlipRow(HostHeight(), y); }
    void WorldToClient(int&, int& y) override { y = georef::FlipRow(HostHeight(), y); }
    int64_t HostHeight() const { return int64_t{hostRect.bottom} - hostRect.top; }

private:
    void Init(QImage* img, const std::string& path) override;
    void Init(QImage* img, const std::string& path, IF_Display* owner) override;
    position HostPosition(int x, int y) const;
    void RotateToFrame(position& p) const;
    void RotateFromFrame(position& p) const;
    void SetupFromPoints();
    position GridToTrue(position p) const;
    position TrueToGrid(position p) const;
};
