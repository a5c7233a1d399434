#pragma once
// Reading and writing the program's variable table (g_variables) by number. Every number is
// checked against the table: a number the table does not hold, e.g. one from a user's file or a
// driver's setting, reads as no value and stores nothing.

#include <optional>
#include <string>

#include "FloatValue.h"
#include "VariableTable.h"

/// The present value of variable n; nullopt when the table has no variable n.
std::optional<float> FindVariableValue(int n);
/// The present value of variable n; kNoValue when the table has no variable n.
float VariableValue(int n);
/// The present value of variable n, or fallback when the table has no variable n.
float VariableValueOr(int n, float fallback);
/// Stores x into variable n through its value object (angles are normalised by the variable's
/// kind); false, and nothing stored, when the table has no variable n.
bool SetVariableValue(int n, float x);
/// The value object of variable n; null when the table has no variable n.
FloatValue* VariableObject(int n);
/// x as variable n shows it in width characters; empty when the table has no variable n.
std::string FormatVariableValue(int n, float x, int width);
/// The number of variables in the table.
int VariableCount();
/// The name of variable n; empty when the table has no variable n.
std::string VariableName(int n);
