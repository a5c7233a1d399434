#pragma once
// The drivers' view of the variable table: a value by number, a value stored by number. A number
// outside the table reads as no value (kNoValue) and stores nothing.

#include <string>

#include "FloatValue.h"
#include "VariableTable.h"

/// The current value of variable n; kNoValue when the table has no such variable.
float VariableValue(int n);
/// Stores x into variable n through its value object (angles are normalised); nothing when the
/// table has no such variable.
void SetVariable(int n, float x);
/// The value object of variable n, or null.
FloatValue* VariableObject(int n);
/// x formatted as a value of variable n in width characters; empty when there is no such
/// variable.
std::string FormatVariableValue(int n, float x, int width);
