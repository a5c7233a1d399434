#pragma once
// The grid of the small record editors (marks, high waters): one row a record and a trailing
// empty row, a selector cell at the start of each row, data cells that show and edit one field
// each, hover highlighting, at most one selected row, an edit control laid over a cell for
// typing, keyboard movement between cells, and insertion, cut and paste of whole rows.
//
// Layout in pixels from the grid's top left, with h the font's line spacing and w its average
// character width: rows 3h/2 apart; a cell spans h/4 - 2 to h/4 + h + 2 of its row; the selector
// spans x 2 to 3w - w/2; the first data column starts at 3w + w/2 and each further one a w after
// the previous one ends.

#include <QAbstractScrollArea>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLineEdit;
class QPainter;
class QPushButton;
class GridEditView;
class GridRow;

/// What a grid shows: the records of one list of the editor's document.
class GridModel {
public:
    virtual ~GridModel() = default;
    virtual int RecordCount() const = 0;
    /// The text a data cell shows.
    virtual QString Text(int record, int column) const = 0;
    /// An edited text for the record's field (the record's setter decides what it keeps).
    virtual void SetText(int record, int column, const QString& text) = 0;
    /// Inserts a new default record (fromClipboard false) or the clipboard's record before
    /// record (RecordCount(): appended). False when refused.
    virtual bool Insert(int record, bool fromClipboard) = 0;
    /// Moves the record to the clipboard. False when refused.
    virtual bool Cut(int record) = 0;
};

/// One column: width in average character widths, the edit control's character limit, and
/// whether the cell leaves its text out while it is being edited.
struct GridColumn {
    int width;
    int editLimit;
    bool hideWhileEditing = false;
};

/// A cell of a grid. Other grid editors of the program build their own cells on it.
class GridCell {
public:
    virtual ~GridCell() = default;
    /// The cell that takes the point (logical units), or null.
    virtual GridCell* HitTest(QPainter* dc, QPoint p) = 0;
    /// The pointer has left the cell.
    virtual void Leave(QPainter* dc) { (void)dc; }
    virtual void Draw(QPainter& dc, bool inRowPass) = 0;
    /// The user clicked the cell; true when the view is to be repainted.
    virtual bool Click() { return true; }
    int hover = 0;
};

/// A data cell: shows one field of its row's record and opens the edit control on a click.
class GridTextCell : public GridCell {
public:
    GridTextCell(GridRow* row, int column, QRect rect) : m_row(row), m_column(column), m_rect(rect) {}
    GridCell* HitTest(QPainter* dc, QPoint p) override;
    void Leave(QPainter* dc) override;
    void Draw(QPainter& dc, bool inRowPass) override;
    bool Click() override;
    /// Hands an edited text to the record.
    virtual void SetText(const QString& text);
    QRect Rect() const { return m_rect; }
    int Column() const { return m_column; }
    GridRow* Row() const { return m_row; }
    bool editing = false;

private:
    GridRow* m_row;
    int m_column;
    QRect m_rect;
};

/// The selector at the start of a row: ">" on the selected row, "*" on the trailing row.
class GridSelectorCell : public GridCell {
public:
    GridSelectorCell(GridRow* row, QRect rect) : m_row(row), m_rect(rect) {}
    GridCell* HitTest(QPainter* dc, QPoint p) override;
    void Leave(QPainter*) override { hover = 0; }
    void Draw(QPainter& dc, bool inRowPass) override;
    bool Click() override;

private:
    GridRow* m_row;
    QRect m_rect;
};

class GridRow {
public:
    GridRow(GridEditView* view, int record, QRect rect);
    GridEditView* View() const { return m_view; }
    /// The record shown, -1 on the trailing row.
    int Record() const { return m_record; }
    bool selected = false;
    GridSelectorCell& Selector() { return *m_selector; }
    std::vector<std::unique_ptr<GridTextCell>>& Cells() { return m_cells; }
    const std::vector<std::unique_ptr<GridTextCell>>& Cells() const { return m_cells; }
    GridCell* HitTest(QPainter* dc, QPoint p);
    void Draw(QPainter& dc);
    QRect Rect() const { return m_rect; }

private:
    GridEditView* m_view;
    int m_record;
    QRect m_rect;
    std::unique_ptr<GridSelectorCell> m_selector;
    std::vector<std::unique_ptr<GridTextCell>> m_cells;
};

