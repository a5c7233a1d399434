#pragma once
// The GRIB viewer's resources: command numbers, menus, strings and the toolbar pictures.

#include <QIcon>
#include <vector>

#include "MenuTable.h"

namespace grib_viewer {

inline constexpr const char* kProgramTitle = "GRIB decoding 2.6";

enum Resource : int {
    IDR_MAINFRAME = 2,     ///< the frame's menu without a document, the toolbar, the icon
    IDR_GRIBTYPE = 3,      ///< the document template and its menu
    IDD_ABOUTBOX = 100,
    IDS_GRID_QUESTION = 101,
    IDD_SELECT_GRIB = 102,
    IDD_DATA_TYPE = 103,
};

enum Command : int {
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_PRINT_SETUP = 57606,
    ID_FILE_PRINT = 57607,
    ID_FILE_PRINT_PREVIEW = 57609,
    ID_FILE_MRU_FILE1 = 57616,
    ID_FILE_MRU_FILE4 = 57619,
    ID_EDIT_COPY = 57634,
    ID_EDIT_CUT = 57635,
    ID_EDIT_PASTE = 57637,
    ID_EDIT_UNDO = 57643,
    ID_WINDOW_NEW = 57648,
    ID_VIEW_TOOLBAR = 59392,
    ID_VIEW_STATUS_BAR = 59393,
    ID_INDICATOR_CAPS = 59137,
    ID_INDICATOR_NUM = 59138,
    ID_INDICATOR_SCRL = 59139,
    ID_VIEW_SELECT_DATA = 32771,
};

/// Registers the menus (resources 2 and 3) and the strings; safe to call more than once.
void RegisterGribResources();

/// The toolbar's buttons: New, Open, Save, Cut, Copy, Paste, Print, About.
const std::vector<ToolButtonDef>& ToolbarButtons();
/// Picture i of the toolbar strip.
QIcon ToolbarImage(int i);
/// The program's icon.
QIcon GribIcon();

}  // namespace grib_viewer
