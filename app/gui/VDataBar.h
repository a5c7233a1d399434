#pragma once
// The data bar: a strip of cells along the top of a frame, each showing one instrument
// variable's name and, below it, its value, raw or damped. Click a cell to choose its variable;
// drag a cell onto another to move it there. The choice is kept in the layout file.

#include <QFont>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "DataBarLayout.h"

class FloatValue;
class QMimeData;

/// The private drag format of a cell: 8 bytes, see EncodeDataBarDrag.
inline constexpr char kDataBarMimeType[] = "application/x-veltrane-databar-cell";

class VDataBar;

/// One cell: the name line's rectangle and the value box under it.
class DataBarCell {
public:
    DataBarCell(VDataBar* bar, QRect rect, int index, DataBarSetting setting);
    ~DataBarCell();

    bool HitTest(QPoint p) const { return m_rect.contains(p); }
    void ResetState() { m_hover = false; }
    /// Paints the name line.
    void Paint(QPainter& painter) const;
    /// Chooses the variable and damping (the variable dialog); true when the cell changed.
    bool Configure();
    QRect GetRect() const { return m_rect; }
    QRect ValueBox() const;

    void SetVariable(int variable, float factor);
    DataBarSetting GetSetting() const { return {m_variable, m_factor}; }
    int Index() const { return m_index; }
    bool Hover() const { return m_hover; }
    void SetHover(bool on) { m_hover = on; }
    /// One refresh: the value text of this tick (damped cells move only on a new second).
    void UpdateValue(bool newSecond);
    const std::string& ValueText() const { return m_text; }

private:
    VDataBar* m_bar;
    QRect m_rect;
    std::unique_ptr<FloatValue> m_smoothing;
    bool m_smoothingStarted = false;  ///< a first real reading became the smoothing state
    int m_index;
    int m_variable;
    float m_factor;
    bool m_clearPending = false;
    bool m_hover = false;
    std::string m_text;
};

class VDataBar : public QWidget {
public:
    /// Chooses a variable and damping for a cell: preselected variable (-1 none) and factor in,
    /// the choice out (variable -1 for "<none>"), nullopt when cancelled.
    using VariableChooser =
        std::function<std::optional<DataBarSetting>(int variable, float factor)>;

    explicit VDataBar(QWidget* parent = nullptr);
    ~VDataBar() override;

    /// Layout file = data folder + name ("databar2.d"); measures the fonts and lays out.
    void SetLayoutFile(const std::string& name);
    const std::filesystem::path& LayoutFile() const { return m_file; }
    bool LayoutLoaded() const { return m_layoutLoaded; }
    /// Rebuilds the cells from the layout file for a width.
    void Layout(int width);
    /// Every tick: new values into the value boxes (skipped while a click is being handled).
    void Refresh();

    void SetCell(int index, int variable, float factor);
    void SaveLayout();

    const DataBarGeometry& Geometry() const { return m_geometry; }
    int CellCount() const { return static_cast<int>(m_cells.size()); }
    DataBarCell* Cell(int i) const { return m_cells.at(static_cast<size_t>(i)).get(); }
    int Hovered() const { return m_hovered; }
    /// The hover rule: the first cell (in index order) containing p becomes the hovered one.
    void HoverAt(QPoint p);

    /// The button goes down at p: the cell under it is the one pressed; false when there is none.
    bool BeginPress(QPoint p);
    /// The end of a press: called 500 ms after the button went down with the pointer position
    /// then; a move of more than 10 pixels starts a drag, a smaller one configures the cell.
    void FinishPress(QPoint now);
    /// A drop of mime data on cell target; false when nothing changed.
    bool OnDrop(const QMimeData* data, int target);
    /// The drag data of the hovered cell (8 bytes under the private format).
    QMimeData* MakeDragData() const;
    int DragSource() const { return m_dragSource; }
    void SetDragSource(int index) { m_dragSource = index; }

    /// The variable dialog used by a click (the program installs its own).
    static void SetVariableChooser(VariableChooser chooser);
    static std::optional<DataBarSetting> ChooseVariable(int variable, float factor);

    QFont NameFont(bool damped) const;
    int DefaultCharWidth() const { return m_defaultCharWidth; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dragMoveEvent(QDragMoveEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void Measure();
    void StartDrag();

    int m_defaultCharWidth = 0;
    int m_defaultLineHeight = 0;
    int m_nameCharWidth = 0;
    int m_nameLineHeight = 0;
    bool m_busy = false;
    bool m_layoutLoaded = false;
    std::filesystem::path m_file;
    DataBarGeometry m_geometry;
    std::vector<DataBarSetting> m_settings;
    std::vector<std::unique_ptr<DataBarCell>> m_cells;
    long long m_lastRefresh = 0;
    int m_dragSource = -1;
    int m_hovered = -1;
    QPoint m_pressPoint;
};
