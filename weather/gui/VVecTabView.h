#pragma once
// The table of a plan's wind or current entries, drawn by itself: one row per entry of the plan
// document's list under edit with its time, speed and direction, and one empty row at the end.
// A click on a value asks for it on the number keypad, a click on the row marker selects the
// row; the hosting dialog cuts, inserts and pastes at the selected row.
//
// Geometry in pixels, with a the font's average character width and h its line spacing: a row
// is r = 3h / 2 high; its cells span y from the row top + h / 4 - 2 to that + h + 4; in x the
// marker runs from 2 to 3a - a / 2 and, with d = a / 2 + 3a, the time from d to d + 8a, the
// speed from d + 9a to d + 14a and the direction from d + 15a to d + 20a.
#include <QAbstractScrollArea>
#include <QImage>
#include <QRect>

#include <functional>
#include <optional>
#include <vector>

#include "VPlnStpDoc.h"

class VVecTabView : public QAbstractScrollArea {
public:
    enum CellKind : int { kMarker = 0, kTime = 1, kSpeed = 2, kDirection = 3 };

    struct TableCell {
        CellKind kind = kMarker;
        QRect rect;  ///< view coordinates (the whole table, not the scrolled window)
        bool highlighted = false;
    };
    struct TableRow {
        bool hasEntry = false;  ///< false for the empty last row
        bool selected = false;
        QRect rect;
        TableCell cells[4];  ///< marker, time, speed, direction
    };

    VVecTabView(VPlnStpDoc& doc, QWidget* parent = nullptr);

    /// Measures the font, builds the rows from the list under edit and tells the host its size:
    /// (character width, line height, scroll bar width + 25 characters, 7 rows).
    void OnInitialUpdate();
    /// Draws every row, then the grid lines, into a picture of the table scrolled as shown.
    void OnDraw(QPainter& painter) const;
    /// The visible part of the table as drawn.
    QImage Render() const;

    /// Cuts the selected entry into the document (not the empty row).
    void CutSelected();
    /// Inserts before the selected row (appends on the empty row); no entry: a new one from
    /// the keypad prompts.
    void InsertBefore(std::optional<PlanEntry> entry);
    /// Inserts the document's cut entry, when there is one.
    void Paste();
    bool HasSelection() const { return m_selected >= 0; }
    /// The selected row, or -1.
    int Selection() const { return m_selected; }
    /// Selects the row, or clears the selection when it is the selected one (-1 clears it).
    void SetSelection(int row);
    /// The row's marker: with clear, the row and the view lose the selection; otherwise its
    /// flag flips and it becomes (or stops being) the selected row.
    void ToggleSelect(int row, bool clear);

    // The mouse in viewport pixels (tests call them too).
    void OnMouseMove(QPoint point);
    void OnLButtonDown(QPoint point);

    const std::vector<TableRow>& Rows() const { return m_rows; }
    int CharWidth() const { return m_charWidth; }
    int LineHeight() const { return m_lineHeight; }
    int RowHeight() const { return m_lineHeight * 3 / 2; }
    /// The hovered cell (row, kind), or (-1, -1).
    std::pair<int, int> Hover() const { return m_hover; }
    /// The view shows its own cursor (over a row marker).
    bool SpecialCursor() const { return m_cursorFlag; }
    int ScrollOffset() const;

    /// Told the view's wanted size: character width, line height, width, height.
    std::function<void(int, int, int, int)> m_setTableSize;
    /// Told after every change that may change the host's command states.
    std::function<void()> m_stateChanged;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildRows();
    TableRow MakeRow(int index, bool hasEntry) const;
    void ClearHover();
    void UpdateScrollSizes();
    void Changed();
    void DrawCell(QPainter& p, const TableRow& row, const TableCell& cell) const;
    /// The text a cell shows.
    QString CellText(int row, const TableCell& cell) const;

    VPlnStpDoc& m_doc;
    std::vector<TableRow> m_rows;
    int m_charWidth = 8;
    int m_lineHeight = 16;
    std::pair<int, int> m_hover{-1, -1};
    int m_selected = -1;
    bool m_cursorFlag = false;
};
