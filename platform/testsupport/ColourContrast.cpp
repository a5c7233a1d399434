#include "ColourContrast.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QStyle>
#include <QStyleFactory>
#include <QTextItem>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "CNumbers.h"

namespace {

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// a laid over b with a's alpha.
QColor Over(const QColor& a, const QColor& b) {
    const double t = a.alphaF();
    return QColor::fromRgbF(static_cast<float>(a.redF() * t + b.redF() * (1 - t)),
                            static_cast<float>(a.greenF() * t + b.greenF() * (1 - t)),
                            static_cast<float>(a.blueF() * t + b.blueF() * (1 - t)));
}

bool Near(QRgb a, QRgb b, int tolerance) {
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
               std::abs(qBlue(a) - qBlue(b)) <=
           tolerance;
}

std::string Hex(const QColor& c) { return c.name(QColor::HexRgb).toStdString(); }

std::string QuotedText(const QString& text) {
    QString t = text.simplified();
    if (t.size() > 30) t = t.left(27) + "...";
    return "'" + t.toStdString() + "'";
}

std::string WidgetName(const QWidget* w) {
    if (w == nullptr) return "?";
    std::string s = w->metaObject()->className();
    if (!w->objectName().isEmpty()) s += " #" + w->objectName().toStdString();
    return s;
}

// A mark as the recorder saw it, before it is judged against the rendered picture.
struct Recorded {
    DrawnMark::Kind kind;
    const QWidget* widget;
    std::string what;
    QRect box;
    QColor ink;     // texts and lines
    QImage pixels;  // pictures
};

bool Disabled(const QWidget* w) { return w != nullptr && !w->isEnabled(); }

// Whether b is a standard button of a dialog's button row (OK, Cancel...): its picture, where
// the desktop's theme gives one, is the desktop's stock icon, not one the program paints.
bool IsStockButton(const QAbstractButton* b) {
    auto* box = qobject_cast<const QDialogButtonBox*>(b->parentWidget());
    return box != nullptr && box->standardButton(const_cast<QAbstractButton*>(b)) !=
                                 QDialogButtonBox::NoButton;
}

// Whether a picture of the given size drawn by w is one of the window's glyphs: a button's
// picture (not the style's picture of the button itself, nor the desktop's stock icon of a
// dialog's standard button) or a list's.
bool IsGlyphPicture(const QWidget* w, QSize size) {
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return !b->icon().isNull() && !IsStockButton(b) && size.width() <= b->iconSize().width() &&
               size.height() <= b->iconSize().height();
    auto* view = w != nullptr ? qobject_cast<const QAbstractItemView*>(w->parentWidget()) : nullptr;
    return view != nullptr && size.width() <= std::max(view->iconSize().width(), 16) &&
           size.height() <= std::max(view->iconSize().height(), 16);
}

// Records what a window draws: every painter the window's widgets open while it is rendered
// into the recorder's device paints here.
class RecordingEngine : public QPaintEngine {
public:
    RecordingEngine(std::vector<Recorded>& out, const std::vector<const QWidget*>& own)
        : QPaintEngine(QPaintEngine::AllFeatures), m_out(out), m_own(own) {}

    bool begin(QPaintDevice*) override {
        m_pen = QPen();
        m_transform = QTransform();
        m_mode = QPainter::CompositionMode_SourceOver;
        m_opacity = 1;
        return true;
    }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    void updateState(const QPaintEngineState& s) override {
        const auto dirty = s.state();
        if (dirty & DirtyPen) m_pen = s.pen();
        if (dirty & DirtyTransform) m_transform = s.transform();
        if (dirty & DirtyCompositionMode) m_mode = s.compositionMode();
        if (dirty & DirtyOpacity) m_opacity = s.opacity();
    }

    void drawTextItem(const QPointF& p, const QTextItem& ti) override {
        const QWidget* w = Painted();
        if (Disabled(w) || m_pen.style() == Qt::NoPen || ti.text().trimmed().isEmpty()) return;
        const QRectF box(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent());
        Add(DrawnMark::kText, w, WidgetName(w) + " text " + QuotedText(ti.text()), box,
            Ink(m_pen.color()));
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        if (IsGlyph(sr)) Picture(r, pm.toImage(), sr);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                   Qt::ImageConversionFlags) override {
        if (IsGlyph(sr)) Picture(r, image, sr);
    }
    void drawTiledPixmap(const QRectF&, const QPixmap&, const QPointF&) override {}

