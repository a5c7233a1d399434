// The GRIB viewer's menus, strings and pictures.
#include "GribResources.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include "../GribIconTile.h"
#include "App.h"
#include "StringTable.h"

namespace grib_viewer {

namespace {

// Four items, MRU1 to MRU4, all labelled "Recent File" at first. The application's update handler
// later renames them from the stored list, or disables and hides them.
std::vector<MenuItemDef> RecentFileItems() {
    std::vector<MenuItemDef> items;
    for (int id = ID_FILE_MRU_FILE1; id <= ID_FILE_MRU_FILE4; ++id)
        items.push_back({"Recent File", id, {}});
    return items;
}

// The menu used with no document open: File, View and Help only, with no Close, Save or Print.
std::vector<MenuItemDef> FrameMenu() {
    std::vector<MenuItemDef> file = {{"&New\tCtrl+N", ID_FILE_NEW, {}},
                                     {"&Open...\tCtrl+O", ID_FILE_OPEN, {}},
                                     Separator(),
                                     {"P&rint Setup...", ID_FILE_PRINT_SETUP, {}},
                                     Separator()};
    // The recent-file items go between the Print Setup and Exit separators.
    for (auto& item : RecentFileItems()) file.push_back(std::move(item));
    file.push_back(Separator());
    file.push_back({"E&xit", ID_APP_EXIT, {}});
    return {
        {"&File", 0, file},
        {"&View", 0, {{"&Toolbar", ID_VIEW_TOOLBAR, {}}, {"&Status Bar", ID_VIEW_STATUS_BAR, {}}}},
        {"&Help", 0, {{"&About Grib...", ID_APP_ABOUT, {}}}},
    };
}

// The menu used while a document window is active. It adds Close, Save, printing, Edit, Select
// Data and Window to the frame menu.
std::vector<MenuItemDef> DocumentMenu() {
    std::vector<MenuItemDef> file = {{"&New\tCtrl+N", ID_FILE_NEW, {}},
                                     {"&Open...\tCtrl+O", ID_FILE_OPEN, {}},
                                     {"&Close", ID_FILE_CLOSE, {}},
                                     {"&Save\tCtrl+S", ID_FILE_SAVE, {}},
                                     {"Save &As...", ID_FILE_SAVE_AS, {}},
                                     Separator(),
                                     {"&Print...\tCtrl+P", ID_FILE_PRINT, {}},
                                     {"Print Pre&view", ID_FILE_PRINT_PREVIEW, {}},
                                     {"P&rint Setup...", ID_FILE_PRINT_SETUP, {}},
                                     Separator()};
    for (auto& item : RecentFileItems()) file.push_back(std::move(item));
    file.push_back(Separator());
    file.push_back({"E&xit", ID_APP_EXIT, {}});
    return {
        {"&File", 0, file},
        {"&Edit",
         0,
         {{"&Undo\tCtrl+Z", ID_EDIT_UNDO, {}},
          Separator(),
          {"Cu&t\tCtrl+X", ID_EDIT_CUT, {}},
          {"&Copy\tCtrl+C", ID_EDIT_COPY, {}},
          {"&Paste\tCtrl+V", ID_EDIT_PASTE, {}}}},
        {"&View",
         0,
         {{"&Toolbar", ID_VIEW_TOOLBAR, {}},
          {"&Status Bar", ID_VIEW_STATUS_BAR, {}},
          {"Select &Data", ID_VIEW_SELECT_DATA, {}}}},
        {"&Window",
         0,
         {{"&New Window", ID_WINDOW_NEW, {}},
          {"&Cascade", ID_WINDOW_CASCADE, {}},
          {"&Tile", ID_WINDOW_TILE_HORZ, {}},
          {"&Arrange Icons", ID_WINDOW_ARRANGE, {}}}},
        {"&Help", 0, {{"&About Grib...", ID_APP_ABOUT, {}}}},
    };
}

// Prompts: the status bar text, then the tool tip after '\n'.
const StringRegistrar g_strings{
    {IDS_GRID_QUESTION,
     "Data does not appear to be in a lat/long grid. Click OK to continue; else CANCEL."},
    {ID_FILE_NEW, "Create a new document\nNew"},
    {ID_FILE_OPEN, "Open an existing document\nOpen"},
    {ID_FILE_CLOSE, "Close the active document\nClose"},
    {ID_FILE_SAVE, "Save the active document\nSave"},
    {ID_FILE_SAVE_AS, "Save the active document with a new name\nSave As"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
    {ID_FILE_PRINT, "Print the active document\nPrint"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
    {ID_EDIT_CUT, "Cut the selection and put it on the Clipboard\nCut"},
    {ID_EDIT_COPY, "Copy the selection and put it on the Clipboard\nCopy"},
    {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    {ID_APP_ABOUT, "Display program information, version number and copyright\nAbout"},
    {ID_APP_EXIT, "Quit the application\nExit"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    {ID_VIEW_SELECT_DATA, "select grib file for details"},
    {ID_WINDOW_NEW, "Open another window for the active document\nNew Window"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},
};

// A 16 x 16 transparent canvas that each toolbar image is drawn on.
QPixmap Blank() {
    QPixmap p(16, 16);
    p.fill(Qt::transparent);
    return p;
}

// A page outline with its top-right corner cut off by 3 px, filled white. For r = (3.5, 1.5, 10,
// 13), the cut runs from (10.5, 1.5) to (13.5, 4.5). The pen comes from the caller, and the brush
// is left white.
void Page(QPainter& g, QRectF r) {
    QPainterPath path;
    path.moveTo(r.left(), r.top());
    path.lineTo(r.right() - 3, r.top());
    path.lineTo(r.right(), r.top() + 3);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    g.setBrush(Qt::white);
    g.drawPath(path);
}

}  // namespace

void RegisterGribResources() {
    // Must run before a frame loads these menus by id; InitInstance calls it before creating
    // CMainFrame.
    RegisterMenu(IDR_MAINFRAME, FrameMenu());
    RegisterMenu(IDR_GRIBTYPE, DocumentMenu());
}

const std::vector<ToolButtonDef>& ToolbarButtons() {
    // Each entry is a command id with its image index for ToolbarImage (0 to 7). The {0, -1}
    // entries lie between the file, edit and print groups.
    static const std::vector<ToolButtonDef> buttons = {
        {ID_FILE_NEW, 0},  {ID_FILE_OPEN, 1},  {ID_FILE_SAVE, 2}, {0, -1},
        {ID_EDIT_CUT, 3},  {ID_EDIT_COPY, 4},  {ID_EDIT_PASTE, 5}, {0, -1},
        {ID_FILE_PRINT, 6}, {ID_APP_ABOUT, 7},
    };
    return buttons;
}

QIcon ToolbarImage(int i) {
    // Any index outside 0 to 7 falls through to the default and gives a blank, transparent icon.
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    // The coordinates end in .5 so that a 1 px antialiased line covers whole pixels instead of
    // blurring over two.
    g.setPen(QPen(Qt::black, 1));
    switch (i) {
    case 0:  // new: a blank page
        Page(g, {3.5, 1.5, 10, 13});
        break;
    case 1:  // open: a folder
        g.setBrush(QColor(230, 200, 90));
        g.drawRect(QRectF(1.5, 4.5, 13, 9));
        g.drawRect(QRectF(1.5, 2.5, 5, 2));
        break;
    case 2:  // save: a disk
        g.setBrush(QColor(60, 60, 140));
        g.drawRect(QRectF(1.5, 1.5, 13, 13));
        g.setBrush(Qt::white);
        g.drawRect(QRectF(4.5, 1.5, 7, 5));
        break;
    case 3:  // cut: scissors
        g.drawEllipse(QRectF(2.5, 10.5, 4, 4));
        g.drawEllipse(QRectF(9.5, 10.5, 4, 4));
        g.drawLine(QPointF(5, 11), QPointF(11, 1));
        g.drawLine(QPointF(11, 11), QPointF(5, 1));
        break;
    case 4:  // copy: two pages
        Page(g, {1.5, 1.5, 8, 10});
        Page(g, {6.5, 4.5, 8, 10});
        break;
    case 5:  // paste: a board with a page
        g.setBrush(QColor(170, 120, 60));
        g.drawRect(QRectF(1.5, 2.5, 10, 12));
        // Page leaves the brush white, which is drawn on top of the brown board.
        Page(g, {6.5, 6.5, 8, 8.5});
        break;
    case 6:  // print: a printer
        Page(g, {4.5, 1.5, 7, 6});
        g.setBrush(QColor(200, 200, 200));
        g.drawRect(QRectF(1.5, 7.5, 13, 5));
        // The lower page is the sheet coming out below the grey printer body.
        Page(g, {4.5, 11.5, 7, 3});
        break;
    case 7:  // about: a question mark
        g.setBrush(QColor(255, 255, 200));
        g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
        g.setFont(QFont("Sans", 9, QFont::Bold));
        // The question mark is centred in the whole 16 x 16 image, on top of the circle.
        g.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, "?");
        break;
    default:
        break;
    }
    return QIcon(p);
}

QIcon GribIcon() {
    // Lines are drawn on the shared tile, with grid lines at k = 8, 15, 22 and 29 (steps of 7
    // while below 32), spanning 2 to 30 in each direction.
    QPixmap p = GribIconTile();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(120, 140, 180), 1));
    for (int k = 8; k < 32; k += 7) {
        g.drawLine(QPointF(k, 2), QPointF(k, 30));
        g.drawLine(QPointF(2, k), QPointF(30, k));
    }
    g.setPen(QPen(Qt::black, 2));
    // The arrow shaft runs from the lower left (8, 24) to the upper right (24, 8); the two short
    // strokes from (24, 8) form its head.
    g.drawLine(QPointF(8, 24), QPointF(24, 8));   // a wind arrow
    g.drawLine(QPointF(24, 8), QPointF(17, 9));
    g.drawLine(QPointF(24, 8), QPointF(23, 15));
    return QIcon(p);
}

}  // namespace grib_viewer
