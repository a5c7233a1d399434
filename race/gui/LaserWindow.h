#pragma once
// The laser display: a table of the last shots on the left (time, leg, wind, bearing, range and
// lead of each, oldest at the top) and the wind-up plot of the targets on the right, side by
// side in a splitter. The table view is the window's active view; it listens for shots through
// the laser plot data and repaints both panes when one was stored, and every second with the
// application's refresh. Its fonts (heading, body) are kept in "laserfnt.d".

#include <QDialog>
#include <QWidget>

#include "ChildFrame.h"
#include "LaserPlotData.h"
#include "RaceWindowDoc.h"
#include "View.h"
#include "ViewFontsDialog.h"
#include "ViewFontSet.h"

class QSplitter;

/// The laser display's document: only its reopen flag.
class VLaserDoc : public RaceWindowDoc {};

class VLaserPlotView;

/// The table of shots.
class VLaserView : public View {
public:
    static constexpr int kCmdChangeUnits = 32915, kCmdResetPlot = 32916, kCmdOptions = 32917,
                         kCmdTwdTime = 32918;

    explicit VLaserView(LaserPlotData& data = g_laserPlotData);
    ~VLaserView() override;

    void OnInitialUpdate() override;
    void OnUpdate(View* sender, long hint, void* object) override;
    void OnDraw(QPainter& painter) override;

    /// Column widths, header and row heights from the fonts; the left pane's ideal width.
    void LayOut();
    /// The splitter gives the table its ideal width (the frame's left pane).
    void FitPane();
    int RowsShown() const;
    int TableWidth() const { return m_timeWidth + 5 * m_columnWidth; }
    /// The texts of the rows shown, oldest first: time, leg, twd, brg, rng, lead.
    std::vector<std::array<std::string, 6>> RowTexts() const;

    void OnTwdTime();
    void OnOptions();
    ViewFontSet& Fonts() { return m_fonts; }
    void SetPlotPane(VLaserPlotView* plot) { m_plot = plot; }
    VLaserPlotView* PlotPane() const { return m_plot; }

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void RepaintPanes();

    LaserPlotData& m_data;
    ViewFontSet m_fonts;
    bool m_fontsLoaded = false;
    VLaserPlotView* m_plot = nullptr;
    int m_columnWidth = 40, m_timeWidth = 80, m_headerHeight = 20, m_rowHeight = 16;
};

/// The wind-up plot of the targets from the newest shot back to the reset mark.
class VLaserPlotView : public QWidget {
public:
    explicit VLaserPlotView(LaserPlotData& data = g_laserPlotData, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    LaserPlotData& m_data;
};

/// Draws the plot of these entries (newest first) into a window of this size.
void DrawLaserPlot(QPainter& painter, const std::vector<LaserPlotEntry>& newestFirst, int width,
                   int height);

/// The laser display's frame: the table view and the plot, each half the width at first.
class VLaserFm : public ChildFrame {
public:
    bool OnCreateClient() override;
    VLaserView* Table() const { return m_table; }
    VLaserPlotView* Plot() const { return m_plotView; }
    QSplitter* Splitter() const { return m_splitter; }

private:
    VLaserView* m_table = nullptr;
    VLaserPlotView* m_plotView = nullptr;
    QSplitter* m_splitter = nullptr;
};

/// "Laser Options" (dialog 171): the table's heading and body fonts.
class LaserOptionsDialog : public ViewFontsDialog {
public:
    static constexpr int kIdHeadingFont = 1145, kIdBodyFont = 1146;
    explicit LaserOptionsDialog(VLaserView& view, QWidget* parent = nullptr);
    /// A font was chosen: the table lays out again and repaints.
    void FontChosen();

private:
    VLaserView& m_view;
};