    // Lines, outlines and shapes: glyphs of the widgets that paint themselves. A filled shape
    // without an outline is a background; what is drawn on it is judged against it.
    void drawPath(const QPainterPath& path) override { Shape(path.boundingRect()); }
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override {
        Shape(QPolygonF(QList<QPointF>(points, points + count)).boundingRect());
    }
    void drawPolygon(const QPoint* points, int count, PolygonDrawMode) override {
        Shape(QPolygonF(QPolygon(QList<QPoint>(points, points + count))).boundingRect());
    }
    void drawLines(const QLineF* lines, int count) override {
        for (int i = 0; i < count; ++i) Shape(QRectF(lines[i].p1(), lines[i].p2()).normalized());
    }
    void drawLines(const QLine* lines, int count) override {
        for (int i = 0; i < count; ++i)
            Shape(QRectF(QLineF(lines[i]).p1(), QLineF(lines[i]).p2()).normalized());
    }
    void drawRects(const QRectF* rects, int count) override {
        for (int i = 0; i < count; ++i) Shape(rects[i]);
    }
    void drawRects(const QRect* rects, int count) override {
        for (int i = 0; i < count; ++i) Shape(QRectF(rects[i]));
    }
    void drawEllipse(const QRectF& r) override { Shape(r); }
    void drawEllipse(const QRect& r) override { Shape(QRectF(r)); }
    void drawPoints(const QPointF* points, int count) override {
        for (int i = 0; i < count; ++i) Shape(QRectF(points[i], QSizeF(0, 0)));
    }
    void drawPoints(const QPoint* points, int count) override {
        for (int i = 0; i < count; ++i) Shape(QRectF(QPointF(points[i]), QSizeF(0, 0)));
    }

private:
    bool IsGlyph(const QRectF& source) const {
        const QWidget* w = Painted();
        return !Disabled(w) && IsGlyphPicture(w, source.toAlignedRect().size());
    }
    void Picture(const QRectF& r, const QImage& image, const QRectF& sr) {
        const QWidget* w = Painted();
        const QImage pixels = image.copy(sr.toAlignedRect()).convertToFormat(QImage::Format_ARGB32);
        Recorded rec{DrawnMark::kGlyph,
                     w,
                     WidgetName(w) + " picture " + std::to_string(pixels.width()) + "x" +
                         std::to_string(pixels.height()),
                     m_transform.mapRect(r).toAlignedRect(),
                     QColor(),
                     pixels};
        if (auto* b = qobject_cast<const QAbstractButton*>(w); b != nullptr && !b->text().isEmpty())
            rec.what = WidgetName(w) + " picture of " + QuotedText(b->text());
        m_out.push_back(std::move(rec));
    }
    // The widget whose painter draws now.
    const QWidget* Painted() const {
        QPaintDevice* d = painter() != nullptr ? painter()->device() : nullptr;
        return d != nullptr && d->devType() == QInternal::Widget ? static_cast<QWidget*>(d)
                                                                 : nullptr;
    }
    QColor Ink(QColor c) const {
        c.setAlphaF(static_cast<float>(c.alphaF() * m_opacity));
        return c;
    }
    void Shape(const QRectF& r) {
        const QWidget* w = Painted();
        if (m_pen.style() == Qt::NoPen || m_mode != QPainter::CompositionMode_SourceOver) return;
        if (std::find(m_own.begin(), m_own.end(), w) == m_own.end() || Disabled(w)) return;
        const double half = std::max(1.0, m_pen.widthF()) / 2;
        Add(DrawnMark::kGlyph, w, WidgetName(w) + " line", r.adjusted(-half, -half, half, half),
            Ink(m_pen.color()));
    }
    void Add(DrawnMark::Kind kind, const QWidget* w, std::string what, const QRectF& box,
             const QColor& ink) {
        m_out.push_back(
            {kind, w, std::move(what), m_transform.mapRect(box).toAlignedRect(), ink, {}});
    }

