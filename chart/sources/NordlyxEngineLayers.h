#pragma once
// The program's Nordlyx engine as the layer dialogs and the hydrographic groups see it.

#include "ChartLayerChoices.h"

/// The engine's layers (an adapter over the program's one engine).
ChartEngineLayers& NordlyxChartEngineLayers();
