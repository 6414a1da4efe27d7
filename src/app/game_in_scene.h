#pragma once

#include <memory>
#include <string>

#include "app/host.h"

namespace vexo {

// A host as `options` say with the privacy policy accepted and `level` chosen in the save,
// the start-up scene run (its ad manager lives on) and then `scene` loaded; past the first
// level the gameplay scene opens without its intro. For tests and benchmarks of real
// scenes. Null, with `error` set, when a load fails.
std::unique_ptr<Host> game_in_scene(const HostOptions& options, const std::string& scene, int level,
                                    std::string& error);

}  // namespace vexo
