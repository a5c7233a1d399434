#pragma once
// A marks file of the Solent: a start area, two marks in "Solent" and one further west. The
// route editors' tests and the program's font test open their windows on it.

inline constexpr const char* kSolentMarks =
    "Start\n"
    "   1 Committee  CB   5045.5000N  00118.2500W\n"
    "\n"
    "Solent\n"
    "   2 Bramble    BRM  5047.3000N  00117.8500W\n"
    "   3 Calshot    CS   5048.0000N  00118.0000W\n"
    "\n"
    "West\n"
    "   4 Hurst      HU   5042.0000N  00133.0000W\n"
    "\n"
    "=======\n"
    "IMPORTANT: do NOT REMOVE above line of ='s\n"
    "\n";
