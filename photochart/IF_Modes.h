#pragma once
// The mode objects behind an IF_Display: the unreferenced image, which collects georeference
// points and writes the ".geo" file, and the equidistant and Mercator projections made from
// those points.

#include "Georef.h"
#include "IF_Display.h"

class IF_UnreferencedDisplay : public IF_Display {
public:
    IF_UnreferencedDisplay();
    void IF_Show(CDC*) override {}
    void IF_pos_to_win(position, int*, int*) override {}
    int IF_win_to_pos(position*, int, int) override { return 0; }
    int AddGeoRef(POINT world, float latDeg, float lonDeg) override;
    void Show(CDC* dc) override;

    int32_t pointCount = 0;
    e_IF_Display_Type targetType = static_cast<e_IF_Display_Type>(0);

private:
    void Init(QImage* img, const std::string& path, IF_Display* owner) override;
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
