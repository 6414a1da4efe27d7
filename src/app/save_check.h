#pragma once

#include <string>

namespace vexo {

// One line on why the save at `path` cannot be kept (a folder, in a folder that does not
// exist, not writable) and what to do; empty when it can. `memory_is_an_option`: the
// command takes `--save :memory:` to keep nothing, so that is offered too.
std::string unusable_save(const std::string& path, bool memory_is_an_option);

}  // namespace vexo
