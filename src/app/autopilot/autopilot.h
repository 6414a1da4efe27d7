#pragma once

#include <cstdint>

#include "app/autopilot/level_pilot.h"
#include "app/autopilot/menu_route.h"
#include "app/autopilot/player_hands.h"
#include "app/autopilot/player_style.h"
#include "app/autopilot/run_summary.h"
#include "platform/engine/random.h"

namespace vexo {

class Engine;

namespace autopilot {

struct AutopilotOptions {
    uint64_t seed = 1;  // the run's seed; the pilot derives its own from it
    int levels = 0;     // > 0: finished once this many levels have ended
};

// The bot that plays `vexo play` without a window: it looks at the screen before each
// frame and acts only through a player's inputs (PlayerHands). Its own choices come from
// a generator of its own, seeded from the run's seed, so the game's random numbers are
// not drawn by the bot and a seed replays the same run. Whether to take an ad offer comes
// from a second stream, so that offers met or not met leave the fighting's draws alone.
class Autopilot {
  public:
    // The default style is the bot of `vexo play`; a simulated player brings its own.
    Autopilot(Engine& engine, const AutopilotOptions& options, const PlayerStyle& style = {});

    // Call before each frame.
    void tick();
    bool finished() const { return finished_; }
    // The run is over (a limit, the player's Ctrl-C, the game quitting): the level in
    // play, if any, is counted in the summary. Ticks after it do nothing.
    void stop();
    const RunSummary& summary() const { return summary_; }

    // The pilot's seed for a run's seed: a different stream from the game's.
    static uint64_t pilot_seed(uint64_t run_seed);

  private:
    Engine& engine_;
    AutopilotOptions options_;
    Random random_;
    Random offers_random_;
    PlayerHands hands_;
    RunSummary summary_;
    MenuRoute menu_;
    LevelPilot level_;
    uint64_t loads_seen_ = UINT64_MAX;
    bool in_level_ = false;
    bool finished_ = false;
};

}  // namespace autopilot
}  // namespace vexo
