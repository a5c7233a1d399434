/*
 * Implements the GRIB editor's frame, view and document. The frame builds the tab bar, the link
 * and edit bars and the view, and turns control changes into calls posted to the view. The view
 * keeps an off-screen picture that the document draws into, and its mouse drags write record
 * offsets or link ends straight into the shared grid. The document fits a projection for each
 * panel and draws boxes, vectors and the link marker. The current tab and the chosen combo entry
 * decide what is drawn and edited, and posted calls do nothing once the close has been accepted.
 */
#include "GribEditor.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "CNumbers.h"
#include "DataFolder.h"
#include "DialogControls.h"
#include "FramePlacement.h"
#include "IsochroneRouter.h"
#include "RangeCheck.h"
#include "StringTable.h"
#include "UiServices.h"

namespace {

// Registers the texts that LoadString later fetches by number: the window title, the name in the
// save prompt, and the start of the save-failure message.
const StringRegistrar kEditorStrings{
    {653, "Edit GRIBs"},
    {654, "GRIBs"},
    {655, "cannot open file "},
};

constexpr int kCmdEditGribs = 32893;
const QColor kDarkRed(192, 0, 0);
const QColor kBlue(0, 0, 255);
const QColor kGrey(128, 128, 128);

// GetBounds fills the box's array in place; DrawBox reads index 0 and 2 as longitudes and 1 and 3
// as latitudes.
GridBox BoxOf(const GridRecord& r) {
    GridBox b;
    r.GetBounds(b.data());
    return b;
}

void DrawVectors(QPainter& p, const GridRecord& r, const GridProjection& projection) {
    p.setPen(QPen(Qt::black, 1));
    // A line from a point to itself is no vector (a point without data, or a calm): Qt would
    // draw it as a dot.
    for (const GridLine& l : r.VectorLines(projection))
        if (l.x1 != l.x2 || l.y1 != l.y2) p.drawLine(l.x1, l.y1, l.x2, l.y2);
}

}  // namespace

// ---------------------------------------------------------------- link marker

LinkMarker::LinkMarker(GridLink* link, const GridProjection& left, const GridProjection& right, QRect leftPanel,
                       QRect rightPanel)
    : m_link(link), m_left(left), m_right(right), m_leftPanel(leftPanel), m_rightPanel(rightPanel) {
    // Each end is projected with its own panel's projection: the earlier end on the left, the
    // later end on the right.
    int x, y;
    ProjectToWindow(m_left, m_link->lat0, m_link->lon0, &x, &y);
    m_earlier = QPoint(x, y);
    ProjectToWindow(m_right, m_link->lat1, m_link->lon1, &x, &y);
    m_later = QPoint(x, y);
}

// Returns the area it covered, so that Drag can later restore just that part from the kept
// background.
QRect LinkMarker::Draw(QImage& picture) const {
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(kDarkRed, 2));
    p.drawLine(m_earlier, m_later);
    p.setPen(QPen(kDarkRed, 1));
    p.setBrush(QColor(255, 255, 0));
    for (QPoint end : {m_earlier, m_later}) p.drawRect(QRect(end - QPoint(4, 4), QSize(8, 8)));
    // Each square spans 8 pixels but its outline reaches one pixel further, so 9 is used, and the
    // union grows by one more pixel for the 2-pixel line. For example, an end at (100,50) covers
    // 96..104 by 46..54.
    return QRect(m_earlier - QPoint(4, 4), QSize(9, 9)).united(QRect(m_later - QPoint(4, 4), QSize(9, 9))).adjusted(-1, -1, 1, 1);
}

void LinkMarker::Place(QImage& picture) {
    m_lastDrawn = Draw(picture);
    m_drawn = true;
}

// The copy must be taken before Place draws the marker, so the background holds the picture
// without it. Clearing m_drawn means Drag restores nothing from an older picture.
void LinkMarker::CaptureBackground(const QImage& picture, bool wholeView) {
    if (!wholeView) return;
    m_drawn = false;
    m_background = picture.copy();
}

