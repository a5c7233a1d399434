/*
 * Lays out and paints the rows of an instrument settings view: output assignments, bounds, a
 * true-wind correction table or calibration values. Build turns a mode and a row count into lines
 * of cells on a grid of character width c and line height h. HitTest, Draw and TextBoxes then walk
 * those lines. All texts are fetched at draw time from the InstrumentSystem, the user variables,
 * the table or the global variable table, so none are cached. Clear sets mode -1, after which Draw
 * and TextBoxes do nothing.
 */
#include "InstrumentLines.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdio>

#include "CNumbers.h"
#include "DialogControls.h"
#include "DisplayFonts.h"
#include "DrawLineRop.h"
#include "HerculesTables.h"
#include "InstrumentSystem.h"
#include "InstrumentWindowLayout.h"
#include "RuleColour.h"
#include "UserVariables.h"
#include "VariableTable.h"

namespace {

// Left-aligns the text in ten characters without cutting longer text. "AWS" gives "AWS" plus seven
// spaces, and null gives ten spaces.
std::string Padded(const char* text) {
    char out[64];
    CSnprintf(out, sizeof out, "%-10s", text != nullptr ? text : "");
    return out;
}

// Types 2, 4 and 5 are the output definitions that show a Name column.
bool HasNameColumn(int type) { return type == 2 || type == 4 || type == 5; }

// A QRect built from two corner points includes both corners, so the width is right - left + 1.
InstrumentCell Cell(CellKind kind, int left, int right, int top, int bottom, int item, int column = 0) {
    InstrumentCell cell;
    cell.kind = kind;
    cell.rect = QRect(QPoint(left, top), QPoint(right, bottom));
    cell.item = item;
    cell.column = column;
    return cell;
}

}  // namespace

// With h = 16, row 0 is at 4 + 24 = 28 and row 1 at 52. i * 3 * m_h is divided by 2 only once, so
// an odd h does not accumulate rounding from row to row.
int InstrumentLines::RowY(int i) const { return m_h / 4 + 3 * m_h / 2 + i * 3 * m_h / 2; }

void InstrumentLines::Clear() {
    m_lines.clear();
    m_mode = -1;
}

// m_mode is stored even when no lines result, so the heading is still drawn.
void InstrumentLines::Build(int mode, int count, const InstrumentSources& sources, int c, int h) {
    m_lines.clear();
    m_mode = mode;
    m_c = c;
    m_h = h;
    m_userVariables = sources.userVariables != nullptr;
    LineKind kind = LineKind::kCalibration;
    switch (mode) {
    case kModeOutput: kind = LineKind::kOutput; break;
    case kModeBounds: kind = LineKind::kBound; break;
    case kModeWindTable: kind = LineKind::kWindTable; break;
    default:
        switch (CalibrationLineKind(sources.type, m_userVariables)) {
        case 1: kind = LineKind::kCalibration; break;
        case 2: kind = LineKind::kWideCalibration; break;
        case 3: kind = LineKind::kOckamCalibration; break;
        // A calibration kind that is not recognised builds no lines.
        default: count = 0; break;
        }
        break;
    }
    for (int i = 0; i < count; ++i) {
        InstrumentLine line;
        line.kind = kind;
        line.item = i;
        const int y = RowY(i);
        // Each band runs from 2 px above the text to 2 px below it; with h = 16, row 0's band is
        // 26 to 46.
        line.bandTop = y - 2;
        line.bandBottom = y + h + 2;
        const int top = line.bandTop, bottom = line.bandBottom;
        line.name = QPoint(2 * c, top + 2);
        switch (kind) {
        case LineKind::kOutput:
            line.cells.push_back(Cell(CellKind::kOutputVariable, 2 * c, 13 * c, top, bottom, i));
            line.cells.push_back(Cell(CellKind::kOutputChannel, 14 * c, 18 * c, top, bottom, i));
            // Output lines show the variable's current value in 19c to 24c, and their name moves
            // right of it to 26c.
            line.data = QRect(QPoint(19 * c, top + 2), QPoint(24 * c, bottom));
            line.name = QPoint(26 * c + 2, top + 4);
            break;
        case LineKind::kCalibration:
            line.cells.push_back(Cell(CellKind::kCalibrationValue, 14 * c, 19 * c, top, bottom, i));
            break;
        case LineKind::kWideCalibration:
            line.cells.push_back(Cell(CellKind::kCalibrationValue, 19 * c, 25 * c, top, bottom, i));
            break;
        case LineKind::kOckamCalibration:
            line.cells.push_back(Cell(CellKind::kCalibrationValue, 16 * c, 21 * c, top, bottom, i));
            // The send cell appears only in calibrate mode.
            if (mode == kModeCalibrate)
                line.cells.push_back(Cell(CellKind::kCalibrationSend, 22 * c, 25 * c, top, bottom, i));
            break;
        case LineKind::kBound:
            line.cells.push_back(Cell(CellKind::kBoundValue, 14 * c, 19 * c, top, bottom, i));
            line.data = QRect(QPoint(20 * c, top + 2), QPoint(24 * c, bottom));
            break;
        case LineKind::kWindTable:
            // Wind-table cells are 6c wide, starting at 9c, one per table column; without a table
            // the line has no cells.
            for (int j = 0; j < (sources.table != nullptr ? sources.table->Columns() : 0); ++j)
                line.cells.push_back(
                    Cell(CellKind::kWindTable, (9 + 6 * j) * c, (15 + 6 * j) * c, top, bottom, i, j));
            break;
        }
        m_lines.push_back(std::move(line));
    }
}

