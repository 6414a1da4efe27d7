#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "app/autopilot/autopilot.h"
#include "app/host.h"
#include "gameplay/game_manager.h"
#include "gameplay/saved_keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/key_value_store.h"

namespace vexo::testing {

// The gameplay scene at a level, with the autopilot at the controls, run frame by frame
// as `vexo play` runs it.
class AutopilotInPlay : public ::testing::Test {
  protected:
    struct Start {
        uint64_t seed = 1;
        int level = 2;
        int levels = 0;                                 // the run's --levels; 0: no end
        std::function<void(Engine&)> before_play = {};  // after the start-up scene
    };
    void start(const Start& s) {
        HostOptions options;
        options.seed = s.seed;
        options.log_to_stdout = false;
        std::string error;
        host = Host::create(options, error);
        ASSERT_TRUE(host) << error;
        Engine& engine = host->engine();
        keys::level_No.write(engine.store(), s.level);
        prepare_save(engine);
        ASSERT_EQ(engine.scenes().load_now("Startup"), "");
        if (s.before_play)
            s.before_play(engine);
        ASSERT_EQ(engine.scenes().load_now("GamePlay"), "");
        pilot.emplace(engine, autopilot::AutopilotOptions{s.seed, s.levels});
        play(1);
    }
    // What a fixture writes to the save before the start-up scene.
    virtual void prepare_save(Engine&) {}

    // Frames with the pilot before each; stops early once the pilot is finished or
    // `until` holds.
    void play(double seconds, const std::function<bool()>& until = {}) {
        Engine& engine = host->engine();
        for (int f = 0; f < int(seconds * 60); ++f) {
            if (until && until())
                return;
            pilot->tick();
            if (pilot->finished())
                return;
            engine.step_frame();
        }
    }
    Game_Manager& game() { return *Game_Manager::instance.get(); }

    std::unique_ptr<Host> host;
    std::optional<autopilot::Autopilot> pilot;
};

}  // namespace vexo::testing