    std::vector<Recorded>& m_out;
    const std::vector<const QWidget*>& m_own;
    QPen m_pen;
    QTransform m_transform;
    QPainter::CompositionMode m_mode = QPainter::CompositionMode_SourceOver;
    double m_opacity = 1;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(const QWidget& window, std::vector<Recorded>& out,
                    const std::vector<const QWidget*>& own)
        : m_window(window), m_engine(out, own) {}
    ~RecordingDevice() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
            case PdmWidth:
                return m_window.width();
            case PdmHeight:
                return m_window.height();
            case PdmWidthMM:
                return m_window.widthMM();
            case PdmHeightMM:
                return m_window.heightMM();
            case PdmNumColors:
                return m_window.colorCount();
            case PdmDepth:
                return m_window.depth();
            case PdmDpiX:
                return m_window.logicalDpiX();
            case PdmDpiY:
                return m_window.logicalDpiY();
            case PdmPhysicalDpiX:
                return m_window.physicalDpiX();
            case PdmPhysicalDpiY:
                return m_window.physicalDpiY();
            case PdmDevicePixelRatio:
                return 1;
            case PdmDevicePixelRatioScaled:
                return static_cast<int>(devicePixelRatioFScale());
            default:
                return QPaintDevice::metric(m);
        }
    }

private:
    const QWidget& m_window;
    mutable RecordingEngine m_engine;
};

// The commonest colour of the ring `width` pixels wide around box, inside the picture; invalid
// when the ring lies wholly outside it.
QColor RingColour(const QImage& picture, const QRect& box, int width) {
    std::map<QRgb, int> counts;
    const QRect outer = box.adjusted(-width, -width, width, width).intersected(picture.rect());
    for (int y = outer.top(); y <= outer.bottom(); ++y)
        for (int x = outer.left(); x <= outer.right(); ++x)
            if (!box.contains(x, y)) ++counts[picture.pixel(x, y) | 0xff000000u];
    if (counts.empty()) return {};
    const auto best =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return QColor::fromRgb(best->first);
}

// What is behind a mark drawn in ink over box: the commonest colour within `margin` pixels of
// box that is not near the ink. A mark drawn over its own colour has that colour behind it, as
// has one where little else shows. Invalid when box lies wholly outside the picture.
QColor Behind(const QImage& picture, const QRect& box, const QColor& ink, int margin) {
    std::map<QRgb, int> counts;
    int all = 0;
    const QRect area = box.adjusted(-margin, -margin, margin, margin).intersected(picture.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            ++all;
            const QRgb p = picture.pixel(x, y) | 0xff000000u;
            if (!Near(p, ink.rgb(), 48)) ++counts[p];
        }
    if (all == 0) return {};
    int other = 0;
    for (const auto& [c, n] : counts) other += n;
    if (4 * other < all) return ink;
    const auto best =
        std::max_element(counts.begin(), counts.end(),
                         [](const auto& a, const auto& b) { return a.second < b.second; });
    return QColor::fromRgb(best->first);
}

// Whether a mark is a text of a stock widget in the palette's selection colours: how the style
// shows a selection is the desktop's choice, not the window's.
bool IsStyleSelection(const Recorded& r, const DrawnMark& m,
                      const std::vector<const QWidget*>& own) {
    if (r.kind != DrawnMark::kText || r.widget == nullptr ||
        std::find(own.begin(), own.end(), r.widget) != own.end())
        return false;
    const QPalette& p = r.widget->palette();
    return Near(m.ink.rgb(), p.color(QPalette::HighlightedText).rgb(), 24) &&
           Near(m.behind.rgb(), p.color(QPalette::Highlight).rgb(), 24);
}

// Whether any of the ink shows inside box in the rendered picture.
bool Shows(const QImage& picture, const QRect& box, const QColor& ink) {
    const QRect r = box.intersected(picture.rect());
    int found = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (Near(picture.pixel(x, y), ink.rgb(), 48) && ++found >= 3) return true;
    return false;
}

// Whether c is (within a few levels) a mix of a and b, as the smoothed edge between them is.
bool IsMix(QRgb c, QRgb a, QRgb b) {
    const double d[3] = {double(qRed(b) - qRed(a)), double(qGreen(b) - qGreen(a)),
                         double(qBlue(b) - qBlue(a))};
    const double e[3] = {double(qRed(c) - qRed(a)), double(qGreen(c) - qGreen(a)),
                         double(qBlue(c) - qBlue(a))};
    const double dd = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
    const double t =
        dd > 0 ? std::clamp((e[0] * d[0] + e[1] * d[1] + e[2] * d[2]) / dd, 0.0, 1.0) : 0;
    double off = 0;
    for (int i = 0; i < 3; ++i) off += std::abs(e[i] - t * d[i]);
    return off <= 12;
}

