#pragma once
// Where the windows meet the running program's state: the variable table, the positions, the
// current settings and the instrument system. Every read and write of another module's globals
// by the windows goes through here.

#include <functional>
#include <string>
#include <utility>

#include "NavigationOptions.h"

class QWidget;

/// The display adapter on the program's variable table (installed by start-up).
class DisplayVariables& ProgramVariables();

/// The boat's position in use as text ("50 47.123N 001 06.456W").
std::string BoatPositionText();
/// Variable numbers of the GPS fix quality and the satellite count.
std::pair<int, int> GpsStatusVariables();
/// A loss-of-fix warning ("NO FIX", "NO DGPS"), a modeless window over parent; it keeps bit 0
/// of state set while it is open, and "No" clears bit 1 (no more such warnings).
void ShowFixWarning(QWidget* parent, const std::string& text, int* state);

float CurrentUpdateMinutes();
void SetCurrentUpdateMinutes(float minutes);
bool CurrentServerLoaded();

/// The dialog's fields from the present settings (and the chart settings kept for the chart).
NavigationOptionsFields LoadNavigationOptions();
/// Applies the fields as the chart window's options command does: stores them, has the chart
/// redrawn (redraw, when given), writes "j_nav31.d" and sends a manual current to the KRX.
void ApplyNavigationOptions(const NavigationOptionsFields& f,
                            const std::function<void()>& redraw = {});
/// The first three lines of "j_nav31.d" from the present settings.
NavStateLines CurrentNavStateLines();
/// Fills, shows and applies the navigation options dialog; true when it was accepted.
bool RunNavigationOptions(QWidget* parent, const std::function<void()>& redraw = {});

/// Instrument system types of the shell.
int InstrumentSystemTypeNow();
/// The instrument-system manager's GPS-pane flag: 1 while it has a GPS port (or is the KRX).
bool GpsPaneEnabled();
