/*
 * Loads a file for the viewer and keeps the read's warning state, the parameter list and the wind
 * and current pairs, all rebuilt together on each successful Open. The static helpers format one
 * message's fields for the listing and value table; grid coordinates are in thousandths of a
 * degree and are divided by 1000.
 */
#include "GribFileModel.h"

#include <cmath>
#include <cstdio>

#include "CNumbers.h"

namespace {

bool LatLonOrGaussian(const GribMessage& m) { return m.GridType() == 0 || m.GridType() == 4; }

} // namespace

bool GribFileModel::Open(const std::filesystem::path& path)
{
    GribFileWarnings warnings;
    auto list = ReadGribFile(path, GribTool::Viewer, &warnings);
    if (!list)
        return false;
    // Nothing is replaced until the read succeeds, so a file that cannot be opened leaves the
    // earlier contents in place.
    m_warnings = warnings;
    m_messages = std::move(*list);
    m_parameters.clear();
    for (const auto& m : m_messages)
        m_parameters.push_back(m->Parameter());
    m_windPairs = PairFields(m_messages, kWindBase);
    m_currentPairs = PairFields(m_messages, kCurrentBase);
    return true;
}

bool GribFileModel::NeedsGridQuestion(const GribMessage& message) const
{
    // Once askGrid is turned off, every message counts as selectable whatever its grid type.
    return !LatLonOrGaussian(message) && m_warnings.askGrid;
}

std::vector<int> GribFileModel::SelectableMessages() const
{
    std::vector<int> indexes;
    for (std::size_t k = 0; k < m_messages.size(); ++k) {
        if (!NeedsGridQuestion(*m_messages[k]))
            indexes.push_back(static_cast<int>(k));
    }
    return indexes;
}

std::string GribFileModel::SelectionLine(const GribMessage& message)
{
    char text[16];
    CSnprintf(text, sizeof text, "%3u ", static_cast<unsigned>(message.Parameter()));
    return text + message.DateText();
}

bool GribFileModel::Export(const std::filesystem::path& path, int dataType,
                           std::string* why) const
{
    return ExportCgf(path, dataType, m_windPairs, m_currentPairs, why);
}

std::string GribFileModel::ParameterText(const GribMessage& message)
{
    char text[16];
    CSnprintf(text, sizeof text, "%4u", static_cast<unsigned>(message.Parameter()));
    return text;
}

double GribFileModel::LatitudeStep(const GribMessage& m)
{
    // For grid type 4, La1 = 60000, La2 = 0 and Nj = 61 give 1.0 degree; an Nj of 1 or less gives
    // 0 rather than dividing by zero.
    if (m.GridType() == 4)
        return m.Nj() > 1 ? std::abs(m.La1() - m.La2()) / 1000.0 / (m.Nj() - 1) : 0.0;
    return m.Dj() / 1000.0;
}

std::string GribFileModel::GridLine(const GribMessage& m)
{
    char text[128];
    CSnprintf(text, sizeof text, "%2d %2d %6.2f %7.2f %6.2f %7.2f %5.2f %5.2f %2x %2x",
              m.Ni(), m.Nj(), m.La1() / 1000.0, m.Lo1() / 1000.0, m.La2() / 1000.0,
              m.Lo2() / 1000.0, m.Di() / 1000.0, LatitudeStep(m),
              static_cast<unsigned>(m.ResolutionFlags()),
              static_cast<unsigned>(m.ScanningMode()));
    return text;
}

std::string GribFileModel::ScaleLine(const GribMessage& m)
{
    char text[96];
    CSnprintf(text, sizeof text, "%4hd %4hd %10.4f %2x %4d",
              static_cast<short>(m.DecimalScale()), static_cast<short>(m.BinaryScale()),
              m.Reference(), static_cast<unsigned>(m.BdsFlags()), m.BitsPerValue());
    return text;
}

std::string GribFileModel::ColumnLongitudeText(const GribMessage& m, int column)
{
    // Scanning mode bit 0x80 makes Lo2 the starting longitude; Lo1 = -10000, Di = 500 and column 4
    // give -8.0 before NormaliseLon.
    const int west = (m.ScanningMode() & 0x80) ? m.Lo2() : m.Lo1();
    const double lon = m.NormaliseLon(west / 1000.0 + column * (m.Di() / 1000.0));
    char text[32];
    CSnprintf(text, sizeof text, "%12.3f", lon);
    return text;
}

std::string GribFileModel::RowLatitudeText(const GribMessage& m, int row)
{
    // Bit 0x40 starts from La2 instead. Rows step down by LatitudeStep, so 60.0 with step 0.5
    // gives 58.5 at row 3.
    const int north = (m.ScanningMode() & 0x40) ? m.La2() : m.La1();
    char text[32];
    CSnprintf(text, sizeof text, "%12.3f", north / 1000.0 - row * LatitudeStep(m));
    return text;
}

std::string GribFileModel::CellText(const GribMessage& m, int row, int column)
{
    char text[48];
    // An unpacked message or a row or column out of range gives an empty string, not "x".
    if (!m.IsUnpacked() || row < 0 || row >= m.Rows() || column < 0 || column >= m.Columns())
        return {};
    if (!m.Present(row, column))
        CSnprintf(text, sizeof text, "%12c", 'x');
    else
        CSnprintf(text, sizeof text, "%12.2f", static_cast<double>(m.Value(row, column)));
    return text;
}
