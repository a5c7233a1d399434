#pragma once
// The GRIB forecast editor: corrects the router's wind grid before routing. Each forecast time
// can be shifted in latitude and longitude, turned, scaled and moved in time ("edit" tab), and
// the link between two successive times, which the router follows when it interpolates between
// them, can be dragged on screen ("link" tab). Every change goes into the router's grid at once
// and the chart view is asked to recompute the isochrones; on closing, the edited grid can be
// saved as a new ".cgf" file.
//
// One floating frame holds a tab bar with the two tabs' control bars and the view, which draws
// the grids' boxes and vectors. The frame, the bars and the view talk through posted calls, as
// the chart view and the editor do.
#include <QImage>
#include <QRect>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "GribEditGeometry.h"
#include "VectorFiles.h"
#include "WindowPlacement.h"

class IsochroneRouter;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTabBar;
class VGRIBEditFrm;

/// The edit values of the edit bar and the flags that say which of them apply.
using GridEdits = GridEdit;

/// What the editor asks of the chart view it edits for.
struct GribEditorHost {
    std::function<void()> gridChanged;     ///< the grid changed: recompute the isochrones
    std::function<void()> overlayChanged;  ///< redraw the overlay time's vectors
    std::function<void()> closed;          ///< the editor went away
    std::function<std::optional<WindowPlacement>()> loadPlacement;
    std::function<void(const WindowPlacement&)> savePlacement;
    /// The save-as file chooser (null: the desktop's dialog); nullopt when cancelled.
    std::function<std::optional<std::string>()> chooseSavePath;
    /// Edits the 16 vector colours in place; true on OK (null: the desktop's colour dialog).
    std::function<bool(VectorColourTable&)> chooseColours;
};

/// The on-screen handle of one link: its earlier end in the left panel, its later end in the
/// right panel, a dark red line between two yellow squares.
class LinkMarker {
public:
    LinkMarker(GridLink* link, const GridProjection& left, const GridProjection& right, QRect leftPanel,
               QRect rightPanel);
    /// Draws the marker into the picture.
    void Place(QImage& picture);
    /// Keeps the picture without the marker, when the whole view is being drawn.
    void CaptureBackground(const QImage& picture, bool wholeView);
    /// Moves the end of the panel the point is in by the movement and redraws the marker over
    /// the kept background.
    void Drag(QImage& picture, QPoint point, int dx, int dy);
    QPoint EarlierEnd() const { return m_earlier; }
    QPoint LaterEnd() const { return m_later; }
    QRect LastDrawn() const { return m_lastDrawn; }

private:
    QRect Draw(QImage& picture) const;

    GridLink* m_link;
    QPoint m_earlier, m_later;
    GridProjection m_left, m_right;
    QRect m_leftPanel, m_rightPanel;
    QRect m_lastDrawn;
    QImage m_background;
    bool m_drawn = false;
};

class VGRIBEditDoc {
public:
    explicit VGRIBEditDoc(GribGrid& grid) : m_grid(grid) {}
    GribGrid& Grid() { return m_grid; }
    /// The projection that fits the box into the rectangle (kept as the current one).
    const GridProjection& FitProjection(QRect rect, const GridBox& box);
    const GridProjection& Projection() const { return m_projection; }
    /// The box in grey, or in blue when selected; XOR draws it so that a second drawing
    /// removes it.
    void DrawBox(QImage& picture, const GridBox& box, bool selected, bool xorMode) const;
    /// Tab 1: every time's box and the selected time's vectors; tab 0: the pair of times side
    /// by side with the link marker.
    void Draw(QImage& picture, QRect view, int tab, int selection, bool wholeView);
    LinkMarker* Marker() { return m_marker.get(); }
    bool IsModified() const { return m_modified; }
    void SetModified(bool on = true) { m_modified = on; }

private:
    GribGrid& m_grid;
    GridProjection m_projection;
    std::unique_ptr<LinkMarker> m_marker;
    bool m_modified = false;
};

class VGRIBEditView : public QWidget {
public:
    VGRIBEditView(VGRIBEditFrm& frame, VGRIBEditDoc& doc, QWidget* parent = nullptr);

    /// Draws everything again and shows the selection's values in the bars.
    void Redraw();
    const QImage& Picture() const { return m_picture; }
    int Tab() const;
    int Selection() const;

    // The posted calls from the bars.
    /// Applies the edits to the selected time (edit tab only).
    void OnApplyEdits(int flags, GridEdits edits);
    void OnUseLinks(bool on);
    /// The overlay: the selected time's vectors on the chart, or none (edit tab only).
    void OnOverlay(bool on);

    // The mouse, in view pixels (the Qt events land here; tests call them too).
    void OnLButtonDown(QPoint point);
    void OnMouseMove(QPoint point);
    void OnLButtonUp(QPoint point);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    VGRIBEditFrm& m_frame;
    VGRIBEditDoc& m_doc;
    QImage m_picture;
    QPoint m_last;
    bool m_dragging = false;
};

class VGRIBEditFrm : public QWidget {
public:
    enum Control : int {
        kTabs = 1110,
        kLinkBar = 162,
        kEditBar = 163,
        kPairs = 1111,
        kUseLinks = 1120,
        kTimes = 1112,
        kLatOffset = 1113,
        kLonOffset = 1114,
        kTimeOffset = 1118,
        kRotate = 1116,
        kScale = 1117,
        kAll = 1119,
        kLinkOffsets = 1122,
        kLinkTurnScale = 1123,
        kOverlay = 1124,
        kColour = 1125,
    };

    /// The editor of the router's wind grid, titled "Edit GRIBs", with the edit tab chosen.
    VGRIBEditFrm(IsochroneRouter& router, GribGrid& grid, GribEditorHost host, QWidget* parent = nullptr);
    ~VGRIBEditFrm() override;

    IsochroneRouter& Router() { return m_router; }
    GribEditorHost& Host() { return m_host; }
    VGRIBEditDoc& Document() { return *m_doc; }
    VGRIBEditView* View() const { return m_view; }
    QTabBar* Tabs() const { return m_tabs; }

    /// Enter in the edit bar: with a value typed, the values checked against their ranges and
    /// posted to the view with their flags.
    void OnEditEnter();
    /// The edit bar's values of a time (rotation, scale, hours, offsets in degrees).
    void ShowEdits(const GridEdits& e);
    void ShowOffsets(float latDegrees, float lonDegrees);
    void ShowUseLinks(bool on);
    void OnColour();
    /// Closes; with forced the editor goes even when the user would keep it.
    void CloseEditor(bool forced);
    /// "Save changes to GRIBs?" for a modified grid; false keeps the editor open.
    bool SaveModified(bool forced);
    /// The save dialog and the file; 1 saved or cancelled, 0 the file could not be written.
    int SaveAs();

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void OnTabChanged(int tab);
    QLineEdit* Edit(int id) const;
    void PostOverlay();

    IsochroneRouter& m_router;
    GribGrid& m_grid;
    GribEditorHost m_host;
    std::unique_ptr<VGRIBEditDoc> m_doc;
    QTabBar* m_tabs = nullptr;
    QWidget* m_linkBar = nullptr;
    QWidget* m_editBar = nullptr;
    VGRIBEditView* m_view = nullptr;
    int m_changeFlags = 0;
    bool m_forced = false;
    bool m_closed = false;  ///< closed: posted calls that arrive late do nothing
    bool m_filling = false;
};
