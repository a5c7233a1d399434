#pragma once
// What the grid mesh editor asks of the windows around it: the mesh bar's fields and the four
// small dialogs (new mesh, node, group and save options). The editor is drawing and logic; the
// program puts its bar and dialogs behind these, tests put their own.
#include <functional>
#include <optional>
#include <string>

/// The mesh bar: "Speed" and "Dirn" are read by the editor, the others set when a mesh starts.
class MeshBar {
public:
    virtual ~MeshBar() = default;
    virtual std::string SpeedText() const = 0;
    virtual std::string DirectionText() const = 0;
    virtual void SetSpeedText(const std::string& text) = 0;
    virtual void SetDirectionText(const std::string& text) = 0;
    virtual void SetArrows(bool on) = 0;
    virtual void SetResolutionText(const std::string& text) = 0;
};

/// The "Save Options" choices of one grid save.
struct MeshSaveOptions {
    std::string date;        ///< "yymmdd"
    std::string time;        ///< "hhmm"
    int choice = -1;         ///< -1 none, 0 overwrite, 1 append
    bool fileExists = false; ///< set by the editor before the dialog shows
};

struct MeshDialogs {
    /// "New Mesh...": 0 wind, 1 current.
    std::function<int()> newMesh;
    /// "Edit GRIB Node": speed and direction preset and read back; deleteNode set by "Delete".
    /// True on OK.
    std::function<bool(float* speed, float* direction, bool* deleteNode)> editNode;
    /// "Group Change": scale and rotation read back; deleteGroup set by "Delete group". True on
    /// OK (also after "Delete group").
    std::function<bool(float* scale, float* rotate, bool* deleteGroup)> groupChange;
    /// "Save Options"; true on OK.
    std::function<bool(MeshSaveOptions&)> saveOptions;
    /// The grid file to save to; nullopt when cancelled.
    std::function<std::optional<std::string>()> chooseGridFile;
};
