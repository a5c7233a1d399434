#pragma once
// The waypoint editor's document: the areas of "j_way01.d" with their marks, read whole, edited,
// and written back in the file's own layout. It lives for one opening of the editor.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

/// One mark as the editor holds it.
struct WaypointItem {
    std::string name;  ///< at most 12 characters, no blanks
    std::string code;  ///< at most 3 characters, no blanks
    int32_t lat = 0;   ///< 1/360000 degree
    int32_t lon = 0;
};

struct WaypointArea {
    std::string name;  ///< at most 12 characters, no blanks
    std::vector<std::unique_ptr<WaypointItem>> items;
};

class VEdWayDc {
public:
    /// Reads the file; a file that cannot be opened leaves the document empty (false).
    bool ReadWaypointFile(const std::filesystem::path& file);
    /// Writes every area (the first one too) through a temporary file; marks the document
    /// unmodified. False when the file could not be written (the old file stays).
    bool WriteWaypointFile(const std::filesystem::path& file);
    /// The file's text as WriteWaypointFile writes it.
    std::string Text() const;

    std::vector<std::unique_ptr<WaypointArea>> areas;
    std::unique_ptr<WaypointArea> areaClipboard;
    std::unique_ptr<WaypointItem> itemClipboard;
    bool modified = false;

    // Setters mark the document modified.
    /// An empty name or code is refused with a warning ("ERROR: a mark needs a name" or
    /// "ERROR: a mark needs a code") and the old one stays: the file's line of a mark holds
    /// both, and a line without one is not read back as a mark. False then.
    bool SetName(WaypointItem& item, const std::string& text);
    bool SetCode(WaypointItem& item, const std::string& text);
    /// A text with a blank is refused with the warning "ERROR: no spaces allowed in latitude or
    /// longitude" (the document still counts as modified); a text that ReadTypedAngle refuses
    /// is refused with its message, and an empty one without a word. False then, and the mark
    /// keeps its old value.
    bool SetLatitude(WaypointItem& item, const std::string& text);
    bool SetLongitude(WaypointItem& item, const std::string& text);

    /// A new area, its name made by the area name rule; appended. Null for an empty name.
    WaypointArea* NewArea(const std::string& name);
    void RenameArea(WaypointArea& area, const std::string& name);
    /// Takes area index out into the area clipboard (an area already there is deleted).
    void CutArea(std::size_t index);
    /// Inserts the clipboard area before index (appended when index is past the end); false
    /// when the clipboard is empty.
    bool PasteArea(std::size_t index);

    /// A new item: name "t", code "t", position 0, 0.
    static std::unique_ptr<WaypointItem> NewItem();

    /// The name rule of areas and items: the first 12 characters, blanks made "_".
    static std::string NameText(const std::string& text, std::size_t max = 12);

private:
    bool SetPositionText(WaypointItem& item, const std::string& text, bool longitude);
};
