#include "app/autopilot/autopilot.h"

#include "platform/engine/engine.h"

namespace vexo::autopilot {

namespace {
// The scene the menus lead into; every other scene is a menu to the pilot.
constexpr const char* kGamePlayScene = "GamePlay";
constexpr int kWarmUpDraws = 8;
// Mixed into the seed of the offers' stream ("offer").
constexpr uint64_t kOffersStream = 0x6f66666572ULL;
}  // namespace

uint64_t Autopilot::pilot_seed(uint64_t run_seed) {
    // SplitMix64's step over the seed mixed with a constant of the pilot's own ("pilot").
    uint64_t z = (run_seed ^ 0x70696c6f74ULL) + 0x9e3779b97f4a7c15ULL;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

Autopilot::Autopilot(Engine& engine, const AutopilotOptions& options, const PlayerStyle& style)
    : engine_(engine),
      options_(options),
      random_(pilot_seed(options.seed)),
      offers_random_(pilot_seed(options.seed ^ kOffersStream)),
      hands_(engine),
      menu_(engine, hands_, random_, offers_random_, summary_, style),
      level_(engine, hands_, random_, offers_random_, summary_, style) {
    summary_.set_seed(options.seed);
    // A fresh stream's first few draws still follow its seed (the third one's top bit is
    // the same for most small seeds), so a yes-or-no choice made early would be the same
    // for every run; the offers' stream throws them away.
    for (int i = 0; i < kWarmUpDraws; ++i)
        offers_random_.range(0, 2);
}

void Autopilot::tick() {
    if (finished_)
        return;
    const double now = engine_.clock().unscaled_time();
    SceneManager& scenes = engine_.scenes();
    if (scenes.loads_completed() != loads_seen_) {
        loads_seen_ = scenes.loads_completed();
        summary_.add_step(scenes.active_scene_name());
        in_level_ = scenes.active_scene_name() == kGamePlayScene;
        menu_.on_scene_loaded();
        level_.on_scene_loaded(now);
    }
    if (in_level_)
        level_.tick(now);
    else
        menu_.tick(now);
    summary_.set_game_time(engine_.clock().time());
    if (options_.levels > 0 && summary_.ended() >= options_.levels)
        finished_ = true;
}

void Autopilot::stop() {
    if (in_level_)
        level_.stop();
    summary_.set_game_time(engine_.clock().time());
    in_level_ = false;
    finished_ = true;
}

}  // namespace vexo::autopilot
