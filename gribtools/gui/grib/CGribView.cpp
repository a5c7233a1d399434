/*
 * Draws a document as a list of positioned texts, in listing mode or table mode. Texts picks the
 * builder for the current mode, and DrawTexts paints the result both on screen (OnDraw) and on
 * paper (Print). ContentSize gives the scroll extent and the page count. All layout is in units of
 * the fixed font's character width and line height, which are measured once in the constructor.
 * OnUpdate may ask the grid question while in listing mode and then resizes the scroll area;
 * OnSelectData switches the view to table mode.
 */
#include "CGribView.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>

#include "App.h"
#include "CGribApp.h"
#include "CGribDoc.h"
#include "Document.h"
#include "GribResources.h"
#include "UiServices.h"

namespace grib_viewer {

namespace {
QFont ViewFont() {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    return font;
}
}  // namespace

CGribView::CGribView() {
    setFont(ViewFont());
    const QFontMetrics metrics(font());
    // max(1, ...) keeps the scroll steps and layout units above zero even if the font reports a
    // zero size.
    m_charWidth = std::max(1, metrics.horizontalAdvance('0'));
    m_lineHeight = std::max(1, metrics.height());

    OnCommand(ID_VIEW_SELECT_DATA, [this](int) { OnSelectData(); });
    OnCommand(ID_FILE_PRINT, [this](int) {
        QPrinter& printer = CGribApp::Printer();
        QPrintDialog dialog(&printer, this);
        // The application's printer is shared, so settings changed in this dialog stay for later
        // prints and previews.
        if (dialog.exec() == QDialog::Accepted) Print(printer);
    });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this](int) {
        QPrintPreviewDialog preview(&CGribApp::Printer(), this);
        // The preview calls Print with its own printer each time it needs its pages drawn again.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, this,
                         [this](QPrinter* printer) { Print(*printer); });
        preview.exec();
    });
}

CGribDoc* CGribView::GetDocument() const { return static_cast<CGribDoc*>(View::GetDocument()); }

void CGribView::OnInitialUpdate() {
    // A new view always starts with the listing, even when the document already has a selected
    // message.
    m_mode = kListing;
    OnUpdate(nullptr, 0, nullptr);
}

void CGribView::OnUpdate(View*, long, void*) {
    // The question comes before the sizes are worked out, on every update while the listing is
    // shown.
    if (m_mode == kListing) AskGridQuestion();
    const QSize content = ContentSize();
    SetScrollSizes(content, ClientRect().size(), {m_charWidth, m_lineHeight});
    update();
}

// Asks at most once per call: the loop returns after the first message that needs the question,
// whether the answer is OK or Cancel. Cancel leaves askGrid as it was.
void CGribView::AskGridQuestion() {
    CGribDoc* doc = GetDocument();
    if (doc == nullptr) return;
    GribFileModel& model = doc->Model();
    for (const auto& message : model.Messages()) {
        if (!model.NeedsGridQuestion(*message)) continue;
        if (Ui().MessageBox(kGridQuestion, MB_OKCANCEL) == IDOK) model.Warnings().askGrid = false;
        return;
    }
}

QSize CGribView::ContentSize() const {
    const CGribDoc* doc = GetDocument();
    if (m_mode == kListing) {
        const int count = doc != nullptr ? doc->Model().MessageCount() : 0;
        // The listing is 60 characters wide, with three lines per message plus two margin lines.
        // For example, 4 messages at a line height of 16 give (12 + 2) * 16 = 224 px.
        return {60 * m_charWidth, (3 * count + 2) * m_lineHeight};
    }
    const GribMessage* selected = doc != nullptr ? doc->Selected() : nullptr;
    // In table mode with no selection, a 10 x 10 character area is used.
    if (selected == nullptr) return {10 * m_charWidth, 10 * m_lineHeight};
    // Each column is 12 characters, and the last column's right edge is at 12 * Ni + 12
    // characters, which leaves one character of margin. The rows end at line Nj + 4, which leaves
    // one spare line.
    return {(12 * selected->Ni() + 13) * m_charWidth, (selected->Nj() + 5) * m_lineHeight};
}

std::vector<ViewText> CGribView::Texts() const {
    return m_mode == kListing ? ListingTexts() : TableTexts();
}

