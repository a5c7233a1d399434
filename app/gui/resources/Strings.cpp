// The program's string table: window titles, messages, prompts and the command texts whose
// second part (after '\n') is a tool tip.
#include "StringTable.h"

namespace {

// Each entry pairs a string number with its text, and the object's construction at static
// initialization is the only thing this file does with the list. No number appears twice; since
// the groups are not in number order, check the whole list before adding a number. The icon bar
// entries are listed in the order of IconBarPicture's indices 0 to 7, and their short texts match
// the labels there, even though their numbers do not ascend (32948 comes before 32947).
const StringRegistrar kStrings{
    // Window titles (same numbers as the window keys).
    {400, "Navigation"},
    {480, "What If?"},
    {481, "List Route"},
    {484, "wind plot"},
    {485, "show data"},
    {486, "start display"},
    {487, "laser display"},
    {488, "two-boat telemetry"},
    {489, "report logs editor"},
    {490, "Corvane file grabber"},
    {579, "start polar"},
    {580, "navigation polar"},
    {581, "performance polar"},
    {582, "adjust wind angle"},
    {583, "adjust wind speed"},
    {589, "adj start wind angle"},
    {590, "adj start wind speed"},
    {601, "instrument control"},
    // Messages and prompts.
    {410, "Cannot obtain a timer"},
    {500, "enter variation:"},
    {501, "enter rate:"},
    {502, "enter direction:"},
    {503, "enter scale:"},
    {504, "enter gap:"},
    {505, "offset GPS lat (min N+):"},
    {506, "offset GPS long (min E+):"},
    {507, "current update (mins):"},
    {508, "grid layer spacing (Nm):"},
    {588, "wind shear"},
    {708, "set mark using laser"},
    {811, "OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
    // Status bar indicators.
    {59142, "XXXX.XXXXN XXXX.XXXXE"},
    {59143, "XXX\xC2\xB0 XXXk"},
    {59144, "XXX\xC2\xB0 XXXX"},
    {59145, "DGPS XX"},
    {59137, "CAP"},
    {59138, "NUM"},
    {59139, "SCRL"},
    // Chart toolbar.
    {32774, "Zoom mark to mark\nzoom mark to mark"},
    {32775, "Zoom boat to mark\nzoom boat to mark"},
    {32825, "Zoom route\nzoom route"},
    {32773, "Centre boat\ncentre boat"},
    {32803, "Zoom in\nzoom in"},
    {32805, "Zoom out\nzoom out"},
    {32835, "Zoom chart\nzoom chart"},
    {32834, "Move chart\nmove chart"},
    {34198, "Last zoom\nlast zoom"},
    {34199, "Next zoom\nnext zoom"},
    {32777, "Next waypoint\nnext waypoint"},
    {32778, "Previous waypoint\nprevious waypoint"},
    {32779, "Make route\nmake route"},
    {32836, "Quick route\nquick route"},
    {32990, "Set waypoint\nset waypoint"},
    {32866, "Show current\nshow current"},
    {32867, "Show wind\nshow wind"},
    {32868, "Show isochrones\nshow isochrones"},
    {32885, "Show animation\nshow animation"},
    {32893, "Edit GRIBs\nedit GRIBs"},
    {32869, "Setup\nsetup"},
    // Time bar.
    {32889, "Current vectors\ncurrent vectors"},
    {32890, "Wind vectors\nwind vectors"},
    {32886, "Arrows\narrows"},
    {32887, "Pointers\npointers"},
    {32888, "Feathers\nfeathers"},
    {32879, "Go to start\ngo to start"},
    {32880, "Go back\ngo back"},
    {32881, "Stop\nstop"},
    {32882, "Play\nplay"},
    {32883, "Go forward\ngo forward"},
    {32884, "Go to end\ngo to end"},
    // Icon bar.
    {32945, "Navigation window\nnav"},
    {32946, "What if window\nwhat if"},
    {32948, "Route list\nroute"},
    {32947, "Start display\nstart"},
    {32949, "Data menu\ndata"},
    {32952, "Polars menu\npolars"},
    {32986, "Global menu\ngmenu"},
    {32950, "Window menu\nmenu"},
};

}  // namespace

// Linked in by the program's start-up so the registrar above is never dropped.
void RegisterProgramStrings() {}