// Only the end in the panel under the point moves; a point in neither panel counts as the right
// panel.
void LinkMarker::Drag(QImage& picture, QPoint point, int dx, int dy) {
    const bool left = m_leftPanel.contains(point);
    const GridProjection& projection = left ? m_left : m_right;
    int32_t dLat = 0, dLon = 0;
    // The pixel movement is turned into grid units with that panel's projection, because the two
    // panels may scale differently.
    WindowMoveToUnits(projection, dx, dy, &dLat, &dLon);
    (left ? m_earlier : m_later) += QPoint(dx, dy);
    // End 0 is the earlier time's and end 1 the later time's.
    m_link->Move(left ? 0 : 1, dLat, dLon);
    // The old marker goes under the kept background, then the new one is drawn.
    if (m_drawn && !m_background.isNull()) {
        QPainter p(&picture);
        p.drawImage(m_lastDrawn.topLeft(), m_background, m_lastDrawn);
    }
    Place(picture);
}

// ---------------------------------------------------------------- document

const GridProjection& VGRIBEditDoc::FitProjection(QRect rect, const GridBox& box) {
    // The right and bottom edges get one added, because QRect's right() and bottom() are the last
    // pixel inside.
    m_projection = ::FitProjection(rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1, box);
    // m_projection is overwritten on every fit, so DrawBox uses whichever projection was fitted
    // last.
    return m_projection;
}

// XOR mode lets a drag erase the old box by drawing it a second time; normal mode draws it for
// good.
void VGRIBEditDoc::DrawBox(QImage& picture, const GridBox& box, bool selected, bool xorMode) const {
    int x[2], y[2];
    // The box is given corner by corner as longitude then latitude, while ProjectToWindow takes
    // latitude first.
    ProjectToWindow(m_projection, box[1], box[0], &x[0], &y[0]);
    ProjectToWindow(m_projection, box[3], box[2], &x[1], &y[1]);
    QPainter p(&picture);
    if (xorMode) p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(selected ? kBlue : kGrey, 1));
    // Corners are ordered with min and max, so the rectangle is right however the projection flips
    // the axes.
    p.drawRect(QRect(QPoint(std::min(x[0], x[1]), std::min(y[0], y[1])), QPoint(std::max(x[0], x[1]), std::max(y[0], y[1]))));
}

void VGRIBEditDoc::Draw(QImage& picture, QRect view, int tab, int selection, bool wholeView) {
    const auto boxes = m_grid.GetBoundsList();
    if (tab == 1) {
        // A valid selection also means there is at least one record, so boxes[0] can seed the
        // union.
        if (selection < 0 || selection >= m_grid.RecordCount()) return;
        GridBox all = boxes[0];
        for (const auto& b : boxes) all = UnionBounds(all, b);
        // Every box fits in the view, and the selected one is drawn last in blue so it shows above
        // the grey ones.
        FitProjection(view, all);
        for (int i = 0; i < m_grid.RecordCount(); ++i)
            if (i != selection) DrawBox(picture, boxes[static_cast<std::size_t>(i)], false, false);
        DrawBox(picture, boxes[static_cast<std::size_t>(selection)], true, false);
        QPainter p(&picture);
        p.setClipRect(view);
        DrawVectors(p, m_grid.Record(selection), m_projection);
        return;
    }
    // The link tab needs the selected time and the next one, plus a link at the selected index.
    if (selection < 0 || selection + 1 >= m_grid.RecordCount() ||
        selection >= static_cast<int>(m_grid.links.size()))
        return;
    const GridBox both = UnionBounds(boxes[static_cast<std::size_t>(selection)], boxes[static_cast<std::size_t>(selection + 1)]);
    // The view splits around a middle column that holds the divider. For example, view 0..399
    // gives middle 199, left 0..198 and right 200..399.
    const int middle = (view.left() + view.right()) / 2;
    const QRect left(QPoint(view.left(), view.top()), QPoint(middle - 1, view.bottom()));
    const QRect right(QPoint(middle + 1, view.top()), QPoint(view.right(), view.bottom()));
    {
        QPainter p(&picture);
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(middle, view.top(), middle, view.bottom());
    }
    GridProjection projections[2];
    const QRect panels[2] = {left, right};
    for (int side = 0; side < 2; ++side) {
        // FitProjection must come before the DrawBox calls, as DrawBox reads the projection fitted
        // last. Both boxes share one union box, so both panels use the same geographic frame.
        projections[side] = FitProjection(panels[side], both);
        DrawBox(picture, boxes[static_cast<std::size_t>(selection)], false, false);
        DrawBox(picture, boxes[static_cast<std::size_t>(selection + 1)], false, false);
        QPainter p(&picture);
        p.setClipRect(panels[side]);
        // Side 0 shows the selected time's vectors and side 1 the next time's, each clipped to its
        // panel.
        DrawVectors(p, m_grid.Record(selection + side), projections[side]);
    }
    // The marker keeps a pointer into links, so the links must not be added to or removed while
    // the marker is in use. A new marker replaces the old one on every draw of this tab.
    m_marker = std::make_unique<LinkMarker>(&m_grid.links[static_cast<std::size_t>(selection)], projections[0],
                                            projections[1], left, right);
    // The background is captured before Place, so it is the picture without the marker.
    m_marker->CaptureBackground(picture, wholeView);
    m_marker->Place(picture);
}

