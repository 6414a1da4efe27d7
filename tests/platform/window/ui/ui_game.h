#pragma once

#include <memory>
#include <string>

#include "app/host.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"

namespace vexo::window::ui::testing {

inline constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A host on the repository's scenes (tests run from the worktree root) with the privacy
// policy accepted, the start-up scene run and `scene` loaded at `level` (past the first,
// the gameplay scene skips its intro).
std::unique_ptr<Host> game_in_scene(const std::string& scene, int level, std::string& error);

// The object at `path` in the loaded scene; fails the test when it is missing.
GameObject& object_at(Engine& engine, const std::string& path);

}  // namespace vexo::window::ui::testing
