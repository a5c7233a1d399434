/*
 * Loads a GRIB file and keeps one cut area per distinct valid time, each seeded from the grid of
 * the first message with that time; m_timeTexts holds the matching date text at the same index.
 * Every edit goes through CurrentArea(), which is null until ReadFile succeeds and again after
 * Clear. Text edits and projections spread from the current time index to the later areas. Save
 * takes every flagged area and, within it, every message of that exact valid time that passes the
 * filter, joins their cut bytes in memory and writes the file once.
 */
#include "GribCutModel.h"

#include <cmath>

#include "AtomicFile.h"
#include "Position.h"
#include "TypedPosition.h"
#include "UiServices.h"

namespace {

// Converts P1 to seconds by time unit 0, 1 or 2 (times 60, 3600 or 86400), so unit 1 with P1 = 6
// gives 21600; any other unit gives 0.
std::int32_t ForecastOffsetSeconds(const GribMessage& m)
{
    switch (m.TimeUnit()) {
    case 0: return m.P1() * 60;
    case 1: return m.P1() * 3600;
    case 2: return m.P1() * 86400;
    default: return 0;
    }
}

// False when the area's setter refuses the text, and also for a field value outside the four
// cases.
bool Apply(CutArea& area, AreaField field, const std::string& text)
{
    switch (field) {
    case AreaField::CentreLat: return area.SetCentreLat(text);
    case AreaField::CentreLon: return area.SetCentreLon(text);
    case AreaField::LatRange: return area.SetLatRange(text);
    case AreaField::LonRange: return area.SetLonRange(text);
    }
    return false;
}

std::string TextOf(const CutArea& area, AreaField field)
{
    switch (field) {
    case AreaField::CentreLat: return area.CentreLatText();
    case AreaField::CentreLon: return area.CentreLonText();
    case AreaField::LatRange: return area.LatRangeText();
    case AreaField::LonRange: return area.LonRangeText();
    }
    return {};
}

} // namespace

void GribCutModel::Clear()
{
    m_messages.clear();
    m_areas.clear();
    m_timeTexts.clear();
    m_timeIndex = -1;
}

bool GribCutModel::ReadFile(const std::filesystem::path& path)
{
    // Clearing first means a failed read leaves an empty model with time index -1 rather than the
    // old file's areas.
    Clear();
    auto list = ReadGribFile(path, GribTool::Trim);
    if (!list || list->empty())
        return false;
    m_messages = std::move(*list);
    for (const auto& m : m_messages) {
        // The list comes back ascending by valid time, so skipping every time not later than the
        // last area's keeps one area per distinct time; valid times 0, 0 and 6 give two areas,
        // both taken from the first message of their time.
        if (!m_areas.empty() && m->ValidTime() <= m_areas.back().validTime)
            continue;
        CutArea area(m->ValidTime(), ForecastOffsetSeconds(*m));
        m->GetBounds(area.west, area.north, area.east, area.south);
        m_areas.push_back(area);
        m_timeTexts.push_back(m->DateText());
    }
    // Safe here because the non-empty list always produces at least one area.
    m_timeIndex = 0;
    return true;
}

void GribCutModel::SelectTime(int index)
{
    if (index >= 0 && index < static_cast<int>(m_areas.size()))
        m_timeIndex = index;
}

CutArea* GribCutModel::CurrentArea()
{
    return m_timeIndex >= 0 && m_timeIndex < static_cast<int>(m_areas.size())
               ? &m_areas[static_cast<std::size_t>(m_timeIndex)]
               : nullptr;
}

const CutArea* GribCutModel::CurrentArea() const
{
    // Calls the non-const overload only to find the area and changes nothing.
    return const_cast<GribCutModel*>(this)->CurrentArea();
}

bool GribCutModel::Passes(CutFilter filter, int parameter)
{
    switch (filter) {
    case CutFilter::Wind: return parameter != 2;
    case CutFilter::Press: return parameter == 2;
    case CutFilter::All: break;
    }
    return true;
}

void GribCutModel::SetSaveFlag(bool save)
{
    if (CutArea* area = CurrentArea())
        area->save = save;
}