// ---------------------------------------------------------------- view

VGRIBEditView::VGRIBEditView(VGRIBEditFrm& frame, VGRIBEditDoc& doc, QWidget* parent)
    : QWidget(parent), m_frame(frame), m_doc(doc) {
    setMinimumSize(200, 120);
    // Every pixel comes from m_picture, so Qt need not clear the background before painting.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

int VGRIBEditView::Tab() const { return m_frame.Tabs()->currentIndex(); }

// The combo is found by its object name, which is the control id in decimal; the link tab reads
// the pairs list and the edit tab reads the times list. A missing combo gives -1, which every user
// treats as no selection.
int VGRIBEditView::Selection() const {
    const int bar = Tab() == 0 ? VGRIBEditFrm::kPairs : VGRIBEditFrm::kTimes;
    const auto* combo = m_frame.findChild<QComboBox*>(QString::number(bar));
    return combo != nullptr ? combo->currentIndex() : -1;
}

void VGRIBEditView::Redraw() {
    // expandedTo keeps the image at least 1 by 1, so a zero-sized widget never gets a null image.
    m_picture = QImage(size().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    m_picture.fill(Qt::white);
    const int tab = Tab(), selection = Selection();
    m_doc.Draw(m_picture, rect(), tab, selection, true);
    // After a full draw, the bars are refilled from the grid: the edit tab shows the selected
    // time's edit values, and the link tab shows the grid's link mode.
    if (tab == 1 && selection >= 0 && selection < m_doc.Grid().RecordCount())
        m_frame.ShowEdits(m_doc.Grid().Record(selection).GetEdit());
    else if (tab == 0)
        m_frame.ShowUseLinks(m_doc.Grid().linkMode != 0);
    update();
}

void VGRIBEditView::paintEvent(QPaintEvent*) {
    // A size change with no resize event yet is caught here, so the stored picture always matches
    // the widget before it is blitted.
    if (m_picture.size() != size()) Redraw();
    QPainter p(this);
    p.drawImage(0, 0, m_picture);
}

void VGRIBEditView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Redraw();
}

void VGRIBEditView::OnLButtonDown(QPoint point) {
    m_last = point;
    m_dragging = true;
}

void VGRIBEditView::OnMouseMove(QPoint point) {
    if (!m_dragging) return;
    // Movement is measured from the previous move rather than from the press, so each step applies
    // only its own increment.
    const int dx = point.x() - m_last.x(), dy = point.y() - m_last.y();
    if (dx == 0 && dy == 0) return;
    const int selection = Selection();
    if (Tab() == 1) {
        GribGrid& grid = m_doc.Grid();
        if (selection < 0 || selection >= grid.RecordCount()) return;
        GridRecord& r = grid.records[static_cast<std::size_t>(selection)];
        // The box is XOR-drawn at its old place to erase it and again at its new place, so no full
        // redraw is needed during the drag.
        m_doc.DrawBox(m_picture, BoxOf(r), true, true);
        int32_t dLat = 0, dLon = 0;
        WindowMoveToUnits(m_doc.Projection(), dx, dy, &dLat, &dLon);
        // The sum is formed in 64 bits and clamped to ±2,000,000,000 before narrowing, so repeated
        // drags cannot overflow the 32-bit offset.
        r.latOffset = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(r.latOffset) + dLat, -2000000000, 2000000000));
        r.lonOffset = static_cast<int32_t>(std::clamp<int64_t>(static_cast<int64_t>(r.lonOffset) + dLon, -2000000000, 2000000000));
        m_doc.DrawBox(m_picture, BoxOf(r), true, true);
        m_doc.SetModified();
        // The offsets are divided by 360000 to show degrees: for example, 180000 is shown as 0.50.
        m_frame.ShowOffsets(static_cast<float>(r.latOffset / 360000.0), static_cast<float>(r.lonOffset / 360000.0));
    } else if (LinkMarker* marker = m_doc.Marker()) {
        marker->Drag(m_picture, point, dx, dy);
        m_doc.SetModified();
    }
    m_last = point;
    update();
}

