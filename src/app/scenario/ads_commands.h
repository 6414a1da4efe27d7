#pragma once

#include "app/scenario/commands.h"

namespace vexo::scenario {

// The ad network's settings per unit, from `ads unit|fill|ecpm|latency ...` (see
// docs/scenarios.md); any other word of `ads` is an error that lists them.
Outcome ads_unit_setting(Runner& run, const Command& c);

}  // namespace vexo::scenario