class GridEditView : public QAbstractScrollArea {
public:
    /// The edit control's control number.
    static constexpr int kIdEdit = 1085;
    static constexpr int kVisibleRows = 10;

    GridEditView(std::vector<GridColumn> columns, QWidget* parent = nullptr);
    ~GridEditView() override;

    /// The list shown (null: none); rebuilds the rows.
    void SetModel(GridModel* model);
    GridModel* Model() const { return m_model; }
    /// Called after every action that may change what the dialog's buttons offer.
    void SetChanged(std::function<void()> changed) { m_changed = std::move(changed); }

    /// Ends an open edit, deletes all rows and makes one a record and the trailing row.
    void BuildRows();
    /// Selecting the selected row again clears the selection.
    void SetSelectedRow(GridRow* row);
    GridRow* SelectedRow() const { return m_selected; }
    bool HasSelection() const { return m_selected != nullptr; }
    /// Commits (when the text was changed) or cancels the open edit.
    void EndEdit();
    void StartEdit(GridTextCell* cell, const QString& text, int limit);
    /// Row operations on the selected row: a new default record or the clipboard's before it.
    void Insert(bool fromClipboard);
    void Cut();
    void Paste() { Insert(true); }
    /// Wires a dialog's row buttons to Insert, Cut and Paste.
    void ConnectRowButtons(QPushButton* insert, QPushButton* cut, QPushButton* paste);

    std::vector<std::unique_ptr<GridRow>>& Rows() { return m_rows; }
    GridTextCell* EditedCell() const { return m_editCell; }
    QLineEdit* Editor() const { return m_edit; }
    const std::vector<GridColumn>& Columns() const { return m_columns; }
    int LineHeight() const { return m_h; }
    /// The character width w the columns are measured in: the font's average character width,
    /// or its digit width where that is wider, so that a column of n characters holds n digits.
    int CharWidth() const { return m_w; }
    int RowPitch() const { return m_h * 3 / 2; }
    /// The grid's width in pixels (the columns, without the scroll bar).
    int GridWidth() const;
    /// The size the grid asks for: its width plus the scroll bar, 10 rows.
    QSize sizeHint() const override;
    /// A text the grid draws: where its characters go and the cell it belongs to, in viewport
    /// coordinates.
    struct TextBox {
        QString text;
        QRect ink;
        QRect cell;
    };
    /// The texts of the rows as they are drawn now.
    std::vector<TextBox> TextBoxes() const;
    /// The cell under a point of the viewport, hover included (a move to (-1, -1) ends it).
    void MouseMoveTo(QPoint viewportPoint);
    void Changed() {
        if (m_changed) m_changed();
    }

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void leaveEvent(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void SetScrollSizes();
    GridTextCell* Neighbour(GridTextCell* cell, int key, bool shift);
    void MoveEdit(int key, bool shift);

    std::vector<GridColumn> m_columns;
    GridModel* m_model = nullptr;
    std::function<void()> m_changed;
    std::vector<std::unique_ptr<GridRow>> m_rows;
    GridCell* m_hover = nullptr;
    GridRow* m_selected = nullptr;
    GridTextCell* m_editCell = nullptr;
    QLineEdit* m_edit = nullptr;
    int m_h = 0;
    int m_w = 0;
};

/// A push button of an editor dialog carrying its control number; never a default button.
QPushButton* EditorButton(QWidget* parent, int id, const char* text);
/// Cancel on an editor dialog: an unmodified document closes at once; otherwise "Save changes to
/// <what>?" asks Yes (write, and saved is set when it worked), No or Cancel. True when the
/// dialog may close.
bool MayCloseAfterSavePrompt(bool modified, const std::string& what,
                             const std::function<bool()>& write, bool& saved);
