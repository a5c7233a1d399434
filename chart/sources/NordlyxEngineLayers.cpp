/*
 * Adapts the shared Nordlyx engine to the ChartEngineLayers interface. Each call looks the engine
 * up through TheNordlyxDisplay() at call time and forwards to it, and one static adapter serves
 * every caller.
 */
#include "NordlyxEngineLayers.h"

#include "NordlyxDisplay.h"

namespace {

class EngineLayers : public ChartEngineLayers {
public:
    bool IsOpen() const override { return Engine().IsOpen(); }
    int LayerCount() const override { return Engine().LayerCount(); }
    bool LayerInfo(int i, std::string& name) const override {
        nordlyx::LayerInfo info;
        if (Engine().GetLayerInfo(&info, i) != 1) return false;
        // strnlen bounds the copy to the name array, so a name without a terminator still copies
        // only the array's bytes.
        name.assign(info.name, strnlen(info.name, sizeof info.name));
        return true;
    }
    int LayerState(int i) const override {
        const int state = Engine().GetLayerState(i);
        // A negative state from the engine is reported as 0.
        return state < 0 ? 0 : state;
    }
    void SetLayerState(int i, int state) override { Engine().SetLayerState(i, state); }
    int FindLayer(int code) override { return Engine().FindLayer(code); }
    void ShowParallels(int on) override { Engine().ShowParallels(on); }
    void ShowMeridians(int on) override { Engine().ShowMeridians(on); }

private:
    static nordlyx::NordlyxEngine& Engine() { return TheNordlyxDisplay().engine; }
};

} // namespace

ChartEngineLayers& NordlyxChartEngineLayers() {
    // Built on first use and shared afterwards.
    static EngineLayers layers;
    return layers;
}