void VGRIBEditView::OnLButtonUp(QPoint) {
    if (!m_dragging) return;
    m_dragging = false;
    // A full redraw and the host's recompute happen only in the edit tab, or when links are in
    // use. Otherwise the incrementally drawn marker stays as it is.
    if (Tab() == 1 || m_doc.Grid().linkMode != 0) {
        Redraw();
        if (m_frame.Host().gridChanged) m_frame.Host().gridChanged();
    }
}

void VGRIBEditView::mousePressEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) OnLButtonDown(e->position().toPoint());
}

void VGRIBEditView::mouseMoveEvent(QMouseEvent* e) { OnMouseMove(e->position().toPoint()); }

void VGRIBEditView::mouseReleaseEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton) OnLButtonUp(e->position().toPoint());
}

void VGRIBEditView::OnApplyEdits(int flags, GridEdits edits) {
    // Posted calls can arrive after the tab changed, so the tab and selection are checked again
    // here.
    if (Tab() != 1) return;
    const int selection = Selection();
    if (selection < 0 || selection >= m_doc.Grid().RecordCount()) return;
    m_doc.Grid().ApplyEdit(selection, flags, edits);
    m_doc.SetModified();
    Redraw();
    if (m_frame.Host().gridChanged) m_frame.Host().gridChanged();
}

void VGRIBEditView::OnUseLinks(bool on) {
    m_doc.Grid().linkMode = on ? 1 : 0;
    m_doc.SetModified();
    if (m_frame.Host().gridChanged) m_frame.Host().gridChanged();
}

void VGRIBEditView::OnOverlay(bool on) {
    if (Tab() != 1) return;
    // A selection of -1 tells the router to show no overlay.
    m_frame.Router().SetSelectedRecord(on ? Selection() : -1);
    if (m_frame.Host().overlayChanged) m_frame.Host().overlayChanged();
}

// ---------------------------------------------------------------- frame