// A picture drawn over `behind`, judged by its parts: the colours that make up a good share of
// it, each against the colour it borders on most (the plate, what is behind, or another part).
// The plate, the picture's commonest colour, is no part: a plain picture's plate is what is
// behind it. A pixel less than half covered shows what is behind it; a smoothed edge,
// a mix of two colours, belongs to no part. Returns the part that stands out least and its
// neighbour; invalid colours when the picture is all plate.
std::pair<QColor, QColor> WeakestPart(const QImage& pixels, const QColor& behind) {
    const int w = pixels.width(), h = pixels.height();
    if (w == 0 || h == 0) return {};
    const QRgb back = behind.rgb() | 0xff000000u;
    std::vector<QRgb> seen(static_cast<std::size_t>(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const QRgb p = pixels.pixel(x, y);
            seen[static_cast<std::size_t>(y * w + x)] = qAlpha(p) < 128 ? back : (p | 0xff000000u);
        }
    auto at = [&](int x, int y) {
        return x < 0 || y < 0 || x >= w || y >= h ? back
                                                  : seen[static_cast<std::size_t>(y * w + x)];
    };
    std::map<QRgb, int> all;
    for (QRgb c : seen) ++all[c];
    const QRgb plate = std::max_element(all.begin(), all.end(), [](const auto& a, const auto& b) {
                           return a.second < b.second;
                       })->first;
    // The parts, commonest first: a colour of at least a fortieth of what is not plate, and no
    // mix of two colours already taken.
    std::map<QRgb, int> counts;
    int drawn = 0;
    for (QRgb c : seen) {
        if (c == plate || c == back) continue;
        ++counts[c];
        ++drawn;
    }
    std::vector<std::pair<QRgb, int>> byCount(counts.begin(), counts.end());
    std::sort(byCount.begin(), byCount.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    std::vector<QRgb> known = {plate, back}, parts;
    for (const auto& [c, n] : byCount) {
        if (n < std::max(4, drawn / 40)) break;
        bool mix = false;
        for (std::size_t i = 0; i < known.size() && !mix; ++i)
            for (std::size_t j = i + 1; j < known.size() && !mix; ++j)
                mix = IsMix(c, known[i], known[j]);
        if (mix) continue;
        known.push_back(c);
        parts.push_back(c);
    }
    // The known colours a pixel shows: its own, or the two its smoothed edge mixes.
    std::map<QRgb, std::vector<QRgb>> shows;
    auto colours = [&](QRgb c) -> const std::vector<QRgb>& {
        auto it = shows.find(c);
        if (it != shows.end()) return it->second;
        std::vector<QRgb> of;
        if (std::find(known.begin(), known.end(), c) != known.end()) {
            of = {c};
        } else {
            for (std::size_t i = 0; i < known.size() && of.empty(); ++i)
                for (std::size_t j = i + 1; j < known.size() && of.empty(); ++j)
                    if (IsMix(c, known[i], known[j])) of = {known[i], known[j]};
        }
        return shows.emplace(c, std::move(of)).first->second;
    };
    std::pair<QColor, QColor> weakest;
    double least = 1e9;
    for (QRgb part : parts) {
        // Each known colour within two pixels, counted once for every pixel of the part; a thin
        // smoothed outline counts as the colour it is drawn in.
        std::map<QRgb, int> borders;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                if (at(x, y) != part) continue;
                std::vector<QRgb> near;
                for (int dy = -2; dy <= 2; ++dy)
                    for (int dx = -2; dx <= 2; ++dx)
                        for (QRgb c : colours(at(x + dx, y + dy)))
                            if (c != part && std::find(near.begin(), near.end(), c) == near.end())
                                near.push_back(c);
                for (QRgb c : near) ++borders[c];
            }
        if (borders.empty()) continue;
        // Of the colours it borders on about as much as on any, the one it stands out from
        // best: a framed picture's frame shows against its plate as well as around it.
        int most = 0;
        for (const auto& [c, n] : borders) most = std::max(most, n);
        QRgb next = 0;
        double c = 0;
        for (const auto& [colour, n] : borders) {
            const double r = ContrastRatio(QColor::fromRgb(part), QColor::fromRgb(colour));
            if (2 * n >= most && r > c) {
                c = r;
                next = colour;
            }
        }
        if (c < least) {
            least = c;
            weakest = {QColor::fromRgb(part), QColor::fromRgb(next)};
        }
    }
    return weakest;
}

}  // namespace

