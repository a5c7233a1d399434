#pragma once
// Menus and toolbars from tables. A menu resource is a list of top-level pop-ups; an item is a
// text and a command number (0 with an empty text is a separator; an item with sub-items is a
// pop-up). A toolbar is a list of buttons {command, image index}; command 0 is a separator.

#include <functional>
#include <string>
#include <vector>

class QAction;
class QIcon;
class QMenu;
class QMenuBar;
class QToolBar;
class QWidget;

struct MenuItemDef {
    std::string text;  ///< "&File", "&New\tCtrl+N": '\t' parts off the shortcut
    int id = 0;
    std::vector<MenuItemDef> items;

    bool IsSeparator() const { return id == 0 && text.empty() && items.empty(); }
    bool IsPopup() const { return !items.empty(); }
};
inline MenuItemDef Separator() { return {}; }

/// Registers menu resource id; a later registration replaces it (an empty one removes it).
void RegisterMenu(int resourceId, std::vector<MenuItemDef> popups);
/// The pop-ups of menu resource id, or null when there is none.
const std::vector<MenuItemDef>* FindMenu(int resourceId);

/// Gives the one action of a command number (made at its first use with the text given).
using ActionSource = std::function<QAction*(int id, const std::string& text)>;

/// Fills menu from item definitions.
void FillMenu(QMenu* menu, const std::vector<MenuItemDef>& items, const ActionSource& actions);
/// Fills a menu bar with the pop-ups of menu resource id; false when it has none.
bool FillMenuBar(QMenuBar* bar, int resourceId, const ActionSource& actions);
/// A new pop-up menu holding pop-up n of menu resource id (parented to parent); null when the
/// resource has no such pop-up.
QMenu* LoadPopup(int resourceId, int n, QWidget* parent, const ActionSource& actions);

struct ToolButtonDef {
    int id = 0;      ///< 0: separator
    int image = -1;  ///< index into the toolbar's picture strip
};
/// Fills toolbar with buttons; image(i) draws picture i. The tool tip is the second part
/// (after '\n') of the command's string-table text, when it has one.
void FillToolBar(QToolBar* toolbar, const std::vector<ToolButtonDef>& buttons,
                 const ActionSource& actions, const std::function<QIcon(int)>& image);

/// "&Open...\tCtrl+O" -> text "&Open..." and shortcut "Ctrl+O".
void SplitMenuText(const std::string& full, std::string& text, std::string& shortcut);
