// Fuzz target: "plan3.d" parsed and written again, and loaded into the plan set-up document.

#include "FuzzSupport.h"
#include "PlanFile.h"
#include "VPlnStpDoc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const PlanFile plan = ParsePlanFile(text);
    ParsePlanFile(FormatPlanFile(plan));
    ParseTimeText(plan.time);
    ParseDateText(plan.date);
    FuzzFile("plan3.d", data, size);
    VPlnStpDoc doc;
    doc.Load();
    doc.ToPlanFile(0);
    return 0;
}