VGRIBEditFrm::VGRIBEditFrm(IsochroneRouter& router, GribGrid& grid, GribEditorHost host, QWidget* parent)
    : QWidget(parent, Qt::Window), m_router(router), m_grid(grid), m_host(std::move(host)),
      m_doc(std::make_unique<VGRIBEditDoc>(grid)) {
    // The frame deletes itself once a close is accepted. Posted calls that arrive between the
    // accepted close and the deletion are stopped by m_closed.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QString::fromStdString(LoadString(653)));
    auto* layout = new QVBoxLayout(this);
    m_tabs = Named(new QTabBar, kTabs);
    layout->addWidget(m_tabs);

    m_linkBar = Named(new QWidget, kLinkBar);
    auto* linkRow = new QHBoxLayout(m_linkBar);
    auto* pairs = Named(new QComboBox, kPairs);
    for (const std::string& line : grid.IntervalList()) pairs->addItem(QString::fromStdString(line));
    // An empty list is left with no current entry (-1), which Selection reports as nothing chosen.
    pairs->setCurrentIndex(pairs->count() > 0 ? 0 : -1);
    auto* useLinks = Named(new QCheckBox("Use links"), kUseLinks);
    linkRow->addWidget(pairs);
    linkRow->addWidget(useLinks);
    layout->addWidget(m_linkBar);

    m_editBar = Named(new QWidget, kEditBar);
    auto* editGrid = new QGridLayout(m_editBar);
    auto* times = Named(new QComboBox, kTimes);
    for (const std::string& line : grid.TimeList()) times->addItem(QString::fromStdString(line));
    times->setCurrentIndex(times->count() > 0 ? 0 : -1);
    editGrid->addWidget(times, 0, 0, 1, 2);
    const std::pair<int, const char*> edits[] = {{kLatOffset, "lat. offset"},
                                                 {kLonOffset, "long. offset"},
                                                 {kTimeOffset, "time offset (hrs)"},
                                                 {kRotate, "rotate deg."},
                                                 {kScale, "scale %"}};
    // flagOf is matched to edits by index: typing in a box sets its flag, so only boxes the user
    // edited are applied.
    const int flagOf[] = {kEditLatitude, kEditLongitude, kEditTime, kEditRotation, kEditScale};
    for (int i = 0; i < 5; ++i) {
        auto* edit = Named(new QLineEdit, edits[i].first);
        editGrid->addWidget(new QLabel(edits[i].second), 1, i);
        editGrid->addWidget(edit, 2, i);
        const int flag = flagOf[i];
        // textEdited fires only for user typing, not for setText, so filling the boxes from
        // ShowEdits sets no flags.
        connect(edit, &QLineEdit::textEdited, this, [this, flag] { m_changeFlags |= flag; });
        connect(edit, &QLineEdit::returnPressed, this, [this] { OnEditEnter(); });
    }
    auto* all = Named(new QCheckBox("All"), kAll);
    auto* linkOffsets = Named(new QCheckBox("Link"), kLinkOffsets);
    auto* linkTurn = Named(new QCheckBox("Link"), kLinkTurnScale);
    auto* overlay = Named(new QCheckBox("Overlay"), kOverlay);
    auto* colour = Named(new QPushButton("Colour"), kColour);
    editGrid->addWidget(linkOffsets, 3, 0, 1, 2);
    editGrid->addWidget(all, 3, 2);
    editGrid->addWidget(linkTurn, 3, 3, 1, 2);
    editGrid->addWidget(overlay, 0, 2);
    editGrid->addWidget(colour, 0, 3);
    layout->addWidget(m_editBar);

    m_view = new VGRIBEditView(*this, *m_doc, this);
    layout->addWidget(m_view, 1);

    // Adding the first tab makes it current and emits currentChanged before the handler is
    // connected. So tab 1 is chosen and OnTabChanged is called directly, which also sets up the
    // bars and the first picture.
    m_tabs->addTab("link");
    m_tabs->addTab("edit");
    m_tabs->setCurrentIndex(1);
    OnTabChanged(1);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int tab) { OnTabChanged(tab); });
    connect(pairs, &QComboBox::currentIndexChanged, this, [this] { m_view->Redraw(); });
    connect(useLinks, &QCheckBox::clicked, this, [this](bool on) {
        // The checkbox change is posted, so the view handles it after the click has finished.
        // m_closed drops it if the editor has closed in between.
        QMetaObject::invokeMethod(m_view, [this, on] { if (!m_closed) m_view->OnUseLinks(on); }, Qt::QueuedConnection);
    });
    connect(times, &QComboBox::currentIndexChanged, this, [this] {
        // Changes of the times list are ignored while ShowEdits is refilling the bar.
        if (m_filling) return;
        m_view->Redraw();
        PostOverlay();
    });
    connect(overlay, &QCheckBox::clicked, this, [this] { PostOverlay(); });
    connect(colour, &QPushButton::clicked, this, [this] { OnColour(); });

    // Over the lower half of the chart view, or where it was last put.
    if (parent != nullptr) {
        const QRect r = parent->window()->frameGeometry();
        // The frame covers the parent window's lower half at full width; for a 600-pixel-high
        // window, it starts 300 pixels above the bottom and is 300 high.
        setGeometry(r.left(), r.bottom() - r.height() / 2, r.width(), r.height() / 2);
    }
    // A saved placement, when the host supplies one, overrides the default geometry.
    if (m_host.loadPlacement)
        if (const auto placement = m_host.loadPlacement()) SetFramePlacement(this, *placement);
    // Building the frame and its first picture leaves the document marked unmodified, so closing
    // at once asks nothing.
    m_doc->SetModified(false);
}

VGRIBEditFrm::~VGRIBEditFrm() = default;

