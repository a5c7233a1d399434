#pragma once
// The polar table editor: a document holding the sheet of one table kind, and a frame split into
// the grid of numbers (left) and the plot of the fitted curves (right). Every number is edited by
// clicking it; whole rows and speed columns are scaled by their "%" buttons. The navigation
// polar's window also sends its polar to a B&G Hercules and fetches it back.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QRect>

#include "ChildFrame.h"
#include "Document.h"
#include "MenuTable.h"
#include "PolarPlot.h"
#include "PolarSheet.h"
#include "SpreadGridLayout.h"
#include "View.h"

class QMenu;
class QScrollBar;
class QSplitter;

// The editor's commands.
inline constexpr int kCmdTableClose = 57602;
inline constexpr int kCmdTableSave = 57603;
inline constexpr int kCmdTableSaveAs = 57604;
inline constexpr int kCmdCopyPolar = 32937;
inline constexpr int kCmdHerculesDownload = 32993;
inline constexpr int kCmdHerculesUpload = 32994;
inline constexpr int kCmdSecondsPerMile = 32995;
inline constexpr int kCmdMaxSeaExport = 32997;
inline constexpr int kCmdSelectWindSpeeds = 32821;

/// The editor windows' menu resource (also their template's number).
inline constexpr int kMenuPolarEditor = 112;
/// The editor's "&File" pop-up in its order; the first pop-up of the editor's menu, which the
/// main window shows while an editor window is active.
MenuItemDef PolarEditorFileMenu();

class VSpreadDoc : public Document {
public:
    /// Makes a file the active table of a kind (reloads it and sends it to the instruments); the
    /// program installs its table loader. True when the table took the file.
    static std::function<bool(int kind, const std::string& path)> s_makeActive;
    /// Told when a document closes, with its reopen flag (1: the program is closing, so the
    /// window comes back at the next start; 0: the user closed it).
    static std::function<void(Document* doc, int reopen)> s_closed;

    VSpreadDoc();

    int m_kind = 0;
    std::string m_path;  ///< a file named by the opener, else the kind's table file

    /// Reads the sheet; false (no sheet) when the file cannot be read or is too small.
    bool LoadTable();
    PolarSheet* Sheet() const { return m_sheet.get(); }
    bool SecondsPerMile() const { return m_secondsPerMile; }
    int Reopen() const { return m_reopen; }

    /// The first title set after opening, and after a save under another name, gets the
    /// sheet's file name (without its folder) appended.
    void SetTitle(const std::string& title) override;

    /// Writes the sheet: a plain save to its own file makes the kind's table reload; a save to
    /// another file asks whether to make it the kind's table. A file that cannot be written is
    /// told (the file and the system's reason): the sheet keeps its own file name and stays
    /// modified, and the old file stays.
    bool Save(const std::string& path = {});
    /// The save command: with an instrument port, the port is held exclusively while saving;
    /// when it cannot be, the user may save without writing to the instruments.
    bool SaveCommand(const std::string& path = {});
    /// "save file as...": asks for a file name, saves there, and titles the window with it.
    bool SaveAs();
    /// Saves under path as the save-as command does once the name is chosen.
    bool SaveAsFile(const std::string& path);
    void ToggleSecondsPerMile();
    bool CopyPolarToOther();
    bool ExportMaxSea(const std::string& path);
    /// "save in MaxSea format ...": asks for a .pol file (starting in the last export's folder).
    bool ExportMaxSeaCommand();
    /// Sends the sheet to a B&G Hercules through the polar dialog (the navigation polar only).
    void DownloadToHercules();
    /// Fetches the Hercules' polar into the sheet through the polar dialog; the sheet changes
    /// only when the whole polar came.
    void UploadFromHercules();
    /// Whether the Hercules items belong in the menu: the navigation polar with a B&G Hercules.
    bool OffersHercules() const;
    /// The sheet changed: marks the document modified and redraws every view.
    void Changed();

