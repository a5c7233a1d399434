// The program's menus by resource number.
#include "ProgramResources.h"

#include "App.h"
#include "MenuTable.h"
#include "PolarEditor.h"

namespace {

// The "&show" and "&load" pop-ups of one table kind.
MenuItemDef TableMenu(const char* name, int loaded, int showFile, int loadFile) {
    // For example, TableMenu("&navigation polar", 32814, 34027, 34019) gives show, loaded as
    // 32814, show, file as 34027, and load, file as 34019; pop-ups carry id 0.
    return {name,
            0,
            {{"&show", 0, {{"&loaded", loaded, {}}, {"&file ...", showFile, {}}}},
             {"&load", 0, {{"&file ...", loadFile, {}}}}}};
}

// Their mnemonics differ from each other and from the window items beside them in the Display
// menu ("&show data", "new &time plot").
std::vector<MenuItemDef> PolarItems() {
    // Used in two places, the Display menu and the menu registered as kMenuPolars, so a change
    // here shows in both.
    return {
        TableMenu("&navigation polar", 32814, 34027, 34019),
        TableMenu("&performance polar", 32815, 34041, 34034),
        TableMenu("start p&olar", 32936, 34055, 34048),
        TableMenu("adjust wind &angle", 32818, 34069, 34062),
        TableMenu("adjust wind sp&eed", 32822, 34083, 34076),
        TableMenu("start adjust wind an&gle", 34097, 34098, 34090),
        TableMenu("start adj&ust wind speed", 34112, 34113, 34105),
    };
}

// The whole menu is built anew on every call, and WindowMenu calls it once for each menu it makes.
std::vector<MenuItemDef> MainMenu() {
    // The Display items up to the separator, before the polar pop-ups are added.
    std::vector<MenuItemDef> display = {
        {"&what if", 32799, {}},
        {"&list route", 32806, {}},
        {"w&ind plot\tF6", 32807, {}},
        {"&show data", 32809, {}},
        {"start displa&y\tF7", 32896, {}},
        {"lase&r display", 32914, {}},
        {"two-&boat telemetry", 32919, {}},
        {"new &time plot ...", 32838, {}},
        Separator(),
    };
    // The polar pop-ups sit between two separators, followed by the averages and bar items.
    for (auto& t : PolarItems()) display.push_back(std::move(t));
    display.push_back(Separator());
    display.push_back({"&Reset Averages", 32876, {}});
    display.push_back({"&Data Bar", 32847, {}});
    display.push_back({"&Icon Bar", 32987, {}});
    // The File menu's "Recent File" item takes App::kRecentFileFirst as its id rather than a fixed
    // number.
    return {
        {"&File",
         0,
         {{"log report", 32848, {}},
          Separator(),
          {"&New\tCtrl+N", 57600, {}},
          {"&Open...\tCtrl+O", 57601, {}},
          Separator(),
          {"Add Entry to &Log", 34010, {}},
          Separator(),
          {"Recent File", App::kRecentFileFirst, {}},
          Separator(),
          {"E&xit", 57665, {}}}},
        {"&Display", 0, display},
        {"&Instruments",
         0,
         {{"instruments &control ...", 32831, {}},
          {"&user vars control ...", 34203, {}},
          {"chan&ge instruments ...", 32832, {}},
          {"con&figure comms ...", 32846, {}},
          {"show &incoming data...", 34016, {}},
          {"adjust wind s&hear ...", 32824, {}},
          {"&other boat control ...", 32895, {}}}},
        {"&Tools",
         0,
         {{"&MAN OVERBOARD", 32894, {}},
          {"time on time...", 34217, {}},
          {"&Edit log report....", 34000, {}},
          {"Zelor &Corvane", 34220, {}},
          {"&options ...", 32786, {}}}},
        {"&Window",
         0,
         {{"&Cascade", 57650, {}},
          {"&Tile", 57651, {}},
          {"&Arrange Icons", 57649, {}},
          Separator(),
          {"&Navigation\tF8", 32945, {}},
          {"&Next Window\tF9", 32819, {}},
          {"&Previous Window\tShift+F9", 32820, {}}}},
        {"&Help",
         0,
         {{"&Contents", 57666, {}},
          {"&Using Help", 57668, {}},
          Separator(),
          {"&About Veltrane...", 57664, {}}}},
    };
}

// A window's own pop-up ahead of the main menu's Display, Window and Help.
std::vector<MenuItemDef> WindowMenu(MenuItemDef own) {
    // The window's own pop-up comes first, followed by the copied ones in the main menu's order:
    // Display, Window, Help.
    std::vector<MenuItemDef> menu = {std::move(own)};
    // Pop-ups are picked by exact text, mnemonic included, so renaming "&Display", "&Window" or
    // "&Help" in MainMenu would silently drop it here.
    for (const MenuItemDef& popup : MainMenu())
        if (popup.text == "&Display" || popup.text == "&Window" || popup.text == "&Help")
            menu.push_back(popup);
    return menu;
}

// The next-leg window's menu: its route steps.
std::vector<MenuItemDef> NextLegMenu() {
    // Its next and previous items use 32777 and 32778, the same ids as the chart tool bar's
    // buttons and the chart pop-up's waypoint items.
    return WindowMenu({"Wa&ypoints",
                       0,
                       {{"goto &next WP", 32777, {}}, {"goto &prev WP", 32778, {}}, {"&goto Nav WP", 32801, {}}}});
}

// The set-waypoint items: the toolbar's menu 194 and the chart pop-up's waypoints.
std::vector<MenuItemDef> SetWaypointItems() {
    // One list serves both the kMenuSetWaypoint pop-up, which the navigation frame opens from its
    // tool bar, and the chart pop-up's "set waypoint" sub-menu, so both run the same commands.
    return {{"&to boat", 32793, {}},
            {"triangle from &lee", 32795, {}},
            {"RB &from boat", 32792, {}},
            {"triangle from &mid", 32796, {}},
            {"RB from &prev WP", 32794, {}},
            {"by lat, lon&g", 32813, {}},
            {"l&aser RB from boat", 32913, {}},
            {"&Ww/Lw from windward", 34201, {}}};
}

// "Get GRIB file": the weather-file service window, the mailed request over a dragged area, and
// a GRIB or grid file from disk.
std::vector<MenuItemDef> GetGribFileItems() {
    // Shared by the planning pop-up's "Get GRIB file" sub-menu and the menu registered as
    // kMenuGetGribFile.
    return {{"Zelor &Corvane", 34220, {}},
            Separator(),
            {"&zoom Saildocs area", 34223, {}},
            Separator(),
            {"&Find file...", 34221, {}}};
}

// The navigation window's pop-up: view and zoom, layers, chart and waypoints.
std::vector<MenuItemDef> ChartPopupItems() {
    // Many view and waypoint ids (32774, 32803, 32834, 32777, among others) match the chart tool
    // bar's buttons, so a menu item and its button reach the same command.
    return {{"&view",
             0,
             {{"&this leg", 32774, {}},
              {"from boat to &mark", 32775, {}},
              {"on &boat...", 32773, {}},
              {"whole &route", 32825, {}},
              Separator(),
              {"Chart zoom &in", 32803, {}},
              {"Chart zoom &out", 32805, {}},
              {"&pan", 32834, {}},
              {"zoom &full chart", 32835, {}},
              {"Chart &zoom 1:1", 32988, {}},
              {"&last zoom", 34198, {}},
              {"&next zoom", 34199, {}},
              Separator(),
              {"&North up", 32802, {}},
              {"&options ...", 32786, {}},
              {"display &time...", 32798, {}},
              {"&refresh", 32837, {}}}},
            {"&layers",
             0,
             {{"&general ...", 32785, {}},
              {"nord&lyx  ...", 32810, {}},
              {"&hydrographic ...", 32812, {}},
              {"i&sochrones ...", 32865, {}}}},
            {"&planning",
             0,
             {{"&do isochrones", 32783, {}},
              {"op&timum details ...", 32784, {}},
              {"&setup plan", 32869, {}},
              Separator(),
              {"show current", 32866, {}},
              {"show wind", 32867, {}},
              {"show isochrones", 32868, {}},
              {"show animation", 32885, {}},
              {"edit GRIBs", 32893, {}},
              Separator(),
              {"&GRIB View", 34003, {}},
              {"Get GRIB file", 0, GetGribFileItems()}}},
            {"&chart",
             0,
             {{"&colour ...", 32808, {}},
              {"install c&hart ...", 32926, {}},
              {"&uninstall chart ...", 32927, {}},
              {"C&hart system help", 32925, {}},
              {"&update chart folio", 32833, {}},
              {"chart &settings ...", 32923, {}},
              {"s&elect chart ...", 32989, {}},
              {"chart &interaction", 32924, {}},
              {"use &Maptech charts", 32992, {}},
              {"use Ima&ge as chart ...", 1325, {}},
              {"&warp image", 1326, {}}}},
            {"wa&ypoints",
             0,
             {{"goto &next WP", 32777, {}},
              {"goto &prev WP", 32778, {}},
              {"goto &first WP", 32797, {}},
              {"set waypoint", 0, SetWaypointItems()},
              {"drag current waypoint", 34206, {}},
              Separator(),
              {"DR at &WP", 32788, {}},
              {"DR at &GPS", 32789, {}},
              {"DR by &lat, long", 32790, {}},
              Separator(),
              {"&quick route", 32836, {}},
              {"&make route ...", 32779, {}},
              {"&edit waypoints ...", 32870, {}},
              {"&edit high water", 32871, {}},
              {"competito&rs...", 34002, {}}}}};
}

}  // namespace

