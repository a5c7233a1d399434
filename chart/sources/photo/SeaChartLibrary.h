#pragma once
// seachart, loaded at its first use: the sea chart layer makes its display object through the
// library's exported constructor and then drives it only through its virtual operations, so the
// program starts and runs without the library (it then shows no sea chart).
#include <string>

class CM_Display;

/// A new display made by seachart's constructor (the caller frees it with delete, which runs
/// the library's destructor); null when the library or its constructor cannot be found.
CM_Display* NewSeaChartDisplay();

/// The library file: by default "libseachart.so" beside the program, else wherever the dynamic
/// loader finds it. Setting a path (tests) forgets an earlier failure to load.
void SetSeaChartLibrary(const std::string& path);