double RelativeLuminance(const QColor& colour) {
    const QColor c = colour.toRgb();
    return 0.2126 * Linear(c.red()) + 0.7152 * Linear(c.green()) + 0.0722 * Linear(c.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::vector<DrawnMark> DrawnMarks(QWidget& window, const std::vector<const QWidget*>& ownPainters) {
    const QImage picture = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::vector<Recorded> recorded;
    {
        RecordingDevice device(window, recorded, ownPainters);
        window.render(&device);
    }
    std::vector<DrawnMark> marks;
    for (const Recorded& r : recorded) {
        // Only the part of a mark that its widget shows counts: a view's cells under a
        // neighbouring pane, or scrolled out of sight, are drawn but never seen.
        QRegion shown(picture.rect());
        if (r.widget != nullptr && (r.widget == &window || window.isAncestorOf(r.widget)))
            shown = r.widget->visibleRegion().translated(r.widget->mapTo(&window, QPoint(0, 0)));
        const QRect box = shown.intersected(r.box).boundingRect();
        if (box.isEmpty()) continue;
        DrawnMark m{r.kind, r.what, box, {}, {}, 0};
        if (!r.pixels.isNull()) {
            // Around the picture: what it is drawn over.
            const QColor behind = RingColour(picture, box, 2);
            if (!behind.isValid()) continue;
            const auto [part, next] = WeakestPart(r.pixels, behind);
            if (!part.isValid()) continue;
            m.ink = part;
            m.behind = next;
        } else {
            // A translucent ink shows mixed with what it is drawn over.
            QColor opaque = r.ink;
            opaque.setAlpha(255);
            m.behind = Behind(picture, box, opaque, 2);
            m.ink = Over(r.ink, m.behind);
            if (!Shows(picture, box, m.ink)) continue;  // painted over or clipped away
            if (IsStyleSelection(r, m, ownPainters)) continue;
        }
        m.contrast = ContrastRatio(m.ink, m.behind);
        marks.push_back(std::move(m));
    }
    return marks;
}

std::vector<std::string> ContrastFaults(QWidget& window,
                                        const std::vector<const QWidget*>& ownPainters) {
    std::vector<std::string> faults;
    for (const DrawnMark& m : DrawnMarks(window, ownPainters)) {
        const double need = m.kind == DrawnMark::kText ? 4.5 : 3.0;
        if (m.contrast >= need) continue;
        char figures[64];
        CSnprintf(figures, sizeof figures, ": %.1f:1, needs %.1f:1", m.contrast, need);
        faults.push_back(m.what + " " + Hex(m.ink) + " on " + Hex(m.behind) + figures);
    }
    return faults;
}

QPalette DarkDesktopPalette() {
    const QColor window(0x22, 0x20, 0x20), button(0x42, 0x42, 0x42), base(0x2b, 0x2b, 0x2b);
    const QColor text(0xee, 0xee, 0xec);
    QPalette p(text, button, button.lighter(150), QColor(0x15, 0x15, 0x15),
               QColor(0x30, 0x30, 0x30), text, QColor(0xff, 0xff, 0xff), base, window);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    p.setColor(QPalette::Highlight, QColor(0x2a, 0x76, 0xc6));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::ToolTipBase, QColor(0x33, 0x33, 0x33));
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0xa0, 0xa0, 0xa0));
    p.setColor(QPalette::Link, QColor(0x62, 0xa0, 0xea));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x80, 0x80, 0x80));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
    return p;
}

namespace {
// A new style takes the desktop theme's fonts for each kind of widget (an MDI window's title
// bar...) again; the application's font, which the test set, stays for all of them.
void SetStyleKeepingTheFont(QStyle* style) {
    const QFont font = QApplication::font();
    if (style != nullptr) QApplication::setStyle(style);
    QApplication::setFont(font);
}
}  // namespace

ScopedDesktopPalette::ScopedDesktopPalette(Scheme scheme)
    : m_styleName(QApplication::style()->name().toStdString()), m_palette(QApplication::palette()) {
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    const QPalette light = fusion->standardPalette();
    SetStyleKeepingTheFont(fusion);
    QApplication::setPalette(scheme == kDark ? DarkDesktopPalette() : light);
}

ScopedDesktopPalette::~ScopedDesktopPalette() {
    SetStyleKeepingTheFont(QStyleFactory::create(QString::fromStdString(m_styleName)));
    QApplication::setPalette(m_palette);
}
