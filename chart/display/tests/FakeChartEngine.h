/*
 * Stands in for a chart engine's layer interface with a public table that tests fill and then read
 * back. Tests preset `open`, `layers` and the grid flags. The dialog code under test calls through
 * the interface. Tests then check `layers`, `setCalls`, `parallels` and `meridians`. FindLayer
 * keeps a private cursor between calls, so a search for one code is read out across several calls.
 */
#pragma once
// A chart engine's layer calls over a plain table, for the layer dialogs' tests.

#include <string>
#include <vector>

#include "ChartLayerChoices.h"

class FakeChartEngine : public ChartEngineLayers {
public:
    struct Layer {
        // LayerInfo reports false for an empty name and leaves the caller's string untouched.
        std::string name;  ///< empty: the engine gives no information
        int code = 0;
        int state = 0;
    };
    bool open = true;
    std::vector<Layer> layers;
    // -1 is never set by ShowParallels or ShowMeridians unless passed in, so it shows that no call
    // was made.
    int parallels = -1;
    int meridians = -1;
    // One (index, state) pair per SetLayerState call, in call order, duplicates kept.
    std::vector<std::pair<int, int>> setCalls;

    bool IsOpen() const override { return open; }
    int LayerCount() const override { return open ? static_cast<int>(layers.size()) : 0; }
    bool LayerInfo(int i, std::string& name) const override {
        if (layers[i].name.empty()) return false;
        name = layers[i].name;
        return true;
    }
    int LayerState(int i) const override { return layers[i].state; }
    void SetLayerState(int i, int state) override {
        layers[i].state = state;
        setCalls.push_back({i, state});
    }
    // A nonzero code starts a new search at index 0; code 0 resumes after the last match. With
    // codes {5, 7, 5}: FindLayer(5) gives 0, FindLayer(0) gives 2, then FindLayer(0) gives -1.
    int FindLayer(int code) override {
        if (code != 0) {
            m_code = code;
            m_next = 0;
        }
        for (; m_next < static_cast<int>(layers.size()); ++m_next)
            if (layers[m_next].code == m_code) return m_next++;
        return -1;
    }
    void ShowParallels(int on) override { parallels = on; }
    void ShowMeridians(int on) override { meridians = on; }

private:
    int m_code = 0;
    int m_next = 0;
};
