/*
 * Keeps the texts of one draw pass. SetText holds one text per cell, while texts with no cell are
 * always appended.
 */
#include "StartDrawList.h"

#include <algorithm>

void StartDrawList::SetText(StartText t) {
    if (t.cell != kCellNone) {
        auto it = std::find_if(texts.begin(), texts.end(),
                               [&](const StartText& s) { return s.cell == t.cell; });
        if (it != texts.end()) {
            *it = std::move(t);
            return;
        }
    }
    texts.push_back(std::move(t));
}

std::string StartDrawList::TextOf(int cell) const {
    for (const StartText& t : texts)
        if (t.cell == cell) return t.text;
    // An empty result can also mean a cell whose text is empty; HasText tells the two apart.
    return {};
}

bool StartDrawList::HasText(int cell) const {
    return std::any_of(texts.begin(), texts.end(), [cell](const StartText& t) { return t.cell == cell; });
}