void GribCutModel::SetLatStep(int step)
{
    // With m_sameResolution set, every area takes the step, including those before the current
    // one.
    if (step < 0 || step > 3 || CurrentArea() == nullptr)
        return;
    if (m_sameResolution) {
        for (CutArea& a : m_areas)
            a.latStep = step;
    } else {
        CurrentArea()->latStep = step;
    }
}

void GribCutModel::SetLonStep(int step)
{
    if (step < 0 || step > 3 || CurrentArea() == nullptr)
        return;
    if (m_sameResolution) {
        for (CutArea& a : m_areas)
            a.lonStep = step;
    } else {
        CurrentArea()->lonStep = step;
    }
}

std::string GribCutModel::AreaText(AreaField field) const
{
    const CutArea* area = CurrentArea();
    return area ? TextOf(*area, field) : std::string();
}

std::string GribCutModel::ApplyAreaText(AreaField field, const std::string& text)
{
    CutArea* area = CurrentArea();
    if (area == nullptr)
        return {};
    if (!Apply(*area, field, text)) {
        // A centre the reading refuses is said; a blank one, like a range without a number,
        // just leaves the area.
        const bool centre = field == AreaField::CentreLat || field == AreaField::CentreLon;
        if (centre && !IsBlankAnswer(text))
            Ui().MessageBox(TypedDegreesRefusal(text, field == AreaField::CentreLon),
                            MB_OK | MB_ICONWARNING);
        // Handing back the area's unchanged text lets the edit box show the old value again.
        return TextOf(*area, field);
    }
    // The text is rebuilt from the current area and then applied again from the current index
    // onward, so later areas take the same value. A later area whose setter refuses it is left as
    // it was, because Apply's result is ignored.
    const std::string rewritten = TextOf(*area, field);
    for (std::size_t k = static_cast<std::size_t>(m_timeIndex); k < m_areas.size(); ++k)
        Apply(m_areas[k], field, rewritten);
    return rewritten;
}

void GribCutModel::Project(float stepNmPerDay, float bearingDeg)
{
    const CutArea* current = CurrentArea();
    if (current == nullptr)
        return;
    // Every later area is moved from this one centre, converted to integer position units. They
    // are not moved step by step from one another.
    const position centre(
        static_cast<int32_t>(std::lround(current->CentreLat() * geo::kUnitsPerDegree)),
        static_cast<int32_t>(std::lround(current->CentreLon() * geo::kUnitsPerDegree)));
    const std::int64_t start = current->validTime;
    for (std::size_t k = static_cast<std::size_t>(m_timeIndex) + 1; k < m_areas.size(); ++k) {
        CutArea& area = m_areas[k];
        const double seconds = static_cast<double>(area.validTime - start);
        // The distance grows with the time since the current area; an area 12 hours later at 120
        // nm a day moves 60 nm along the bearing.
        const vec move(static_cast<float>(seconds / 86400.0 * stepNmPerDay), bearingDeg);
        const position moved = centre + move;
        area.MoveCentre(static_cast<float>(moved.Lat()) / geo::kUnitsPerDegree,
                        static_cast<float>(moved.Lon()) / geo::kUnitsPerDegree);
    }
}

SaveCheck GribCutModel::CheckSave() const
{
    if (m_messages.empty())
        return SaveCheck::NoMessages;
    if (m_areas.empty())
        return SaveCheck::NoAreas;
    return SaveCheck::Ok;
}

bool GribCutModel::Save(const std::filesystem::path& path, int* cutsWritten,
                        std::string* why) const
{
    // The whole output is built first, so the file is written only once. A cut that comes back
    // null is skipped and not counted. out may end up empty and is still written.
    std::string out;
    int count = 0;
    for (const CutArea& area : m_areas) {
        if (!area.save)
            continue;
        for (const auto& m : m_messages) {
            if (m->ValidTime() != area.validTime || !Passes(m_filter, m->Parameter()))
                continue;
            const auto cut = m->CutMessage(area.west, area.north, area.east, area.south,
                                           area.latStep, area.lonStep);
            if (!cut)
                continue;
            out.append(reinterpret_cast<const char*>(cut->data()), cut->size());
            ++count;
        }
    }
    if (!WriteFileAtomically(path, out, why))
        return false;
    // The count is reported only after the write succeeds.
    if (cutsWritten != nullptr)
        *cutsWritten = count;
    return true;
}
