/*
 * Shows the laser shots as a table view and a plot widget side by side in a splitter that the
 * frame builds. The table view loads its two fonts, measures its columns from them and draws as
 * many of the newest shots as fit, oldest at the top. Its commands change the units, reset the
 * plot, set the averaging time and open the font dialog. Both panes read the shared laser plot
 * data, and a stored shot reaches the table through a callback that queues a repaint of both panes
 * on the user-interface thread.
 */
#include "LaserWindow.h"

#include <QFontMetrics>
#include <QImage>
#include <QMainWindow>
#include <QPainter>
#include <QSplitter>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "CNumbers.h"
#include "DataFolder.h"
#include "DialogButtons.h"
#include "LaserPlotLayout.h"
#include "UiServices.h"
#include "VariableDescriptor.h"

namespace {

// Indexes into the view's font set: headings use the first font, row text the second.
constexpr int kHeadingFont = 0, kBodyFont = 1;
const QColor kGrey(192, 192, 192);
const QColor kDarkGrey(128, 128, 128);
// One heading per table column; the drawing loops and RowTexts all assume exactly six columns.
constexpr const char* kHeadings[6] = {"time", "leg", "twd", "brg", "rng", "lead"};
constexpr char kTwdPrompt[] = "twd time (mins - 0 no ave):";

// Formats a seconds count as local wall-clock time, such as 14:05:09; the eight characters and the
// terminator fit the 16-byte buffer.
std::string LocalClockText(int32_t seconds) {
    const auto t = static_cast<std::time_t>(seconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char text[16];
    std::strftime(text, sizeof text, "%H:%M:%S", &tm);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- table

VLaserView::VLaserView(LaserPlotData& data) : m_data(data) {
    setObjectName("laser table");
    // A change of units only alters the table's text, so only the table repaints; a reset also
    // changes the plot, so both panes repaint.
    OnCommand(kCmdChangeUnits, [this](int) {
        m_data.ToggleUnits();
        update();
    });
    OnCommand(kCmdResetPlot, [this](int) {
        m_data.ResetPlot();
        RepaintPanes();
    });
    OnCommand(kCmdOptions, [this](int) { OnOptions(); });
    OnCommand(kCmdTwdTime, [this](int) { OnTwdTime(); });
}

// Drops the data's callback, so a shot stored later does not call into a destroyed view.
VLaserView::~VLaserView() { m_data.ClearWindow(); }

void VLaserView::OnInitialUpdate() {
    // A one-pixel image gives the font loader a painter before the widget has ever been painted.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter dc(&probe);
    dc.setFont(font());
    m_fonts.Load(dc, 2, DataFile("laserfnt.d"));
    // LayOut and OnDraw do nothing until this flag is set, so sizes and drawing never use unloaded
    // fonts.
    m_fontsLoaded = true;
    // A stored shot repaints the panes; the laser thread posts it and goes on.
    m_data.SetWindow([this](const LaserShot&) {
        QMetaObject::invokeMethod(this, [this] { RepaintPanes(); }, Qt::QueuedConnection);
    });
    // Layout must come first, because FitPane sizes the splitter from TableWidth, which the
    // measured widths feed.
    LayOut();
    FitPane();
    View::OnInitialUpdate();
}

void VLaserView::OnUpdate(View*, long, void*) { RepaintPanes(); }

void VLaserView::RepaintPanes() {
    update();
    // The frame sets the plot pane after construction, so until then the table repaints alone.
    if (m_plot != nullptr) m_plot->update();
}

void VLaserView::resizeEvent(QResizeEvent* e) {
    View::resizeEvent(e);
    LayOut();
}

void VLaserView::FitPane() {
    // Acts only when the table sits in a splitter beside another pane; any other parent is left
    // alone.
    auto* splitter = dynamic_cast<QSplitter*>(parentWidget());
    if (splitter == nullptr || splitter->count() < 2) return;
    // Keeps the plot's share from going negative: with a 200-pixel splitter and a 280-pixel table
    // the sizes become 280 and 0, and with 500 pixels they become 280 and 220.
    const int total = std::max(splitter->width(), TableWidth());
    splitter->setSizes({TableWidth(), total - TableWidth()});
}

void VLaserView::LayOut() {
    if (!m_fontsLoaded) return;
    const QFontMetrics head(m_fonts[kHeadingFont].Font());
    const QFontMetrics body(m_fonts[kBodyFont].Font());
    // Both fonts measure the same sample, so a column fits four digits with spaces in whichever
    // font is wider.
    m_columnWidth = std::max(head.horizontalAdvance(" 9999 "), body.horizontalAdvance(" 9999 "));
    // The time column fits its heading, a padded clock text and at least ten average body
    // characters.
    m_timeWidth = std::max({head.horizontalAdvance("9time9"), body.horizontalAdvance(" 99:99:99 "),
                            10 * body.averageCharWidth()});
    m_headerHeight = head.height() + 2 * head.leading() + 4;
    // Kept at one pixel or more because RowsShown divides by this height.
    m_rowHeight = std::max(1, body.height() + 2 * body.leading() + 1);
}

// Counts whole rows below the header: a 200-pixel view with a 20-pixel header and 16-pixel rows
// shows 11, and a view shorter than its header shows none.
int VLaserView::RowsShown() const { return std::max(0, (height() - m_headerHeight) / m_rowHeight); }

std::vector<std::array<std::string, 6>> VLaserView::RowTexts() const {
    std::vector<std::array<std::string, 6>> texts;
    for (const auto& row : m_data.LastOldestFirst(RowsShown())) {
        const LaserPlotEntry& e = row.entry;
        // Legs above 99 show as a star instead of a number.
        texts.push_back({LocalClockText(e.time), e.leg > 99 ? "*" : FormatText("%2d", e.leg),
                         FormatText("%3.0f", static_cast<double>(e.twd)),
                         FormatText("%3.0f", static_cast<double>(e.bearing)),
                         FormatLaserDistance(e.distance), FormatLaserDistance(e.lead)});
    }
    return texts;
}

void VLaserView::OnDraw(QPainter& p) {
    if (!m_fontsLoaded) return;
    const int width = TableWidth();
    // Column edges: with a time width of 80 and columns of 40, column 3 starts at 160, and column
    // 6, the right edge, falls at 280, which equals TableWidth.
    const auto left = [this](int column) {
        return column == 0 ? 0 : m_timeWidth + (column - 1) * m_columnWidth;
    };
    const auto columnWidth = [this](int column) { return column == 0 ? m_timeWidth : m_columnWidth; };

    // The raised header band.
    p.fillRect(0, 0, width, m_headerHeight, kGrey);
    // Light top and left edges with dark bottom and right edges make the bevel.
    p.setPen(Qt::white);
    p.drawLine(0, 0, width - 1, 0);
    p.drawLine(0, 0, 0, m_headerHeight - 1);
    p.setPen(kDarkGrey);
    p.drawLine(0, m_headerHeight - 1, width - 1, m_headerHeight - 1);
    p.drawLine(width - 1, 0, width - 1, m_headerHeight - 1);
    p.setFont(m_fonts[kHeadingFont].Font());
    p.setPen(m_fonts[kHeadingFont].Colour());
    // Text is right-aligned three pixels inside each column, so it does not touch the grid line at
    // the column's right edge.
    for (int c = 0; c < 6; ++c)
        p.drawText(QRect(left(c), 0, columnWidth(c) - 3, m_headerHeight),
                   Qt::AlignRight | Qt::AlignVCenter, kHeadings[c]);

    // The rows and the texts come from two separate reads of the data, so the loop stops at the
    // shorter list.
    const auto rows = m_data.LastOldestFirst(RowsShown());
    const auto texts = RowTexts();
    p.setFont(m_fonts[kBodyFont].Font());
    for (std::size_t r = 0; r < rows.size() && r < texts.size(); ++r) {
        const int y = m_headerHeight + static_cast<int>(r) * m_rowHeight;
        // A row at the reset mark gets a grey background.
        p.fillRect(0, y, width, m_rowHeight, rows[r].atResetMark ? kGrey : QColor(Qt::white));
        p.setPen(m_fonts[kBodyFont].Colour());
        for (int c = 0; c < 6; ++c)
            p.drawText(QRect(left(c), y, columnWidth(c) - 3, m_rowHeight),
                       Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(texts[r][c]));
    }
    // Grid lines between rows and columns.
    p.setPen(kDarkGrey);
    // Grid lines run to the bottom of every row that fits, whether or not the row holds a shot.
    const int bottom = m_headerHeight + RowsShown() * m_rowHeight;
    // Each vertical line sits one pixel left of a column start; c = 6 draws the table's right
    // edge.
    for (int c = 1; c <= 6; ++c) p.drawLine(left(c) - 1, 0, left(c) - 1, bottom);
    for (int r = 0; r <= RowsShown(); ++r) {
        const int y = m_headerHeight + r * m_rowHeight - 1;
        p.drawLine(0, y, width - 1, y);
    }
}

void VLaserView::OnTwdTime() {
    // The prompt ends with the present averaging minutes.
    const std::string prompt = FormatText("%s%2d", kTwdPrompt, m_data.AverageMinutes());
    const auto text = Ui().AskNumber(prompt, {});
    int minutes = 0;
    // Only a parsed whole number is stored; a cancelled or non-numeric answer leaves the setting
    // as it was.
    if (text && CSscanf(text->c_str(), "%d", &minutes) == 1) m_data.SetAverageMinutes(minutes);
}

void VLaserView::OnOptions() {
    // The dialog is modal, and each font chosen while it is open lays the table out again through
    // FontChosen.
    LaserOptionsDialog dlg(*this, this);
    dlg.exec();
}

// ---------------------------------------------------------------- plot

VLaserPlotView::VLaserPlotView(LaserPlotData& data, QWidget* parent)
    : QWidget(parent), m_data(data) {
    setObjectName("laser plot");
}

void VLaserPlotView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // Only the entries from the newest shot back to the reset mark are drawn, scaled to the
    // widget's present size.
    DrawLaserPlot(p, m_data.NewestToResetMark(), width(), height());
}

void DrawLaserPlot(QPainter& p, const std::vector<LaserPlotEntry>& newestFirst, int width,
                   int height) {
    // Each laid-out shot has two segments, one toward the target and one across the wind, already
    // sized for this width and height.
    const auto shots = LaserPlotLayout(newestFirst, width, height);
    p.setRenderHint(QPainter::Antialiasing, false);
    // Older shots first, in thin grey; the newest last, heavier and black.
    for (int pass = 0; pass < 2; ++pass) {
        const bool newest = pass == 1;
        // The second pass draws over the first, so the newest shot stays visible where lines
        // cross.
        p.setPen(newest ? QPen(Qt::black, 2) : QPen(QColor(128, 128, 128), 1));
        for (const LaserPlotShot& s : shots) {
            if (s.newest != newest) continue;
            p.drawLine(QLineF(s.toTarget.x1, s.toTarget.y1, s.toTarget.x2, s.toTarget.y2));
            p.drawLine(QLineF(s.acrossWind.x1, s.acrossWind.y1, s.acrossWind.x2, s.acrossWind.y2));
        }
    }
}

// ---------------------------------------------------------------- frame

bool VLaserFm::OnCreateClient() {
    if (!ChildFrame::OnCreateClient()) return false;
    // The base class creates the active view; if that view is not the table, the frame fails.
    m_table = dynamic_cast<VLaserView*>(GetActiveView());
    if (m_table == nullptr) return false;
    m_splitter = new QSplitter(Qt::Horizontal);
    // The view is taken out of the main window without being deleted, so it can move into the
    // splitter before the splitter becomes the central widget.
    Inner()->takeCentralWidget();
    m_splitter->addWidget(m_table);
    m_plotView = new VLaserPlotView(g_laserPlotData, m_splitter);
    m_splitter->addWidget(m_plotView);
    // Equal weights give each pane half the width at first; FitPane later gives the table its own
    // width.
    m_splitter->setSizes({1, 1});
    // The table keeps its width as the window is resized; the plot takes the rest.
    m_splitter->setStretchFactor(0, 0);
    m_splitter->setStretchFactor(1, 1);
    // Lets the table repaint the plot when a shot arrives.
    m_table->SetPlotPane(m_plotView);
    Inner()->setCentralWidget(m_splitter);
    return true;
}

// ---------------------------------------------------------------- options

LaserOptionsDialog::LaserOptionsDialog(VLaserView& view, QWidget* parent)
    : ViewFontsDialog(171, "Laser Options",
                      {{"Heading font", kIdHeadingFont}, {"Body font", kIdBodyFont}}, view.Fonts(),
                      [this] { FontChosen(); }, parent),
      m_view(view) {}

void LaserOptionsDialog::FontChosen() {
    // New fonts change the column widths, so layout comes before the splitter is refitted and the
    // table repaints.
    m_view.LayOut();
    m_view.FitPane();
    m_view.update();
}
