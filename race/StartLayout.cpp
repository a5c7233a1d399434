// The start picture's layout, plan frame and zoom, and the panels and plan of the update pass.
#include "StartModel.h"
#include "Position.h"

#include <algorithm>
#include <cmath>

#include "FloatValue.h"
#include "NavPositions.h"
#include "VariableDescriptor.h"

namespace {

using geo::kDegreesPerRadian;
using geo::kMetresPerNm;
// Zoom steps multiply the scale; 0.92 × 1.08 = 0.9936, so a step out followed by a step in does
// not cancel.
constexpr double kZoomOut = 0.92;
constexpr double kZoomIn = 1.08;
// Ends closer than this (NM) are drawn as a line of this length, so the scale stays finite.
constexpr double kLeastHalfLine = 0.0005;
// Zoom steps in one pass at most: from any scale the boat is back in the boxes well before.
constexpr int kMostZoomSteps = 400;

// Window pixels from a computed coordinate: truncated towards zero, held within the range a
// pixel can take.
int Pixel(double v) {
    // NaN or infinity gives 0; clamping to ±1e8 before the cast keeps the value within int range,
    // and 12.9 gives 12 while -12.9 gives -12.
    if (!std::isfinite(v)) return 0;
    return static_cast<int>(std::clamp(v, -1e8, 1e8));
}

}  // namespace

// Lays out the text rows and figure columns from the font metrics, then the plan's bounds, the
// zoom boxes and the full line length; UpdateLine runs only after these are set, since its fit
// reads them.
void StartModel::Layout(const StartFontSet& fonts, int w, int h) {
    m_fonts = fonts;
    const StartFontMetrics& f0 = fonts[kFontDistance];
    const StartFontMetrics& f1 = fonts[kFontTimes];
    const StartFontMetrics& f2 = fonts[kFontCountdown];
    const StartFontMetrics& f3 = fonts[kFontLabel];
    const StartFontMetrics& f4 = fonts[kFontBias];

    distanceRowY = f0.externalLeading;
    timesRowY = distanceRowY + f0.height;
    int lead = f0.externalLeading;
    labelX = 3 * f0.sampleWidth / 2;
    const int w0 = f0.averageCharWidth;

    labelX = std::max(labelX, 3 * f1.sampleWidth / 2);
    lead = std::max(lead, f1.externalLeading);
    int textHeight = f1.height;
    const int w1 = f1.averageCharWidth;

    // Columns are 6 or 7 distance-font characters apart: with w0 = 10 and w1 = 8, 48 < 50 gives 6,
    // so the port end column is at labelX + 60; the right-hand columns count back from the edge.
    const int n = 6 * w1 < 5 * w0 ? 6 : 7;
    columnX[kPortEndColumn] = labelX + n * w0;
    columnX[kStbdTackColumn] = columnX[kPortEndColumn] + n * w0;
    columnX[kStbdEndColumn] = w - 2 * w0;
    columnX[kPortTackColumn] = columnX[kStbdEndColumn] - n * w0;

    const int e2 = f2.sampleWidth;
    lead = std::max(lead, f2.externalLeading);
    countdownRect.top = timesRowY;
    timesRowY += lead;
    textHeight = std::max(textHeight, f2.height);
    countdownRect.bottom = timesRowY + textHeight;
    pictureTop = timesRowY + textHeight + lead + 2;
    // The countdown box spans one countdown sample plus 2 pixels to the left of the middle column
    // and 2 pixels to its right.
    columnX[kMiddleColumn] = (w + labelX) / 2 + e2 / 2;
    countdownRect.left = columnX[kMiddleColumn] - e2 - 2;
    countdownRect.right = columnX[kMiddleColumn] + 2;

    int widest = f4.maxCharWidth;
    // The bottom rows are built upwards from the client's bottom edge, and the picture ends a
    // leading and 2 pixels above the label row.
    valueRowY = h - f4.height - f4.externalLeading;
    lead = f4.externalLeading;
    widest = std::max(widest, f3.maxCharWidth);
    lead = std::max(lead, f3.externalLeading);
    labelRowY = valueRowY - f3.height - lead;
    pictureBottom = labelRowY - lead - 2;

    // With w = 480 and widest = 30, c = 90 and the bottom columns start at 90, 180, 270, 360 and
    // 450.
    const int c = (w - widest) / 5;
    for (int i = 0; i < 5; ++i) bottomColumnX[static_cast<std::size_t>(i)] = (i + 1) * c;

    const int ph = pictureBottom - pictureTop;
    // With w = 480 the outer box spans x = 20 to 460, the inner box 60 to 420, and a full line is
    // 288 pixels.
    lineY = pictureTop + ph / 5;
    lineCentreX = w / 2;
    outerBox = {lineCentreX / 12, pictureTop + ph / 24, w - lineCentreX / 12, pictureBottom - ph / 24};
    innerBox = {lineCentreX / 4, pictureTop + ph / 8, w - lineCentreX / 4, pictureBottom - ph / 8};
    fullLineLength = 3 * w / 5;

    UpdateLine();
    for (StartRay& r : rays) r.SetLength(static_cast<float>(w + ph));
    clientWidth = w;
    clientHeight = h;
}

