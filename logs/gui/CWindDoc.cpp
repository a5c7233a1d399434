/*
 * Draws the wind plot window and handles its three buttons. The view owns a WindPlot built from
 * the global wind averages and variable table, lays it out from the metrics of display fonts 1 and
 * 2, and places the buttons where the plot's layout puts them. Nothing is laid out or drawn until
 * OnInitialUpdate has built the plot and the buttons. After that, a resize or a button change
 * rebuilds the layout and redraws the whole picture, while hint 1 only advances the plot by one
 * cycle.
 */
#include "CWindDoc.h"

#include <QFontMetrics>
#include <QPainter>

#include <cstdio>

#include "Clock.h"
#include "CNumbers.h"
#include "DisplayFonts.h"
#include "UiServices.h"
#include "VariableTable.h"
#include "WindAverages.h"
#include "WindPlot.h"

namespace {

// The ids follow the order of m_buttons: index 0 is the direction range, 1 the span and 2 the
// speed range.
constexpr int kButtonIds[3] = {210, 211, 212};
constexpr char kEnterRange[] = "enter range";
constexpr char kEnterMinutes[] = "enter minutes";

// Uses the shared font set when there is one; otherwise it builds a set for this device.
QFont DisplayFont(int index, const QPaintDevice& device) {
    if (g_displayFonts) return g_displayFonts->Font(index);
    return DisplayFonts(device).Font(index);
}

}  // namespace

std::function<void(Document*, int)> CWindDoc::s_closed;

bool CWindDoc::CanCloseFrame(ChildFrame* frame) {
    // The flag is cleared before the base decides. A window closed through its frame therefore
    // reports 0 to s_closed, while a document closed without this call keeps 1.
    m_reopen = 0;
    return Document::CanCloseFrame(frame);
}

void CWindDoc::OnCloseDocument() {
    if (s_closed) s_closed(this, m_reopen);
    Document::OnCloseDocument();
}

CWindView::CWindView() = default;
CWindView::~CWindView() = default;

QPushButton* CWindView::Button(int id) const {
    for (int i = 0; i < 3; ++i)
        if (kButtonIds[i] == id) return m_buttons[i];
    return nullptr;
}

void CWindView::LayOut() {
    const QFontMetrics f1(DisplayFont(1, *this), this);
    const QFontMetrics f2(DisplayFont(2, *this), this);
    WindPlotMetrics m{f1.averageCharWidth(), f1.lineSpacing(), f2.averageCharWidth(),
                      f2.lineSpacing()};
    m_plot->Layout(QRect(0, 0, width(), height()), m);
    for (int i = 0; i < 3; ++i)
        if (m_buttons[i] != nullptr) m_buttons[i]->setGeometry(m_plot->ButtonRect(kButtonIds[i]));
}

void CWindView::SetButtonTexts() {
    char text[32];
    // "%3.0f" rounds to a whole number at least three characters wide, so 7.6 becomes "  8".
    CSnprintf(text, sizeof text, "%3.0f", static_cast<double>(m_plot->DirectionRange()));
    Button(210)->setText(text);
    CSnprintf(text, sizeof text, "%3.0f", static_cast<double>(m_plot->SpeedRange()));
    Button(212)->setText(text);
    Button(211)->setText(QString::fromStdString(SpanButtonText(m_plot->Span())));
}

void CWindView::OnInitialUpdate() {
    m_plot = std::make_unique<WindPlot>(g_windAverages, g_variables);
    for (int i = 0; i < 3; ++i) {
        // SetButtonTexts replaces the placeholder text below; the object name carries the command
        // id.
        m_buttons[i] = new QPushButton(QStringLiteral("A"), this);
        m_buttons[i]->setObjectName(QString::number(kButtonIds[i]));
        m_buttons[i]->setFocusPolicy(Qt::NoFocus);
        const int id = kButtonIds[i];
        connect(m_buttons[i], &QPushButton::clicked, this, [this, id] { OnButton(id); });
    }
    // LayOut needs the buttons to exist so it can place them, and the image is made only after the
    // layout has sized the plot.
    LayOut();
    SetButtonTexts();
    for (QPushButton* b : m_buttons) b->show();
    m_plot->MakeImage();
    m_plot->FullRedraw();
    // This is set last, so resizeEvent and OnUpdate do nothing until here.
    m_initialised = true;
    update();
}

void CWindView::resizeEvent(QResizeEvent* e) {
    View::resizeEvent(e);
    if (!m_initialised) return;
    LayOut();
    // A new size needs a new image before the full redraw fills it.
    m_plot->MakeImage();
    m_plot->FullRedraw();
    update();
}

void CWindView::OnUpdate(View* sender, long hint, void* object) {
    (void)sender, (void)object;
    if (!m_initialised) return;
    // Hint 1 advances the plot to the current wall time; any other hint redraws everything.
    if (hint == 1)
        m_plot->UpdateCycle(WallSeconds());
    else
        m_plot->FullRedraw();
    update();
}

void CWindView::OnDraw(QPainter& painter) {
    if (!m_plot) return;
    const QImage& image = m_plot->Image();
    // Only rows up to PlotBottom are copied, so a 400-row image with PlotBottom 350 draws rows 0
    // to 350.
    painter.drawImage(QPoint(0, 0), image,
                      QRect(0, 0, image.width(), std::min(image.height(), m_plot->PlotBottom() + 1)));
}

void CWindView::OnButton(int id) {
    if (id == 211) {
        // A cancelled or empty answer, or one that WindSpanMinutesFrom rejects, leaves the plot
        // unchanged. The span is set in seconds, so 30 minutes becomes 1800.
        const auto answer = Ui().AskNumber(kEnterMinutes);
        if (!answer || answer->empty()) return;
        const auto minutes = WindSpanMinutesFrom(*answer);
        if (!minutes) return;
        m_plot->SetSpan(*minutes * 60);
    } else {
        const auto answer = Ui().AskNumber(kEnterRange);
        if (!answer || answer->empty()) return;
        float range = 0;
        // The direction range passes 5.0 to RangeFrom and the speed range passes 1.0; a rejected
        // answer changes nothing.
        if (!RangeFrom(*answer, id == 210 ? 5.0f : 1.0f, &range)) return;
        if (id == 210)
            m_plot->SetDirectionRange(range);
        else
            m_plot->SetSpeedRange(range);
    }
    // After any accepted change, the button texts, the layout and the whole image are all
    // refreshed.
    SetButtonTexts();
    LayOut();
    m_plot->FullRedraw();
    update();
}
