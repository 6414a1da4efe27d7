#pragma once

#include <memory>
#include <string>

#include "app/host.h"
#include "platform/engine/engine.h"

namespace vexo::window::testing {

// A host on the repository's scenes (tests run from the worktree root) with the start-up
// scene run and `scene` loaded at `level` (level 0 opens with the intro cut-scene).
std::unique_ptr<Host> game_in_scene(const std::string& scene, int level, uint64_t seed,
                                    std::string& error);

}  // namespace vexo::window::testing