std::vector<ViewText> CGribView::ListingTexts() const {
    std::vector<ViewText> texts;
    const CGribDoc* doc = GetDocument();
    if (doc == nullptr) return texts;
    const GribFileModel& model = doc->Model();
    const int a = m_lineHeight;
    for (size_t i = 0; i < model.Messages().size(); ++i) {
        const GribMessage& message = *model.Messages()[i];
        const int y = a + 3 * static_cast<int>(i) * a;
        texts.push_back({a, y, GribFileModel::ParameterText(message)});
        // A message that needs the grid question shows only its parameter text.
        if (model.NeedsGridQuestion(message)) continue;
        texts.push_back({5 * a, y, GribFileModel::GridLine(message)});
        texts.push_back({5 * a, y + a, GribFileModel::ScaleLine(message)});
        texts.push_back({5 * a, y + 2 * a, message.DateText()});
    }
    return texts;
}

std::vector<ViewText> CGribView::TableTexts() const {
    std::vector<ViewText> texts;
    const CGribDoc* doc = GetDocument();
    const GribMessage* message = doc != nullptr ? doc->Selected() : nullptr;
    if (message == nullptr) return texts;
    const int a = m_charWidth;
    const int b = m_lineHeight;
    texts.push_back({b, b, GribFileModel::ParameterText(*message)});
    texts.push_back({5 * b, b, message->DateText()});
    const int columns = message->Ni();
    const int rows = message->Nj();
    for (int k = 0; k < columns; ++k)
        texts.push_back({24 * a + 12 * a * k, 3 * b, GribFileModel::ColumnLongitudeText(*message, k), true});
    for (int row = 0; row < rows; ++row) {
        const int y = 4 * b + row * b;
        // The latitude ends at 12 characters; the cells share the header columns' right edges, so
        // numbers line up under their longitude.
        texts.push_back({12 * a, y, GribFileModel::RowLatitudeText(*message, row), true});
        for (int column = 0; column < columns; ++column)
            texts.push_back({24 * a + 12 * a * column, y,
                             GribFileModel::CellText(*message, row, column), true});
    }
    return texts;
}

void CGribView::DrawTexts(QPainter& painter, const QColor& ink) const {
    painter.setFont(font());
    painter.setPen(ink);
    const QFontMetrics metrics(font());
    for (const ViewText& t : Texts()) {
        const QString text = QString::fromStdString(t.text);
        const int x = t.rightAligned ? t.x - metrics.horizontalAdvance(text) : t.x;
        // drawText places the baseline, so adding the ascent puts the top of the text at t.y.
        painter.drawText(x, t.y + metrics.ascent(), text);
    }
}

void CGribView::OnDraw(QPainter& painter) { DrawTexts(painter, palette().color(QPalette::Text)); }

void CGribView::Print(QPrinter& printer) {
    QPainter painter;
    if (!painter.begin(&printer)) return;
    // The view's pixels at the screen's size on paper.
    const double scale = static_cast<double>(printer.logicalDpiY()) / std::max(1, logicalDpiY());
    const QRect paper = printer.pageLayout().paintRectPixels(printer.resolution());
    // The paper's printable height expressed in view pixels.
    const int pageHeight = std::max(1, static_cast<int>(paper.height() / scale));
    const int pageWidth = std::max(1, static_cast<int>(paper.width() / scale));
    const QSize content = ContentSize();
    // Rounds up, and always gives at least one page. For example, content 2000 and page 700 give
    // (2000 + 699) / 700 = 3 pages.
    const int pages = std::max(1, (content.height() + pageHeight - 1) / pageHeight);
    for (int page = 0; page < pages; ++page) {
        if (page > 0) printer.newPage();
        // save/restore keeps the scale and translation from piling up from page to page.
        painter.save();
        painter.scale(scale, scale);
        // Moves this page's slice of the content to the top. The clip is given in content
        // coordinates and hides texts that belong to the pages before and after.
        painter.translate(0, -page * pageHeight);
        painter.setClipRect(0, page * pageHeight, pageWidth, pageHeight);
        DrawTexts(painter, Qt::black);  // on white paper
        painter.restore();
    }
    painter.end();
}

void CGribView::OnSelectData() {
    CGribDoc* doc = GetDocument();
    // Nothing changes unless a message was actually chosen.
    if (doc == nullptr || !doc->SelectMessage()) return;
    m_mode = kTable;
    // The table is a different layout, so scrolling starts again at the top left.
    ScrollTo({0, 0});
    // Tells the document's views to update, then repaints this view at once.
    doc->UpdateAllViews(nullptr);
    repaint();
}

}  // namespace grib_viewer
