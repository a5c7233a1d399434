// Fuzz target: two-boat telemetry frames, the input cut into lines at its CRs (each at most 254
// bytes and its CR, as the link's buffer holds them), read by a link that is switched on, with
// the [2boattelem] mappings of telemetry-sections.txt; the comparison runs after each input.

#include <algorithm>
#include <memory>
#include <string>
#include <thread>

#include "FuzzComms.h"
#include "FuzzSupport.h"
#include "TwoBoatLink.h"

namespace {

struct Link {
    TwoBoatLink link;
    FuzzLinePort* port = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Link* const l = [] {
        FuzzLoadVariables(VELTRANE_FUZZ_SECTIONS);
        auto* made = new Link;
        auto port = std::make_unique<FuzzLinePort>();
        made->port = port.get();
        made->link.SetPort(std::move(port));
        made->link.ReopenPort();
        std::thread control([made] { made->link.Toggle(); });
        while (!made->link.IsOn()) made->link.Poll();
        control.join();
        return made;
    }();
    const std::string input(reinterpret_cast<const char*>(data), size);
    for (std::size_t start = 0; start < input.size();) {
        std::size_t end = input.find('\r', start);
        if (end == std::string::npos) end = input.size();
        const std::size_t length = std::min<std::size_t>(end - start, kLineBufferSize - 2);
        l->port->lines.push_back(input.substr(start, length) + "\r");
        start = end + 1;
    }
    for (int polls = 0; polls < 400 && !l->port->lines.empty(); ++polls) l->link.Poll();
    l->port->lines.clear();
    l->link.ComputeComparison();
    return 0;
}
