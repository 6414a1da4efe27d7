#pragma once

#include <cstdint>

#include "app/sim/player_record.h"
#include "app/sim/run_settings.h"

namespace vexo {
class Engine;
}

namespace vexo::sim {

// The ends that the player's early closes make of the full-screen ads it will meet,
// queued in the fill plan (a plan that scripts its own ends keeps them).
void queue_ad_closes(Engine& engine, uint64_t player_seed, const Profile& profile);

// One simulated player: a fresh game and an empty save, the start-up scene, the
// menus and the levels played by the autopilot with the player's profile, until the
// run's levels or minutes are played, the player quits, or the run fails. Never throws:
// a failure is in the record, with the seed that replays it.
PlayerRecord play_player(const PreparedRun& run, int64_t index);

}  // namespace vexo::sim
