#pragma once

#include <string_view>
#include <vector>

#include "platform/engine/method_binding.h"

namespace vexo {

// Runs `calls` in order on behalf of `owner` (a button's clicks, a slider's changes).
// A call whose target is gone, whose method does not exist or whose argument does not
// fit is reported as a warning naming the owner and skipped; the rest still run. The
// list is copied first and `owner` may be destroyed by any call.
void run_bindings(const std::vector<MethodBinding>& calls, Component& owner,
                  std::string_view list_name);

}  // namespace vexo
