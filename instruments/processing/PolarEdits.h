#pragma once
// The edits the polar editor's grid makes to a sheet when a number is typed into a cell.

#include "PolarSheet.h"

/// A number typed into a value cell. Angle (odd) columns, and speed columns while seconds per
/// mile is off, take the number, except that a number above 60 in a speed column is a
/// percentage of the old speed. In seconds-per-mile mode a speed column takes a number of at
/// least 60 as seconds per mile (through the beat's or the run's angle where the cell shows a
/// velocity made good), and a smaller one as a percentage change.
void EditSheetValue(PolarSheet& sheet, int row, int column, double typed);
/// Every speed (even) column of the row times percent / 100.
void ScaleSheetRow(PolarSheet& sheet, int row, double percent);
/// Every row's cell of a speed column times percent / 100; false (nothing done) for an angle
/// column.
bool ScaleSheetColumn(PolarSheet& sheet, int column, double percent);
