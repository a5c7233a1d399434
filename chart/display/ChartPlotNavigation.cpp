#include "ChartPlot.h"