// Returns the first cell in line order that contains p. On a miss, *line and *cell are left
// untouched.
bool InstrumentLines::HitTest(QPoint p, int* line, int* cell) const {
    for (std::size_t i = 0; i < m_lines.size(); ++i)
        for (std::size_t j = 0; j < m_lines[i].cells.size(); ++j)
            if (m_lines[i].cells[j].rect.contains(p)) {
                *line = static_cast<int>(i);
                *cell = static_cast<int>(j);
                return true;
            }
    return false;
}

std::string InstrumentLines::CellText(const InstrumentCell& cell, const InstrumentSources& s) {
    InstrumentSystem* system = s.system;
    switch (cell.kind) {
    case CellKind::kOutputVariable: {
        // Rows past kOutputRows and a missing system give empty text instead of reading a
        // nonexistent row.
        if (system == nullptr || cell.item >= InstrumentSystem::kOutputRows) return {};
        const int v = system->Row(cell.item).variable.load();
        return v >= 0 ? Padded(g_variables.GetName(v)) : std::string();
    }
    case CellKind::kOutputChannel: {
        if (system == nullptr || cell.item >= InstrumentSystem::kOutputRows) return {};
        const int v = system->Row(cell.item).variable.load();
        const int channel = system->Row(cell.item).channel.load();
        // Blank only when both the variable and the channel are unset; a row with a variable but
        // channel -1 prints "-1".
        if (v < 0 && channel < 0) return {};
        char text[16];
        CSnprintf(text, sizeof text, "%2d", channel);
        return text;
    }
    case CellKind::kCalibrationValue: {
        // User variables take precedence over the system's calibration texts.
        if (s.userVariables != nullptr) {
            std::string text;
            return s.userVariables->ListText(cell.item, text) ? text : std::string();
        }
        return system != nullptr ? system->CalibrationText(cell.item).value_or("") : std::string();
    }
    case CellKind::kCalibrationSend: return "R";
    case CellKind::kBoundValue:
        return system != nullptr ? system->BoundText(cell.item).value_or("") : std::string();
    case CellKind::kWindTable:
        return s.table != nullptr ? s.table->ValueText(cell.item, cell.column) : std::string();
    }
    return {};
}