void StartModel::Draw(StartDrawList& list) {
    if (m_relayout) {
        m_relayout = false;
        Layout(m_fonts, clientWidth, clientHeight);
    }
    DrawAll(list);
}

// Turns the plan so that lineWindDirection points up, measuring from the starboard end: the port
// end's vector bears lineWindDirection + 90, which gives east = 2 × halfLineLength × scale and so
// x = portX, and a point downwind of the line gets a larger y, below lineY.
OutlinePixel StartModel::ToScreen(const position& p) const {
    const vec v = starboardEnd - p;
    const double d = NormaliseRelAngle(v.Bearing() - lineWindDirection) / kDegreesPerRadian;
    const double north = v.Range() * scale * std::cos(d);
    const double east = v.Range() * scale * std::sin(d);
    return {Pixel(starboardX - east), Pixel(lineY + north)};
}

bool StartModel::BeyondOuter() const {
    return boatX < outerBox.left || boatX > outerBox.right || boatY < outerBox.top ||
           boatY > outerBox.bottom;
}

bool StartModel::BeyondInner() const {
    return boatX < innerBox.left || boatX > innerBox.right || boatY < innerBox.top ||
           boatY > innerBox.bottom;
}

// Zooms about (lineCentreX, lineY): the ends are recomputed from the new scale, and the boat's
// offsets are scaled by the same factor instead of being placed again with ToScreen.
void StartModel::StepScale(double factor) {
    scale *= factor;
    starboardX = Pixel(lineCentreX + scale * halfLineLength);
    portX = 2 * lineCentreX - starboardX;
    boatX = Pixel(lineCentreX + (boatX - lineCentreX) * factor);
    boatY = Pixel(lineY + (boatY - lineY) * factor);
}

void StartModel::FitAfterLineChange() {
    // The floor keeps the scale finite; fullLineLength = 288 and halfLineLength = 0.05 NM give 144
    // / 0.05 = 2880 pixels per NM.
    halfLineLength = std::max(halfLineLength, kLeastHalfLine);
    scale = (fullLineLength / 2) / halfLineLength;
    portX = lineCentreX - fullLineLength / 2;
    starboardX = lineCentreX + fullLineLength / 2;

    // The boat from the unmoved position in use.
    position boat;
    if (const fineposition* p = g_currentPosition.load()) boat = *p;
    toStarboardEnd = starboardEnd - boat;
    toPortEnd = portEnd - boat;
    const OutlinePixel at = ToScreen(boat);
    boatX = at.x;
    boatY = at.y;

    // Unlike BeyondOuter, a boat lying on an outer edge counts as outside here.
    if (boatX > outerBox.left && boatX < outerBox.right && boatY > outerBox.top &&
        boatY < outerBox.bottom)
        return;
    // Outside the outer box: the boat lands on the inner box.
    double fx = 1.0, fy = 1.0;
    // Each factor brings the boat onto the inner box edge on its side: lineCentreX = 240,
    // innerBox.left = 60 and boatX = -300 give fx = 180 / 540 = 1/3. The smaller factor is used so
    // that both axes fit.
    if (boatX < outerBox.left)
        fx = static_cast<double>(lineCentreX - innerBox.left) / (lineCentreX - boatX);
    else if (boatX > outerBox.right)
        fx = static_cast<double>(innerBox.right - lineCentreX) / (boatX - lineCentreX);
    if (boatY < outerBox.top)
        fy = static_cast<double>(lineY - innerBox.top) / (lineY - boatY);
    else if (boatY > outerBox.bottom)
        fy = static_cast<double>(innerBox.bottom - lineY) / (boatY - lineY);
    const double f = std::min(fx, fy);
    if (!(f > 0) || !std::isfinite(f)) return;
    StepScale(f);
}

