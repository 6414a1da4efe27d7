#pragma once

#include <cstdint>

#include "app/sim/player_record.h"
#include "app/sim/run_settings.h"

namespace vexo::ads {
struct FillPlan;
}

namespace vexo::sim {

// The player's early closes on top of the plan's own: of the full-screen ads each unit
// would have watched out, the profile's share ends closed (no reward) instead.
void add_ad_closes(ads::FillPlan& plan, const Profile& profile);

// One simulated player: a fresh game and an empty save, the start-up scene, the
// menus and the levels played by the autopilot with the player's profile, until the
// run's levels or minutes are played, the player quits, or the run fails. Never throws:
// a failure is in the record, with the seed that replays it.
PlayerRecord play_player(const PreparedRun& run, int64_t index);

}  // namespace vexo::sim
