#pragma once
// The Euronav chart source in the program (EuronavCommands.cpp).

/// Installs the Euronav chart layer with its ties to the program's windows.
void InstallProgramEuronavLayer();
/// Closes the Euronav charting system when a chart layer asked for it (the program's exit).
void CloseProgramEuronavLibrary();
