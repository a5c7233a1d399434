#pragma once
// Reading and writing instrument variables by number, bounded by the table's count: a number
// from a user's file that the table does not hold reads as no value and is never written.
// (The drivers keep helpers of their own, VariableValue and SetVariable; these names differ.)

#include <optional>
#include <string>

/// The present value of variable n; nullopt when the table has no variable n.
std::optional<float> FindVariableValue(int n);
/// The present value of variable n, or fallback when the table has no variable n.
float VariableValueOr(int n, float fallback);
/// Sets variable n through its value object (angles are normalised by the variable's kind);
/// false when the table has no variable n.
bool SetVariableValue(int n, float value);
/// The number of variables in the table.
int VariableCount();
/// The name of variable n, or an empty text when the table has none.
std::string VariableName(int n);