// Zooms out in 0.92 steps until the boat is within the outer box. Then, while the line is short of
// full length and the boat stays within the inner box, zooms in by 1.08 steps until either
// condition ends.
void StartModel::PlaceOnPicture() {
    const OutlinePixel at = ToScreen(boatPoint);
    boatX = at.x;
    boatY = at.y;
    // Zoom out while the boat is beyond the outer box.
    for (int i = 0; i < kMostZoomSteps && BeyondOuter(); ++i) StepScale(kZoomOut);
    if (starboardX - portX == fullLineLength || BeyondInner()) return;
    // Zoom in while the boat stays within the inner box, never beyond the full line.
    for (int i = 0; i < kMostZoomSteps; ++i) {
        double f = kZoomIn;
        scale *= f;
        starboardX = Pixel(lineCentreX + scale * halfLineLength);
        portX = 2 * lineCentreX - starboardX;
        bool last = false;
        // An overshoot is cut back to exactly fullLineLength, and the boat is moved by the same
        // net factor: a 280-pixel line grows to about 302, so the boat's factor is 1.08 × 288 /
        // 302, about 1.03.
        if (starboardX - portX > fullLineLength) {
            const double back = static_cast<double>(fullLineLength) / (starboardX - portX);
            f *= back;
            scale *= back;
            starboardX = lineCentreX + fullLineLength / 2;
            portX = 2 * lineCentreX - starboardX;
            last = true;
        }
        boatX = Pixel(lineCentreX + (boatX - lineCentreX) * f);
        boatY = Pixel(lineY + (boatY - lineY) * f);
        if (BeyondInner() || last) break;
    }
}

// Texts are set by cell with their position left at 0; PlaceTexts positions them at the end of the
// pass. kFlagSquareLine is cleared here and set again by DrawPicture when there is bias.
void StartModel::DrawPanels(StartDrawList& list) {
    list.topPanel = {0, 0, clientWidth + 1, pictureTop};
    list.bottomPanel = {0, pictureBottom, clientWidth + 1, clientHeight + 1};
    list.countdownBox = countdownRect;
    list.plan = {0, pictureTop, clientWidth, pictureBottom};
    flags &= ~kFlagSquareLine;
    list.SetText({kFontDistance, 0, 0, false, (flags & kFlagMetres) ? "Dm" : "Db", kCellDistanceLabel});
    list.SetText({kFontTimes, 0, 0, false, (flags & kFlagTimeToBurn) ? "TB" : "T ", kCellTimesLabel});
    const char* labels[5] = {"LL", "LineWD", "BiasG", "BiasA", "RL"};
    for (int i = 0; i < 5; ++i) list.SetText({kFontLabel, 0, 0, false, labels[i], kCellLabel0 + i});
    list.SetText({kFontBias, 0, 0, false, WholeDegreesText(TrueToMagnetic(lineWindDirection)),
                  kCellLineWind});
}

