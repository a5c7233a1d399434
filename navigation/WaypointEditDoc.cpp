/*
 * Holds the areas and marks of the waypoint text file as trees of owned areas and items.
 * ReadWaypointFile fills them, the setters and area operations change them, and Text turns them
 * back into the file's layout for WriteWaypointFile. Each change raises modified, and only a
 * successful write clears it. Names and codes pass through NameText so each stays one blank-free
 * token when the file is read again.
 */
#include "WaypointEditDoc.h"

#include "AtomicFile.h"
#include "Position.h"
#include "TextLines.h"
#include "TypedPosition.h"
#include "UiServices.h"
#include "VariableDescriptor.h"

namespace {
constexpr std::size_t kMarkLineChars = 79;
constexpr const char* kNoSpaces = "ERROR: no spaces allowed in latitude or longitude";
constexpr const char* kNoName = "ERROR: a mark needs a name";
constexpr const char* kNoCode = "ERROR: a mark needs a code";
}  // namespace

// Cuts first, then replaces blanks, so "North Bay Marina" with max 12 becomes "North_Bay_Ma".
std::string VEdWayDc::NameText(const std::string& text, std::size_t max) {
    std::string s = text.substr(0, max);
    for (char& c : s)
        if (c == ' ') c = '_';
    return s;
}

bool VEdWayDc::ReadWaypointFile(const std::filesystem::path& file) {
    std::vector<TextLine> lines;
    if (!ReadTextLines(file, kMarkLineChars, lines)) return false;
    WaypointArea* area = nullptr;
    for (const auto& l : lines) {
        const auto& t = l.tokens;
        // The '=' line is tested first, so the terminator is never taken as an area name, even
        // before any area has started.
        if (t.size() == 1 && t[0][0] == '=') break;
        // Until the first area line only one-token lines are looked at, so area is never null when
        // a mark is appended.
        if (area == nullptr) {
            if (t.size() != 1) continue;
        }
        if (t.size() == 1) {
            areas.push_back(std::make_unique<WaypointArea>());
            area = areas.back().get();
            area->name = t[0];
        } else if (t.size() == 5) {
            auto item = std::make_unique<WaypointItem>();
            item->name = t[1];
            item->code = t[2];
            position p;
            p.SetLatitudeText(t[3].c_str());
            p.SetLongitudeText(t[4].c_str());
            item->lat = p.Lat();
            item->lon = p.Lon();
            area->items.push_back(std::move(item));
        } else if (!t.empty()) {
            break;  // a line of another shape ends the list
        }
    }
    return true;
}

std::string VEdWayDc::Text() const {
    std::string text;
    // Numbers run from 1 across all areas, one above the index the store counts for the same mark.
    int sequence = 0;
    for (const auto& a : areas) {
        text += a->name + "\n";
        for (const auto& item : a->items) {
            position p(item->lat, item->lon);
            text += FormatText("%4d ", ++sequence);
            text += FormatText("%-10s %-3s  %s  %s\n", item->name.c_str(), item->code.c_str(),
                               p.LatitudeText(), p.LongitudeText());
            // A blank line follows every fifth mark: seven marks in one area give marks 1 to 5, a
            // blank line, marks 6 and 7, then the area's closing blank line.
            if (sequence % 5 == 0) text += "\n";
        }
        text += "\n";
    }
    // Both this reader and the store's compile stop at the '=' line, so the note after it is never
    // read as data.
    text += "=======\nIMPORTANT: do NOT REMOVE above line of ='s\n\n";
    return text;
}

bool VEdWayDc::WriteWaypointFile(const std::filesystem::path& file) {
    std::string why;
    if (!WriteFileAtomically(file, Text(), &why)) {
        Ui().MessageBox("cannot write " + file.string() + ": " + why);
        return false;
    }
    modified = false;
    return true;
}

bool VEdWayDc::SetName(WaypointItem& item, const std::string& text) {
    if (text.empty()) {
        Ui().MessageBox(kNoName, MB_OK | MB_ICONWARNING);
        return false;
    }
    modified = true;
    item.name = NameText(text);
    return true;
}

bool VEdWayDc::SetCode(WaypointItem& item, const std::string& text) {
    if (text.empty()) {
        Ui().MessageBox(kNoCode, MB_OK | MB_ICONWARNING);
        return false;
    }
    modified = true;
    item.code = NameText(text, 3);
    return true;
}

bool VEdWayDc::SetLatitude(WaypointItem& item, const std::string& text) {
    return SetPositionText(item, text, false);
}

bool VEdWayDc::SetLongitude(WaypointItem& item, const std::string& text) {
    return SetPositionText(item, text, true);
}

bool VEdWayDc::SetPositionText(WaypointItem& item, const std::string& text, bool longitude) {
    modified = true;
    if (text.find(' ') != std::string::npos) {
        Ui().MessageBox(kNoSpaces, MB_OK | MB_ICONWARNING);
        return false;
    }
    // An empty result, for an empty or refused text, leaves both coordinates as they were.
    const auto typed = TakeTypedAngle(text, longitude);
    if (!typed) return false;
    (longitude ? item.lon : item.lat) = *typed;
    return true;
}

WaypointArea* VEdWayDc::NewArea(const std::string& name) {
    if (name.empty()) return nullptr;
    modified = true;
    areas.push_back(std::make_unique<WaypointArea>());
    areas.back()->name = NameText(name);
    return areas.back().get();
}

void VEdWayDc::RenameArea(WaypointArea& area, const std::string& name) {
    if (name.empty()) return;
    modified = true;
    area.name = NameText(name);
}

void VEdWayDc::CutArea(std::size_t index) {
    if (index >= areas.size()) return;
    modified = true;
    // Moving into the clipboard deletes any area held there; the slot left null is then erased.
    areaClipboard = std::move(areas[index]);
    areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(index));
}

bool VEdWayDc::PasteArea(std::size_t index) {
    if (!areaClipboard) return false;
    modified = true;
    // Clamping turns any large index into an append; the move empties the clipboard, so a second
    // paste returns false until the next cut.
    if (index > areas.size()) index = areas.size();
    areas.insert(areas.begin() + static_cast<std::ptrdiff_t>(index), std::move(areaClipboard));
    return true;
}

std::unique_ptr<WaypointItem> VEdWayDc::NewItem() {
    auto item = std::make_unique<WaypointItem>();
    item->name = "t";
    item->code = "t";
    return item;
}