QLineEdit* VGRIBEditFrm::Edit(int id) const { return findChild<QLineEdit*>(QString::number(id)); }

void VGRIBEditFrm::OnTabChanged(int tab) {
    m_linkBar->setVisible(tab == 0);
    m_editBar->setVisible(tab == 1);
    (tab == 0 ? m_linkBar : m_editBar)->setFocus();
    m_view->Redraw();
}

void VGRIBEditFrm::ShowEdits(const GridEdits& e) {
    // m_filling is set while the edit boxes are refilled, so a times-list change in that time does
    // not redraw or post the overlay again.
    m_filling = true;
    char text[64];
    // %g prints offsets without trailing zeros: 0.5 becomes "0.5".
    CSnprintf(text, sizeof text, "%g", e.latOffset);
    Edit(kLatOffset)->setText(text);
    CSnprintf(text, sizeof text, "%g", e.lonOffset);
    Edit(kLonOffset)->setText(text);
    Edit(kTimeOffset)->setText(QString::number(e.timeOffset));
    Edit(kRotate)->setText(QString::number(e.rotation));
    Edit(kScale)->setText(QString::number(e.scale));
    m_filling = false;
}

void VGRIBEditFrm::ShowOffsets(float lat, float lon) {
    char text[64];
    // %6.2f pads to width 6 with two decimals: 0.5 becomes "  0.50". The suffix bytes are not
    // ASCII, so the text goes through fromUtf8.
    CSnprintf(text, sizeof text, "%6.2f\xC2\xB0", lat);
    Edit(kLatOffset)->setText(QString::fromUtf8(text));
    CSnprintf(text, sizeof text, "%6.2f\xC2\xB0", lon);
    Edit(kLonOffset)->setText(QString::fromUtf8(text));
}

void VGRIBEditFrm::ShowUseLinks(bool on) { findChild<QCheckBox*>(QString::number(kUseLinks))->setChecked(on); }

void VGRIBEditFrm::OnEditEnter() {
    // Enter with no box edited since the last apply does nothing.
    if (m_changeFlags == 0) return;
    struct Box {
        int id;
        double low, high;
        bool integer;
    };
    // The accepted ranges: latitude offset ±60, longitude offset ±90, hours across the 32-bit
    // range, rotation -180..179, scale -99..500; the last three must be whole numbers.
    const Box boxes[] = {{kLatOffset, -60, 60, false},
                         {kLonOffset, -90, 90, false},
                         {kTimeOffset, -2147483647.0, 2147483647.0, true},
                         {kRotate, -180, 179, true},
                         {kScale, -99, 500, true}};
    double values[5] = {};
    for (int i = 0; i < 5; ++i) {
        const auto v = ReadRangedNumber(Edit(boxes[i].id), boxes[i].low, boxes[i].high, boxes[i].integer);
        // If any box fails its check, nothing is applied and m_changeFlags is kept, so the same
        // edits apply on the next Enter.
        if (!v) return;
        values[i] = *v;
    }
    GridEdits edits;
    edits.latOffset = static_cast<float>(values[0]);
    edits.lonOffset = static_cast<float>(values[1]);
    edits.timeOffset = static_cast<int32_t>(values[2]);
    edits.rotation = static_cast<int32_t>(values[3]);
    edits.scale = static_cast<int32_t>(values[4]);
    int flags = m_changeFlags;
    // The checkboxes add flags that widen the edit beyond the selected time's own values.
    if (findChild<QCheckBox*>(QString::number(kAll))->isChecked()) flags |= kEditTimeAll;
    if (findChild<QCheckBox*>(QString::number(kLinkOffsets))->isChecked()) flags |= kEditOffsetsAll;
    if (findChild<QCheckBox*>(QString::number(kLinkTurnScale))->isChecked()) flags |= kEditTurnScaleAll;
    m_changeFlags = 0;
    // The edits are posted, so the view applies them after this key handling. m_closed drops them
    // if the editor closed first.
    QMetaObject::invokeMethod(m_view, [this, flags, edits] { if (!m_closed) m_view->OnApplyEdits(flags, edits); },
                              Qt::QueuedConnection);
}

