/*
 * Paints the start display from a draw list and measures its five fonts for the layout.
 * PaintStartPicture paints in layers: white ground, grey panels with raised edges, the sunken
 * countdown box and the texts, then everything in the plan clipped to the plan rectangle:
 * segments, the boat outline and the manoeuvre tracks. All positions come from the list. The only
 * choices made here are the colours, the pens and how each text is aligned.
 */
#include "StartPicture.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

#include "BoatOutlinePainter.h"

namespace {

const QColor kPanelGrey(192, 192, 192);
const QColor kShadow(128, 128, 128);

// Converts an exclusive right/bottom to QRect's inclusive corners, so a rectangle from 0 to 600
// covers pixels 0 to 599.
QRect Rect(const StartRect& r) { return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1)); }

// An edge one pixel wide on each side of a horizontal line: light above and dark below when
// raised, the other way when sunken.
void HorizontalEdge(QPainter& dc, int left, int right, int y, bool raised) {
    // Two one-pixel lines, the light one above and the dark one below, make a raised step.
    dc.setPen(raised ? Qt::white : kShadow);
    dc.drawLine(left, y - 1, right, y - 1);
    dc.setPen(raised ? kShadow : Qt::white);
    dc.drawLine(left, y, right, y);
}

void SunkenBox(QPainter& dc, const QRect& r) {
    dc.setPen(kShadow);
    dc.drawLine(r.topLeft(), r.topRight());
    dc.drawLine(r.topLeft(), r.bottomLeft());
    dc.setPen(Qt::white);
    dc.drawLine(r.bottomLeft(), r.bottomRight());
    dc.drawLine(r.topRight(), r.bottomRight());
}

}  // namespace

StartFontSet MeasureStartFonts(const StartPictureFonts& fonts) {
    // The label and bias fonts have no sample text, so their sampleWidth is 0.
    static const char* const kSamples[kStartFontCount] = {"Dm", "TB", "99:99", "", ""};
    StartFontSet set;
    for (int i = 0; i < kStartFontCount; ++i) {
        const QFontMetrics m(fonts.fonts[static_cast<std::size_t>(i)]);
        StartFontMetrics& f = set[static_cast<std::size_t>(i)];
        f.height = m.height();
        f.externalLeading = m.leading();
        f.averageCharWidth = m.averageCharWidth();
        f.maxCharWidth = m.maxWidth();
        f.sampleWidth = *kSamples[i] ? m.horizontalAdvance(QString::fromLatin1(kSamples[i])) : 0;
    }
    return set;
}

void PaintStartPicture(QPainter& dc, const StartDrawList& list, const StartPictureFonts& fonts) {
    dc.save();
    // Fills the whole area first so that no pixel is left unpainted.
    dc.fillRect(QRect(0, 0, list.width, list.height), Qt::white);

    dc.fillRect(Rect(list.topPanel), kPanelGrey);
    dc.fillRect(Rect(list.bottomPanel), kPanelGrey);
    // The top edge lies on the panel's last two rows and the bottom edge on its first two rows, so
    // both stay inside the grey panels.
    HorizontalEdge(dc, 0, list.width, list.topPanel.bottom - 1, true);
    HorizontalEdge(dc, 0, list.width, list.bottomPanel.top + 1, true);

    const QRect box = Rect(list.countdownBox);
    dc.fillRect(box, Qt::white);
    SunkenBox(dc, box);

    for (const StartText& t : list.texts) {
        if (t.text.empty()) continue;
        // Clamps a font index that is out of range to the nearest of the five fonts.
        const std::size_t f = static_cast<std::size_t>(std::clamp(t.font, 0, kStartFontCount - 1));
        const QFont& font = fonts.fonts[f];
        const QFontMetrics m(font);
        const QString text = QString::fromUtf8(t.text.c_str());
        const int width = m.horizontalAdvance(text);
        // Text that is not centred is right-aligned so it ends at x.
        const int x = t.centred ? t.x - width / 2 : t.x - width;
        dc.setFont(font);
        dc.setPen(fonts.colours[f]);
        dc.drawText(x, t.y + m.ascent(), text);
    }

    // The plan, clipped to its own rectangle.
    dc.setClipRect(Rect(list.plan));
    // With antialiasing off, the two-pixel lines are drawn without blended edge pixels.
    dc.setRenderHint(QPainter::Antialiasing, false);
    const QPen plan(Qt::black, 2, Qt::SolidLine);
    const QPen grey(kShadow, 1, Qt::SolidLine);
    for (const StartSegment& s : list.segments) {
        dc.setPen(s.pen == StartSegment::kGreyPen ? grey : plan);
        dc.drawLine(s.x1, s.y1, s.x2, s.y2);
    }
    if (list.boatShown) {
        dc.setPen(plan);
        DrawBoatOutline(dc, list.boat, list.boatX, list.boatY, list.boatScale, ExtentBox());
    }
    // Tracks are drawn as one-pixel black polylines.
    dc.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    for (const StartTrack& t : list.tracks) {
        QPolygon line;
        for (const OutlinePixel& p : t.points) line << QPoint(p.x, p.y);
        dc.drawPolyline(line);
    }
    dc.restore();
}