void StartModel::DrawPicture(StartDrawList& list) {
    list.segments.push_back({portX, lineY, starboardX, lineY, StartSegment::kPlanPen});
    const float stbdCog = beatStarboardGround.Bearing();
    const float portCog = beatPortGround.Bearing();
    rays[2].DrawFrom(list, lineWindDirection, stbdCog, portX, lineY);
    rays[4].DrawFrom(list, lineWindDirection, stbdCog, starboardX, lineY);
    rays[1].DrawFrom(list, lineWindDirection, portCog, portX, lineY);
    rays[3].DrawFrom(list, lineWindDirection, portCog, starboardX, lineY);

    // The square line through the favoured end.
    const float bias = NormaliseRelAngle(windDirection - lineWindDirection);
    // Positive bias puts the square line through the starboard end, negative bias through the port
    // end, drawn as long as the line is on screen.
    if (bias != 0.0f) {
        flags |= kFlagSquareLine;
        const float length = static_cast<float>(starboardX - portX);
        if (bias >= 0)
            rays[0].Draw(list, lineWindDirection, windDirection + 90.0f, starboardX, lineY, length);
        else
            rays[0].Draw(list, lineWindDirection, windDirection - 90.0f, portX, lineY, length);
    } else {
        flags &= ~kFlagSquareLine;
    }

    // The boat to scale, its bow on the boat point.
    drawnBoat.CopyShape(boatTemplate);
    // The shape is copied from the template on each pass and placed at the origin; boatScale
    // converts scale from pixels per NM to pixels per metre.
    drawnBoat.Place(0.0f, 0.0f, course, lineWindDirection);
    list.boat = drawnBoat;
    list.boatShown = true;
    list.boatX = boatX;
    list.boatY = boatY;
    list.boatScale = scale / kMetresPerNm;
    rays[7].DrawFrom(list, lineWindDirection, course - 180.0f, boatX, boatY);

    const std::string biasText = bias < 0 ? FormatText("P%3.0f", static_cast<double>(-bias))
                                          : FormatText("S%3.0f", static_cast<double>(bias));
    list.SetText({kFontBias, 0, 0, false, biasText, kCellBiasAngle});
    WriteStartVariable(start_vars::kBiasAngle, bias);
    // A 0.1 NM line with 10° of bias gives |sin 10°| × 0.1 = 0.0174 NM.
    const double biasDistance =
        std::fabs(std::sin(bias / kDegreesPerRadian) * 2.0 * halfLineLength);
    ShowDistance(list, kCellBiasDistance, static_cast<float>(biasDistance), false,
                 start_vars::kBiasDistance);
}

// Must run after every text of the pass has been set. Label and value cells take a bottom column
// by their offset from kCellLabel0 or kCellStbdUpwindCourse, and cells not listed keep the font
// and position they were given.
void StartModel::PlaceTexts(StartDrawList& list) const {
    const auto column = [this](int c) { return columnX[static_cast<std::size_t>(c)]; };
    const auto bottom = [this](int i) { return bottomColumnX[static_cast<std::size_t>(i)]; };
    for (StartText& t : list.texts) {
        const auto place = [&t](int font, int x, int y, bool centred = false) {
            t.font = font;
            t.x = x;
            t.y = y;
            t.centred = centred;
        };
        switch (t.cell) {
            case kCellDistanceLabel: place(kFontDistance, labelX, distanceRowY); break;
            case kCellTimesLabel: place(kFontTimes, labelX, timesRowY); break;
            case kCellPortEndDistance: place(kFontDistance, column(kPortEndColumn), distanceRowY); break;
            case kCellStbdTackDistance: place(kFontDistance, column(kStbdTackColumn), distanceRowY); break;
            case kCellLineDistance: place(kFontDistance, column(kMiddleColumn), distanceRowY); break;
            case kCellPortTackDistance: place(kFontDistance, column(kPortTackColumn), distanceRowY); break;
            case kCellStbdEndDistance: place(kFontDistance, column(kStbdEndColumn), distanceRowY); break;
            case kCellPortEndTime: place(kFontTimes, column(kPortEndColumn), timesRowY); break;
            case kCellStbdTackTime: place(kFontTimes, column(kStbdTackColumn), timesRowY); break;
            case kCellPortTackTime: place(kFontTimes, column(kPortTackColumn), timesRowY); break;
            case kCellStbdEndTime: place(kFontTimes, column(kStbdEndColumn), timesRowY); break;
            case kCellCountdown:
                place(kFontCountdown, (countdownRect.left + countdownRect.right + 1) / 2, timesRowY,
                      true);
                break;
            case kCellLabel0:
            case kCellLabel1:
            case kCellLabel2:
            case kCellLabel3:
            case kCellLabel4: place(kFontLabel, bottom(t.cell - kCellLabel0), labelRowY); break;
            case kCellStbdUpwindCourse:
            case kCellLineWind:
            case kCellBiasDistance:
            case kCellBiasAngle:
            case kCellPortUpwindCourse:
                place(kFontBias, bottom(t.cell - kCellStbdUpwindCourse), valueRowY);
                break;
            default: break;
        }
    }
}