void VGRIBEditFrm::PostOverlay() {
    const bool on = findChild<QCheckBox*>(QString::number(kOverlay))->isChecked();
    QMetaObject::invokeMethod(m_view, [this, on] { if (!m_closed) m_view->OnOverlay(on); }, Qt::QueuedConnection);
}

void VGRIBEditFrm::OnColour() {
    // The editing is done on a copy, so a cancelled choice leaves the global colours as they were.
    VectorColourTable table = g_vectorColours;
    bool ok = false;
    if (m_host.chooseColours) {
        ok = m_host.chooseColours(table);
    } else {
        // The 16 table entries are shown as the dialog's custom colours and read back from the
        // same slots on OK.
        for (int i = 0; i < 16; ++i)
            QColorDialog::setCustomColor(i, QColor(RedOf(table[static_cast<std::size_t>(i)]), GreenOf(table[static_cast<std::size_t>(i)]),
                                                   BlueOf(table[static_cast<std::size_t>(i)])));
        QColorDialog d(this);
        d.setOption(QColorDialog::DontUseNativeDialog);
        ok = d.exec() == QDialog::Accepted;
        if (ok)
            for (int i = 0; i < 16; ++i) {
                const QColor c = QColorDialog::customColor(i);
                table[static_cast<std::size_t>(i)] = Rgb(c.red(), c.green(), c.blue());
            }
    }
    if (!ok) return;
    g_vectorColours = table;
    // The overlay is redrawn only when the colours were saved.
    if (SaveVectorColours()) PostOverlay();
}

int VGRIBEditFrm::SaveAs() {
    std::optional<std::string> path;
    if (m_host.chooseSavePath) {
        path = m_host.chooseSavePath();
    } else {
        // The dialog starts in the data folder and adds ".cgf" to a name typed without an
        // extension.
        QFileDialog d(this, {}, Q(DataFolder().string()), "GRIB files (*.cgf);;All files (*)");
        d.setAcceptMode(QFileDialog::AcceptSave);
        d.setDefaultSuffix("cgf");
        if (d.exec() == QDialog::Accepted && !d.selectedFiles().isEmpty()) path = d.selectedFiles().front().toStdString();
    }
    // A cancelled choice also returns 1, so the caller treats it as done, not as a failure.
    if (!path) return 1;
    std::string why;
    if (!m_grid.Save(*path, &why)) {
        // The message is the registered "cannot open file " text, the path, and the reason Save
        // gave.
        Ui().MessageBox(LoadString(655) + *path + ": " + why, MB_OK | MB_ICONWARNING);
        return 0;
    }
    m_doc->SetModified(false);
    return 1;
}

bool VGRIBEditFrm::SaveModified(bool forced) {
    if (!m_doc->IsModified()) return true;
    const int answer = Ui().MessageBox("Save changes to " + LoadString(654) + "?", MB_YESNOCANCEL | MB_ICONQUESTION);
    if (answer == IDNO) return true;
    // Cancel, or Yes followed by a failed save, falls through to forced.
    if (answer == IDYES && SaveAs() == 1) return true;
    // Kept open, unless the router it edits is going away.
    return forced;
}

void VGRIBEditFrm::CloseEditor(bool forced) {
    // close() runs closeEvent before it returns, so m_forced applies to that one close only.
    m_forced = forced;
    close();
    m_forced = false;
}

void VGRIBEditFrm::closeEvent(QCloseEvent* e) {
    WindowPlacement placement;
    // The placement is saved even when the close is then refused.
    if (m_host.savePlacement && GetFramePlacement(this, placement)) m_host.savePlacement(placement);
    // A refused close ignores the event, and the frame stays open with its edits.
    if (!SaveModified(m_forced)) {
        e->ignore();
        return;
    }
    // The edits stay in the router's grid; the overlay and the editing option end here, while
    // the router is certain to be there.
    m_router.SetSelectedRecord(-1);
    // The editing display option is turned off only if it is on, since the call toggles it.
    if (m_router.IsDisplayOptionOn(kCmdEditGribs) != 0) m_router.ToggleDisplayOption(kCmdEditGribs);
    // m_closed is set before the host is told, so calls still queued for the view are dropped from
    // here on.
    m_closed = true;
    if (m_host.closed) m_host.closed();
    e->accept();
}