std::string InstrumentLines::LineName(const InstrumentLine& line, const InstrumentSources& s) const {
    switch (line.kind) {
    case LineKind::kOutput: {
        // Only the NMEA output definitions name their outputs.
        if (s.system == nullptr || !HasNameColumn(s.type)) return {};
        const int channel = s.system->Row(line.item).channel.load();
        return channel >= 0 ? s.system->OutputText(channel).value_or("") : std::string();
    }
    case LineKind::kCalibration:
    case LineKind::kWideCalibration:
    case LineKind::kOckamCalibration:
        if (s.userVariables != nullptr) {
            const CalibrationEntry* e = s.userVariables->ListName(line.item);
            return e != nullptr ? std::string(e->name) : std::string();
        }
        return s.system != nullptr ? s.system->CalibrationItem(line.item).value_or("") : std::string();
    case LineKind::kBound: {
        const int count = s.system != nullptr ? s.system->BoundCount() : 0;
        // Rows past BoundCount are named "latitude[m]" for the first extra row and "longitude[m]"
        // for the rest. With 3 bounds, row 3 is latitude and row 4 is longitude. A null system
        // gives count 0, so BoundItem is never reached without one.
        if (line.item < count) return Padded(g_variables.GetName(s.system->BoundItem(line.item)));
        return line.item == count ? "latitude[m]" : "longitude[m]";
    }
    // Row names are cut to 7 characters.
    case LineKind::kWindTable: return TrueWindCorrectionTable::RowName(line.item).substr(0, 7);
    }
    return {};
}

// Only output and bound lines have a data variable; every other line, and any line without a
// system, gives -1.
int InstrumentLines::DataVariable(const InstrumentLine& line, const InstrumentSources& s) {
    if (s.system == nullptr) return -1;
    if (line.kind == LineKind::kOutput && line.item < InstrumentSystem::kOutputRows)
        return s.system->Row(line.item).variable.load();
    if (line.kind == LineKind::kBound && line.item < s.system->BoundCount())
        return s.system->BoundItem(line.item);
    return -1;
}

std::string InstrumentLines::DataText(const InstrumentLine& line, const InstrumentSources& s) {
    const int v = DataVariable(line, s);
    return v >= 0 ? g_variables.FormatCurrent(v, 5) : std::string();
}

void InstrumentLines::DrawCell(QPainter& dc, const InstrumentCell& cell, const InstrumentSources& s,
                               bool highlighted, const QColor& face) const {
    // The caller's pen is saved and restored, so the highlight's black pen does not carry over.
    const QPen ink = dc.pen();
    if (highlighted) {
        // Black on the fixed yellow, framed in black, whatever the palette.
        dc.setPen(Qt::black);
        dc.setBrush(HighlightColour());
        // QPainter outlines a QRect one pixel past its right and bottom edges, so the rect is
        // shrunk to keep the frame inside the cell.
        dc.drawRect(cell.rect.adjusted(0, 0, -1, -1));
        dc.setBrush(Qt::NoBrush);
    } else {
        dc.fillRect(cell.rect, face);
    }
    const QString text = Q(CellText(cell, s));
    const QRect& r = cell.rect;
    if (!text.isEmpty()) {
        switch (cell.kind) {
        case CellKind::kOutputVariable:
            DrawAlignedText(dc, TA_LEFT, r.left() + 2, r.top() + 2, text);
            break;
        case CellKind::kCalibrationSend:
            // The send mark is right-aligned a third of the way in from the cell's right edge.
            DrawAlignedText(dc, TA_RIGHT, r.right() - r.width() / 3, r.top() + 2, text);
            break;
        default: DrawAlignedText(dc, TA_RIGHT, r.right() - 2, r.top() + 2, text); break;
        }
    }
    dc.setPen(ink);
}

void InstrumentLines::DrawData(QPainter& dc, const InstrumentLine& line, const InstrumentSources& s,
                               const QColor& face) const {
    // Nothing is painted when the line has no data area or no variable to show.
    if (line.data.isEmpty() || DataVariable(line, s) < 0) return;
    dc.fillRect(line.data, face);
    FontTextOut(dc, TA_RIGHT | TA_TOP, line.data.right() - 1, line.data.top(), DataText(line, s), 1);
}

