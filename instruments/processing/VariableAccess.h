#pragma once
// The variable helpers of instrument processing under the name their first callers used; new
// code includes ProcessingVariables.h.

#include "ProcessingVariables.h"