    /// "Save changes to <title>?" for a modified document: Yes saves; false on Cancel, and when
    /// the sheet could not be written (the window stays with its changes).
    bool SaveModified() override;
    bool CanCloseFrame(ChildFrame* frame) override;
    void OnFileClose() override;
    void OnCloseDocument() override;

private:
    QWidget* DialogParent() const;

    std::unique_ptr<PolarSheet> m_sheet;
    bool m_secondsPerMile = false;
    bool m_titleExtended = false;
    int m_reopen = 1;
    bool m_closeReported = false;
    bool m_writeFailed = false;  ///< the last save could not write its file
};

/// The grid of the sheet, drawn by the view itself: row keys with their "%" buttons, the column
/// names with theirs, the numbers in display font 1; it scrolls by value and angle pairs.
class VSpreadgrid : public View {
public:
    VSpreadgrid();
    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint, void* object) override;
    void OnDraw(QPainter& painter) override;
    /// A click on a grid position (grid row 0 names, 1 column "%", column 0 keys, 1 row "%"),
    /// counted from the first shown row and column.
    bool Click(int gridRow, int gridColumn);
    /// The text drawn at a shown grid position ("" where there is none).
    std::string Text(int gridRow, int gridColumn) const;
    const SpreadGridLayout& Layout() const { return m_layout; }
    /// A text the grid draws: where its characters go and its cell, in the view's coordinates.
    struct TextBox {
        std::string text;
        QRect ink;
        QRect room;
    };
    std::vector<TextBox> TextBoxes() const;
    QScrollBar* HorizontalBar() const { return m_hbar; }
    QScrollBar* VerticalBar() const { return m_vbar; }
    /// The narrowest width, in pixels, at which the grid shows its key columns and the table's
    /// first column whole at the view's present height (beside the vertical scroll bar where the
    /// rows need it); 0 without a table.
    int FirstColumnWidth() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    VSpreadDoc* Doc() const;
    const PolarSheet* Sheet() const;
    /// Fits the grid to the view and sets the scroll bars.
    void Fit(bool sizeChange);
    void PlaceBars();
    void OnBarAction(QScrollBar* bar, int action);
    void FitCharSize();
    SpreadGridLayout m_layout;
    QScrollBar* m_hbar = nullptr;
    QScrollBar* m_vbar = nullptr;
};

/// The plot pane.
class VSpreadplt : public QWidget {
public:
    explicit VSpreadplt(VSpreadDoc* doc, QWidget* parent = nullptr);
    ~VSpreadplt() override;
    PolarPlot* Plot() const { return m_plot.get(); }
    /// "s&elect wind speeds ...": the sheet's wind speeds in a pick list; the picked ones, in
    /// the order picked, become the plotted curves (nothing picked keeps the choice).
    void SelectWindSpeeds();
    /// The texts the pane draws at its present size: where their characters go, in the pane's
    /// coordinates.
    std::vector<PolarPlot::PlotText> TextBoxes() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const PolarSheet* m_sheet = nullptr;
    std::unique_ptr<PolarPlot> m_plot;
};

class VSpreadFrm : public ChildFrame {
public:
    VSpreadFrm();
    bool OnCreateClient() override;
    VSpreadplt* PlotPane() const { return m_plot; }
    /// The "&File" pop-up of the editor's menu while the main window shows it (else null); the
    /// editor windows share it, and its items follow the active window's table kind and the
    /// instrument system each time it opens.
    QMenu* FileMenu() const;
    /// Sets the File pop-up's items for this window's document, as the main window does when
    /// it opens.
    void UpdateFileMenu();
    /// Runs a command of the File menu (the document's, then the frame's); false when none
    /// takes it.
    bool RunCommand(int id);
    /// Once the window shows: widens it where its grid is too narrow to show the key columns
    /// and the table's first column (at a large desktop font, or for a table of wide values),
    /// the plot keeping its width.
    void FitGrid();

private:
    QSplitter* m_splitter = nullptr;
    VSpreadplt* m_plot = nullptr;
};
