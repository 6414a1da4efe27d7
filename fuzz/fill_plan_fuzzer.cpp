// The ad network's fill plan, as `vexo run --ads-plan FILE` reads it.

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ads_sdk/fill_plan.h"
#include "scratch_folder.h"

using namespace vexo;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string error;
    ads::FillPlan::from_json_text(fuzz::as_text(data, size), "plan.json", error);
    return 0;
}
