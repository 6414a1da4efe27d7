#pragma once

#include <string>

namespace vexo {

// The waterfall tier ("high", "medium", "low") of an ad unit in the ad manager's
// selected identifiers; "" when there is no ad manager or the unit is none of them.
std::string ad_unit_tier(const std::string& unit_id);

}  // namespace vexo