void InstrumentLines::DrawHeading(QPainter& dc, const InstrumentSources& s, int clientWidth) const {
    const int c = m_c, y = m_h / 4;
    auto left = [&](int x, const char* t) { DrawAlignedText(dc, TA_LEFT, x, y, t); };
    auto right = [&](int x, const char* t) { DrawAlignedText(dc, TA_RIGHT, x, y, t); };
    switch (m_mode) {
    case kModeOutput:
        left(2 * c + 2, "variables");
        right(19 * c - 2, "chan");
        right(24 * c, "data");
        if (HasNameColumn(s.type)) right(32 * c, "Name");
        break;
    case kModeBounds:
        left(2 * c + 2, "variables");
        right(19 * c - 2, "bound");
        right(24 * c, "data");
        break;
    case kModeWindTable:
        if (s.table == nullptr) return;  // a failed read draws nothing at all
        for (int j = 0; j < s.table->Columns(); ++j)
            right((15 + 6 * j) * c - 2, TrueWindCorrectionTable::ColumnName(j).c_str());
        break;
    default: {
        left(2 * c + 2, "variables");
        int x = 19;
        if (!m_userVariables) {
            // The three data positions, 25, 21 and 19, match the right edges of the wide, Ockam
            // and plain calibration value cells built in Build.
            if (s.type == 2 || s.type == 4 || s.type == 5 || s.type == 6) x = 25;
            else if (s.type == 3) x = 21;
        }
        right(x * c, "data");
        break;
    }
    }
    // The heading rule lies 4 px above the first row; with h = 16, it is at 24.
    const int under = RowY(0) - 4;
    // Coordinates are narrowed to 16 bits for DrawLineRop.
    DrawLineRop(kLineCopyPen, 0, dc, static_cast<std::int16_t>(2 * c), static_cast<std::int16_t>(under),
                static_cast<std::int16_t>(clientWidth - 2 * c), static_cast<std::int16_t>(under),
                dc.pen().color());
}

// Returns, for each text Draw would paint, the rectangle its ink covers and the room it may use.
// The placements repeat those in DrawHeading, DrawCell and DrawData, so any change to one must be
// made in both. The list is empty when cleared.
std::vector<InstrumentTextBox> InstrumentLines::TextBoxes(const InstrumentSources& s,
                                                          const QFont& viewFont,
                                                          const QFont& dataFont,
                                                          int clientWidth) const {
    std::vector<InstrumentTextBox> boxes;
    if (m_mode < 0) return boxes;
    const QFontMetrics fm(viewFont), dm(dataFont);
    // Where DrawAlignedText puts a text: its top at y, starting or ending at x.
    auto ink = [&](const QFontMetrics& m, unsigned align, int x, int y, const QString& t) {
        const int w = m.horizontalAdvance(t);
        // For TA_RIGHT, x is the text's right end: a 40 px text at x = 100 covers 60 to 100.
        return QRect((align & TA_RIGHT) != 0 ? x - w : x, y, w, m.height());
    };
    auto add = [&](const QString& t, const QRect& r, const QRect& room) {
        if (!t.isEmpty()) boxes.push_back({t.toStdString(), r, room});
    };
    // The headings: each only has to stay clear of the others.
    const int c = m_c, y = m_h / 4;
    // The same headings as DrawHeading; the wind-table column names are added separately below.
    std::vector<std::pair<unsigned, std::pair<int, const char*>>> headings;
    switch (m_mode) {
    case kModeOutput:
        headings = {{TA_LEFT, {2 * c + 2, "variables"}}, {TA_RIGHT, {19 * c - 2, "chan"}},
                    {TA_RIGHT, {24 * c, "data"}}};
        if (HasNameColumn(s.type)) headings.push_back({TA_RIGHT, {32 * c, "Name"}});
        break;
    case kModeBounds:
        headings = {{TA_LEFT, {2 * c + 2, "variables"}}, {TA_RIGHT, {19 * c - 2, "bound"}},
                    {TA_RIGHT, {24 * c, "data"}}};
        break;
    case kModeWindTable:
        break;
    default: {
        int x = 19;
        if (!m_userVariables) {
            if (s.type == 2 || s.type == 4 || s.type == 5 || s.type == 6) x = 25;
            else if (s.type == 3) x = 21;
        }
        headings = {{TA_LEFT, {2 * c + 2, "variables"}}, {TA_RIGHT, {x * c, "data"}}};
        break;
    }
    }
    for (const auto& [align, at] : headings) {
        const QRect r = ink(fm, align, at.first, y, at.second);
        // A heading's room is exactly its own ink.
        add(at.second, r, r);
    }
    if (m_mode == kModeWindTable && s.table != nullptr)
        for (int j = 0; j < s.table->Columns(); ++j) {
            const QString t = Q(TrueWindCorrectionTable::ColumnName(j));
            const QRect r = ink(fm, TA_RIGHT, (15 + 6 * j) * c - 2, y, t);
            add(t, r, r);
        }
    for (const InstrumentLine& line : m_lines) {
        const QRect band(0, line.bandTop, clientWidth, line.bandBottom - line.bandTop);
        for (const InstrumentCell& cell : line.cells) {
            const QString t = Q(CellText(cell, s));
            const QRect& r = cell.rect;
            QRect at;
            switch (cell.kind) {
            case CellKind::kOutputVariable: at = ink(fm, TA_LEFT, r.left() + 2, r.top() + 2, t); break;
            case CellKind::kCalibrationSend:
                at = ink(fm, TA_RIGHT, r.right() - r.width() / 3, r.top() + 2, t);
                break;
            default: at = ink(fm, TA_RIGHT, r.right() - 2, r.top() + 2, t); break;
            }
            add(t, at, r);
        }
        // The name has the room up to the next thing drawn to its right.
        const QString name = Q(LineName(line, s));
        // A calibration name at 2c with its value cell at 14c gets room from 2c to 14c. An output
        // name at 26c + 2 has nothing to its right, so it gets room up to the client width.
        int right = clientWidth;
        for (const InstrumentCell& cell : line.cells)
            if (cell.rect.left() > line.name.x()) right = std::min(right, cell.rect.left());
        if (!line.data.isEmpty() && line.data.left() > line.name.x())
            right = std::min(right, line.data.left());
        add(name, ink(fm, TA_LEFT, line.name.x(), line.name.y(), name),
            QRect(line.name.x(), band.top(), right - line.name.x(), band.height()));
        if (!line.data.isEmpty() && DataVariable(line, s) >= 0) {
            // Alongside the current value, the fixed sample "-8888" is measured against the same
            // data box in the data font.
            for (const QString& t : {Q(DataText(line, s)), QStringLiteral("-8888")})
                add(t, ink(dm, TA_RIGHT, line.data.right() - 1, line.data.top(), t), line.data);
        }
    }
    return boxes;
}

