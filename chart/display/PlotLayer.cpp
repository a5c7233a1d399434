/*
 * Keeps at most 23 name characters; the zeroed last byte terminates them.
 */
#include "PlotLayer.h"

#include <cstring>

PlotLayer::PlotLayer(ChartPlot* owner_, const char* name_, int index_)
    : owner(owner_), index(index_) {
    if (name_ != nullptr) std::strncpy(name, name_, kNameSize - 1);
}
