#pragma once

// What the crash tests check after a kill or a power loss: the save passes SQLite's
// integrity check, opens as a save with no complaint, and holds for every slot the last
// step acknowledged for it, or the one step in flight when the writer died.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vexo::testing {

// The acknowledged step of each slot key.
using AcknowledgedSteps = std::map<std::string, int64_t>;

// Faults found in the save at `path`, one line each. A slot found holding `in_flight` (a
// step whose write may or may not have happened) is taken into `acknowledged`.
std::vector<std::string> check_save(const std::string& path, AcknowledgedSteps& acknowledged,
                                    std::optional<int64_t> in_flight);

}  // namespace vexo::testing