// Each menu is registered under its resource number; some repeat commands from elsewhere, such as
// 32876 in both Display and the data menu, and these reach a single command.
void RegisterProgramMenus() {
    // A single pop-up wraps the chart items.
    RegisterMenu(kMenuChart, {{"chart", 0, ChartPopupItems()}});
    RegisterMenu(kMenuSetWaypoint, {{"set waypoint", 0, SetWaypointItems()}});
    RegisterMenu(kMenuGetGribFile, {{"Get GRIB file", 0, GetGribFileItems()}});
    RegisterMenu(kMenuMain, MainMenu());
    // Next-leg, laser, two-boat and polar-editor menus all go through WindowMenu, so each gets its
    // own pop-up followed by copies of Display, Window and Help.
    RegisterMenu(kMenuNextLeg, NextLegMenu());
    RegisterMenu(kMenuLaser, WindowMenu({"&Laser",
                                         0,
                                         {{"&change units", 32915, {}},
                                          {"&reset plot", 32916, {}},
                                          {"&options ...", 32917, {}},
                                          {"change &TWD time", 32918, {}}}}));
    RegisterMenu(kMenuTwoBoat, WindowMenu({"&Two-Boat",
                                           0,
                                           {{"show &all boats", 32920, {}},
                                            {"show &text", 32921, {}},
                                            {"&fonts ...", 32922, {}}}}));
    // The polar editor supplies its own first pop-up.
    RegisterMenu(kMenuPolarEditor, WindowMenu(PolarEditorFileMenu()));
    RegisterMenu(kMenuPolars, {{"polars", 0, PolarItems()}});
    // The data menu ends with a separator.
    RegisterMenu(kMenuData,
                 {{"data",
                   0,
                   {{"&KRX Log", 34001, {}},
                    {"Add Entry to &Log", 34010, {}},
                    {"&Reset Averages", 32876, {}},
                    Separator(),
                    {"&show data", 32809, {}},
                    {"w&ind plot", 32807, {}},
                    {"new &time plot ...", 32838, {}},
                    Separator()}}});
    // Its Exit is a pop-up whose Yes carries 57665, the same id as File's Exit, and whose No
    // carries 34218.
    RegisterMenu(kMenuGlobal,
                 {{"global",
                   0,
                   {{"&MAN OVERBOARD", 32894, {}},
                    {"time on time...", 34217, {}},
                    {"lase&r display", 32914, {}},
                    {"two-&boat telemetry", 32919, {}},
                    {"&other boat control ...", 32895, {}},
                    {"instruments &control ...", 32831, {}},
                    {"con&figure comms ...", 32846, {}},
                    {"&user vars control ...", 34203, {}},
                    {"show &incoming data...", 34016, {}},
                    {"&Contents", 57666, {}},
                    {"Mi&nimize", 61186, {}},
                    {"E&xit", 0, {{"&Yes", 57665, {}}, {"&No", 34218, {}}}}}}});
}
