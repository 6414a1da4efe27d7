#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/engine/world.h"
#include "support/scene_building.h"

namespace vexo::testing {

// Records the scenes asked for and refuses to build them, so the scene under test stays.
class RecordingSceneSource : public SceneSource {
  public:
    std::string build(Engine&, const std::string& scene_name) override {
        requested.push_back(scene_name);
        return "not built in tests";
    }
    std::vector<std::string> requested;
};

// An engine with the game's build list, a scene source that records loads, and helpers
// to create a behaviour whose scene-data fields are filled before its hooks run.
class MenusFixture : public ::testing::Test {
  protected:
    MenusFixture() {
        engine.diagnostics().quiet = true;
        engine.log().add_memory_sink();
        engine.scenes().set_build_list({"Startup", "MainMenu", "GamePlay"});
        engine.scenes().set_source(&scenes);
    }

    template <class T>
    T& make(const std::string& name, const std::function<void(T&, GameObject&)>& fill = {}) {
        return make_behaviour(engine.world(), name, fill);
    }
    GameObject& object(const std::string& name, GameObject* parent = nullptr, bool active = true) {
        return make_object(engine.world(), name, parent, active);
    }
    // Runs frames for about `seconds` of game time and applies their scene loads.
    void run_for(double seconds) {
        engine.run_frames(uint64_t(std::llround(seconds / engine.frame_time())));
    }
    std::vector<std::string> error_lines() {
        std::vector<std::string> out;
        for (const auto& line : engine.log().lines())
            if (line.error)
                out.push_back(line.text);
        return out;
    }
    bool logged(const std::string& text) {
        for (const auto& line : engine.log().lines())
            if (line.text == text)
                return true;
        return false;
    }

    Engine engine;
    RecordingSceneSource scenes;
};

}  // namespace vexo::testing