void InstrumentLines::Draw(QPainter& dc, const InstrumentSources& s, int clientWidth, int currentLine,
                           int currentCell, const QColor& face, const QColor& ink) const {
    // A cleared layout draws nothing, not even the heading.
    if (m_mode < 0) return;
    dc.setPen(ink);
    // The row rules use a colour derived from the face and ink colours.
    const QColor rule = RuleColour(face, ink);
    DrawHeading(dc, s, clientWidth);
    for (std::size_t i = 0; i < m_lines.size(); ++i) {
        const InstrumentLine& line = m_lines[i];
        for (std::size_t j = 0; j < line.cells.size(); ++j)
            DrawCell(dc, line.cells[j], s, false, face);
        const std::string name = LineName(line, s);
        if (!name.empty()) DrawAlignedText(dc, TA_LEFT, line.name.x(), line.name.y(), Q(name));
        DrawData(dc, line, s, face);
        DrawLineRop(kLineCopyPen, 0, dc, 0, static_cast<std::int16_t>(line.bandBottom),
                    static_cast<std::int16_t>(clientWidth), static_cast<std::int16_t>(line.bandBottom),
                    rule);
    }
    // The highlight is drawn last so it sits over the plain cell drawn in the loop. A current line
    // or cell of -1, or any index out of range, draws no highlight.
    if (currentLine >= 0 && currentLine < static_cast<int>(m_lines.size())) {
        const InstrumentLine& line = m_lines[static_cast<std::size_t>(currentLine)];
        if (currentCell >= 0 && currentCell < static_cast<int>(line.cells.size()))
            DrawCell(dc, line.cells[static_cast<std::size_t>(currentCell)], s, true, face);
    }
}
